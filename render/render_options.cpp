/*
 * Turns the command line into either a filled RenderOptions, a text to print or a usage error with
 * its exit code. Options are declared once in the Parser's constructor; parse() lets Qt split the
 * arguments and then runs the read methods, which query the shared parser_, fill one RenderOptions
 * and stop at the first error. A thumbnail request takes its own path before Qt's parser sees it.
 * Checks that span several options rely on earlier readers having stored their fields, so the
 * order of the reads matters. The two color functions at the end convert between RRGGBB text and
 * the packed color, whose lowest byte is red.
 */
#include "render/render_options.h"

#include "build_info.h"
#include "model/chaos_game.h"
#include "model/ifs_file.h"
#include "model/number_text.h"
#include "picture/attractor_address.h"
#include "picture/explorer_view.h"
#include "resources/messages.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace tamrek::render {

namespace {

// The program's set always has eight transformations.
constexpr int MaxTransformationNumber = 8;

constexpr int MaxIconSide = 256; // of .ico and .cur files

// Pairs the word typed after --method with the coloring it selects.
struct MethodName {
    const char* name;
    model::ColoringMethod method;
};

// The lookup table of readMethod. The same words are spelled out again in the help text and in
// readMethod's error, so a new entry has to be added in all three places.
constexpr MethodName MethodNames[] = {
    {"per-transformation", model::ColoringMethod::PerTransformation},
    {"single", model::ColoringMethod::SingleColor},
    {"stage", model::ColoringMethod::ByStage},
    {"history", model::ColoringMethod::ByHistory},
};

// Accepts ASCII digits only, where QChar::isDigit would also take the digits of other scripts. It
// refuses a sign and an empty text, which is why sizes go through it before parseInt, which would
// let "+545" pass.
bool isDigits(const QString& s) {
    return !s.isEmpty() &&
           std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// An optional sign and decimal digits, nothing else. Values beyond an int clamp, as the editor's
// fields do, so that the range checks name the limit instead of a usage error.
std::optional<int> parseInt(const QString& text) {
    const std::string s = text.toStdString();
    int value = 0;
    // scanInt's result is compared with the whole length, so trailing text such as "12a" is
    // refused instead of being read as 12.
    if (s.empty() || model::scanInt(s, value) != s.size()) {
        return std::nullopt;
    }
    return value;
}

// A finite decimal number in C notation ("-1", "0.5", "2.5e-3"), independent of the locale.
std::optional<double> parseFiniteDouble(const std::string& s) {
    // std::from_chars takes no leading plus, so one is skipped by hand. A lone "+" then leaves an
    // empty range, which from_chars reports as an error.
    const std::size_t from = (!s.empty() && s[0] == '+') ? 1 : 0;
    // from_chars takes a minus of its own: "+-1" is no number.
    if (from == 1 && s.size() > 1 && s[1] == '-') {
        return std::nullopt;
    }
    double value = 0.0;
    const char* begin = s.data() + from;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // Three ways to fail: no number or one out of a double's range ("1e999") sets ec, leftover
    // text ("0x10" stops after the 0) leaves ptr short of the end, and "inf" or "nan", which
    // from_chars does accept, falls to isfinite.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// QString::split gives one empty part for an empty text; here that becomes no parts at all, so
// that --priorities "" means an empty list. Empty parts inside a longer text, as in "1,,2", are
// kept and are refused later by the number or color parser.
QStringList splitList(const QString& text) {
    return text.isEmpty() ? QStringList() : text.split(u',');
}

// Wraps one QCommandLineParser for one command line. The read methods share a contract: an option
// that is not given leaves its field as it was and counts as success, while a bad value returns
// false with the text for the user in `error`.
class Parser {
  public:
    // Only declares the options; no argument is looked at until parse().
    Parser() {
        parser_.setApplicationDescription(
            "Draws a Tamrek map set (.tmk) without a window, through the same code as the "
            "program's canvas, and writes the picture (PNG, BMP, JPEG, ...), the points, their "
            "bounds or the fractal dimension.\n"
            "Colors are written RRGGBB in hexadecimal, red first.\n"
            "Options and their errors are in English; the messages that the program shows too (a "
            "file that cannot be read, a file that is not a Tamrek map set, the checks of a run) "
            "are in the user's language, Japanese or English, as in the program.\n"
            "tamrek-render --thumbnail SIZE IN OUT: the file manager's thumbnail of IN, a PNG at "
            "OUT of at most SIZE pixels on its longer side (1 to 10000), the first 50000 points "
            "colored by map on black; a file that is not a Tamrek map set writes nothing.");
        parser_.addHelpOption();
        parser_.addVersionOption();
        parser_.addPositionalArgument(
            "FILE", "The file to draw: a Tamrek map set (.tmk), or an IFS file (.ifs).");
        // The names here are the keys that the read methods pass to isSet() and value(), so
        // renaming one means changing both. The defaults and limits are plain help text: none is
        // given to Qt as a default value, so value() of an absent option is empty and the readers
        // test isSet() first.
        parser_.addOptions({
            {"entry", "The entry of an .ifs file to draw (default the first that is not 3-D).",
             "NAME"},
            {"first", "Number of the first point drawn (default 1).", "N"},
            {"last", "Number of the last point drawn (default 50000, at most 1000000).", "M"},
            {"start", "Start point, point number 1 (default 0,0).", "X,Y"},
            {"unit-frame", "Outline the unit square, and fit it into the picture."},
            {"method", "Coloring: per-transformation (the default), single, stage or history.",
             "METHOD"},
            {"background", "Background color (default 000000).", "RRGGBB"},
            {"single", "Color of every point with --method single (default ffffff).", "RRGGBB"},
            {"stages", "The ten colors of --method stage (default 00ff00 for all).", "C0,...,C9"},
            {"history-length", "Choices remembered by --method history, 1..8 (default 4).", "N"},
            {"priorities",
             "Up to five map numbers 1..8 for --method history, highest first "
             "(default 1,2; \"\" for none).",
             "P1,P2,..."},
            {"size",
             "Size of the drawing rectangle in pixels, at most 10000x10000 (default 545x455).",
             "WxH"},
            {"large-points", "Draw every point as a small disc."},
            {{"o", "output"},
             QString("Write the picture, in the format that its extension names: %1 (PNG "
                     "when it has none).")
                 .arg(formatList()),
             "OUT.png"},
            {"points", "Print one line \"n x y RRGGBB\" for each point drawn."},
            {"bounds", "Print the bounds of the points: \"minX minY maxX maxY\"."},
            {"dimension",
             "Print the fractal dimension: \"box-counting D\", estimated from the points drawn, "
             "and \"similarity S\" from the maps (\"similarity -\" unless every enabled map "
             "is a similitude that shrinks)."},
            {"zoom",
             "Draw the attractor as the Zoom View window does, straight from the maps, at this "
             "zoom, 1 to 1e13; zoom 1 is the canvas's view of the run at --size.",
             "Z"},
            {"center",
             "Center of the zoomed view (default the center of the run's view at zoom 1).", "X,Y"},
            {"steps",
             "Draw step N, 0 to 12, of the copy machine: the start shape's images under every "
             "word of N maps, in the run's view (or the one --zoom and --center give).",
             "N"},
            {"shape", "Start shape of --steps: square (the default), triangle or f.", "SHAPE"},
            {"collage",
             "Print the collage's figures of the set against the target picture TARGET (dark "
             "and opaque pixels are the shape), one \"name value\" a line: hausdorff (in the "
             "maps' units), hausdorff-pixels (analysis-grid pixels), covered and spill (shares "
             "0 to 1), contraction, bound (inf when the contraction is 1 or more), cost; then "
             "the run's attractor-distance and overlap. With -o, the collage as the lab draws "
             "it.",
             "TARGET"},
            {"place",
             "Put the target picture's frame on this rectangle of the maps' plane, its top-left "
             "corner at (X0, Y1) (default: in the unit square, centered, its aspect kept).",
             "X0,Y0,X1,Y1"},
            {"refine",
             "Refine the maps on the collage's cost as the lab's Refine does (2 seconds at "
             "most), write the refined set to OUT.tmk and print the refined set's figures.",
             "OUT.tmk"},
            {"address",
             "Print the address of the point (X, Y): the map numbers of each word w1 o w2 o ... "
             "of --depth maps whose piece of the attractor holds the point (to within a "
             "billionth of the attractor's size), one word a line, in composition order; exit "
             "1 with nothing printed when the point is off the attractor.",
             "X,Y"},
            {"depth", "Length of the words --address prints, 1 to 64 (default 8).", "K"},
        });
    }

    // arguments[0] is the program's name, as Qt expects. The result carries options to run, an
    // output text for help and version, or an error with its exit code.
    ParseResult parse(const QStringList& arguments) {
        // --thumbnail counts only as the very first argument. It is not declared to Qt's parser,
        // so anywhere else it ends as an unknown option.
        if (arguments.size() >= 2 && arguments[1] == QLatin1String("--thumbnail")) {
            return parseThumbnail(arguments.mid(2));
        }
        ParseResult result;
        // QCommandLineParser::parse() only reports failure, where process() would print and exit
        // by itself. A syntax error is reported even if --help is also given.
        if (!parser_.parse(arguments)) {
            return usageError(parser_.errorText());
        }
        // Help and version are answered before readOptions, which would otherwise refuse a command
        // line without a file.
        if (parser_.isSet("help")) {
            result.output = parser_.helpText();
            return result;
        }
        if (parser_.isSet("version")) {
            result.output =
                QStringLiteral("tamrek-render (Tamrek) %1\n%2")
                    .arg(QLatin1String(build::Version), QString::fromUtf8(messages::VersionNotice));
            return result;
        }
        // Filled step by step and copied into the result only after every check has passed, so a
        // half-read set of options does not get out.
        RenderOptions o;
        QString error;
        if (!readOptions(o, error)) {
            return usageError(error);
        }
        result.options = o;
        return result;
    }

  private:
    // SIZE IN OUT, nothing else: the run as the canvas starts it, in its proportions.
    static ParseResult parseThumbnail(const QStringList& words) {
        // The word count is tested first, so words[0] is not touched in a shorter list. With any
        // other count size stays empty, and the condition below stops at !size before it reaches
        // words[1] and words[2].
        const std::optional<int> size =
            words.size() == 3 && isDigits(words[0]) ? parseInt(words[0]) : std::nullopt;
        // A number too large for an int has been clamped by parseInt, so it still fails against
        // MaxSide.
        if (!size || *size < 1 || *size > MaxSide || words[1].isEmpty() || words[2].isEmpty()) {
            ParseResult result;
            // Built by hand instead of through usageError, because this form has a usage line of
            // its own.
            result.exitCode = ExitUsage;
            result.error = "--thumbnail takes SIZE (1 to 10000) IN OUT\n"
                           "Usage: tamrek-render --thumbnail SIZE IN OUT";
            return result;
        }
        RenderOptions o;
        o.file = words[1];
        o.lastPoint = ThumbnailLastPoint;
        o.coloringMethod = static_cast<int>(model::ColoringMethod::PerTransformation);
        o.backgroundColor = 0;
        // The canvas's rectangle is wider than tall.
        o.width = *size;
        // Scales the height with the width and rounds to the nearest pixel by adding half the
        // divisor. With the default 545x455, SIZE 256 gives (116480 + 272) / 545 = 214. The lower
        // bound of 1 keeps the picture from having no rows.
        o.height = std::max(1, (*size * DefaultHeight + DefaultWidth / 2) / DefaultWidth);
        o.outputFile = words[2];
        // The format is fixed here, so OUT's extension plays no part, unlike with -o.
        o.outputFormat = "png";
        o.thumbnail = true;
        ParseResult result;
        result.options = o;
        return result;
    }

    // Joins the writable formats for the help text and for the error of -o, so both show the same
    // list that -o is checked against.
    static QString formatList() {
        QStringList names;
        for (const QByteArray& format : writableImageFormats()) {
            names << QString::fromLatin1(format);
        }
        return names.join(", ");
    }

    // For errors of the ordinary form; the pointer to --help is appended here, so callers pass the
    // bare message.
    static ParseResult usageError(const QString& text) {
        ParseResult result;
        result.exitCode = ExitUsage;
        result.error = text + "\nUsage: tamrek-render FILE [options] (see --help)";
        return result;
    }

    // Writes the two dashes itself, so `option` is the bare long name, the same string that
    // isSet() takes. For example, "depth" gives "--depth takes a whole number from 1 to 64".
    static QString bad(const char* option, const char* expected) {
        return QString("--%1 takes %2").arg(QLatin1String(option), QLatin1String(expected));
    }

    // False with the error's text at the first option that does not hold.
    bool readOptions(RenderOptions& o, QString& error) const {
        const QStringList files = parser_.positionalArguments();
        if (files.size() != 1) {
            error = files.isEmpty() ? "no file given" : "only one file can be drawn";
            return false;
        }
        o.file = files.front();
        if (parser_.isSet("entry")) {
            // An entry name has a meaning only in a file that can hold several sets, so it is
            // refused by the file's extension before the file is opened.
            if (!model::hasIfsExtension(o.file.toStdString())) {
                error = "--entry is only for .ifs files";
                return false;
            }
            o.entry = parser_.value("entry");
        }
        // The chain stops at the first failure, so with several bad options the one reported
        // follows this order, not the order on the command line. readSize has to run before the
        // icon check below, which uses the width and height.
        if (!readInt("first", o.firstPoint, error) || !readInt("last", o.lastPoint, error) ||
            !readStart(o, error) || !readMethod(o, error) ||
            !readColor("background", o.backgroundColor, error) ||
            !readColor("single", o.singleColor, error) || !readStages(o, error) ||
            !readHistoryLength(o, error) || !readPriorities(o, error) || !readSize(o, error) ||
            !readExplorerView(o, error)) {
            return false;
        }
        o.unitFrame = parser_.isSet("unit-frame");
        o.largePoints = parser_.isSet("large-points");
        if (parser_.isSet("o")) {
            o.outputFile = parser_.value("o");
            if (o.outputFile.isEmpty()) {
                error = "-o takes a file name";
                return false;
            }
            // Never the bytes of one format under the name of another.
            const QByteArray suffix = QFileInfo(o.outputFile).suffix().toLower().toUtf8();
            // The suffix is what follows the last dot, lowercased, so "OUT.PNG" is written as png.
            // A name without one is written as PNG and keeps its name unchanged.
            o.outputFormat = suffix.isEmpty() ? QByteArray("png") : suffix;
            if (!writableImageFormats().contains(o.outputFormat)) {
                error = QString("-o cannot write .%1 files; the formats are %2")
                            .arg(QString::fromUtf8(suffix), formatList());
                return false;
            }
            // Qt writes a larger icon with a broken header.
            const bool icon = o.outputFormat == "ico" || o.outputFormat == "cur";
            // Either side over the limit is enough. The default 545x455 is already too large, so
            // an icon needs an explicit --size.
            if (icon && (o.width > MaxIconSide || o.height > MaxIconSide)) {
                error = QString("-o .%1 files hold at most %2x%2 pixels; give --size")
                            .arg(QString::fromUtf8(suffix))
                            .arg(MaxIconSide);
                return false;
            }
        }
        o.listPoints = parser_.isSet("points");
        o.printBounds = parser_.isSet("bounds");
        o.printDimension = parser_.isSet("dimension");
        // Has to follow the -o block, since readCollage looks at outputFormat. readCollage also
        // runs before readAddress, so its errors are reported first.
        if (!readCollage(o, error) || !readAddress(o, error)) {
            return false;
        }
        // Something must be asked for. --refine needs no mention of its own, because readCollage
        // lets it through only together with --collage.
        if (o.outputFile.isEmpty() && !o.listPoints && !o.printBounds && !o.printDimension &&
            !o.collageTarget && !o.address) {
            error = "nothing to do: give -o OUT.png, --points, --bounds, --dimension or --address";
            return false;
        }
        return true;
    }

    // --collage, --place and --refine, and what they cannot go with.
    bool readCollage(RenderOptions& o, QString& error) const {
        if (!parser_.isSet("collage")) {
            // Without --collage these two would have no effect, so they are refused instead of
            // being silently ignored.
            for (const char* only : {"place", "refine"}) {
                if (parser_.isSet(only)) {
                    error = QString("--%1 is only for --collage").arg(QLatin1String(only));
                    return false;
                }
            }
            return true;
        }
        // The figures are the whole output: no points, no other view of the set.
        for (const char* other : {"points", "bounds", "dimension", "zoom", "center", "steps"}) {
            if (parser_.isSet(other)) {
                error = QString("--collage cannot be combined with --%1").arg(QLatin1String(other));
                return false;
            }
        }
        // Icons within 256x256 have passed the earlier check of -o; with --collage they are
        // refused at any size.
        if (o.outputFormat == "ico" || o.outputFormat == "cur") {
            error = QString("-o .%1 files are too small for the collage's picture")
                        .arg(QString::fromLatin1(o.outputFormat));
            return false;
        }
        o.collageTarget = parser_.value("collage");
        if (o.collageTarget->isEmpty()) {
            error = "--collage takes a picture file";
            return false;
        }
        if (parser_.isSet("place")) {
            const QStringList parts = parser_.value("place").split(u',');
            std::array<double, 4> place{};
            bool ok = parts.size() == 4;
            // The loop runs only while `ok` holds, so a list with other than four parts is not
            // indexed, and the first bad number ends it.
            for (int i = 0; ok && i < 4; ++i) {
                const std::optional<double> v = parseFiniteDouble(parts[i].toStdString());
                ok = v.has_value();
                place[std::size_t(i)] = v.value_or(0.0);
            }
            // Both comparisons are strict, so the rectangle has a positive width and height:
            // "0,0,2,1" passes, while "1,0,0,1" fails on X0 < X1 and "0,1,1,1" on Y0 < Y1.
            if (!ok || !(place[0] < place[2] && place[1] < place[3])) {
                error = bad("place", "four finite numbers X0,Y0,X1,Y1 with X0 < X1 and Y0 < Y1");
                return false;
            }
            o.place = place;
        }
        if (parser_.isSet("refine")) {
            o.refineFile = parser_.value("refine");
            if (o.refineFile.isEmpty()) {
                error = "--refine takes a file name";
                return false;
            }
        }
        return true;
    }

    // --address and --depth: the words are the whole output.
    bool readAddress(RenderOptions& o, QString& error) const {
        if (!parser_.isSet("address")) {
            if (parser_.isSet("depth")) {
                error = "--depth is only for --address";
                return false;
            }
            return true;
        }
        // Unlike the long options, "o" is shown with a single dash; the length of the name decides
        // which prefix the message gets.
        for (const char* other :
             {"o", "points", "bounds", "dimension", "zoom", "center", "steps", "collage"}) {
            if (parser_.isSet(other)) {
                error = QString("--address cannot be combined with %1%2")
                            .arg(QLatin1String(std::strlen(other) == 1 ? "-" : "--"),
                                 QLatin1String(other));
                return false;
            }
        }
        if (!readExactPoint("address", o.address, error)) {
            return false;
        }
        if (parser_.isSet("depth")) {
            const std::optional<int> k = parseInt(parser_.value("depth"));
            // The limit is picture::MaxAddressDepth, but the message and the help text spell out
            // 64, so a change of the constant has to be carried into both.
            if (!k || *k < 1 || *k > picture::MaxAddressDepth) {
                error = bad("depth", "a whole number from 1 to 64");
                return false;
            }
            o.addressDepth = *k;
        }
        return true;
    }

    // Checks only that the text is a whole number. The range is not looked at here, so --first and
    // --last can leave with 0, a negative or a clamped value.
    bool readInt(const char* name, int& value, QString& error) const {
        if (!parser_.isSet(name)) {
            return true;
        }
        const std::optional<int> n = parseInt(parser_.value(name));
        if (!n) {
            error = bad(name, "a whole number");
            return false;
        }
        value = *n;
        return true;
    }

    // "X,Y" of two finite numbers.
    bool readPoint(const char* name, std::optional<std::array<double, 2>>& point,
                   QString& error) const {
        if (!parser_.isSet(name)) {
            return true;
        }
        const QStringList parts = parser_.value(name).split(u',');
        // Both stay empty unless there are exactly two parts, so "1", "1,2,3" and "1,abc" all end
        // in the same error.
        std::optional<double> x;
        std::optional<double> y;
        if (parts.size() == 2) {
            x = parseFiniteDouble(parts[0].toStdString());
            y = parseFiniteDouble(parts[1].toStdString());
        }
        if (!x || !y) {
            error = bad(name, "two finite numbers separated by a comma, e.g. -1,0.5");
            return false;
        }
        point = std::array<double, 2>{*x, *y};
        return true;
    }

    // readPoint's point read exactly as written: far from the origin a double misses a piece.
    bool readExactPoint(const char* name, std::optional<std::array<model::DoubleDouble, 2>>& point,
                        QString& error) const {
        // readPoint does the checking and writes the error; its rounded value also tells whether
        // the option was given, since it stays empty with a true result when it was not.
        std::optional<std::array<double, 2>> rounded;
        if (!readPoint(name, rounded, error)) {
            return false;
        }
        if (rounded) {
            const QStringList parts = parser_.value(name).split(u',');
            point.emplace();
            // Each coordinate is parsed a second time from its text to keep digits that a double
            // drops. If parseDecimal gives nothing, the double already checked is used with a zero
            // low part.
            for (std::size_t i = 0; i < 2; ++i) {
                (*point)[i] = model::parseDecimal(parts[static_cast<qsizetype>(i)].toStdString())
                                  .value_or(model::DoubleDouble{(*rounded)[i], 0.0});
            }
        }
        return true;
    }

    // The start point is kept as plain doubles, so it goes through readPoint and not
    // readExactPoint.
    bool readStart(RenderOptions& o, QString& error) const {
        std::optional<std::array<double, 2>> start;
        if (!readPoint("start", start, error)) {
            return false;
        }
        if (start) {
            o.startX = (*start)[0];
            o.startY = (*start)[1];
        }
        return true;
    }

    // --zoom, --center, --steps and --shape, and what they cannot go with.
    bool readExplorerView(RenderOptions& o, QString& error) const {
        if (parser_.isSet("zoom")) {
            const std::optional<double> zoom =
                parseFiniteDouble(parser_.value("zoom").toStdString());
            if (!zoom || !(*zoom >= 1.0 && *zoom <= MaxZoom)) {
                error = bad("zoom", "a number from 1 to 1e13");
                return false;
            }
            o.zoom = *zoom;
        }
        if (!readExactPoint("center", o.center, error)) {
            return false;
        }
        if (parser_.isSet("steps")) {
            const std::optional<int> n = parseInt(parser_.value("steps"));
            if (!n || *n < 0 || *n > picture::MaxExplorerStep) {
                error = bad("steps", "a whole number from 0 to 12");
                return false;
            }
            o.steps = *n;
        }
        if (parser_.isSet("shape")) {
            const QString name = parser_.value("shape");
            if (name == QLatin1String("square")) {
                o.shape = picture::StartShape::UnitSquare;
            } else if (name == QLatin1String("triangle")) {
                o.shape = picture::StartShape::Triangle;
            } else if (name == QLatin1String("f")) {
                o.shape = picture::StartShape::LetterF;
            } else {
                error = bad("shape", "square, triangle or f");
                return false;
            }
            // Tests the field that the --steps branch above fills, so the two blocks cannot be
            // swapped. A wrong shape name is reported before a missing --steps.
            if (!o.steps) {
                error = "--shape is only for --steps";
                return false;
            }
        }
        // The explorer draws no points: there are none to list or to count boxes of.
        for (const char* view : {"zoom", "center", "steps"}) {
            for (const char* listing : {"points", "dimension"}) {
                if (parser_.isSet(view) && parser_.isSet(listing)) {
                    error = QString("--%1 cannot be combined with --%2")
                                .arg(QLatin1String(view), QLatin1String(listing));
                    return false;
                }
            }
        }
        return true;
    }

    bool readMethod(RenderOptions& o, QString& error) const {
        if (!parser_.isSet("method")) {
            return true;
        }
        const QString name = parser_.value("method");
        for (const MethodName& m : MethodNames) {
            // The comparison is case-sensitive and takes whole words: "Single" or "hist" is
            // refused.
            if (name == QLatin1String(m.name)) {
                o.coloringMethod = static_cast<int>(m.method);
                return true;
            }
        }
        error = bad("method", "per-transformation, single, stage or history");
        return false;
    }

    bool readColor(const char* name, std::optional<model::Color>& colour, QString& error) const {
        if (!parser_.isSet(name)) {
            return true;
        }
        // A failed parse empties the field, which does no harm because parse() drops the options
        // on any error.
        colour = parseWebColor(parser_.value(name));
        if (!colour) {
            error = bad(name, "a color RRGGBB (six hexadecimal digits, red first)");
            return false;
        }
        return true;
    }

    bool readStages(RenderOptions& o, QString& error) const {
        if (!parser_.isSet("stages")) {
            return true;
        }
        const QStringList parts = splitList(parser_.value("stages"));
        std::array<model::Color, model::StageCount> colours{};
        // The count must match exactly. A given but empty --stages yields no parts and is an
        // error, unlike an empty --priorities.
        bool ok = parts.size() == model::StageCount;
        for (int i = 0; ok && i < model::StageCount; ++i) {
            const std::optional<model::Color> c = parseWebColor(parts[i]);
            ok = c.has_value();
            colours[i] = c.value_or(0);
        }
        if (!ok) {
            error = bad("stages", "ten colors RRGGBB separated by commas");
            return false;
        }
        o.stageColors = colours;
        return true;
    }

    // One of the few limits taken from the model's constant, HistorySlots; the number 8 in the
    // message and in the help is written by hand.
    bool readHistoryLength(RenderOptions& o, QString& error) const {
        if (!parser_.isSet("history-length")) {
            return true;
        }
        const std::optional<int> n = parseInt(parser_.value("history-length"));
        if (!n || *n < 1 || *n > model::HistorySlots) {
            error = bad("history-length", "a whole number from 1 to 8");
            return false;
        }
        o.historyLength = *n;
        return true;
    }

    bool readPriorities(RenderOptions& o, QString& error) const {
        if (!parser_.isSet("priorities")) {
            return true;
        }
        const QStringList parts = splitList(parser_.value("priorities"));
        std::vector<int> list;
        // Only an upper limit, so an empty list passes and is stored as such.
        bool ok = parts.size() <= model::PrioritySlots;
        for (int i = 0; ok && i < parts.size(); ++i) {
            const std::optional<int> n = parseInt(parts[i]);
            // Each number must name one of the eight maps. The order is kept, since it is the
            // ranking, and a repeated number is not refused.
            ok = n && *n >= 1 && *n <= MaxTransformationNumber;
            list.push_back(n.value_or(0));
        }
        if (!ok) {
            error = bad("priorities",
                        "at most five transformation numbers 1..8 separated by commas, or \"\"");
            return false;
        }
        o.priorities = list;
        return true;
    }

    bool readSize(RenderOptions& o, QString& error) const {
        if (!parser_.isSet("size")) {
            return true;
        }
        const QStringList parts = parser_.value("size").split(u'x');
        std::optional<int> w;
        std::optional<int> h;
        // Only a lowercase x separates, and isDigits keeps signs and spaces out. If either side
        // fails, both stay empty and the check below reports it.
        if (parts.size() == 2 && isDigits(parts[0]) && isDigits(parts[1])) {
            w = parseInt(parts[0]);
            h = parseInt(parts[1]);
        }
        if (!w || !h || *w < 1 || *h < 1 || *w > MaxSide || *h > MaxSide) {
            error = bad("size", "WxH, each from 1 to 10000, e.g. 545x455");
            return false;
        }
        o.width = *w;
        o.height = *h;
        return true;
    }

    // Filled by parse() and then only queried by the const read methods, so none of them gives a
    // meaningful answer before parser_.parse() has run.
    QCommandLineParser parser_;
};

} // namespace

// What Qt can write depends on its image plugins, so the list is asked for at run time. Sorting
// gives the help and the error message a steady order.
QList<QByteArray> writableImageFormats() {
    QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    std::sort(formats.begin(), formats.end());
    return formats;
}

// Builds a new Parser for each call, so nothing set by one command line carries over to the next.
ParseResult parseRenderOptions(const QStringList& arguments) {
    return Parser().parse(arguments);
}

// Takes exactly six hexadecimal digits, without a leading #. Anything else gives no value, and the
// caller words the error.
std::optional<model::Color> parseWebColor(const QString& text) {
    if (text.size() != 6) {
        return std::nullopt;
    }
    unsigned rgb = 0;
    for (const QChar c : text) {
        const int digit = model::hexDigitValue(c.unicode());
        if (digit < 0) {
            return std::nullopt;
        }
        rgb = rgb * 16 + static_cast<unsigned>(digit);
    }
    const unsigned red = (rgb >> 16) & 0xFF;
    const unsigned green = (rgb >> 8) & 0xFF;
    const unsigned blue = rgb & 0xFF;
    // Swaps the ends, since the text has red first and model::Color has red in the lowest byte:
    // "ff8000" is read as 0xff8000 and returned as 0x0080ff.
    return static_cast<model::Color>(red | (green << 8) | (blue << 16));
}

// The reverse of parseWebColor, in lowercase digits: 0x0080ff becomes "ff8000". It writes exactly
// six characters and no terminating zero, so `out` must have room for six and the caller ends the
// string if it needs one.
void formatWebColor(model::Color color, char* out) {
    static constexpr char digits[] = "0123456789abcdef";
    // Channels are taken from the lowest byte up, which is red, green, blue; bits above the lower
    // 24 are ignored.
    const unsigned channels[3] = {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
    for (int i = 0; i < 3; ++i) {
        out[2 * i] = digits[channels[i] >> 4];
        out[2 * i + 1] = digits[channels[i] & 0xF];
    }
}

} // namespace tamrek::render
