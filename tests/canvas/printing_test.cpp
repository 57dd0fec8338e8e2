/*
 * Prints runs of the Sierpinski triangle and other map sets, and checks what reaches the page. The
 * PrintedPage tests mostly send printPage to a recording device and compare the recorded shapes,
 * points and texts with the layout and with the points of the screen's own drawing pass. The
 * PrintCommand tests call printDrawing with a scripted answer to the print dialog, and look at the
 * resulting file, the messages, the wait cursor and the progress bar. In both, the map set has to
 * be complete, with its selection table built, before a run is made from it, because the run's
 * bounds are computed from the set at that moment.
 */
#include "canvas/printing.h"
#include "model/point_pass.h"
#include "platform/qt_prompter.h"
#include "platform/qt_waiting.h"
#include "platform/termination.h"
#include "recording_device.h"
#include "resources/messages.h"
#include "support/full_folder.h"
#include "support/next_modal.h"
#include "support/scripted_prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace tamrek::canvas {
namespace {

using platform::PrinterSurface;
using test::PageRecord;
using test::RecordingDevice;

constexpr platform::DeviceSettings A4Portrait{1, 2100, 2970};
constexpr platform::DeviceSettings A4Landscape{2, 2100, 2970};
// Ten times the paper sides above, so one page unit is a hundredth of a millimetre.
constexpr int A4Width = 21000; // page units
constexpr int A4Length = 29700;
// A drawing rectangle of 540 x 450 pixels, as the canvas has at the usual dialog font.
constexpr int DrawWidth = 540;
constexpr int DrawHeight = 450;

using PagePosition = std::pair<int, int>;

// The Sierpinski triangle: all its points lie in the unit square.
void makeSierpinski(model::TransformationSet& set) {
    // Each map halves the plane towards one corner of the triangle: (0, 0), (1, 0) and (0.5, 1).
    const double shifts[3][2] = {{0, 0}, {0.5, 0}, {0.25, 0.5}};
    for (int i = 0; i < 3; ++i) {
        model::Transformation& t = set.transformations[i];
        t.a = 0.5;
        t.d = 0.5;
        t.e = shifts[i][0];
        t.f = shifts[i][1];
        // The colours take one byte each, 0x0000FF, 0x00FF00 and 0xFF0000, so no two maps share
        // one.
        t.color = 0x000000FFu << (8 * i);
        t.enabled = 1;
    }
    // The table comes last because it is built from the maps as they stand; a later change to
    // which maps are enabled needs it built again.
    model::buildSelectionTable(set);
}

RunParameters runOf(model::TransformationSet& set, int first, int last, int unitFrame,
                    double startX = 0.0, double startY = 0.0) {
    RunParameters run;
    // The run keeps a pointer to the caller's set, so the set must outlive the run.
    run.transformationSet = &set;
    run.startX = startX;
    run.startY = startY;
    run.firstPoint = first;
    run.lastPoint = last;
    run.unitFrame = unitFrame;
    run.documentName = QStringLiteral("Tamrep_No_Name_1");
    // The bounds use the same range and start point as the run itself; otherwise the layout would
    // be made for other points than those printed.
    run.bounds = model::computeBounds(set, first, last, unitFrame, run.startX, run.startY);
    return run;
}

// The points of the screen drawing of the run, at their page positions.
std::set<PagePosition> screenPointsOnPage(const RunParameters& run, const PrintLayout& layout) {
    // A plotter for runDrawingPass that keeps page positions instead of pixels. It ignores the
    // silent steps, the points before firstPoint, and the colours. Points that fall on the same
    // page unit become one entry in the set.
    struct Collect {
        void silentStep(int) {}
        void plot(int, double x, double y, model::Color) {
            // This rounding has to agree with that of printPage, since the sets are compared
            // exactly and a difference of one unit would fail. For example, y = 0 on the A4
            // portrait layout gives -19364.5 + 0.5 = -19364.
            positions.emplace(static_cast<int>((x * layout.scale + layout.offsetX) + 0.5),
                              static_cast<int>((y * layout.scale + layout.offsetY) + 0.5));
        }
        const PrintLayout& layout;
        std::set<PagePosition> positions;
    } collect{layout, {}};
    model::runDrawingPass(*run.transformationSet,
                          {run.startX, run.startY, run.firstPoint, run.lastPoint}, collect);
    return collect.positions;
}

// Prints the page on a recording device of A4 size.
PageRecord printOnRecorder(const PrintLayout& layout, const RunParameters& run,
                           QProgressBar* progress = nullptr) {
    RecordingDevice device(A4Width, A4Length);
    {
        // The inner block destroys the surface, and then the prompter, before the record is read,
        // while the device outlives both.
        test::ScriptedPrompter prompter; // takes the wait cursor
        PrinterSurface surface(device);
        EXPECT_GT(surface.startDoc(run.documentName), 0);
        EXPECT_GT(surface.startPage(), 0);
        // printPage draws on a page that is already begun; starting and ending the job and the
        // page is left to its caller.
        printPage(surface, layout, run, progress);
        surface.endPage();
        surface.endDoc();
        EXPECT_EQ(prompter.waitCursorCount(), 1);
    }
    return device.record();
}

// A rectangle outlined by a one-unit pen along the box's outermost units.
void expectBox(const QRectF& drawn, int left, int top, int right, int bottom) {
    // The layout's y grows upwards and the recorded y downwards, so the vertical edges change
    // sign: a frame top of -6677 is drawn at 6677. The half unit of tolerance allows for the pen's
    // centre line lying inside the outermost units.
    EXPECT_NEAR(drawn.left(), left, 0.5);
    EXPECT_NEAR(drawn.top(), -top, 0.5);
    EXPECT_NEAR(drawn.right(), right, 0.5);
    EXPECT_NEAR(drawn.bottom(), -bottom, 0.5);
}

// Keeps the order in which the texts were drawn, so comparing the result also checks the order of
// the lines.
std::vector<QString> textsOf(const PageRecord& record) {
    std::vector<QString> texts;
    for (const test::RecordedText& t : record.texts) {
        texts.push_back(t.text);
    }
    return texts;
}

// The top-left corner of a text's cell, in page units.
PagePosition cellCorner(const test::RecordedText& text) {
    // The record holds the baseline; taking the ascent from it gives the top of the cell, and the
    // minus sign turns it back into the layout's upward y.
    return {static_cast<int>(std::lround(text.baseline.x())),
            static_cast<int>(std::lround(-(text.baseline.y() - text.ascent)))};
}

class PrintedPage : public ::testing::Test {
  protected:
    void SetUp() override { makeSierpinski(set); }
    model::TransformationSet set;
};

TEST_F(PrintedPage, FrameUnitSquareDiscsAndListingOnA4Portrait) {
    const RunParameters run = runOf(set, 1, 5000, 1);
    // The triangle's points come close to x = 1 without reaching it, so the exact 1.0 shows that
    // the unit frame has widened the bounds to the unit square. The fixed positions below depend
    // on that.
    ASSERT_EQ(run.bounds.maxX, 1.0);
    const PrintLayout layout = computePrintLayout(A4Portrait, DrawWidth, DrawHeight, run.bounds, 3);
    const PageRecord page = printOnRecorder(layout, run);

    // The frame is drawn first and the unit square second. More rectangles may follow, as each
    // text brings one of its own.
    ASSERT_GE(page.rectangles.size(), 2u);
    expectBox(page.rectangles[0], 2625, -6677, 18375, -19802);
    // World (0, 0) and (1, 1) at (4375, -19364) and (16625, -7114).
    expectBox(page.rectangles[1], 4375, -7114, 16625, -19364);
    // The discs are drawn as points with a wide round pen, not as ellipses.
    EXPECT_TRUE(page.ellipses.empty());
    EXPECT_EQ(page.otherShapes, 0);

    std::set<PagePosition> printed;
    for (const test::RecordedPoint& p : page.points) {
        printed.emplace(static_cast<int>(std::lround(p.at.x())),
                        static_cast<int>(std::lround(-p.at.y())));
        EXPECT_EQ(p.penWidth, 28.0); // discs of radius 14
        EXPECT_EQ(p.cap, Qt::RoundCap);
    }
    // Compares the sets of places; the order of drawing and repeated points do not count.
    EXPECT_EQ(printed, screenPointsOnPage(run, layout));
    // Guards against two nearly empty sets passing as equal: at 12250 units to the world unit, few
    // of the 5000 points coincide.
    EXPECT_GT(printed.size(), 4000u);

    const std::vector<QString> expectedLines = {
        "Plotted Points: 5000 (1 - 5000)",
        "Start Point: (0.000000, 0.000000)",
        "Transformation 1:",
        "X' = (0.500000)X + (0.000000)Y + (0.000000)",
        "Y' = (0.000000)X + (0.500000)Y + (0.000000)",
        "Transformation 2:",
        "X' = (0.500000)X + (0.000000)Y + (0.500000)",
        "Y' = (0.000000)X + (0.500000)Y + (0.000000)",
        "Transformation 3:",
        "X' = (0.500000)X + (0.000000)Y + (0.250000)",
        "Y' = (0.000000)X + (0.500000)Y + (0.500000)",
    };
    // Has to stop the test on a difference, because the loop below uses the index of a text to
    // read the eleven corners.
    ASSERT_EQ(textsOf(page), expectedLines);
    // The listing starts 200 units in from the frame's left edge and 200 below its bottom: 2625 +
    // 200 = 2825 and -19802 - 200 = -20002. Lines are 400 apart, but the two formulas of a map
    // only 340, and formulas are indented by 3500. The height adds up to the layout's T: 200 + 2 *
    // 400 + 3 * (340 + 400) = 3220.
    const PagePosition corners[] = {{2825, -20002}, {2825, -20402}, {2825, -20802}, {6325, -20802},
                                    {6325, -21142}, {2825, -21542}, {6325, -21542}, {6325, -21882},
                                    {2825, -22282}, {6325, -22282}, {6325, -22622}};
    for (std::size_t i = 0; i < page.texts.size(); ++i) {
        SCOPED_TRACE(page.texts[i].text.toStdString());
        EXPECT_EQ(cellCorner(page.texts[i]), corners[i]);
    }
}

TEST_F(PrintedPage, ThePointsAreTheScreensWhateverTheColouring) {
    struct Case {
        const char* name;
        model::ColoringMethod method;
        int first, last;
        platform::DeviceSettings settings;
    };
    // The first points 300 and 1000 make the pass begin with silent steps, which must advance the
    // sequence of points just as on the screen.
    const Case cases[] = {
        {"by history, from point 300", model::ColoringMethod::ByHistory, 300, 3000, A4Portrait},
        {"by stage, landscape", model::ColoringMethod::ByStage, 1, 2000, A4Landscape},
        {"single colour", model::ColoringMethod::SingleColor, 1000, 2000, A4Portrait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set.coloringMethod = static_cast<int>(c.method);
        const RunParameters run = runOf(set, c.first, c.last, 0);
        const PrintLayout layout =
            computePrintLayout(c.settings, DrawWidth, DrawHeight, run.bounds, 3);
        const PageRecord page = printOnRecorder(layout, run);
        // Each text adds one rectangle to the record, so the texts are taken off before counting.
        // What remains is the frame, as these runs have no unit frame.
        EXPECT_EQ(page.rectangles.size() - (layout.withText == 1 ? page.texts.size() : 0), 1u)
            << "the frame only: no unit square";
        std::set<PagePosition> printed;
        for (const test::RecordedPoint& p : page.points) {
            printed.emplace(static_cast<int>(std::lround(p.at.x())),
                            static_cast<int>(std::lround(-p.at.y())));
        }
        EXPECT_EQ(printed, screenPointsOnPage(run, layout));
        EXPECT_EQ(page.texts.empty(), layout.withText == 0);
    }
}

TEST_F(PrintedPage, ListsTheEnabledMapsCountedFromOne) {
    // Drops the triangle from SetUp. The new maps sit in slots 1 and 4 with gaps around them, yet
    // the listing must number them 1 and 2.
    set.reset();
    model::Transformation& second = set.transformations[1];
    // The values are in the order a, b, c, d, e, f, where X' = aX + bY + e and Y' = cX + dY + f.
    // The assignment replaces the whole map, so enabled is set after it.
    second = {0.25, -0.5, 0.75, 0.125, -1.5, 2.0};
    second.enabled = 1;
    model::Transformation& fifth = set.transformations[4];
    fifth = {-0.5, 0, 0, -0.5, 0.5, 0.5};
    fifth.enabled = 1;
    model::buildSelectionTable(set);
    const RunParameters run = runOf(set, 10, 200, 0, -0.25, 1234.5);
    // The last argument must match the number of enabled maps, since it decides how much height is
    // kept for the listing.
    const PrintLayout layout = computePrintLayout(A4Portrait, DrawWidth, DrawHeight, run.bounds, 2);
    ASSERT_EQ(layout.withText, 1);
    const std::vector<QString> expectedLines = {
        "Plotted Points: 191 (10 - 200)",
        "Start Point: (-0.250000, 1234.500000)",
        "Transformation 1:",
        "X' = (0.250000)X + (-0.500000)Y + (-1.500000)",
        "Y' = (0.750000)X + (0.125000)Y + (2.000000)",
        "Transformation 2:",
        "X' = (-0.500000)X + (0.000000)Y + (0.500000)",
        "Y' = (0.000000)X + (-0.500000)Y + (0.500000)",
    };
    EXPECT_EQ(textsOf(printOnRecorder(layout, run)), expectedLines);
}

TEST_F(PrintedPage, AHugeCoefficientIsPrintedWithAllItsDigits) {
    set.transformations[0].a = 1e300;
    set.transformations[0].e = -1e300;
    const RunParameters run = runOf(set, 1, 20, 0);
    const PrintLayout layout = computePrintLayout(A4Portrait, DrawWidth, DrawHeight, run.bounds, 3);
    std::vector<char> expected(1024);
    std::snprintf(expected.data(), expected.size(), "X' = (%f)X + (%f)Y + (%f)", 1e300, 0.0,
                  -1e300);
    const std::vector<QString> lines = textsOf(printOnRecorder(layout, run));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3].toStdString(), expected.data());
    // The parts are "X' = (", the number 1e300 with 301 digits, a point and six decimals, ")X +
    // (", "0.000000", ")Y + (", the negative number with its sign, and ")": 644 characters in all.
    EXPECT_EQ(lines[3].size(),
              6 + 308 + 6 + 8 + 6 + 309 + 1); // 301 and 302 digits before the point
}

TEST_F(PrintedPage, ALandscapePageChosenInThePrintDialogHasNoText) {
    platform::QtPrompter prompter;
    // The installations are declared after the objects they install, so they end first and never
    // refer to a destroyed prompter or waiting object.
    const platform::PrompterInstallation installed(prompter);
    platform::QtWaiting waiting;
    const platform::WaitingInstallation waitingInstalled(waiting);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fern.pdf"));
    // Must be set up before printDrawing, which does not return until the dialog is closed; this
    // answers it from within. A failed ASSERT in here leaves the lambda, not the test.
    test::NextModal<QPrintDialog> next([&](QPrintDialog& dialog) {
        auto* landscape = dialog.findChild<QRadioButton*>(QStringLiteral("landscape"));
        ASSERT_NE(landscape, nullptr);
        landscape->click();
        dialog.findChild<QLineEdit*>(QStringLiteral("filename"))->setText(file);
        dialog.accept();
    });
    const RunParameters run = runOf(set, 1, 5000, 1);
    QProgressBar progress;
    const std::optional<PrintLayout> layout =
        printDrawing(run, DrawWidth, DrawHeight, &progress, nullptr);
    ASSERT_TRUE(layout);
    // A 540 x 450 rectangle on a landscape A4 page: no text, the frame three quarters high.
    EXPECT_EQ(layout->withText, 0);
    EXPECT_EQ(layout->frameLeft, 5400);
    EXPECT_EQ(layout->frameTop, -2625);
    EXPECT_EQ(layout->frameRight, 24300);
    EXPECT_EQ(layout->frameBottom, -18375);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A4 in points, 297 mm by 210 mm with the long side first: the page itself is turned, not just
    // the layout.
    EXPECT_TRUE(pdf.readAll().contains("/MediaBox [0 0 842.000000 595.000000]"));
}

// The print command with the print dialog answered by the test.
class PrintCommand : public PrintedPage {
  protected:
    void SetUp() override {
        // This override hides the base's SetUp, so without the call the set would have no maps.
        PrintedPage::SetUp();
        progress.setRange(0, 100);
        // An arbitrary mark that tells an untouched bar from one that was written to.
        progress.setValue(77);
    }

    test::ScriptedPrompter prompter;
    QProgressBar progress;
};

TEST_F(PrintCommand, CancellingTheDialogDoesNothing) {
    prompter.queuePrintCancel();
    const RunParameters run = runOf(set, 1000, 2000, 1);
    // An empty result means that the dialog was cancelled. The tests below get a layout even when
    // the printing itself fails, so a layout is no sign of success.
    EXPECT_FALSE(printDrawing(run, DrawWidth, DrawHeight, &progress, nullptr));
    EXPECT_EQ(prompter.printDialogs(), 1);
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(prompter.waitCursorCount(), 0);
    EXPECT_EQ(progress.value(), 77);
}

TEST_F(PrintCommand, PrintsOnePageToTheChosenPrinter) {
    prompter.queuePrint();
    const RunParameters run = runOf(set, 1, 5000, 1);
    const std::optional<PrintLayout> layout =
        printDrawing(run, DrawWidth, DrawHeight, &progress, nullptr);
    ASSERT_TRUE(layout);
    // The PDF printer's A4 paper: a 540 x 450 rectangle with the text block below it.
    EXPECT_EQ(layout->frameLeft, 2625);
    EXPECT_EQ(layout->frameTop, -6677);
    EXPECT_EQ(layout->withText, 1);
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(prompter.waitCursorCount(), 1);
    EXPECT_EQ(progress.value(), 77) << "no silent steps: the bar is left alone";
    QFile pdf(prompter.printFiles().at(0));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The line end is part of the pattern so that the page tree's "/Type /Pages" is not counted as
    // a page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);
}

TEST_F(PrintCommand, TheProgressBarFollowsTheSilentStepsOnly) {
    prompter.queuePrint();
    const RunParameters run = runOf(set, 1000, 2000, 0);
    ASSERT_TRUE(printDrawing(run, DrawWidth, DrawHeight, &progress, nullptr));
    // The 999 points before point 1000 move the bar, and 49.95 is cut to 49. The points plotted
    // afterwards leave it there.
    EXPECT_EQ(progress.value(), 49); // (100 * 999) / 2000
}

QByteArray contents(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file; callers compare
    // with text that is not empty, so a missing file still fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(PrintCommand, APdfThatTheDiskCannotHoldIsReportedAndTheOldOneStays) {
    test::FullFolder disk;
    if (!disk.usable()) {
        GTEST_SKIP() << disk.whyNot();
    }
    const QByteArray old = "%PDF-1.4 last week's page\n%%EOF\n";
    // The old file has to be written before the disk is filled, while there is still room for it.
    disk.writeFile(QStringLiteral("fern.pdf"), old);
    disk.fill();
    test::PrintAnswer answer;
    answer.outputFile = disk.path(QStringLiteral("fern.pdf"));
    prompter.queuePrint(answer);
    ASSERT_TRUE(printDrawing(runOf(set, 1, 5000, 1), DrawWidth, DrawHeight, &progress, nullptr));
    EXPECT_EQ(prompter.messageTexts(),
              QStringList{QString::fromUtf8(messages::SaveCannotOpen) +
                          QStringLiteral("\nfern.pdf: No space left on device")});
    EXPECT_EQ(prompter.messages().back().icon, platform::MessageIcon::Error);
    EXPECT_EQ(disk.contents(QStringLiteral("fern.pdf")), old);
    // The old file must be the sole entry, so a failed print may leave no partial file beside it.
    EXPECT_EQ(disk.entries(), QStringList{QStringLiteral("fern.pdf")});
}

// A named pipe would hold the window until something reads it; it is refused at once, with the
// message of a file that cannot be written, and stays a pipe.
TEST_F(PrintCommand, APipeAsTheFileIsRefusedBeforeAnythingIsPrinted) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fern.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    test::PrintAnswer answer;
    answer.outputFile = fifo;
    prompter.queuePrint(answer);
    ASSERT_TRUE(printDrawing(runOf(set, 1, 5000, 1), DrawWidth, DrawHeight, &progress, nullptr));
    EXPECT_EQ(prompter.messageTexts(),
              QStringList{QString::fromUtf8(messages::SaveCannotOpen) +
                          QStringLiteral("\nfern.pdf: not a regular file")});
    EXPECT_EQ(prompter.waitCursorCount(), 0) << "nothing was printed";
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    EXPECT_TRUE(QFileInfo::exists(fifo));
}

// A signal to end the program during a print abandons the job: the old file stays as it was and
// no temporary file is left beside it.
TEST_F(PrintCommand, ASignalToEndAbandonsThePrintAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fern.pdf"));
    const QByteArray old = "%PDF-1.4 last week's page\n%%EOF\n";
    QFile oldFile(file);
    ASSERT_TRUE(oldFile.open(QIODevice::WriteOnly) && oldFile.write(old) == old.size());
    oldFile.close();
    test::PrintAnswer answer;
    answer.outputFile = file;
    prompter.queuePrint(answer);
    // The watcher must exist before the signal is raised: by default SIGTERM would end the test
    // program.
    platform::TerminationWatcher watcher;
    std::raise(SIGTERM); // only noted: the program answers it once back in its event loop
    ASSERT_TRUE(platform::TerminationWatcher::requested());
    // The request is already pending when the printing starts, and the long run gives the job
    // plenty of points during which to notice it.
    ASSERT_TRUE(printDrawing(runOf(set, 1, 500000, 1), DrawWidth, DrawHeight, &progress, nullptr));
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(contents(file), old);
    // Hidden files are listed too, so that a leftover temporary file with a dotted name would
    // show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("fern.pdf")});
}

TEST_F(PrintCommand, AJobOrPageThatCannotStartIsReported) {
    struct Case {
        const char* name;
        test::PrintAnswer answer;
        const char* message;
    };
    test::PrintAnswer noJob;
    noJob.failStartDoc = true;
    test::PrintAnswer noPage;
    noPage.failStartPage = true;
    const Case cases[] = {
        {"job", noJob, messages::PrintCannotStartDoc},
        {"page", noPage, messages::PrintCannotStartPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's prompter serves both cases, so the first one's message must go before the
        // second is counted.
        prompter.clearRecords();
        prompter.queuePrint(c.answer);
        // Starting at point 1000 makes the check of the bar meaningful: had the drawing pass run,
        // its silent steps would have moved the bar from 77.
        const RunParameters run = runOf(set, 1000, 2000, 0);
        QWidget owner;
        EXPECT_TRUE(printDrawing(run, DrawWidth, DrawHeight, &progress, &owner));
        ASSERT_EQ(prompter.messages().size(), 1u);
        EXPECT_EQ(prompter.messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompter.messages()[0].icon, platform::MessageIcon::Error);
        EXPECT_EQ(prompter.messages()[0].owner, &owner);
        EXPECT_EQ(prompter.waitCursorCount(), 0) << "nothing was printed";
        EXPECT_EQ(progress.value(), 77);
        EXPECT_FALSE(QFile::exists(prompter.printFiles().at(0)));
    }
}

} // namespace
} // namespace tamrek::canvas
