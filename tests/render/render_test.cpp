// tamrek-render run as a user runs it: a separate process, its exit code, its standard output and
// error, and the files it leaves.

#include "files/safe_save.h"
#include "model/box_counting.h"
#include "model/chaos_game.h"
#include "model/ifs_file.h"
#include "model/point_pass.h"
#include "model/transformation_file.h"
#include "model/transformation_set.h"
#include "picture/drawing_steps.h"
#include "picture/explorer_view.h"
#include "picture/point_plotter.h"
#include "picture/view_mapping.h"
#include "resources/messages.h"
#include "support/full_folder.h"
#include "support/lit_pixels.h"
#include "support/users_files.h"
#include "surfaces/image_surface.h"
#include "surfaces/pixel_color.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tamrek::model::Color;
using tamrek::model::TransformationSet;

// The build passes both macros in as string literals. The one below has to be a literal, since the
// language joins it with the text that follows.
const QString Tool = TAMREK_RENDER_EXE;
const QString Examples = TAMREK_SOURCE_DIR "/examples";
const QString Fern = Examples + "/barnsley_fern.tmk";

// One finished run. The exit code stays -1 when the tool crashed or ran out of time, so a later
// comparison with an expected code fails as well.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program and waits up to two minutes. A start that fails, a timeout and a crash all
// end in the same recorded failure with an empty result; ADD_FAILURE is used because the fatal
// assertions can't return from a function that has a value.
ToolRun startAndWait(QProcess& process, const QString& program, const QStringList& arguments) {
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "tamrek-render did not finish: " << arguments.join(' ').toStdString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Runs the tool in the test's own environment unless told otherwise. With `stdoutFile` the output
// goes to that file, which may be a device, and `out` of the result stays empty.
ToolRun runTool(const QStringList& arguments, const QString& stdoutFile = {},
                const QStringList& environment = {}) {
    QProcess process;
    if (!stdoutFile.isEmpty()) {
        process.setStandardOutputFile(stdoutFile);
    }
    if (!environment.isEmpty()) {
        // Each "NAME=value" in place of the variable's own value; "NAME=" leaves it empty.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& setting : environment) {
            // The name ends at the first equals sign, so a value may hold more of them. "LC_ALL=C"
            // gives the name "LC_ALL" and the value "C", and "LANGUAGE=" gives an empty value.
            const qsizetype equals = setting.indexOf(u'=');
            env.insert(setting.left(equals), setting.mid(equals + 1));
        }
        process.setProcessEnvironment(env);
    }
    return startAndWait(process, Tool, arguments);
}

// Replaces the whole file and writes the bytes as they are, so that the "\r\n" line ends of the
// test sets arrive unchanged.
void writeText(const QString& path, const std::string& text) {
    std::ofstream out(QFile::encodeName(path).constData(), std::ios::binary);
    out << text;
}

// Returns the file's bytes, text or picture. A file that can't be opened gives an empty string and
// no failure, so the callers' own checks have to notice it.
std::string readText(const QString& path) {
    std::ifstream in(QFile::encodeName(path).constData(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The set exactly as the tool sees it: read through the program's reader.
TransformationSet readSet(const QString& path) {
    TransformationSet set;
    EXPECT_GT(tamrek::model::readTransformationFile(set, readText(path)), 0) << path.toStdString();
    return set;
}

// Reads a number with from_chars, which ignores the locale, and insists that it takes up the whole
// text. A decimal comma or a stray character after the number is therefore a failure and not a
// shorter number.
double parseDouble(const std::string& text) {
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(ec == std::errc() && ptr == text.data() + text.size()) << text;
    return value;
}

// "rrggbb", red first, to 0x00BBGGRR.
Color parseWebColor(const std::string& text) {
    EXPECT_EQ(text.size(), 6u) << text;
    const unsigned rgb = std::stoul(text, nullptr, 16);
    // The outer two bytes change places and green stays in the middle: "12345a" is read as
    // 0x12345A and becomes 0x5A3412.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Splits at any run of white space, so the number of words tells how many fields a line has, but
// not how they were spaced.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string w; in >> w;) {
        result.push_back(w);
    }
    return result;
}

// The newline at the end of the output starts no further line: "a\nb\n" gives two. The tests can
// thus compare the size directly with the number of lines expected.
std::vector<std::string> lines(const QByteArray& text) {
    std::vector<std::string> result;
    std::istringstream in(text.toStdString());
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

struct PlottedPoint {
    int n;
    double x, y;
    Color colour;
};

// A visitor for runDrawingPass() that keeps each plotted point with its number and colour. Silent
// steps leave no trace, so the list lines up with the lines that --points prints.
struct Recorder {
    std::vector<PlottedPoint> points;
    void silentStep(int) {}
    void plot(int n, double x, double y, Color colour) { points.push_back({n, x, y, colour}); }
};

// Compares the representation, which is stricter than ==: 0.0 and -0.0 count as different here,
// and a NaN equals itself when its bits agree.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The colouring options of one case, both as the tool's arguments and applied to a set.
struct Colouring {
    // The arguments and the fields below must say the same thing, since one side goes to the tool
    // and the other to the expected set. An option left unset keeps what the reader put into the
    // set.
    QStringList arguments;
    int method = 0;
    std::optional<std::vector<Color>> stages;
    std::optional<int> historyLength;
    std::optional<std::vector<int>> priorities;
    std::optional<Color> single;
    std::optional<Color> background;

    // Call this on a set that has just been read, before it is drawn. The copies write as many
    // elements as the lists hold and nothing beyond them, so the lists must fit the set's arrays.
    void applyTo(TransformationSet& set) const {
        set.coloringMethod = method;
        if (stages) {
            std::copy(stages->begin(), stages->end(), set.stageColors.begin());
        }
        if (historyLength) {
            set.historyLength = *historyLength;
        }
        if (priorities) {
            // The count says how many priorities apply. The elements after it keep their old
            // values, and an empty list sets the count to zero.
            set.priorityCount = static_cast<int>(priorities->size());
            std::copy(priorities->begin(), priorities->end(), set.priorities.begin());
        }
        if (single) {
            set.singleColor = *single;
        }
        if (background) {
            set.backgroundColor = *background;
        }
    }
};

// Ten stage colours, red first on the command line.
const QString StageArgument =
    "ff0000,00ff00,0000ff,ffff00,00ffff,ff00ff,808080,102030,a0b0c0,ffffff";
// The same ten colours in the model's byte order: "ff0000" is 0x0000FF and "a0b0c0" is 0xC0B0A0. A
// change to one list needs the same change in the other.
const std::vector<Color> StageColors = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00,
                                        0xFF00FF, 0x808080, 0x302010, 0xC0B0A0, 0xFFFFFF};

// No arguments at all, so the cases that use it also check that method 0 is what the tool does by
// default.
Colouring perTransformation() {
    return {};
}

Colouring byStage() {
    Colouring c;
    c.arguments = {"--method", "stage", "--stages", StageArgument};
    c.method = 2;
    c.stages = StageColors;
    return c;
}

// Sets all three history options together, so that the tool's own defaults for length and
// priorities play no part in the comparison.
Colouring byHistory() {
    Colouring c;
    c.arguments = {"--method", "history", "--history-length", "3", "--priorities", "3,1"};
    c.method = 3;
    c.historyLength = 3;
    c.priorities = std::vector<int>{3, 1};
    return c;
}

Colouring singleColour() {
    Colouring c;
    c.arguments = {"--method", "single", "--single", "123456"};
    c.method = 1;
    // The argument "123456" with its outer bytes exchanged.
    c.single = 0x563412;
    return c;
}

// Draws the same points twice, once by the tool and once by a pass in this process, and compares
// number, coordinates and colour line by line. The start point is given both as numbers and as
// text, so the reading of forms such as "-3e-3" is tested too.
TEST(RenderPoints, AreTheModelsPassBitForBit) {
    struct Case {
        const char* name;
        QString file;
        int first, last;
        double startX, startY;
        QString start;
        Colouring colouring;
    };
    const Case cases[] = {
        {"fern, per transformation", Fern, 1, 3000, 0, 0, "0,0", perTransformation()},
        {"fern from point 500, stages", Fern, 500, 2500, -1, 0.5, "-1,0.5", byStage()},
        {"dragon, history", Examples + "/heighway_dragon.tmk", 1, 2000, 0.25, -3e-3, "0.25,-3e-3",
         byHistory()},
        {"tree, single colour", Examples + "/binary_tree.tmk", 7, 9, 0, 0, "0,0", singleColour()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = {c.file,    "--points",
                                 "--first", QString::number(c.first),
                                 "--last",  QString::number(c.last),
                                 "--start", c.start};
        arguments += c.colouring.arguments;
        const ToolRun run = runTool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty());

        TransformationSet set = readSet(c.file);
        c.colouring.applyTo(set);
        // The selection table is built only once the set is read and coloured, and before a pass
        // or the bounds use the set. The other tests that draw a set themselves keep this order.
        tamrek::model::buildSelectionTable(set);
        Recorder expected;
        tamrek::model::runDrawingPass(set, {c.startX, c.startY, c.first, c.last}, expected);

        const std::vector<std::string> got = lines(run.out);
        // A fatal check, because the loop below uses the same index for both lists. Both ends of
        // the range count: 7 to 9 is three lines.
        ASSERT_EQ(got.size(), expected.points.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            const std::vector<std::string> w = words(got[i]);
            ASSERT_EQ(w.size(), 4u) << got[i];
            const PlottedPoint& p = expected.points[i];
            EXPECT_EQ(std::stoi(w[0]), p.n) << got[i];
            EXPECT_TRUE(sameBits(parseDouble(w[1]), p.x)) << got[i];
            EXPECT_TRUE(sameBits(parseDouble(w[2]), p.y)) << got[i];
            EXPECT_EQ(parseWebColor(w[3]), p.colour) << got[i];
        }
    }
}

TEST(RenderPoints, ColoursAreWrittenRedFirst) {
    // Point 1 is the start point, white; every later one the single colour 12 34 56. The fern's
    // first two steps take the stem, then the frond: f = 1.6 as read through single precision.
    const ToolRun run =
        runTool({Fern, "--points", "--last", "3", "--method", "single", "--single", "12345A"});
    ASSERT_EQ(run.exitCode, 0);
    // The colour was given as "12345A" and comes back in lower case. The coordinates have enough
    // digits to read back as the very same double, hence the long form of 1.6.
    EXPECT_EQ(run.out, "1 0 0 ffffff\n2 0 0 12345a\n3 0 1.6000000238418579 12345a\n");
}

TEST(RenderPoints, DoNotDependOnTheLocale) {
    // The name is copied into a string at once, as the next setlocale() call may overwrite the
    // text that this one returned.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool haveComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // The test's process goes back to its own locale at once; only the tool is run under the
    // German one. The trial merely finds out whether the system has it, since without it the
    // comparison below would prove nothing.
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!haveComma) {
        GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/setup.sh makes it)";
    }
    const QStringList arguments = {Fern, "--points", "--bounds", "--last",
                                   "50", "--start",  "0.5,-0.25"};
    // LC_ALL overrides the other locale variables, so the two runs differ in their locale whatever
    // the test itself was started with.
    const ToolRun plain = runTool(arguments, {}, {"LC_ALL=C"});
    const ToolRun comma = runTool(arguments, {}, {"LC_ALL=de_DE.UTF-8"});
    ASSERT_EQ(plain.exitCode, 0);
    ASSERT_EQ(comma.exitCode, 0);
    EXPECT_EQ(plain.out, comma.out);
    ASSERT_GE(lines(comma.out).size(), 2u);
    // The second line is used because --bounds puts its own line first. A tool that followed the
    // locale would write "0,5" here.
    EXPECT_EQ(lines(comma.out)[1], "1 0.5 -0.25 ffffff");
    EXPECT_FALSE(comma.out.contains(','));
}

// The tool's four numbers must be the doubles that computeBounds() returns for the same set,
// range, start and frame. Comparing bits shows that neither the options nor the printing lose
// anything on the way.
TEST(RenderBounds, AreComputeBounds) {
    struct Case {
        const char* name;
        QString file;
        int first, last;
        bool unitFrame;
        double startX, startY;
        QString start;
    };
    const Case cases[] = {
        {"fern", Fern, 1, 50000, false, 0, 0, "0,0"},
        {"fern, later points, unit frame", Fern, 1000, 20000, true, 3, -2, "3,-2"},
        {"carpet with the unit frame", Examples + "/sierpinski_carpet.tmk", 1, 5000, true, 0, 0,
         "0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = {c.file,    "--bounds",
                                 "--first", QString::number(c.first),
                                 "--last",  QString::number(c.last),
                                 "--start", c.start};
        if (c.unitFrame) {
            arguments << "--unit-frame";
        }
        const ToolRun run = runTool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        TransformationSet set = readSet(c.file);
        tamrek::model::buildSelectionTable(set);
        const tamrek::model::Bounds b = tamrek::model::computeBounds(
            set, c.first, c.last, c.unitFrame ? 1 : 0, c.startX, c.startY);
        const std::vector<std::string> got = lines(run.out);
        ASSERT_EQ(got.size(), 1u);
        const std::vector<std::string> w = words(got[0]);
        ASSERT_EQ(w.size(), 4u);
        // The order of the printed fields is both minima first, then both maxima, and not x before
        // y.
        EXPECT_TRUE(sameBits(parseDouble(w[0]), b.minX)) << got[0];
        EXPECT_TRUE(sameBits(parseDouble(w[1]), b.minY)) << got[0];
        EXPECT_TRUE(sameBits(parseDouble(w[2]), b.maxX)) << got[0];
        EXPECT_TRUE(sameBits(parseDouble(w[3]), b.maxY)) << got[0];
    }
}

TEST(RenderBounds, ComeBeforeThePoints) {
    // All three points have x = 0, so the x extent is widened by 0.00001 either way.
    const ToolRun run = runTool({Fern, "--points", "--bounds", "--last", "3"});
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<std::string> got = lines(run.out);
    ASSERT_EQ(got.size(), 4u);
    // Seventeen significant digits identify every double, and they show in 0.00001, which a
    // shorter form would write as 1e-05. The y extent, 0 to 1.6, has a width of its own and is not
    // widened.
    EXPECT_EQ(got[0], "-1.0000000000000001e-05 0 1.0000000000000001e-05 1.6000000238418579");
    EXPECT_EQ(got[1], "1 0 0 ffffff");
}

// Two figures are checked in two ways. The similarity line must match a fixed text, while the
// estimate must match the model's own estimate from the same points and, where the dimension is
// known, lie within 0.05 of it.
TEST(RenderDimension, PrintsTheEstimateOfTheRunsPointsAndTheSimilarityDimension) {
    struct Case {
        const char* name;
        const char* file;
        int first, last; // the tool's defaults are 1 and 50000
        double startX, startY;
        std::string similarity;
        double known; // the set's dimension, which the estimate comes close to
    };
    // The known values follow from equal copies, log(count) / log(1 / ratio): three halves give
    // log 3 / log 2 = 1.585, and eight thirds give log 8 / log 3 = 1.893.
    const Case cases[] = {
        {"triangle", "sierpinski_triangle.tmk", 1, 1000000, 0, 0, "similarity 1.585", 1.585},
        {"carpet", "sierpinski_carpet.tmk", 1, 1000000, 0, 0, "similarity 1.893", 1.893},
        {"Koch curve", "koch_curve.tmk", 1, 1000000, 0, 0, "similarity 1.262", 1.262},
        {"Vicsek fractal, later points from elsewhere", "vicsek_fractal.tmk", 100, 1000000, 3, -2,
         "similarity 1.465", 1.465},
        {"fern: its maps are not similitudes", "barnsley_fern.tmk", 1, 50000, 0, 0, "similarity -",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Examples + "/" + c.file;
        // Only the options that differ from the tool's defaults.
        QStringList arguments = {file};
        // An option equal to its default is left out, so the fern's run has only the file and
        // --dimension and shows that the defaults are the ones in the table.
        if (c.first != 1) {
            arguments << "--first" << QString::number(c.first);
        }
        if (c.last != 50000) {
            arguments << "--last" << QString::number(c.last);
        }
        if (c.startX != 0 || c.startY != 0) {
            arguments << "--start" << QString("%1,%2").arg(c.startX).arg(c.startY);
        }
        const ToolRun run = runTool(arguments + QStringList{"--dimension"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const std::vector<std::string> got = lines(run.out);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1], c.similarity);

        // The estimate is the one of the points that the same options draw.
        TransformationSet set = readSet(file);
        tamrek::model::buildSelectionTable(set);
        const tamrek::model::BoxCountingEstimate estimate =
            tamrek::model::estimateBoxCountingDimension(
                tamrek::model::runPoints(set, {c.startX, c.startY, c.first, c.last}));
        // Without this check an estimate that failed would go on to be formatted as if it were a
        // number.
        ASSERT_TRUE(estimate.valid);
        char expected[64];
        // Rounded to three decimals as the tool prints it, so this line is compared as text; the
        // check against the known value uses the unrounded estimate.
        std::snprintf(expected, sizeof expected, "box-counting %.3f", estimate.dimension);
        EXPECT_EQ(got[0], expected);
        // Zero marks a set with no known dimension to compare with.
        if (c.known != 0) {
            EXPECT_NEAR(estimate.dimension, c.known, 0.05);
        }
    }
}

// Gives each test an empty folder of its own and the helpers that render into it. Tests compare
// entries() before and after a run to see whether the tool left anything behind.
class RenderFiles : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Hidden names are listed too, so a temporary file that starts with a dot would show up.
    QStringList entries() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Renders to "out.png" and returns the picture in memory, so a second call may overwrite the
    // file while the first picture is still in use. Standard output must stay empty, which rules
    // out arguments such as --points.
    QImage renderPng(QStringList arguments) {
        const QString out = path("out.png");
        // An earlier picture goes first; otherwise a run that wrote nothing would be judged by the
        // old file.
        QFile::remove(out);
        arguments << "-o" << out;
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        QImage image(out, "PNG");
        EXPECT_FALSE(image.isNull());
        // The file may hold a palette. One common format lets pictures be compared by colour,
        // whatever way the file stores them.
        return image.convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir dir_;
};

// The block as the canvas makes it: backing image, background, frame, one pass, block copy.
QImage canvasBlock(const QString& file, const Colouring& colouring, int first, int last,
                   bool unitFrame, bool largePoints, int width, int height) {
    using namespace tamrek;
    // The order matters from here on: the colouring may change the background, and the table and
    // bounds must be ready before the mapping and the pass use them.
    TransformationSet set = readSet(file);
    colouring.applyTo(set);
    model::buildSelectionTable(set);
    // The start point is fixed at (0, 0) here and in the pass below, so this picture can only be
    // compared with runs that give no --start.
    const model::Bounds bounds = model::computeBounds(set, first, last, unitFrame ? 1 : 0, 0, 0);
    const picture::ViewMapping view =
        picture::computeViewMapping({10, 10, 10 + width, 10 + height}, bounds);
    // The view begins 10 pixels from the left and top, and the backing is 10 pixels larger than
    // its right and bottom edge, which leaves a margin on all sides.
    surfaces::ImageSurface backing(view.right + 10, view.bottom + 10);
    picture::fillBackground(backing, view, set.backgroundColor, 8);
    // The frame is drawn before the points, so a point on the frame covers it. Drawing it
    // afterwards would give other pixels.
    if (unitFrame) {
        picture::drawUnitFrame(backing, view);
    }
    // The plotter's type is not known here, so the lambda is generic, and the small visitor inside
    // it takes its type from the argument. The visitor drops the point's number and passes
    // position and colour on.
    picture::withPointPlotter(backing, view, largePoints, [&](const auto& points) {
        struct Plotter {
            const std::decay_t<decltype(points)>& plotter;
            void silentStep(int) {}
            void plot(int, double x, double y, Color c) { plotter.plot(x, y, c); }
        } visitor{points};
        model::runDrawingPass(set, {0, 0, first, last}, visitor);
    });
    return picture::drawingBlock(backing, view).convertToFormat(QImage::Format_RGB32);
}

// Each picture from the tool must equal, pixel for pixel, the one that canvasBlock() makes in this
// process. The numbers in a case repeat what its `extra` arguments say, and must be changed
// together with them.
TEST_F(RenderFiles, PngIsTheCanvasBlock) {
    Colouring stage = byStage();
    stage.arguments << "--background"
                    << "203040";
    // "203040" with red in the lowest byte.
    stage.background = 0x403020;
    struct Case {
        const char* name;
        QString file;
        Colouring colouring;
        QStringList extra;
        int first, last;
        bool unitFrame, largePoints;
        int width, height;
    };
    const Case cases[] = {
        {"fern, defaults", Fern, perTransformation(), {}, 1, 50000, false, false, 545, 455},
        {"dragon, stages on a coloured background, frame, large points",
         Examples + "/heighway_dragon.tmk",
         stage,
         {"--unit-frame", "--large-points", "--first", "20", "--last", "30000"},
         20,
         30000,
         true,
         true,
         545,
         455},
        {"spiral, history, small and wide",
         Examples + "/spiral.tmk",
         byHistory(),
         {"--size", "300x80"},
         1,
         50000,
         false,
         false,
         300,
         80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage got = renderPng(QStringList{c.file} + c.colouring.arguments + c.extra);
        const QImage expected = canvasBlock(c.file, c.colouring, c.first, c.last, c.unitFrame,
                                            c.largePoints, c.width, c.height);
        ASSERT_EQ(got.size(), QSize(c.width, c.height));
        EXPECT_TRUE(got == expected);
        // A palette at the smallest depth that holds the picture's colours.
        QSet<QRgb> colours;
        // The colours are counted in the expected picture, so the depth that is checked below does
        // not depend on what the tool wrote.
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                colours.insert(expected.pixel(x, y));
            }
        }
        const int n = static_cast<int>(colours.size());
        const QByteArray png = QByteArray::fromStdString(readText(path("out.png")));
        ASSERT_GE(png.size(), 26);
        // A PNG starts with 8 bytes of signature, then 4 of length, 4 of chunk name, and 4 each of
        // width and height. That puts the bit depth at byte 24 and the colour type at byte 25,
        // where 3 means a palette.
        EXPECT_EQ(png.at(25), 3) << "palette colour type";
        // PNG allows palette depths of 1, 2, 4 and 8 bits. Three colours need 2 bits, five need 4,
        // and seventeen need 8.
        EXPECT_EQ(png.at(24), n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8) << n << " colours";
    }
    EXPECT_EQ(entries(), QStringList{"out.png"}); // no temporary file left beside it
}

TEST_F(RenderFiles, PngShowsATriangleInTheUnitSquareWithItsFrame) {
    // A triangle inside the unit square with the unit frame: bounds [0, 1] x [0, 1], so scale
    // 425 and world (0, 0) at pixel (70, 450). The block starts at pixel (11, 11).
    const QString file = path("triangle.tmk");
    // Three maps that halve the square towards (0, 0), (1, 0) and (0.5, 1). All their points stay
    // in the unit square, so the frame and not the points decides the bounds.
    writeText(file, "Tamrek:1.0\r\n3\r\nffff00\r\n0.5 0 0 0.5 0 0\r\nff00ff\r\n"
                    "0.5 0 0 0.5 0.5 0\r\nffff\r\n0.5 0 0 0.5 0.25 0.5\r\n");
    const ToolRun listed =
        runTool({file, "--points", "--last", "5000", "--unit-frame", "--bounds"});
    ASSERT_EQ(listed.exitCode, 0);
    std::vector<std::string> pointLines = lines(listed.out);
    ASSERT_EQ(pointLines.front(), "0 0 1 1");
    // The first line is the bounds; from here on each line is a point. The listing has the same
    // range as the picture, so it names each point that the picture shows.
    pointLines.erase(pointLines.begin());

    const QImage got =
        renderPng({file, "--last", "5000", "--unit-frame", "--background", "000080"});
    ASSERT_EQ(got.size(), QSize(545, 455));
    QImage expected(545, 455, QImage::Format_RGB32);
    expected.fill(qRgb(0, 0, 0x80));
    // Takes canvas coordinates and moves them to the block's own, dropping what falls outside.
    // Canvas (495, 25) becomes block pixel (484, 14).
    auto put = [&](int X, int Y, QRgb colour) {
        if (X - 11 >= 0 && X - 11 < 545 && Y - 11 >= 0 && Y - 11 < 455) {
            expected.setPixel(X - 11, Y - 11, colour);
        }
    };
    // Both ends are included: 70 + 425 = 495 is the column of x = 1, and 450 - 425 = 25 is the row
    // of y = 1.
    for (int X = 70; X <= 495; ++X) {
        put(X, 450, qRgb(255, 255, 0));
        put(X, 25, qRgb(255, 255, 0));
    }
    for (int Y = 25; Y <= 450; ++Y) {
        put(70, Y, qRgb(255, 255, 0));
        put(495, Y, qRgb(255, 255, 0));
    }
    // The points come after the frame and in the listed order, so where several share a pixel the
    // last one's colour stays.
    for (const std::string& line : pointLines) {
        const std::vector<std::string> w = words(line);
        const double x = parseDouble(w[1]);
        const double y = parseDouble(w[2]);
        // Adding 0.5 before the cast rounds to the nearest pixel, which works because these values
        // are positive. For x = 0.5 that is 212.5 + 70 + 0.5 = 283, and y grows upwards while rows
        // grow downwards.
        put(static_cast<int>(425 * x + 70 + 0.5), static_cast<int>(450 - 425 * y + 0.5),
            tamrek::surfaces::toPixel(parseWebColor(w[3])));
    }
    EXPECT_TRUE(got == expected);
    EXPECT_EQ(got.pixel(0, 0), qRgb(0, 0, 0x80));
    EXPECT_EQ(got.pixel(484, 14), qRgb(255, 255, 0)) << "world (1, 1), where no point falls";
}

// Each case asks for a picture and for the points at once, over an existing output file. An error
// must leave standard output empty, the old file as it was and no new name in the folder.
TEST_F(RenderFiles, ErrorsExitWithTheirMessageAndWriteNothing) {
    using namespace tamrek::messages;
    writeText(path("bad.tmk"), "Tamrek:2.0\r\n0\r\n");
    writeText(path("none.tmk"), "Tamrek:1.0\r\n0\r\n");
    // This file announces two maps and holds one.
    writeText(path("short.tmk"), "Tamrek:1.0\r\n2\r\n0\r\n1 0 0 1 0 0\r\n");
    QDir(dir_.path()).mkdir("folder");
    const QString fern = Fern;
    const std::string prefix = "tamrek-render: ";
    // A message about a file comes after the file's name.
    const auto about = [&](const char* name, const char* message) {
        return (path(name) + ": ").toStdString() + message;
    };
    struct Case {
        QStringList arguments;
        int exitCode;
        std::string message; // the whole of standard error, when not a usage error
    };
    // The codes are those of sysexits.h: 64 for usage, 65 for bad data, 66 for input that can't be
    // opened. The order of the checks shows as well: a set without maps is reported before a bad
    // range, and a first point below one before a last point that is too small. A number of twenty
    // digits is too large, not malformed.
    const std::vector<Case> cases = {
        {{path("missing.tmk")}, 66, about("missing.tmk", LoadCannotOpen)},
        {{path("folder")}, 66, about("folder", LoadCannotOpen)},
        {{path("bad.tmk")}, 65, about("bad.tmk", LoadFormatError)},
        {{path("short.tmk")}, 65, about("short.tmk", LoadFormatError)},
        {{path("none.tmk")}, 65, about("none.tmk", NoEnabledTransformation)},
        {{path("none.tmk"), "--first", "0"}, 65, about("none.tmk", NoEnabledTransformation)},
        {{fern, "--first", "0"}, 64, FirstPointBelowOne},
        {{fern, "--first", "-3", "--last", "-5"}, 64, FirstPointBelowOne},
        {{fern, "--first", "5", "--last", "5"}, 64, LastPointNotAboveFirst},
        {{fern, "--last", "1"}, 64, LastPointNotAboveFirst},
        {{fern, "--last", "1000001"}, 64, "「描画点数：終了」は 1000000 以下として下さい。"},
        {{fern, "--last", "99999999999999999999"},
         64,
         "「描画点数：終了」は 1000000 以下として下さい。"},
        // Malformed options: a usage line.
        {{fern, "--first", "1.5"}, 64, ""},
        {{fern, "--last", ""}, 64, ""},
        {{fern, "--start", "1"}, 64, ""},
        {{fern, "--start", "1,2,3"}, 64, ""},
        {{fern, "--start", "1;2"}, 64, ""},
        {{fern, "--start", "inf,0"}, 64, ""},
        {{fern, "--start", "1e999,0"}, 64, ""},
        {{fern, "--start", "0x1,0"}, 64, ""},
        {{fern, "--start", "+-1,0"}, 64, ""},
        {{fern, "--method", "stages"}, 64, ""},
        {{fern, "--background", "12345"}, 64, ""},
        {{fern, "--background", "1234567"}, 64, ""},
        {{fern, "--background", "12345g"}, 64, ""},
        {{fern, "--single", "#12345"}, 64, ""},
        {{fern, "--stages", "ff0000,00ff00"}, 64, ""},
        {{fern, "--stages", StageArgument + ",ffffff"}, 64, ""},
        {{fern, "--history-length", "0"}, 64, ""},
        {{fern, "--history-length", "9"}, 64, ""},
        {{fern, "--priorities", "1,2,3,4,5,6"}, 64, ""},
        {{fern, "--priorities", "0"}, 64, ""},
        {{fern, "--priorities", "9"}, 64, ""},
        {{fern, "--priorities", "1,,2"}, 64, ""},
        {{fern, "--size", "0x10"}, 64, ""},
        {{fern, "--size", "10001x10"}, 64, ""},
        {{fern, "--size", "10x"}, 64, ""},
        {{fern, "--size", "-5x10"}, 64, ""},
        {{fern, "--bogus"}, 64, ""},
        {{}, 64, ""},
        {{fern, fern}, 64, ""},
    };
    const QString out = path("out.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Written anew for each case, so that damage done by one case is not carried into the
        // next.
        writeText(out, "previous picture");
        const QStringList before = entries();
        const ToolRun run = runTool(c.arguments + QStringList{"-o", out, "--points"});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.isEmpty());
        // An empty message marks a malformed command line. Its own wording is not checked here,
        // only the prefix and the usage text that follows.
        if (c.message.empty()) {
            EXPECT_TRUE(run.err.startsWith(prefix.c_str())) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains("\nUsage: tamrek-render FILE")) << run.err.toStdString();
        } else {
            EXPECT_EQ(run.err.toStdString(), prefix + c.message + "\n");
        }
        EXPECT_EQ(readText(out), "previous picture");
        EXPECT_EQ(entries(), before);
    }
}

// tamrek-render --thumbnail SIZE IN OUT as a file manager runs it: in a bare environment, without
// a display, a home or a Qt platform (the sanitizers' settings kept, when a build has them).
ToolRun runThumbnailer(const QStringList& words) {
    // "env -i" starts the tool with an empty environment. The variables to keep are passed as
    // NAME=value words before the program, which is where env expects them.
    QProcess process;
    QStringList arguments{"-i"};
    for (const char* kept : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (qEnvironmentVariableIsSet(kept)) {
            arguments << QString("%1=%2").arg(kept, qEnvironmentVariable(kept));
        }
    }
    return startAndWait(process, "env", arguments + QStringList{Tool, "--thumbnail"} + words);
}

TEST_F(RenderFiles, AThumbnailIsTheCanvasBlockOfTheFirstPointsInTheCanvasProportions) {
    struct Case {
        int size;
        int height;
    };
    // The canvas's 545 x 455 scaled to the longer side.
    for (const Case c : {Case{128, 107}, Case{256, 214}, Case{512, 427}, Case{1024, 855}}) {
        SCOPED_TRACE(c.size);
        const QString out = path(QString("fern-%1.png").arg(c.size));
        const ToolRun run = runThumbnailer({QString::number(c.size), Fern, out});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        const QImage got = QImage(out, "PNG").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(got.size(), QSize(c.size, c.height));
        EXPECT_TRUE(got == canvasBlock(Fern, perTransformation(), 1, 50000, false, false, c.size,
                                       c.height));
        // Byte 25 of a PNG is its colour type, as in PngIsTheCanvasBlock.
        EXPECT_EQ(readText(out).substr(25, 1), "\x03") << "a palette PNG";
    }
    // The smallest is one pixel.
    const QString small = path("small.png");
    // Here the height would be 0.83 of a pixel, which rounds to 1, so the picture is not empty.
    ASSERT_EQ(runThumbnailer({"1", Fern, small}).exitCode, 0);
    EXPECT_EQ(QImage(small).size(), QSize(1, 1));
    // Four sizes and the small one; a temporary file left behind would make it more.
    EXPECT_EQ(entries().size(), 5) << entries().join(' ').toStdString();
}

// A file manager learns of a failure from the exit code, so each kind has its own: 65 for a file
// that is no usable set, 66 for one that can't be read, 73 for an output that can't be made, and
// 64 for wrong words.
TEST_F(RenderFiles, AThumbnailOfAFileThatIsNoSetFailsAndWritesNothing) {
    writeText(path("notes.tmk"), "Tamrek is a program.\r\n");
    writeText(path("none.tmk"), "Tamrek:1.0\r\n0\r\n");
    QDir(dir_.path()).mkdir("folder");
    struct Case {
        QStringList words;
        int exitCode;
    };
    const QString out = path("out.png");
    const std::vector<Case> cases = {
        {{"256", path("notes.tmk"), out}, 65},
        {{"256", path("none.tmk"), out}, 65},
        {{"256", path("missing.tmk"), out}, 66},
        {{"256", path("folder"), out}, 66},
        {{"256", Fern, path("folder/none/out.png")}, 73},
        // Malformed: a usage error.
        {{"0", Fern, out}, 64},
        {{"10001", Fern, out}, 64},
        {{"12x12", Fern, out}, 64},
        {{"-5", Fern, out}, 64},
        {{"256", Fern}, 64},
        {{"256", Fern, out, "--last"}, 64},
        {{"256", "", out}, 64},
        {{}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        const QStringList before = entries();
        const ToolRun run = runThumbnailer(c.words);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.startsWith("tamrek-render: ")) << run.err.toStdString();
        EXPECT_EQ(entries(), before);
        // The fifth case names a subfolder that does not exist. The tool must fail and not create
        // it.
        EXPECT_TRUE(QDir(path("folder")).isEmpty());
    }
}

// Tumbler makes the output file, holds it open and reads the picture through its own handle:
// the picture is in that very file, whole.
TEST_F(RenderFiles, AThumbnailGoesIntoTheOutputFileThatTheFileManagerHoldsOpen) {
    const QString out = path("held.png");
    QFile held(out);
    // Opening for reading and writing creates the empty file. The handle stays with this very
    // file, so an output renamed over the name would leave it showing the old, empty one.
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    const ToolRun run = runThumbnailer({"128", Fern, out});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_TRUE(held.seek(0));
    const QImage got =
        QImage::fromData(held.readAll(), "PNG").convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(got == canvasBlock(Fern, perTransformation(), 1, 50000, false, false, 128, 107));

    // Over an older, longer picture: nothing of it is left past the new one's end.
    writeText(out, std::string(1 << 20, 'x'));
    EXPECT_EQ(runThumbnailer({"64", Fern, out}).exitCode, 0);
    ASSERT_TRUE(held.seek(0));
    // 64 x 455 / 545 is 53.4, so the new picture is 53 pixels high.
    EXPECT_EQ(QImage::fromData(held.readAll(), "PNG").size(), QSize(64, 53));
    EXPECT_EQ(entries(), QStringList{"held.png"});
}

// A thumbnailer reads only regular files: a named pipe or a device is refused at once, never
// waited on, and the output is not made.
TEST_F(RenderFiles, AThumbnailOfAPipeOrADeviceIsRefusedAtOnce) {
    const QString fifo = path("pipe.tmk");
    // Nothing ever opens the pipe for writing, so a plain blocking open for reading would wait for
    // good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& in : {fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(in.toStdString());
        QProcess process;
        // Started directly and not through runTool(), to give it ten seconds instead of two
        // minutes. The device is the other danger: /dev/zero opens at once but has no end to read
        // to.
        process.start(Tool, {"--thumbnail", "128", in, path("out.png")});
        ASSERT_TRUE(process.waitForFinished(10000)) << "it waits on the pipe";
        EXPECT_EQ(process.exitCode(), 66);
        EXPECT_TRUE(process.readAllStandardError().startsWith("tamrek-render: "));
        EXPECT_FALSE(QFileInfo::exists(path("out.png")));
    }
}

// A picture written with -o, or as a thumbnail, leaves the user's files beside it alone, and a
// leftover of the program's own saves goes once it has been left alone for long enough.
TEST_F(RenderFiles, APictureLeavesTheUsersFilesBesideItAlone) {
    const tamrek::test::UsersFiles users(dir_.path());
    // This has to come before the runs. The quiet time is the one the saves themselves use, so by
    // then a leftover counts as abandoned.
    users.letSettle(tamrek::files::SaveLeftoverQuietTime);
    EXPECT_EQ(runThumbnailer({"64", Fern, path("thumbnail.png")}).exitCode, 0);
    // Both ways of writing a picture are tried in the same folder, since they are separate routes
    // through the tool.
    EXPECT_EQ(runTool({Fern, "-o", path("fern.png")}).exitCode, 0);
    EXPECT_EQ(users.check(), QString());
    QStringList expected = users.names() << "fern.png"
                                         << "thumbnail.png";
    // Both lists are sorted in the same way, because a folder listing may order names by other
    // rules than QString's comparison.
    std::sort(expected.begin(), expected.end());
    QStringList got = entries();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

// Each point line "n x y RRGGBB" without its colour.
std::vector<std::string> pointPositions(const QByteArray& text) {
    std::vector<std::string> result = lines(text);
    for (std::string& line : result) {
        // Cuts at the last space: "3 0 1.6 12345a" becomes "3 0 1.6".
        line = line.substr(0, line.rfind(' '));
    }
    return result;
}

// An .ifs file holds maps and probabilities but no colours, so only the positions are compared.
// They must agree as text and in order, which needs the same maps and also the same choice of map
// at each step.
TEST_F(RenderFiles, AnExportedIfsFileDrawsTheSamePointsAsItsSet) {
    for (const char* example : {"barnsley_fern.tmk", "heighway_dragon.tmk", "spiral.tmk"}) {
        SCOPED_TRACE(example);
        const QString tmk = Examples + "/" + example;
        std::ostringstream ifs;
        // The export runs in this process; the tool only reads the result.
        ASSERT_GT(tamrek::model::writeIfsFile(readSet(tmk), "example", ifs), 0);
        writeText(path("example.ifs"), ifs.str());
        const QStringList range = {"--points", "--bounds", "--first", "10", "--last", "3000"};
        const ToolRun fromTmk = runTool(QStringList{tmk} + range);
        const ToolRun fromIfs = runTool(QStringList{path("example.ifs")} + range);
        ASSERT_EQ(fromIfs.exitCode, 0) << fromIfs.err.toStdString();
        EXPECT_EQ(pointPositions(fromIfs.out), pointPositions(fromTmk.out));
    }
}

TEST_F(RenderFiles, AnIfsFileDrawsItsFirstPlaneEntryOrTheNamedOne) {
    // Nine maps of seven values each, one map more than the eight a set holds.
    std::string nineMaps;
    for (int i = 0; i < 9; ++i) {
        nineMaps += " .5 0 0 .5 0 0 .1";
    }
    // The three-dimensional entry stands first on purpose: without --entry the tool has to pass
    // over it and draw "triangle", comment and all.
    writeText(path("sets.ifs"), "cube (3D) { 1 0 0 0 1 0 0 0 1 0 0 0 1 }\r\n"
                                "triangle {\r\n"
                                " .5 0 0 .5 0 0 .33 ; Sierpinski\r\n"
                                " .5 0 0 .5 .5 0 .33\r\n"
                                " .5 0 0 .5 .25 .5 .34\r\n"
                                "}\r\n"
                                "half { .5 0 0 .5 .25 .25 1 }\r\n"
                                "nine {" +
                                    nineMaps + " }\r\n");
    // The same maps in a .tmk file, in the colours the .ifs file gets.
    const auto tmkOf = [&](const std::string& maps) {
        // Reads the maps through the same .ifs reader and writes them as a .tmk file, so the
        // expected run takes the other path through the tool. The file is overwritten by each
        // call, so its run must be over before the next one.
        TransformationSet set;
        const std::vector<tamrek::model::IfsEntry> entries = tamrek::model::readIfsFile(maps);
        // at() throws when the text gave no entry, which fails the test instead of reading past
        // the end.
        tamrek::model::loadIfsEntry(set, entries.at(0));
        std::ostringstream out;
        tamrek::model::writeTransformationFile(set, out);
        const QString file = path("same.tmk");
        writeText(file, out.str());
        return file;
    };
    const QStringList points = {"--points", "--last", "500"};
    const ToolRun first = runTool(QStringList{path("sets.ifs")} + points);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, runTool(QStringList{tmkOf("t { .5 0 0 .5 0 0 .33 .5 0 0 .5 .5 0 .33 "
                                                   ".5 0 0 .5 .25 .5 .34 }")} +
                                 points)
                             .out);
    const ToolRun half = runTool(QStringList{path("sets.ifs"), "--entry", "half"} + points);
    EXPECT_EQ(half.exitCode, 0) << half.err.toStdString();
    EXPECT_EQ(half.out, runTool(QStringList{tmkOf("h { .5 0 0 .5 .25 .25 1 }")} + points).out);

    using namespace tamrek::messages;
    writeText(path("empty.ifs"), "; nothing here\n");
    writeText(path("cube.ifs"), "cube (3D) { 1 0 0 0 1 0 0 0 1 0 0 0 1 }\n");
    // 1e39 is finite as a double but larger than the greatest single-precision number, about
    // 3.4e38.
    writeText(path("huge.ifs"), "huge { .5 0 0 .5 1e39 0 1 }\n");
    const auto about = [&](const char* name, const std::string& message) {
        return "tamrek-render: " + (path(name) + ": ").toStdString() + message + "\n";
    };
    struct Case {
        QStringList arguments;
        int exitCode;
        std::string err;
    };
    // The expected messages are built from entries filled in by hand, so they don't rely on what
    // the reader found. The counts go into them: nine maps of seven values are 63, and one map is
    // 7.
    tamrek::model::IfsEntry nine;
    nine.name = "nine";
    nine.valueCount = 63;
    nine.problem = tamrek::model::IfsProblem::TooManyMaps;
    tamrek::model::IfsEntry cube;
    cube.name = "cube";
    cube.threeDimensional = true;
    cube.problem = tamrek::model::IfsProblem::ThreeDimensional;
    tamrek::model::IfsEntry huge;
    huge.name = "huge";
    huge.valueCount = 7;
    huge.problem = tamrek::model::IfsProblem::NotFinite;
    const Case cases[] = {
        {{path("sets.ifs"), "--entry", "nine"}, 65, about("sets.ifs", ifsProblemMessage(nine))},
        {{path("sets.ifs"), "--entry", "cube"}, 65, about("sets.ifs", ifsProblemMessage(cube))},
        {{path("sets.ifs"), "--entry", "fern"}, 65, about("sets.ifs", ifsEntryNotFound("fern"))},
        {{path("cube.ifs")}, 65, about("cube.ifs", ifsProblemMessage(cube))},
        {{path("huge.ifs")}, 65, about("huge.ifs", ifsProblemMessage(huge))},
        {{path("empty.ifs")}, 65, about("empty.ifs", IfsNoEntry)},
        {{path("missing.ifs")}, 66, about("missing.ifs", LoadCannotOpen)},
        {{Fern, "--entry", "fern"}, 64, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ToolRun run = runTool(c.arguments + points);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.isEmpty());
        // Only the last case has no text of its own: a .tmk file holds a single set, so naming an
        // entry for it is a usage error.
        if (c.err.empty()) {
            EXPECT_TRUE(run.err.contains("--entry is only for .ifs files"))
                << run.err.toStdString();
        } else {
            EXPECT_EQ(run.err.toStdString(), c.err);
        }
    }
}

// Puts files just at and just over the limit on entries. The tool must say that entries were left
// out only when that explains the failure, and stay silent when the entry asked for was read.
TEST_F(RenderFiles, EntriesAfterTheMostReadAreSaidToBeLeftOut) {
    using namespace tamrek::messages;
    const std::string cube = "cube (3D) { 1 0 0 0 1 0 0 0 1 0 0 0 1 }\n";
    const std::string triangle = " { .5 0 0 .5 0 0 .33 .5 0 0 .5 .5 0 .33 .5 0 0 .5 .25 .5 .34 }\n";
    std::string many = "first" + triangle;
    std::string solids;
    // Counting starts at 1 because "first" already takes one place, so `many` holds exactly
    // MaxIfsEntries entries and "late" is the first one beyond.
    for (std::size_t i = 1; i < tamrek::model::MaxIfsEntries; ++i) {
        many += "e" + std::to_string(i) + triangle;
    }
    // As many solids as can be read, so the plane entry that follows them is never reached.
    for (std::size_t i = 0; i < tamrek::model::MaxIfsEntries; ++i) {
        solids += cube;
    }
    writeText(path("many.ifs"), many + "late" + triangle);
    writeText(path("solids.ifs"), solids + "late" + triangle);
    writeText(path("most.ifs"), many); // nothing left out
    tamrek::model::IfsEntry leftOut;
    leftOut.problem = tamrek::model::IfsProblem::EntriesLeftOut;
    const auto about = [&](const char* name, const std::string& message) {
        return "tamrek-render: " + (path(name) + ": ").toStdString() + message + "\n";
    };
    const auto lateNotFound = [&](const char* name, bool leftOut) {
        return about(name, ifsEntryNotFound("late", leftOut));
    };
    struct Case {
        QStringList arguments;
        int exitCode;
        std::string err;
    };
    // Entry "e9999" is read only while MaxIfsEntries is at least 10000. In solids.ifs no entry
    // that was read can be drawn, and the message then speaks of the entries left out and not of
    // three dimensions.
    const Case cases[] = {
        {{path("many.ifs"), "--entry", "first"}, 0, ""},
        {{path("many.ifs"), "--entry", "e9999"}, 0, ""},
        {{path("many.ifs")}, 0, ""},
        {{path("many.ifs"), "--entry", "late"}, 65, lateNotFound("many.ifs", true)},
        {{path("most.ifs"), "--entry", "late"}, 65, lateNotFound("most.ifs", false)},
        {{path("solids.ifs")}, 65, about("solids.ifs", ifsProblemMessage(leftOut))},
        {{path("solids.ifs"), "--entry", "late"}, 65, lateNotFound("solids.ifs", true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ToolRun run = runTool(c.arguments + QStringList{"--points", "--last", "10"});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err.toStdString(), c.err);
        // Points are printed exactly when the run succeeds.
        EXPECT_EQ(run.out.isEmpty(), c.exitCode != 0);
    }
    // The note is a line of its own after the usual message.
    EXPECT_EQ(ifsEntryNotFound("late", true), ifsEntryNotFound("late") + "\n" +
                                                  std::to_string(tamrek::model::MaxIfsEntries) +
                                                  " 個目より後の IFS は読み込めません。");
}

// The messages in the user's language: English for an English user, Japanese under the C
// locale; about a file, after its name.
TEST_F(RenderFiles, MessagesSpeakTheUsersLanguage) {
    using namespace tamrek::messages;
    writeText(path("bad.tmk"), "Tamrek:2.0\r\n0\r\n");
    writeText(path("none.tmk"), "Tamrek:1.0\r\n0\r\n");
    writeText(path("cube.ifs"), "cube (3D) { 1 0 0 0 1 0 0 0 1 0 0 0 1 }\n");
    // The Japanese text for this entry is built by the test from the same fields that the reader
    // would fill in.
    tamrek::model::IfsEntry cube;
    cube.name = "cube";
    cube.threeDimensional = true;
    cube.problem = tamrek::model::IfsProblem::ThreeDimensional;
    struct Case {
        QStringList arguments;
        const char* file; // the file named before the message, if any
        std::string english;
        std::string japanese;
    };
    // The English texts are written out while the Japanese ones come from the messages themselves,
    // so a change to an English wording has to be repeated here. A null file marks an error about
    // an option, which names no file.
    const Case cases[] = {
        {{path("missing.tmk")}, "missing.tmk", "Cannot read the file.", LoadCannotOpen},
        {{path("bad.tmk")},
         "bad.tmk",
         "This is not a Tamrek file, or it is damaged.",
         LoadFormatError},
        {{path("none.tmk")}, "none.tmk", "No map is enabled.", NoEnabledTransformation},
        {{Fern, "--last", "1000001"},
         nullptr,
         "\u201cPoints: Last\u201d can be at most 1000000.",
         "「描画点数：終了」は 1000000 以下として下さい。"},
        {{path("cube.ifs")},
         "cube.ifs",
         "The IFS \u201ccube\u201d cannot be loaded.\nA three-dimensional IFS cannot be loaded.",
         ifsProblemMessage(cube)},
        {{path("cube.ifs"), "--entry", "fern"},
         "cube.ifs",
         "No IFS entry named \u201cfern\u201d was found.",
         ifsEntryNotFound("fern")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const std::string about =
            "tamrek-render: " + (c.file ? (path(c.file) + ": ").toStdString() : std::string());
        const ToolRun english = runTool(c.arguments + QStringList{"--points"}, {}, {"LANGUAGE=en"});
        EXPECT_EQ(english.err.toStdString(), about + c.english + "\n");
        // LANGUAGE is emptied as well as LC_ALL set, because an inherited LANGUAGE could otherwise
        // decide the outcome.
        const ToolRun japanese =
            runTool(c.arguments + QStringList{"--points"}, {}, {"LANGUAGE=", "LC_ALL=C"});
        EXPECT_EQ(japanese.err.toStdString(), about + c.japanese + "\n");
        // The language changes the words only, never the exit code.
        EXPECT_EQ(english.exitCode, japanese.exitCode);
    }
}

// The same picture is written under several names, and the first bytes tell which format came out.
// "OUT.PNG" shows that the case of the extension does not matter, and "picture" that PNG is used
// without one.
TEST_F(RenderFiles, OutputFormatFollowsTheExtension) {
    const QImage png = renderPng({Fern});
    struct Case {
        const char* name;
        QByteArray magic;
        bool lossless;
    };
    const Case cases[] = {
        {"out.bmp", "BM", true},
        {"out.ppm", "P6", true},
        {"out.jpg", "\xFF\xD8\xFF", false},
        {"OUT.PNG", "\x89PNG", true},
        {"picture", "\x89PNG", true}, // no extension
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runTool({Fern, "-o", path(c.name)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QFile file(path(c.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith(c.magic));
        const QImage written = QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(written.size(), png.size());
        // JPEG changes pixels when it compresses, so only its size is compared.
        if (c.lossless) {
            EXPECT_TRUE(written == png);
        }
    }
}

// The extension is judged before anything is written, so the folder stays empty. Only the last
// part counts: "out.tar.gz" is refused as .gz.
TEST_F(RenderFiles, AnExtensionWithoutAWriterIsAUsageError) {
    struct Case {
        QStringList arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"-o", path("out.xyz")}, "tamrek-render: -o cannot write .xyz files; the formats are "},
        {{"-o", path("out.tar.gz")}, "tamrek-render: -o cannot write .gz files; the formats are "},
        {{"-o", path("out.ico")}, "tamrek-render: -o .ico files hold at most 256x256 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ToolRun run = runTool(QStringList{Fern} + c.arguments);
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_TRUE(run.err.startsWith(c.error)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("\nUsage: tamrek-render FILE"));
        EXPECT_EQ(entries(), QStringList());
    }
    // The message must also name formats that do work. Only those four are required, as more may
    // be offered on another system.
    const ToolRun run = runTool({Fern, "-o", path("out.xyz")});
    for (const char* format : {"bmp", "jpg", "png", "ppm"}) {
        EXPECT_TRUE(run.err.contains(format)) << format;
    }
    // A small icon can be written.
    EXPECT_EQ(runTool({Fern, "--size", "256x256", "-o", path("out.ico")}).exitCode, 0);
}

// A file alone asks for neither a picture nor figures. Succeeding silently would hide a forgotten
// option.
TEST_F(RenderFiles, NothingToDoIsAUsageError) {
    const ToolRun run = runTool({Fern});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_TRUE(run.err.startsWith("tamrek-render: nothing to do")) << run.err.toStdString();
}

TEST_F(RenderFiles, AnUnwritablePngIsAnError) {
    // One target lies in a folder that does not exist, the other is itself a folder. Neither can
    // be opened for writing, even by root.
    for (const QString& target : {path("no-such-folder/out.png"), dir_.path()}) {
        SCOPED_TRACE(target.toStdString());
        const ToolRun run = runTool({Fern, "-o", target, "--points"});
        EXPECT_EQ(run.exitCode, 73);
        EXPECT_TRUE(run.out.isEmpty()) << "reported before anything is printed";
        EXPECT_TRUE(run.err.startsWith(("tamrek-render: cannot write " + target).toUtf8()))
            << run.err.toStdString();
    }
    EXPECT_TRUE(entries().isEmpty());
}

// As command-line tools do: -o into a pipe (or /dev/stdout) writes into it, and the pipe stays.
TEST_F(RenderFiles, APngIntoAPipeIsWrittenIntoIt) {
    const QString pipe = path("pipe.png");
    // The pipe's reader is opened next, before the tool starts. Without one, the tool's own
    // opening for writing would wait.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Nothing reads while the tool runs, so the whole picture has to fit into the pipe's buffer,
    // or the tool would wait for good. The short range keeps the file small.
    const ToolRun run = runTool({Fern, "-o", pipe, "--last", "2000"});
    QByteArray bytes(1 << 16, '\0'); // more than the pipe holds: all of it is there now
    // The bytes are still there after the tool has exited, because this end of the pipe stayed
    // open. One read takes them all.
    const ssize_t got = ::read(reader, bytes.data(), static_cast<std::size_t>(bytes.size()));
    ::close(reader);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_GT(got, 0);
    bytes.truncate(got);
    // The pictures are compared after decoding. renderPng() writes to an ordinary file, so this
    // also shows that both kinds of output give the same picture.
    EXPECT_TRUE(QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_RGB32) ==
                renderPng({Fern, "--last", "2000"}));
    EXPECT_FALSE(QFileInfo(pipe).isFile());
}

// And the file of maps may be a pipe, as in `tamrek-render <(...)`: it is read to its end.
TEST_F(RenderFiles, AFileOfMapsIsReadFromAPipe) {
    const QString pipe = path("fern.tmk");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const std::string fern = readText(Fern);
    // The writer waits for the tool to open the pipe, not forever should it never do so.
    std::thread writer([&] {
        for (int i = 0; i < 500; ++i) {
            // Without waiting, opening for writing fails until the tool has the pipe open for
            // reading. It is tried 500 times at 10 ms, so about five seconds in all.
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::fcntl(fd, F_SETFL, 0);
                // The write happens after the descriptor was set back to blocking, so it returns
                // only when all bytes are in. Closing it afterwards is what tells the tool that
                // the file has ended.
                EXPECT_EQ(::write(fd, fern.data(), fern.size()), static_cast<ssize_t>(fern.size()));
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const ToolRun run = runTool({pipe, "--points", "--last", "500"});
    // Joined before the checks, since the thread uses the local variables of this test.
    writer.join();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, runTool({Fern, "--points", "--last", "500"}).out);
}

TEST_F(RenderFiles, APngOntoAFullDiskKeepsTheOldPicture) {
    tamrek::test::FullFolder disk;
    if (!disk.usable()) {
        GTEST_SKIP() << disk.whyNot();
    }
    const QByteArray old = "an older picture";
    // The old picture has to be written before the disk is filled, as there is no room for it
    // later.
    const QString target = disk.writeFile("fern.png", old);
    disk.fill();
    const ToolRun run = runTool({Fern, "-o", target, "--last", "2000"});
    EXPECT_EQ(run.exitCode, 73);
    EXPECT_EQ(run.err,
              ("tamrek-render: cannot write " + target + ": No space left on device\n").toUtf8());
    // Failing is not enough: the old bytes must still be there under the same name, and no
    // half-written file beside them.
    EXPECT_EQ(disk.contents("fern.png"), old);
    EXPECT_EQ(disk.entries(), QStringList{"fern.png"});
}

// The system's reason of the write that failed, not the image writer's "Unknown error".
TEST_F(RenderFiles, APngIntoAFullDeviceNamesTheReason) {
    // Opening /dev/full works, but each write to it reports a full disk. The failure therefore
    // comes from writing, after the picture has been drawn.
    const ToolRun run = runTool({Fern, "-o", "/dev/full", "--last", "2000"});
    EXPECT_EQ(run.exitCode, 73);
    EXPECT_TRUE(
        run.err.endsWith("tamrek-render: cannot write /dev/full: No space left on device\n"))
        << run.err.toStdString();
}

// Output is often buffered, so a write error may only show when the buffer is flushed. The tool
// has to check for that before it exits, and answers with 74, the code for an input or output
// error.
TEST_F(RenderFiles, AFullStandardOutputIsAnError) {
    const ToolRun run = runTool({Fern, "--points"}, "/dev/full");
    EXPECT_EQ(run.exitCode, 74);
    EXPECT_EQ(run.err, "tamrek-render: cannot write the standard output\n");
}

// The counterpart of the error cases: values on the last accepted step, such as a side of 10000
// where 10001 is refused, or history length 8 where 9 is. Signs on numbers, "-0" and an empty
// priority list are allowed as well.
TEST_F(RenderFiles, AcceptsTheEdgesOfEveryRange) {
    const QStringList accepted[] = {
        {Fern, "--bounds", "--last", "1000000"},
        {Fern, "--bounds", "--first", "1", "--last", "2"},
        {Fern, "--bounds", "--first", "+999999", "--last", "1000000"},
        {Fern, "--bounds", "--start", "-1,0.5"},
        {Fern, "--bounds", "--start", "+1e-3,-0"},
        {Fern, "--bounds", "--method", "history", "--priorities", ""},
        {Fern, "--bounds", "--priorities", "8,7,6,5,4", "--history-length", "8"},
        {Fern, "--bounds", "--history-length", "1", "--background", "ABCDEF"},
        {Fern, "--bounds", "--size", "10000x1"},
        {Fern, "--bounds", "--method", "per-transformation", "--stages", StageArgument},
    };
    for (const QStringList& arguments : accepted) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Each run asks for the bounds only, which is exactly one line.
        EXPECT_EQ(lines(run.out).size(), 1u);
    }
}

// With no priorities the history method has nothing to choose a colour by, and it must then give
// the colours of the default method. The whole output is compared, colours included.
TEST_F(RenderFiles, EmptyPriorityListColoursPerTransformation) {
    const QStringList common = {Fern, "--points", "--last", "2000"};
    const ToolRun none = runTool(common + QStringList{"--method", "history", "--priorities", ""});
    const ToolRun perMap = runTool(common);
    ASSERT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, perMap.out);
}

// Help that is asked for is a success and goes to standard output, unlike the usage text after an
// error.
TEST(RenderHelp, ListsTheOptions) {
    const ToolRun run = runTool({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("Options and their errors are in English"));
    EXPECT_TRUE(run.out.contains("are in the user's language, Japanese or English"));
    EXPECT_TRUE(run.out.contains("bmp, ")) << "the output formats";
    for (const char* option :
         {"--first", "--last", "--start", "--unit-frame", "--method", "--background", "--single",
          "--stages", "--history-length", "--priorities", "--size", "--large-points", "--points",
          "--bounds", "--dimension", "--address", "--depth", "-o", "--thumbnail SIZE IN OUT"}) {
        EXPECT_TRUE(run.out.contains(option)) << option;
    }
}

// Every shipped example must be read, be named in the examples' readme and give a picture that is
// more than specks.
TEST_F(RenderFiles, EveryExampleReadsBackAndDraws) {
    const char* names[] = {"sierpinski_triangle", "sierpinski_carpet", "barnsley_fern",
                           "koch_curve",          "heighway_dragon",   "levy_c_curve",
                           "binary_tree",         "maple_leaf",        "spiral",
                           "vicsek_fractal",      "leaf_start",        "letter_a_start"};
    const std::string readme = readText(Examples + "/README.md");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString file = Examples + "/" + name + ".tmk";
        TransformationSet set;
        // The reader returns a positive count on success, and more than one is required here
        // because a single map has no more than one point as its attractor.
        EXPECT_GT(tamrek::model::readTransformationFile(set, readText(file)), 1);
        EXPECT_NE(readme.find(std::string("`") + name + ".tmk`"), std::string::npos);

        const QImage image = renderPng({file});
        ASSERT_EQ(image.size(), QSize(545, 455));
        int lit = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                lit += image.pixel(x, y) != qRgb(0, 0, 0) ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 3000) << "a picture, not a few stray points";
    }
    // Compares the list with the folder, so an example added there without being added here fails
    // the test.
    EXPECT_EQ(QDir(Examples).entryList({"*.tmk"}).size(), static_cast<int>(std::size(names)));
}

TEST_F(RenderFiles, DimensionWithoutAFigureIsADash) {
    // All points on one spot: no estimate; a map that does not shrink: no similarity dimension.
    writeText(path("still.tmk"), "Tamrek:1.0\r\n1\r\nffffff\r\n"
                                 "1.000000 0.000000 0.000000 1.000000 0.000000 0.000000\r\n");
    const ToolRun run = runTool({path("still.tmk"), "--dimension", "--bounds"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<std::string> got = lines(run.out);
    ASSERT_EQ(got.size(), 3u);
    // The bounds come first, so the two figures are the second and third line. Having no figure is
    // not an error: the exit code is still 0.
    EXPECT_EQ(got[1], "box-counting -");
    EXPECT_EQ(got[2], "similarity -");
}

// The explorer's pictures: --zoom, --center, --steps and --shape.

namespace picture = tamrek::picture;

// Each set of options after `before` is a usage error whose first line of standard error is its
// text, with nothing on standard output.
struct UsageCase {
    QStringList arguments;
    // The text without the "tamrek-render: " prefix, which the helper adds.
    const char* error;
};

// Adds each case's arguments to the common ones and checks the exit code, the empty standard
// output and the first line of the error. Passing valid common arguments makes sure that the fault
// lies in the case's own options.
void expectUsageErrors(const QStringList& before, std::initializer_list<UsageCase> cases) {
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ToolRun run = runTool(before + c.arguments);
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.left(run.err.indexOf('\n')).toStdString(),
                  std::string("tamrek-render: ") + c.error);
    }
}

TEST(RenderExplorer, OptionErrorsNameTheProblem) {
    // The common arguments ask for the bounds, so the tool has something to do and would succeed
    // without the extra options. Besides ranges, the cases cover pairs that don't go together:
    // --shape without --steps, and the explorer's options with --points or --dimension.
    expectUsageErrors(
        QStringList{Fern, "--bounds"},
        {
            {{"--zoom", "0.5"}, "--zoom takes a number from 1 to 1e13"},
            {{"--zoom", "2e13"}, "--zoom takes a number from 1 to 1e13"},
            {{"--zoom", "x"}, "--zoom takes a number from 1 to 1e13"},
            {{"--zoom", "nan"}, "--zoom takes a number from 1 to 1e13"},
            {{"--center", "1"},
             "--center takes two finite numbers separated by a comma, e.g. -1,0.5"},
            {{"--center", "inf,0"},
             "--center takes two finite numbers separated by a comma, e.g. -1,0.5"},
            {{"--steps", "13"}, "--steps takes a whole number from 0 to 12"},
            {{"--steps", "-1"}, "--steps takes a whole number from 0 to 12"},
            {{"--steps", "1.5"}, "--steps takes a whole number from 0 to 12"},
            {{"--steps", "2", "--shape", "circle"}, "--shape takes square, triangle or f"},
            {{"--shape", "f"}, "--shape is only for --steps"},
            {{"--zoom", "2", "--points"}, "--zoom cannot be combined with --points"},
            {{"--steps", "3", "--dimension"}, "--steps cannot be combined with --dimension"},
            {{"--center", "0,5", "--points"}, "--center cannot be combined with --points"},
        });
}

// The share of `image`'s lit pixels near lit pixels of `other`, of an attractor's picture.
template <typename To> double litShareNear(const QImage& image, const QImage& other, To to) {
    const tamrek::test::LitShare share = tamrek::test::litShareNear(image, other, to);
    // A share alone says little when hardly a pixel is lit, so the number of lit pixels is checked
    // as well.
    EXPECT_GT(share.lit, 2000) << "the attractor, not an empty picture";
    return share.share();
}

// The two pictures are made in different ways, so they are compared by nearness and in both
// directions. The first direction catches an explorer that misses parts, the second one that
// lights too much.
TEST_F(RenderFiles, ZoomOneIsTheCanvasView) {
    const auto same = [](int x, int y) { return QPoint(x, y); };
    for (const char* file : {"barnsley_fern.tmk", "sierpinski_triangle.tmk"}) {
        SCOPED_TRACE(file);
        const QString path = Examples + "/" + file;
        const QImage explorer = renderPng({path, "--size", "400x300", "--zoom", "1"});
        ASSERT_EQ(explorer.size(), QSize(400, 300));
        // Every point the canvas plots lies on the attractor the explorer draws, and a long
        // run lights what the explorer lights.
        EXPECT_GE(litShareNear(renderPng({path, "--size", "400x300"}), explorer, same), 0.99);
        EXPECT_GE(litShareNear(explorer,
                               renderPng({path, "--size", "400x300", "--last", "1000000"}), same),
                  0.99);
    }
}

// The lit rows and columns that show where a picture lies: its first and last lit row and
// column, and the lit columns of its first and last lit row.
struct PictureEdges {
    // -1 means that no pixel is lit. The comparison of two empty pictures is therefore equal, and
    // tests have to check for real values too.
    int top = -1, bottom = -1, left = -1, right = -1;
    std::vector<int> topColumns, bottomColumns;
    bool operator==(const PictureEdges&) const = default;
};

PictureEdges edgesOf(const QImage& image) {
    PictureEdges e;
    // Only the colour counts; the mask removes the alpha byte, which is set even in a black pixel.
    const auto lit = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) != 0; };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (lit(x, y)) {
                // Rows are visited from the top, so the first lit one stays as `top` and the last
                // one seen ends up as `bottom`. Columns need a minimum and a maximum, as each row
                // starts again from the left.
                e.top = e.top < 0 ? y : e.top;
                e.bottom = y;
                e.left = e.left < 0 ? x : std::min(e.left, x);
                e.right = std::max(e.right, x);
            }
        }
    }
    // The condition on `top` keeps an empty picture from asking for row -1.
    for (int x = 0; x < image.width() && e.top >= 0; ++x) {
        if (lit(x, e.top)) {
            e.topColumns.push_back(x);
        }
        if (lit(x, e.bottom)) {
            e.bottomColumns.push_back(x);
        }
    }
    return e;
}

// Zoom 1 is the canvas's picture pixel for pixel: the triangle's base and top lie on the rows
// and columns the canvas lights with a million points, exactly.
TEST_F(RenderFiles, ZoomOneLightsTheCanvassRowsAndColumns) {
    const QString triangle = Examples + "/sierpinski_triangle.tmk";
    const PictureEdges canvas = edgesOf(renderPng({triangle, "--last", "1000000"}));
    const PictureEdges explorer =
        edgesOf(renderPng({triangle, "--last", "1000000", "--zoom", "1"}));
    // The triangle spans the unit square, so its scale is 425: y = 1 is canvas row 25 and y = 0 is
    // row 450. Less the 11 at which the block starts, that is 14 and 439.
    EXPECT_EQ(canvas.top, 14);
    EXPECT_EQ(canvas.bottom, 439);
    EXPECT_EQ(explorer.top, canvas.top);
    EXPECT_EQ(explorer.bottom, canvas.bottom);
    EXPECT_EQ(explorer.left, canvas.left);
    EXPECT_EQ(explorer.right, canvas.right);
    EXPECT_EQ(explorer.bottomColumns, canvas.bottomColumns);
    // The top, (0.5, 1), lies on the edge between two columns: the canvas's points fall on
    // both sides of it; the explorer lights them or one of them.
    EXPECT_EQ(canvas.topColumns, (std::vector{271, 272}));
    EXPECT_FALSE(explorer.topColumns.empty());
    EXPECT_TRUE(std::includes(canvas.topColumns.begin(), canvas.topColumns.end(),
                              explorer.topColumns.begin(), explorer.topColumns.end()));
}

TEST_F(RenderFiles, ZoomEightIsZoomOneMagnifiedAboutTheCentre) {
    const QImage zoom1 = renderPng({Fern, "--size", "400x300", "--zoom", "1"});
    // The frame is fitted to the bounds of points 1 to 50000, the tool's default range, so it is
    // the frame that the tool works out for itself. The lambda only limits how long the set lives.
    const picture::ExplorerFrame fitted = picture::fittedFrame(
        [] {
            TransformationSet set = readSet(Fern);
            tamrek::model::buildSelectionTable(set);
            return tamrek::model::computeBounds(set, 1, 50000, 0, 0, 0);
        }(),
        400, 300);
    // The first round leaves --center out and expects the fitted centre; the second gives a point
    // of its own.
    for (const auto& [centreArgument, cx, cy] :
         {std::tuple{QString(), fitted.centreX, fitted.centreY},
          std::tuple{QString("0.5,5"), 0.5, 5.0}}) {
        SCOPED_TRACE(centreArgument.toStdString());
        QStringList arguments{Fern, "--size", "400x300", "--zoom", "8"};
        if (!centreArgument.isEmpty()) {
            arguments << "--center" << centreArgument;
        }
        const QImage zoom8 = renderPng(arguments);
        // Pixel (x, y) of zoom 8 is about world (cx, cy) + (x + 1 - 200, 150 - y - 1) / 8s: a
        // pixel holds the device values from half a pixel past it (blockValue).
        const auto toZoom1 = [&](int x, int y) {
            // Goes from a pixel of zoom 8 to the world and from there to zoom 1. Pixel (199, 149)
            // has an offset of zero and lands on the centre itself, and eight pixels to its right
            // are one pixel's width at zoom 1.
            const double wx = cx + (x + 1 - 200) / (8 * fitted.scale);
            const double wy = cy - (y + 1 - 150) / (8 * fitted.scale);
            return QPoint(static_cast<int>(std::floor(picture::blockValue(
                              fitted.deviceX((wx - fitted.centreX) * fitted.scale)))),
                          static_cast<int>(std::floor(picture::blockValue(
                              fitted.deviceY((wy - fitted.centreY) * fitted.scale)))));
        };
        // Only this direction is possible: zoom 1 shows a far larger area, most of which lies
        // outside the magnified picture.
        EXPECT_GE(litShareNear(zoom8, zoom1, toZoom1), 0.99);
    }
}

// A set far from the origin zooms as deep as one about it: the Sierpinski triangle moved by 2^20
// in x (the move exact in the file's single precision), about the same point of it (the fixed
// point of w1 w2 w3, (5/14, 1/7), written with more digits than a double holds), is the
// triangle's picture byte for byte at 1e9 and 1e12.
TEST_F(RenderFiles, ASetFarFromTheOriginIsDrawnAsTheSameSetAboutTheOrigin) {
    // Moving an attractor by T changes the offset of a map that halves by T / 2. For T = 2^20 =
    // 1048576 that is 524288, added to 0, 0.5 and 0.25.
    writeText(path("moved.tmk"), "Tamrek:1.0\n3\n"
                                 "b9b919\n0.5 0 0 0.5 524288 0\n"
                                 "a537b9\n0.5 0 0 0.5 524288.5 0\n"
                                 "f7daf\n0.5 0 0 0.5 524288.25 0.5\n");
    for (const char* zoom : {"1e9", "1e12"}) {
        SCOPED_TRACE(zoom);
        const QImage about =
            renderPng({Examples + "/sierpinski_triangle.tmk", "--zoom", zoom, "--center",
                       "0.35714285714285714285714285714,"
                       "0.14285714285714285714285714286"});
        const QImage far =
            renderPng({path("moved.tmk"), "--start", "1048576,0", "--zoom", zoom, "--center",
                       "1048576.35714285714285714285714,"
                       "0.14285714285714285714285714286"});
        int lit = 0;
        for (int y = 0; y < about.height(); ++y) {
            for (int x = 0; x < about.width(); ++x) {
                lit += (about.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
            }
        }
        // Two empty pictures would be equal as well, so the attractor has to be in view.
        EXPECT_GT(lit, 10000);
        EXPECT_EQ(far, about);
    }
}

// The tool's pictures must equal the ones that drawExplorerView() makes from a request built here.
// All requests use the same frame, fitted to the default range of points.
TEST_F(RenderFiles, StepZeroIsTheStartShapeAsTheExplorerDrawsIt) {
    TransformationSet set = readSet(Fern);
    tamrek::model::buildSelectionTable(set);
    const picture::ExplorerFrame frame =
        picture::fittedFrame(tamrek::model::computeBounds(set, 1, 50000, 0, 0, 0), 400, 300);
    picture::ExplorerRequest request;
    // The set and its tree are shared pointers to constants, both made from the same set after its
    // table was built. Later rounds change only the content of the request.
    request.set = std::make_shared<const TransformationSet>(set);
    request.tree = std::make_shared<const picture::AttractorTree>(set);
    request.frame = frame;
    for (const auto& [name, shape] : {std::pair{"square", picture::StartShape::UnitSquare},
                                      std::pair{"triangle", picture::StartShape::Triangle},
                                      std::pair{"f", picture::StartShape::LetterF}}) {
        SCOPED_TRACE(name);
        for (int step : {0, 3}) {
            QStringList arguments{Fern, "--size", "400x300", "--steps", QString::number(step)};
            // The square is left out of the arguments, which shows that it is the default shape.
            if (shape != picture::StartShape::UnitSquare) {
                arguments << "--shape" << name;
            }
            const QImage got = renderPng(arguments);
            request.content = {step, shape};
            EXPECT_EQ(got, picture::drawExplorerView(request).convertToFormat(QImage::Format_RGB32))
                << step;
        }
    }
    // The unit square filled, about scale x scale pixels of it.
    const QImage square = renderPng({Fern, "--size", "400x300", "--steps", "0"});
    int lit = 0;
    for (int y = 0; y < square.height(); ++y) {
        for (int x = 0; x < square.width(); ++x) {
            lit += (square.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
        }
    }
    // The square's side is `scale` pixels, so its area is scale squared. Each of the four sides
    // may be off by half a pixel along its length, which adds up to 2 x scale; the 2 allows for
    // the corners.
    EXPECT_NEAR(lit, frame.scale * frame.scale, 2 * frame.scale + 2);
}

// --collage: the figures of a set against a target picture, the overlay and the refined set.

const QString Leaf = Examples + "/leaf_start.tmk";
// The black-on-white or coloured source of this target does not matter here; the tests only pass
// its path on, together with the rough set above that is to cover it.
const QString LeafTarget = Examples + "/leaf_target.png";

// The "name value" lines, in their order.
std::vector<std::pair<std::string, double>> figures(const QByteArray& out) {
    std::vector<std::pair<std::string, double>> result;
    for (const std::string& line : lines(out)) {
        const std::vector<std::string> w = words(line);
        EXPECT_EQ(w.size(), 2u) << line;
        // The failed check above does not stop the function, so a line with another number of
        // words has to be passed over before its words are used.
        if (w.size() == 2) {
            // An unbounded figure is printed as "inf" and is turned into infinity here, so
            // parseDouble() sees only ordinary numbers.
            result.emplace_back(w[0], w[1] == "inf" ? INFINITY : parseDouble(w[1]));
        }
    }
    return result;
}

double figure(const std::vector<std::pair<std::string, double>>& all, const std::string& name) {
    for (const auto& [n, v] : all) {
        if (n == name) {
            return v;
        }
    }
    // A missing name is a failure, and the NaN returned makes the caller's comparisons fail too,
    // since no ordering or nearness holds for it.
    ADD_FAILURE() << "no " << name;
    return NAN;
}

TEST_F(RenderFiles, CollagePrintsItsFigures) {
    const ToolRun run = runTool({Leaf, "--collage", LeafTarget});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
    const auto got = figures(run.out);
    std::vector<std::string> names;
    for (const auto& [name, value] : got) {
        names.push_back(name);
    }
    // The order is part of the output's form, so the names are compared as a list and not looked
    // up one by one.
    EXPECT_EQ(names, (std::vector<std::string>{"hausdorff", "hausdorff-pixels", "covered", "spill",
                                               "contraction", "bound", "cost", "attractor-distance",
                                               "overlap"}));
    // A square picture fills the unit square: a grid pixel is 1/256 of the maps' unit.
    EXPECT_NEAR(figure(got, "hausdorff"), figure(got, "hausdorff-pixels") / 256, 1e-5);
    EXPECT_GT(figure(got, "hausdorff-pixels"), 5) << "a rough start";
    EXPECT_NEAR(figure(got, "contraction"), 0.55, 1e-6) << "the leaf's largest copy";
    // The collage theorem: the attractor is no farther from the target than the collage's distance
    // divided by 1 - contraction. With a contraction of 0.55 the divisor is 0.45.
    EXPECT_NEAR(figure(got, "bound"), figure(got, "hausdorff") / 0.45, 1e-5);
    for (const char* share : {"covered", "spill", "overlap"}) {
        EXPECT_GT(figure(got, share), 0.0) << share;
        EXPECT_LT(figure(got, share), 1.0) << share;
    }
    EXPECT_TRUE(entries().isEmpty()) << "nothing written without -o or --refine";

    // The same picture on a rectangle twice as wide, far from the maps: nothing is covered.
    const auto placed =
        figures(runTool({Leaf, "--collage", LeafTarget, "--place", "10,0,12,1"}).out);
    EXPECT_EQ(figure(placed, "covered"), 0.0);
    EXPECT_EQ(figure(placed, "spill"), 1.0);
    // The rectangle from 10 to 12 is two units wide over 256 grid pixels, so a pixel is 2 / 256 of
    // a unit. The tolerance grows with the distance, which is large here.
    EXPECT_NEAR(figure(placed, "hausdorff"), figure(placed, "hausdorff-pixels") * 2 / 256,
                1e-5 * figure(placed, "hausdorff"));

    // A map that does not shrink: no bound.
    writeText(path("grows.tmk"), "Tamrek:1.0\r\n1\r\nffffff\r\n"
                                 "1.200000 0.000000 0.000000 0.500000 0.000000 0.000000\r\n");
    const ToolRun grows = runTool({path("grows.tmk"), "--collage", LeafTarget});
    ASSERT_EQ(grows.exitCode, 0) << grows.err.toStdString();
    // The map stretches x by 1.2, so 1 - contraction is negative and the theorem gives no bound.
    // The run still succeeds and prints the other figures.
    EXPECT_NE(grows.out.indexOf("\nbound inf\n"), -1) << grows.out.toStdString();
    EXPECT_NE(grows.out.indexOf("\ncontraction 1.2\n"), -1) << grows.out.toStdString();
}

TEST_F(RenderFiles, CollageDrawsTheOverlay) {
    const ToolRun run = runTool({Leaf, "--collage", LeafTarget, "-o", path("collage.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.isEmpty()) << "the figures as well";
    const QImage image = QImage(path("collage.png"), "PNG").convertToFormat(QImage::Format_RGB32);
    // The unit square's 256 pixels and 32 around it on each side, drawn twice as large.
    ASSERT_EQ(image.size(), QSize(640, 640));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    // The check asks only that each colour occurs somewhere; the rough start both misses parts of
    // the leaf and reaches beyond it, so both colours have to appear.
    EXPECT_TRUE(colours.contains(qRgb(255, 0, 0))) << "uncovered target";
    EXPECT_TRUE(colours.contains(qRgb(0, 0, 255))) << "spill";
    // The top copy's green, half over the target's grey: (160 + 90) / 2, (160 + 200) / 2, ...
    EXPECT_TRUE(colours.contains(qRgb(125, 180, 120)));
}

// Refining must lower the cost and the distance and cover more of the target. The figures printed
// with --refine are those of the refined set, which is why they can be compared with a plain run
// before it.
TEST_F(RenderFiles, CollageRefineWritesTheRefinedSet) {
    const auto before = figures(runTool({Leaf, "--collage", LeafTarget}).out);
    const QString out = path("refined.tmk");
    const ToolRun run = runTool({Leaf, "--collage", LeafTarget, "--refine", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto after = figures(run.out);
    EXPECT_LT(figure(after, "cost"), figure(before, "cost"));
    EXPECT_LT(figure(after, "hausdorff-pixels"), figure(before, "hausdorff-pixels"));
    EXPECT_GT(figure(after, "covered"), figure(before, "covered"));
    EXPECT_EQ(entries(), QStringList{"refined.tmk"});
    const TransformationSet start = readSet(Leaf);
    const TransformationSet refined = readSet(out);
    // Refining moves the maps but keeps which of them are enabled and what colours they have, in
    // all eight places.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(refined.transformations[k].enabled, start.transformations[k].enabled);
        EXPECT_EQ(refined.transformations[k].color, start.transformations[k].color);
    }
    // The written set, read again, measures as printed (to the file's six decimals).
    const auto again = figures(runTool({out, "--collage", LeafTarget}).out);
    // The file rounds the coefficients, so the figures can't agree exactly; five per cent of the
    // cost is allowed.
    EXPECT_NEAR(figure(again, "cost"), figure(after, "cost"), 0.05 * figure(after, "cost"));
}

TEST_F(RenderFiles, CollageBadTargetsAndOptions) {
    using namespace tamrek::messages;
    // The name says PNG but the content is text, so it is the content that must be refused, with
    // 65 and not 66.
    writeText(path("text.png"), "Tamrek:1.0\r\n0\r\n");
    // An all-white picture has no shape and an all-black one has nothing around its shape. Both
    // are readable pictures, but neither gives a collage anything to match.
    QImage white(16, 16, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(path("white.png")));
    QImage black(16, 16, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save(path("black.png")));
    struct Bad {
        const char* file;
        int exitCode;
        const char* message; // its first line
    };
    for (const Bad& c :
         {Bad{"missing.png", 66, CollageCannotRead}, Bad{"text.png", 65, CollageNotAPicture},
          Bad{"white.png", 65, CollageEmptyShape}, Bad{"black.png", 65, CollageFullShape}}) {
        SCOPED_TRACE(c.file);
        const QStringList before = entries();
        // Both kinds of output are asked for, so that an early check of the target protects the
        // picture as well as the set.
        const ToolRun run = runTool(
            {Leaf, "--collage", path(c.file), "-o", path("out.png"), "--refine", path("out.tmk")});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.isEmpty());
        // Some messages have several lines; only the first is compared, on both sides.
        const std::string first = QString::fromUtf8(c.message).section(u'\n', 0, 0).toStdString();
        EXPECT_EQ(run.err.left(run.err.indexOf('\n')).toStdString(),
                  "tamrek-render: " + (path(c.file) + ": ").toStdString() + first);
        EXPECT_EQ(entries(), before) << "nothing written";
    }
    // Here the target is a good one and the options are at fault. The relative names "x.png" and
    // "x.tmk" are never written, since each of these runs is refused.
    expectUsageErrors(
        QStringList{Leaf},
        {
            {{"--collage", LeafTarget, "--points"}, "--collage cannot be combined with --points"},
            {{"--collage", LeafTarget, "--dimension"},
             "--collage cannot be combined with --dimension"},
            {{"--collage", LeafTarget, "--zoom", "2"}, "--collage cannot be combined with --zoom"},
            {{"--collage", LeafTarget, "--steps", "2"},
             "--collage cannot be combined with --steps"},
            {{"--place", "0,0,1,1", "-o", "x.png"}, "--place is only for --collage"},
            {{"--refine", "x.tmk", "-o", "x.png"}, "--refine is only for --collage"},
            {{"--collage", LeafTarget, "--place", "0,0,1"},
             "--place takes four finite numbers X0,Y0,X1,Y1 with X0 < X1 and Y0 < Y1"},
            {{"--collage", LeafTarget, "--place", "1,0,0,1"},
             "--place takes four finite numbers X0,Y0,X1,Y1 with X0 < X1 and Y0 < Y1"},
        });
}

// --address: the words of the pieces that hold a point, one a line; nothing and exit 1 off the
// attractor.
TEST(RenderAddress, PrintsTheWordsOfThePiecesThatHoldThePoint) {
    const QString triangle = Examples + "/sierpinski_triangle.tmk";
    // Its maps halve towards (0, 0), (1, 0) and (0.5, 1).
    const auto image = [](const std::vector<int>& word, double x, double y) {
        const double ex[] = {0.0, 0.5, 0.25};
        const double ey[] = {0.0, 0.0, 0.5};
        // The word is applied from its last digit to its first, so the first digit names the
        // largest piece. For the word 1 2 the origin goes to (0.5, 0) by map 2 and then to (0.25,
        // 0) by map 1.
        for (auto k = word.rbegin(); k != word.rend(); ++k) {
            x = 0.5 * x + ex[*k - 1];
            y = 0.5 * y + ey[*k - 1];
        }
        // Seventeen digits carry the exact double to the tool, so no rounding can push the point
        // into a neighbouring piece.
        return QString::asprintf("%.17g,%.17g", x, y);
    };
    // A point of the triangle on no piece's edge: the origin carried by 1 2 3 1 2 3 ...
    std::vector<int> tail;
    // Sixty more halvings bring the point as close to its limit as a double can tell, and the
    // changing digits keep it away from corners, where two words would be right.
    for (int k = 0; k < 60; ++k) {
        tail.push_back(1 + k % 3);
    }
    struct Case {
        std::vector<int> sigma;
        const char* printed;
    };
    const Case cases[] = {{{3, 1, 2, 2}, "3 1 2 2\n"},
                          {{2, 2, 1, 3, 3, 1, 2, 1}, "2 2 1 3 3 1 2 1\n"},
                          {{1, 3, 2, 2, 3, 3, 3, 1, 2, 1, 1, 2}, "1 3 2 2 3 3 3 1 2 1 1 2\n"}};
    for (const Case& c : cases) {
        std::vector<int> word = c.sigma;
        word.insert(word.end(), tail.begin(), tail.end());
        const QString point = image(word, 0.0, 0.0);
        SCOPED_TRACE(point.toStdString());
        const ToolRun run =
            runTool({triangle, "--address", point, "--depth", QString::number(c.sigma.size())});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.toStdString(), c.printed);
        EXPECT_TRUE(run.err.isEmpty());
    }
    // Where two halves touch, both; the depth is 8 unless given.
    const ToolRun edge = runTool({triangle, "--address", "0.5,0", "--depth", "2"});
    EXPECT_EQ(edge.exitCode, 0);
    // (0.5, 0) is the right corner of piece 1, hence 1 2, and the left corner of piece 2, hence 2
    // 1.
    EXPECT_EQ(edge.out.toStdString(), "1 2\n2 1\n");
    // Map 1 leaves the origin where it is, so its word is 1 at every depth, eight times here.
    EXPECT_EQ(runTool({triangle, "--address", "0,0"}).out.toStdString(), "1 1 1 1 1 1 1 1\n");
    // In the middle hole and far away: off the attractor.
    for (const char* off : {"0.5,0.3", "3,-2"}) {
        const ToolRun run = runTool({triangle, "--address", off, "--depth", "12"});
        // A point off the attractor is an answer and not an error: exit code 1 tells a script so,
        // with nothing on either output.
        EXPECT_EQ(run.exitCode, 1) << off;
        EXPECT_TRUE(run.out.isEmpty()) << off;
        EXPECT_TRUE(run.err.isEmpty()) << off;
    }
}

TEST(RenderAddress, OptionErrorsNameTheProblem) {
    const QString triangle = Examples + "/sierpinski_triangle.tmk";
    // The common argument is the file alone, so each case brings its own task. The depth is
    // checked at both ends just outside 1 to 64, and --address is refused together with options
    // that ask for other output.
    expectUsageErrors(
        QStringList{triangle},
        {
            {{"--address", "0.5"},
             "--address takes two finite numbers separated by a comma, e.g. -1,0.5"},
            {{"--address", "0,0", "--depth", "0"}, "--depth takes a whole number from 1 to 64"},
            {{"--address", "0,0", "--depth", "65"}, "--depth takes a whole number from 1 to 64"},
            {{"--address", "0,0", "--depth", "x"}, "--depth takes a whole number from 1 to 64"},
            {{"--depth", "3", "--bounds"}, "--depth is only for --address"},
            {{"--address", "0,0", "--points"}, "--address cannot be combined with --points"},
            {{"--address", "0,0", "-o", "x.png"}, "--address cannot be combined with -o"},
            {{"--address", "0,0", "--zoom", "2"}, "--address cannot be combined with --zoom"},
        });
}

} // namespace
