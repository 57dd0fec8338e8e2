#include "render/render_command.h"

#include "collage/collage_analysis.h"
#include "collage/collage_refine.h"
#include "collage/collage_target.h"
#include "files/safe_save.h"
#include "files/system_error.h"
#include "files/whole_file.h"
#include "model/box_counting.h"
#include "model/chaos_game.h"
#include "model/map_dimension.h"
#include "model/map_file.h"
#include "model/point_pass.h"
#include "model/transformation_file.h"
#include "picture/attractor_address.h"
#include "picture/attractor_tree.h"
#include "picture/canvas_picture.h"
#include "picture/explorer_view.h"
#include "picture/picture_png.h"
#include "resources/messages.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamrek::render {

namespace {

void report(std::FILE* err, const QString& text) {
    std::fprintf(err, "tamrek-render: %s\n", text.toUtf8().constData());
}

// A message about the file, after its name.
void reportOnFile(std::FILE* err, const QString& file, const QString& text) {
    report(err, file + QStringLiteral(": ") + text);
}

void applyColoringOptions(const RenderOptions& o, model::TransformationSet& set) {
    if (o.coloringMethod) {
        set.coloringMethod = *o.coloringMethod;
    }
    if (o.backgroundColor) {
        set.backgroundColor = *o.backgroundColor;
    }
    if (o.singleColor) {
        set.singleColor = *o.singleColor;
    }
    if (o.stageColors) {
        set.stageColors = *o.stageColors;
    }
    if (o.historyLength) {
        set.historyLength = *o.historyLength;
    }
    if (o.priorities) {
        set.priorityCount = static_cast<int>(o.priorities->size());
        for (std::size_t i = 0; i < o.priorities->size(); ++i) {
            set.priorities[i] = (*o.priorities)[i];
        }
    }
}

// Buffered "%.17g"-style text, independent of the process's locale.
class LineWriter {
  public:
    explicit LineWriter(std::FILE* out) : out_(out) {}
    ~LineWriter() { flush(); }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    void number(double value) { formatted(value, std::chars_format::general, 17); }

    void number(int value) {
        reserve(16);
        pos_ = std::to_chars(buffer_ + pos_, buffer_ + sizeof buffer_, value).ptr - buffer_;
    }

    void color(model::Color value) {
        reserve(6);
        formatWebColor(value, buffer_ + pos_);
        pos_ += 6;
    }

    // Six significant digits, as "%g" in the C locale; "inf" for infinity.
    void figure(double value) {
        if (std::isinf(value)) {
            text(value > 0 ? "inf" : "-inf");
        } else {
            formatted(value, std::chars_format::general, 6);
        }
    }

    // Three decimals, as "%.3f" in the C locale.
    void fixed3(double value) { formatted(value, std::chars_format::fixed, 3); }

    void put(char c) {
        reserve(1);
        buffer_[pos_++] = c;
    }

    void text(std::string_view s) {
        for (char c : s) {
            put(c);
        }
    }

    void flush() {
        std::fwrite(buffer_, 1, pos_, out_);
        pos_ = 0;
    }

  private:
    void formatted(double value, std::chars_format format, int precision) {
        reserve(32);
        pos_ =
            std::to_chars(buffer_ + pos_, buffer_ + sizeof buffer_, value, format, precision).ptr -
            buffer_;
    }

    void reserve(std::size_t n) {
        if (pos_ + n > sizeof buffer_) {
            flush();
        }
    }

    std::FILE* out_;
    char buffer_[1 << 16];
    std::size_t pos_ = 0;
};

// Lists every plotted point: "n x y RRGGBB".
struct PointListing {
    LineWriter* lines;

    void plot(int n, double x, double y, model::Color colour) {
        lines->number(n);
        lines->put(' ');
        lines->number(x);
        lines->put(' ');
        lines->number(y);
        lines->put(' ');
        lines->color(colour);
        lines->put('\n');
    }
};

// "box-counting D" from the run's points and "similarity S" from the maps, three decimals; "-"
// where there is no figure.
void writeDimension(LineWriter& lines, model::TransformationSet& set,
                    const model::PassRange& range) {
    const model::BoxCountingEstimate estimate =
        model::estimateBoxCountingDimension(model::runPoints(set, range));
    const model::MapDimension maps = model::mapDimension(set);
    const auto figure = [&lines](bool known, double value) {
        if (known) {
            lines.fixed3(value);
        } else {
            lines.put('-');
        }
        lines.put('\n');
    };
    lines.text("box-counting ");
    figure(estimate.valid, estimate.dimension);
    lines.text("similarity ");
    figure(maps.kind == model::MapDimensionKind::Similarity, maps.value);
}

// The file's maps into the set: ExitOk, or the exit code after the message.
int readSet(const RenderOptions& o, model::TransformationSet& set, std::FILE* err) {
    // A pipe or a device is read as well, as command-line tools read them; a thumbnailer reads
    // only regular files, and must never wait on a pipe.
    const std::optional<std::string> bytes = files::readWholeFile(
        o.file, model::MaxMapFileBytes,
        o.thumbnail ? files::NonRegularFiles::Refuse : files::NonRegularFiles::ReadThrough);
    if (!bytes) {
        reportOnFile(err, o.file, messages::tr(messages::LoadCannotOpen));
        return ExitNoInput;
    }
    const std::string entry = o.entry ? o.entry->toStdString() : std::string();
    const model::MapFileRead read =
        model::readMapFile(set, *bytes, o.file.toStdString(),
                           o.entry ? std::optional<std::string_view>(entry) : std::nullopt);
    if (!read.loaded()) {
        reportOnFile(err, o.file,
                     QString::fromStdString(messages::mapFileProblemMessage(read, entry)));
        return ExitDataError;
    }
    return ExitOk;
}

// The run command's checks, in its order: ExitOk, or the exit code after the message of the
// first that fails.
int checkSet(const RenderOptions& o, const model::TransformationSet& set, std::FILE* err) {
    const model::RunCheck check = model::checkRun(set, o.firstPoint, o.lastPoint);
    if (check == model::RunCheck::Passed) {
        return ExitOk;
    }
    // A file without a map to draw is bad data, the file's fault; a range the run refuses is a
    // usage error, the options'.
    const QString text = QString::fromStdString(messages::runCheckMessage(check));
    if (check == model::RunCheck::NoEnabledTransformation) {
        reportOnFile(err, o.file, text);
        return ExitDataError;
    }
    report(err, text);
    return ExitUsage;
}

// Opened before anything is drawn or printed, so that an unwritable place is reported at once;
// the file itself appears only when the whole picture has been written. Nothing without -o.
int openOutput(const RenderOptions& o, std::unique_ptr<files::SafeSave>& output, std::FILE* err) {
    if (o.outputFile.isEmpty() || o.thumbnail) {
        return ExitOk;
    }
    output =
        std::make_unique<files::SafeSave>(o.outputFile, files::SafeSave::OtherFiles::WriteThrough);
    if (!output->open()) {
        report(err, QString("cannot write %1: %2").arg(o.outputFile, output->errorString()));
        return ExitCannotCreate;
    }
    return ExitOk;
}

int noMemory(const RenderOptions& o, std::FILE* err) {
    report(err,
           QString("not enough memory for a picture of %1x%2 pixels").arg(o.width).arg(o.height));
    return ExitSoftware;
}

// The picture as the canvas makes it, for one redraw on it. The canvas fills the background when
// it creates the image and again at the redraw; once gives the same pixels.
int makePicture(const RenderOptions& o, const model::TransformationSet& set,
                const model::Bounds& bounds, std::unique_ptr<picture::CanvasPicture>& picture,
                std::FILE* err) {
    picture = std::make_unique<picture::CanvasPicture>(
        picture::CanvasPicture::drawingRectOfSize(o.width, o.height), bounds, set.backgroundColor,
        o.unitFrame);
    if (picture->isNull()) {
        return noMemory(o, err);
    }
    return ExitOk;
}

// The explorer window's picture of the run's view, or of the view --zoom and --center give.
int drawExplorerPicture(const RenderOptions& o, const model::TransformationSet& set,
                        const model::Bounds& bounds, QImage& image, std::FILE* err) {
    const picture::ExplorerFrame fitted = picture::fittedFrame(bounds, o.width, o.height);
    const std::array<model::DoubleDouble, 2> centre =
        o.center.value_or(std::array{fitted.exactCentreX(), fitted.exactCentreY()});
    const picture::ExplorerFrame frame =
        picture::zoomedFrame(bounds, o.width, o.height, o.zoom.value_or(1.0), centre[0], centre[1]);
    picture::ExplorerRequest request;
    request.set = std::make_shared<const model::TransformationSet>(set);
    request.tree = std::make_shared<const picture::AttractorTree>(set);
    request.startX = o.startX;
    request.startY = o.startY;
    request.content = {o.steps, o.shape};
    request.frame = frame;
    image = picture::drawExplorerView(request);
    if (image.isNull()) {
        return noMemory(o, err);
    }
    return ExitOk;
}

// One pass with no delay, drawn into the picture when there is one; on out the bounds line, the
// dimension lines and a line for each point, as the options ask.
void drawAndList(const RenderOptions& o, model::TransformationSet& set, const model::Bounds& bounds,
                 picture::CanvasPicture* picture, std::FILE* out) {
    LineWriter lines(out);
    if (o.printBounds) {
        lines.number(bounds.minX);
        lines.put(' ');
        lines.number(bounds.minY);
        lines.put(' ');
        lines.number(bounds.maxX);
        lines.put(' ');
        lines.number(bounds.maxY);
        lines.put('\n');
    }
    const model::PassRange range{o.startX, o.startY, o.firstPoint, o.lastPoint};
    if (o.printDimension) {
        writeDimension(lines, set, range);
    }
    PointListing listing{&lines};
    if (picture && o.listPoints) {
        picture->drawPoints(set, range, o.largePoints, listing);
    } else if (picture) {
        picture->drawPoints(set, range, o.largePoints);
    } else if (o.listPoints) {
        model::runDrawingPass(set, range, listing);
    }
}

// The picture into its file, whole or not at all.
int writePicture(const RenderOptions& o, files::SafeSave& output, const QImage& block,
                 std::FILE* err) {
    QImageWriter writer(&output.device(), o.outputFormat);
    const bool png = o.outputFormat == "png";
    if (block.isNull() ||
        !(png ? picture::writePicturePng(block, output.device()) : writer.write(block))) {
        // Qt's image writers only say "Unknown error" when the device refused a write.
        const QString reason =
            output.writeFailed() || png ? output.errorString() : writer.errorString();
        report(err, QString("cannot write %1: %2").arg(o.outputFile, reason));
        return ExitCannotCreate;
    }
    if (!output.commit()) {
        report(err, QString("cannot write %1: %2").arg(o.outputFile, output.errorString()));
        return ExitCannotCreate;
    }
    return ExitOk;
}

// A file manager's thumbnailer (tumbler) makes the output file, keeps it open and reads the
// picture through its own handle, so the picture goes into that very file, not into a new one
// renamed over it; and only once it is whole in memory. Made here when it does not exist, and
// then removed again on a failure. A file that is not a regular one is refused.
int writeThumbnail(const RenderOptions& o, const QImage& block, std::FILE* err) {
    const auto failed = [&](const QString& reason) {
        report(err, QString("cannot write %1: %2").arg(o.outputFile, reason));
        return ExitCannotCreate;
    };
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (block.isNull() || !picture::writePicturePng(block, buffer)) {
        return noMemory(o, err);
    }
    const QByteArray name = QFile::encodeName(o.outputFile);
    constexpr int Flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int file = ::open(name.constData(), Flags | O_CREAT | O_EXCL, 0666);
    const bool made = file >= 0;
    if (!made && errno == EEXIST) {
        file = ::open(name.constData(), Flags);
    }
    if (file < 0) {
        return failed(files::systemError(errno));
    }
    struct stat opened {};
    int error = ::fstat(file, &opened) != 0 ? errno : 0;
    files::CheckedFile device;
    if (error == 0 && !S_ISREG(opened.st_mode)) {
        ::close(file);
        return failed(files::notARegularFile());
    }
    if (error == 0 && ::ftruncate(file, 0) != 0) {
        error = errno;
    }
    if (error == 0 && !(device.open(file, files::CheckedFile::Positions::File) &&
                        device.write(png) == png.size() && device.flush())) {
        error = device.failure();
        [[maybe_unused]] const int emptied = ::ftruncate(file, 0); // no half a picture
    }
    device.close();
    if (::close(file) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        if (made) {
            ::unlink(name.constData());
        }
        return failed(files::systemError(error));
    }
    return ExitOk;
}

int flushStandardOutput(std::FILE* out, std::FILE* err) {
    if (std::fflush(out) != 0 || std::ferror(out)) {
        report(err, "cannot write the standard output");
        return ExitIoError;
    }
    return ExitOk;
}

// The collage's figures, one "name value" a line, and those of the run's points against T.
void writeCollageFigures(LineWriter& lines, const collage::Figures& f,
                         const collage::AttractorFigures& a) {
    const auto line = [&lines](std::string_view name, double value) {
        lines.text(name);
        lines.put(' ');
        lines.figure(value);
        lines.put('\n');
    };
    line("hausdorff", f.hausdorff);
    line("hausdorff-pixels", f.hausdorffCells);
    line("covered", f.covered);
    line("spill", f.spill);
    line("contraction", f.contraction);
    line("bound", f.bound);
    line("cost", f.cost);
    line("attractor-distance", a.distance);
    line("overlap", a.overlap);
}

// --collage: the target read first, so that a bad one writes nothing; then the refined set, the
// figures and the overlay, as asked.
int runCollage(const RenderOptions& o, model::TransformationSet& set, std::FILE* out,
               std::FILE* err) {
    const collage::TargetRead read = collage::readTarget(*o.collageTarget);
    if (!read.target) {
        reportOnFile(err, *o.collageTarget, read.message);
        return read.problem == collage::TargetProblem::CannotRead ? ExitNoInput : ExitDataError;
    }
    std::unique_ptr<files::SafeSave> output;
    if (const int code = openOutput(o, output, err); code != ExitOk) {
        return code;
    }
    const collage::Placement placement =
        o.place ? collage::Placement{(*o.place)[0], (*o.place)[1], (*o.place)[2], (*o.place)[3]}
                : read.target->placement;
    const collage::Collage collage(*read.target, placement);
    if (!o.refineFile.isEmpty()) {
        const collage::RefineResult refined = collage::refine(collage, set);
        for (std::size_t k = 0; k < set.transformations.size(); ++k) {
            static_cast<model::EditedFields&>(set.transformations[k]) =
                refined.set.transformations[k].edited();
        }
        std::ostringstream text;
        model::writeTransformationFile(set, text);
        const std::string bytes = text.str();
        QString error;
        if (!files::saveWholeFile(o.refineFile, QByteArrayView(bytes), &error)) {
            report(err, QString("cannot write %1: %2").arg(o.refineFile, error));
            return ExitCannotCreate;
        }
    }
    // The attractor as the lab's run gives it, without the first points on their way to it.
    const collage::AttractorFigures run = collage.compareRun(set);
    {
        LineWriter lines(out);
        writeCollageFigures(lines, collage.figures(set), run);
    }
    if (output) {
        if (const int code = writePicture(o, *output, collage::overlayImage(collage, set, 2), err);
            code != ExitOk) {
            return code;
        }
    }
    return flushStandardOutput(out, err);
}

// The most words --address prints: past them the point lies where many pieces meet.
constexpr int MaxAddressWords = 64;

// --address: the words of the pieces that hold the point, one a line, map numbers spaced;
// none, and exit 1, off the attractor.
int printAddresses(const RenderOptions& o, model::TransformationSet& set, std::FILE* out,
                   std::FILE* err) {
    model::buildSelectionTable(set);
    const picture::AttractorTree tree(set);
    if (!tree.bounded()) {
        reportOnFile(err, o.file,
                     "a map does not shrink, so the attractor's pieces have no addresses");
        return ExitDataError;
    }
    const picture::Addresses found = picture::addressesOf(tree, (*o.address)[0], (*o.address)[1],
                                                          o.addressDepth, MaxAddressWords);
    {
        LineWriter lines(out);
        for (const std::vector<int>& word : found.words) {
            for (std::size_t k = 0; k < word.size(); ++k) {
                if (k > 0) {
                    lines.put(' ');
                }
                lines.number(word[k]);
            }
            lines.put('\n');
        }
    }
    if (found.more) {
        report(
            err,
            QString("more pieces hold the point; the first %1 are printed").arg(MaxAddressWords));
    }
    const int code = flushStandardOutput(out, err);
    return code != ExitOk ? code : found.words.empty() ? ExitOffAttractor : ExitOk;
}

} // namespace

int runRender(const RenderOptions& o, std::FILE* out, std::FILE* err) {
    model::TransformationSet set;
    applyColoringOptions(o, set);
    std::unique_ptr<files::SafeSave> output;
    if (const int code = readSet(o, set, err); code != ExitOk) {
        return code;
    }
    if (const int code = checkSet(o, set, err); code != ExitOk) {
        return code;
    }
    if (o.collageTarget) {
        return runCollage(o, set, out, err);
    }
    if (o.address) {
        return printAddresses(o, set, out, err);
    }
    if (const int code = openOutput(o, output, err); code != ExitOk) {
        return code;
    }
    model::buildSelectionTable(set);
    const model::Bounds bounds = model::computeBounds(set, o.firstPoint, o.lastPoint,
                                                      o.unitFrame ? 1 : 0, o.startX, o.startY);
    std::unique_ptr<picture::CanvasPicture> picture;
    QImage explorerImage;
    if (o.thumbnail) {
        if (const int code = makePicture(o, set, bounds, picture, err); code != ExitOk) {
            return code;
        }
        drawAndList(o, set, bounds, picture.get(), out);
        return writeThumbnail(o, picture->blockView(), err);
    }
    if (output && o.explorerView()) {
        if (const int code = drawExplorerPicture(o, set, bounds, explorerImage, err);
            code != ExitOk) {
            return code;
        }
    } else if (output) {
        if (const int code = makePicture(o, set, bounds, picture, err); code != ExitOk) {
            return code;
        }
    }
    drawAndList(o, set, bounds, picture.get(), out);
    if (output) {
        // The canvas's picture lives and draws nothing more while it is written: no copy of it
        // is needed.
        const QImage block = picture ? picture->blockView() : explorerImage;
        if (const int code = writePicture(o, *output, block, err); code != ExitOk) {
            return code;
        }
    }
    return flushStandardOutput(out, err);
}

} // namespace tamrek::render
