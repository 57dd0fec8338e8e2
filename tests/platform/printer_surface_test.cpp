#include "files/safe_save.h"
#include "platform/printer_surface.h"
#include "support/full_folder.h"
#include "support/immutable_folder.h"
#include "support/users_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tamrek::platform {
namespace {

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Ink = 0xFF000000;

// A white page of 200 x 200 pixels at 2540 dots per inch: one unit (0.01 mm) is one pixel,
// so unit (x, y) lands on pixel (x, -y).
class PrinterSurfaceOnImage : public ::testing::Test {
  protected:
    void SetUp() override {
        image.fill(White);
        image.setDotsPerMeterX(100000);
        image.setDotsPerMeterY(100000);
        surface = std::make_unique<PrinterSurface>(image);
        ASSERT_GT(surface->startDoc(QStringLiteral("test")), 0);
        ASSERT_GT(surface->startPage(), 0);
    }

    QRgb at(int x, int y) {
        finish();
        return image.pixel(x, y);
    }

    // Ends the job, so that the image holds every pixel; the surface lives on.
    void finish() {
        if (!finished) {
            surface->endPage();
            surface->endDoc();
            finished = true;
        }
    }

    QImage image{200, 200, QImage::Format_RGB32};
    std::unique_ptr<PrinterSurface> surface;
    bool finished = false;
};

TEST_F(PrinterSurfaceOnImage, UnitsMapToTheDeviceWithYUpward) {
    EXPECT_DOUBLE_EQ(surface->unitsToDeviceX(), 1.0);
    EXPECT_EQ(surface->toDevice(120, -35), QPointF(120, 35));
    EXPECT_EQ(surface->toDevice(0, 0), QPointF(0, 0));
}

TEST_F(PrinterSurfaceOnImage, RectangleKeepsTheBoxRules) {
    surface->rectangle(10, -20, 50, -60); // default pen: black, one unit; brush white
    {
        PrinterBrushSelection black(*surface, surfaces::Brush::solid(model::Black));
        PrinterPenSelection none(*surface, PrinterPen::none());
        surface->rectangle(150, -150, 100, -100); // corners the other way round
    }
    surface->rectangle(60, -60, 61, -61); // one pixel
    finish();
    struct Case {
        int x, y;
        QRgb color;
    };
    const Case cases[] = {
        {10, 20, Ink},
        {49, 20, Ink},
        {50, 20, White},
        {10, 59, Ink},
        {10, 60, White},
        {9, 30, White},
        {30, 19, White},
        {30, 40, White},
        {49, 59, Ink},
        {11, 21, White},
        // without an outline: columns 100..148, rows 100..148
        {100, 100, Ink},
        {148, 148, Ink},
        {149, 120, White},
        {120, 149, White},
        {99, 120, White},
        {60, 60, Ink},
        {61, 60, White},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(image.pixel(c.x, c.y), c.color);
    }
}

TEST_F(PrinterSurfaceOnImage, WidePenAndColour) {
    PrinterPenSelection pen(*surface, PrinterPen::solid(0x000000FF, 3)); // red, 3 units
    PrinterBrushSelection brush(*surface, surfaces::Brush::hollow());
    surface->rectangle(20, -20, 80, -80);
    finish();
    EXPECT_EQ(image.pixel(20, 50), 0xFFFF0000);
    EXPECT_EQ(image.pixel(21, 50), 0xFFFF0000);
    EXPECT_EQ(image.pixel(50, 50), White);
}

TEST_F(PrinterSurfaceOnImage, EllipseIsInscribedInItsBox) {
    PrinterBrushSelection brush(*surface, surfaces::Brush::solid(model::Black));
    surface->ellipse(20, -20, 61, -61); // columns and rows 20..60, centre 40
    finish();
    EXPECT_EQ(image.pixel(40, 40), Ink);
    EXPECT_EQ(image.pixel(20, 40), Ink);
    EXPECT_EQ(image.pixel(60, 40), Ink);
    EXPECT_EQ(image.pixel(19, 40), White);
    EXPECT_EQ(image.pixel(61, 40), White);
    EXPECT_EQ(image.pixel(40, 20), Ink);
    EXPECT_EQ(image.pixel(40, 61), White);
    EXPECT_EQ(image.pixel(22, 22), White); // outside the curve near the box's corner
}

TEST_F(PrinterSurfaceOnImage, DiscsAreFilledCirclesOfTheirDiameter) {
    {
        PrinterBrushSelection brush(*surface, surfaces::Brush::solid(model::Black));
        surface->disc(100, -100, 10);
        surface->disc(100, -100, 10); // the same disc again is sent once
        surface->disc(30, -170, 2);
    }
    finish();
    EXPECT_EQ(image.pixel(100, 100), Ink);
    EXPECT_EQ(image.pixel(108, 100), Ink);
    EXPECT_EQ(image.pixel(100, 92), Ink);
    EXPECT_EQ(image.pixel(94, 106), Ink);    // inside, off the axes
    EXPECT_EQ(image.pixel(112, 100), White); // beyond the radius
    EXPECT_EQ(image.pixel(100, 88), White);
    EXPECT_EQ(image.pixel(108, 108), White); // the corner of the box is not round-capped
    EXPECT_EQ(image.pixel(30, 170), Ink);
    EXPECT_EQ(image.pixel(34, 170), White);
}

// Finds the rows and columns with ink.
struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

InkBox inkBox(const QImage& image) {
    InkBox box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

int inkInRow(const QImage& image, int y) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x) {
        n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return n;
}

TEST_F(PrinterSurfaceOnImage, TextHangsFromItsTopLeftCornerTheRightWayUp) {
    {
        PrinterFontSelection font(*surface, PrinterFont{60, QStringLiteral("DejaVu Sans")});
        surface->textOut(40, -50, QStringLiteral("T"));
    }
    finish();
    const InkBox box = inkBox(image);
    ASSERT_GE(box.right, 0) << "no text drawn";
    EXPECT_GE(box.left, 40);
    EXPECT_GE(box.top, 50);
    EXPECT_LT(box.bottom, 50 + 60);
    EXPECT_GT(box.bottom - box.top, 25); // a capital of a 60-unit cell
    // A T has its bar on top: upside down it would be on the bottom row.
    EXPECT_GT(inkInRow(image, box.top + 1), 3 * inkInRow(image, box.bottom - 1));
}

TEST_F(PrinterSurfaceOnImage, SelectionsGiveBackThePreviousObject) {
    EXPECT_EQ(surface->pen(), PrinterPen::solid(model::Black, 1));
    EXPECT_EQ(surface->brush(), surfaces::Brush::solid(model::White));
    const PrinterPen previous = surface->selectPen(PrinterPen::solid(0x00123456, 7));
    EXPECT_EQ(previous, PrinterPen::solid(model::Black, 1));
    {
        PrinterPenSelection scoped(*surface, PrinterPen::none());
        PrinterFontSelection font(*surface, PrinterFont{350, QStringLiteral("Courier New")});
        EXPECT_TRUE(surface->pen().pen.null);
        EXPECT_EQ(surface->font().height, 350);
    }
    EXPECT_EQ(surface->pen(), PrinterPen::solid(0x00123456, 7));
    EXPECT_EQ(surface->font(), PrinterFont{});
}

TEST_F(PrinterSurfaceOnImage, JobStepsReportFailureAsNegative) {
    EXPECT_LT(surface->startDoc(QStringLiteral("twice")), 0);
    EXPECT_LT(surface->startPage(), 0); // an image has one page only
    EXPECT_GT(surface->endPage(), 0);
    EXPECT_GT(surface->endDoc(), 0);
    EXPECT_LT(surface->endDoc(), 0);
    EXPECT_LT(surface->startPage(), 0);
    surface->failNext(PrinterSurface::Operation::StartDoc);
    EXPECT_LT(surface->startDoc(QStringLiteral("fails")), 0);
    EXPECT_GT(surface->startDoc(QStringLiteral("works")), 0);
    surface->failNext(PrinterSurface::Operation::StartPage);
    EXPECT_LT(surface->startPage(), 0);
    EXPECT_GT(surface->startPage(), 0);
    EXPECT_GT(surface->abortDoc(), 0);
    // Nothing is drawn once the job has ended.
    surface->rectangle(0, 0, 100, -100);
    surface.reset();
    EXPECT_EQ(image.pixel(0, 0), White);
}

std::unique_ptr<QPrinter> pdfPrinter(const QString& file) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

TEST(PrinterSurfaceOnPrinter, PrintsAPdfPageNamedAfterTheDocument) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    PrinterSurface surface(pdfPrinter(file));
    // 1200 dots per inch: 2540 units are 1200 pixels.
    EXPECT_NEAR(surface.unitsToDeviceX() * 2540, surface.device().logicalDpiX(), 1e-9);
    ASSERT_GT(surface.startDoc(QStringLiteral("fern.tmk")), 0);
    EXPECT_EQ(surface.printer()->docName(), QStringLiteral("fern.tmk"));
    ASSERT_GT(surface.startPage(), 0);
    surface.rectangle(2625, -6677, 18375, -19802);
    {
        PrinterBrushSelection brush(surface, surfaces::Brush::solid(model::Black));
        for (int i = 0; i < 10000; ++i) {
            surface.disc(4375 + i, -19364 + i, 14);
        }
    }
    {
        PrinterFontSelection font(surface, PrinterFont{350, QStringLiteral("Courier New")});
        surface.textOut(2825, -20002, QStringLiteral("Plotted Points: 50000 (1 - 50000)"));
    }
    EXPECT_GT(surface.endPage(), 0);
    EXPECT_GT(surface.endDoc(), 0);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);
}

// A page with enough on it that its PDF is larger than what a full disk can still take.
void printPage(PrinterSurface& surface) {
    ASSERT_GT(surface.startPage(), 0);
    PrinterBrushSelection brush(surface, surfaces::Brush::solid(model::Black));
    for (int i = 0; i < 10000; ++i) {
        surface.disc(4375 + i, -19364 + i, 14);
    }
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray OldPdf = "%PDF-1.4 the old page\n%%EOF\n";

// Qt's PDF engine ignores its write errors: a page printed to a file on a full disk would end as
// a cut-off file, without a word. The writes go through the checked save instead, which names
// the reason. The file printed over stays as it was, followed through
// a symbolic link too, and nothing else is left in the folder.
TEST(PrinterSurfaceOnPrinter, AFileCutShortByAFullDiskFailsAndTheOldFileStays) {
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "through a symbolic link" : "the file itself");
        tamrek::test::FullFolder disk;
        if (!disk.usable()) {
            GTEST_SKIP() << disk.whyNot();
        }
        disk.writeFile(QStringLiteral("page.pdf"), OldPdf);
        QString file = disk.path(QStringLiteral("page.pdf"));
        if (throughLink) {
            ASSERT_TRUE(QFile::link(file, disk.path(QStringLiteral("link.pdf"))));
            file = disk.path(QStringLiteral("link.pdf"));
        }
        disk.fill();
        PrinterSurface surface(pdfPrinter(file));
        ASSERT_GT(surface.startDoc(QStringLiteral("fern.tmk")), 0);
        printPage(surface);
        EXPECT_GT(surface.endPage(), 0);
        EXPECT_LT(surface.endDoc(), 0);
        EXPECT_EQ(surface.fileError(), tamrek::test::FullFolder::Reason);
        EXPECT_EQ(disk.contents(QStringLiteral("page.pdf")), OldPdf);
        QStringList expected{QStringLiteral("page.pdf")};
        if (throughLink) {
            expected.prepend(QStringLiteral("link.pdf"));
            EXPECT_TRUE(QFileInfo(file).isSymLink());
        }
        EXPECT_EQ(disk.entries(), expected);
        EXPECT_EQ(surface.printer()->outputFileName(), file);
    }
}

// While the job lasts the page goes to a locked temporary file beside the target; the target
// changes only at the end, a symbolic link stays a link to the replaced file.
TEST(PrinterSurfaceOnPrinter, AWholeJobReplacesTheFileAtItsEndOnly) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write(OldPdf) == OldPdf.size());
    old.close();
    ASSERT_TRUE(QFile::link(file, link));
    PrinterSurface surface(pdfPrinter(link));
    ASSERT_GT(surface.startDoc(QStringLiteral("fern.tmk")), 0);
    EXPECT_EQ(surface.outputFile(), link);
    printPage(surface);
    const QStringList during =
        QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    ASSERT_EQ(during.size(), 3);
    EXPECT_TRUE(during[0].startsWith(QStringLiteral(".page.pdf.tamrek-")))
        << during[0].toStdString();
    const int lock = ::open(QFile::encodeName(dir.filePath(during[0])).constData(), O_RDONLY);
    EXPECT_NE(::flock(lock, LOCK_EX | LOCK_NB), 0) << "the temporary file is locked";
    ::close(lock);
    EXPECT_EQ(contents(file), OldPdf);

    EXPECT_GT(surface.endPage(), 0);
    EXPECT_GT(surface.endDoc(), 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const QByteArray bytes = contents(file);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("link.pdf"), QStringLiteral("page.pdf")}));
}

// A print to a PDF file leaves the user's files beside it alone, and a leftover of the
// program's own saves goes once it has been left alone for long enough.
TEST(PrinterSurfaceOnPrinter, APrintLeavesTheUsersFilesBesideItAlone) {
    QTemporaryDir dir;
    const tamrek::test::UsersFiles users(dir.path());
    users.letSettle(files::SaveLeftoverQuietTime);
    PrinterSurface surface(pdfPrinter(dir.filePath(QStringLiteral("fern.pdf"))));
    ASSERT_GT(surface.startDoc(QStringLiteral("fern.tmk")), 0);
    printPage(surface);
    EXPECT_GT(surface.endPage(), 0);
    EXPECT_GT(surface.endDoc(), 0);
    EXPECT_EQ(users.check(), QString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
              users.names().size() + 1);
}

TEST(PrinterSurfaceOnPrinter, AFileThatCannotBeWrittenFailsTheStartOfTheJob) {
    PrinterSurface surface(pdfPrinter(QStringLiteral("/nonexistent-folder/x/page.pdf")));
    EXPECT_LT(surface.startDoc(QStringLiteral("fern.tmk")), 0);
    EXPECT_FALSE(surface.fileError().isEmpty());
    EXPECT_LT(surface.startPage(), 0);
}

// Printing to a device or a named pipe would replace it with a file, or wait for a reader.
TEST(PrinterSurfaceOnPrinter, ATargetThatIsNoRegularFileIsRefusedAndKept) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QStringList targets{fifo, dir.path()};
    const QString device = dir.filePath(QStringLiteral("null.pdf"));
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        targets << device; // only root can make one
    }
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        const QFileInfo before(target);
        PrinterSurface surface(pdfPrinter(target));
        EXPECT_LT(surface.startDoc(QStringLiteral("fern.tmk")), 0);
        EXPECT_FALSE(surface.fileError().isEmpty());
        const QFileInfo after(target);
        EXPECT_TRUE(after.exists());
        EXPECT_EQ(after.isFile(), false);
        EXPECT_EQ(after.isDir(), before.isDir());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), targets.size() - 1);
}

// A folder that takes no new file leaves no room for the page beside a writable file: it waits
// in the temporary folder, and the file is then written in place.
TEST(PrinterSurfaceOnPrinter, AFileInAFolderThatTakesNoNewFileIsPrintedInPlace) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write(OldPdf) == OldPdf.size());
    old.close();
    const tamrek::test::ImmutableFolder immutable(dir.path());
    if (!immutable.immutable()) {
        GTEST_SKIP() << immutable.whyNot();
    }
    PrinterSurface surface(pdfPrinter(file));
    ASSERT_GT(surface.startDoc(QStringLiteral("fern.tmk")), 0);
    printPage(surface);
    EXPECT_GT(surface.endPage(), 0);
    EXPECT_GT(surface.endDoc(), 0) << surface.fileError().toStdString();
    EXPECT_TRUE(contents(file).trimmed().endsWith("%%EOF"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("page.pdf")});
}

// An aborted job, or one whose surface goes before its end, prints nothing over the old file.
TEST(PrinterSurfaceOnPrinter, AJobNotEndedLeavesTheOldFileAndNoOther) {
    for (const bool aborted : {true, false}) {
        SCOPED_TRACE(aborted ? "aborted" : "never ended");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("page.pdf"));
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write(OldPdf) == OldPdf.size());
        old.close();
        {
            PrinterSurface surface(pdfPrinter(file));
            ASSERT_GT(surface.startDoc(QStringLiteral("x")), 0);
            printPage(surface);
            if (aborted) {
                EXPECT_GT(surface.abortDoc(), 0);
            }
        }
        EXPECT_EQ(contents(file), OldPdf);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("page.pdf")});
    }
}

} // namespace
} // namespace tamrek::platform
