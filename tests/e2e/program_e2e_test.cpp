// The real program under a real X server, worked as a person would, with xdotool (keys go to
// the window that has the input focus; without a window manager `windowfocus` gives it) and
// ImageMagick's import for screenshots, and xclip. Run under xvfb-run; without a display or the
// tools the tests are skipped.
#include "support/lit_pixels.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include <sys/types.h>

namespace tamrek {
namespace {

const QString Program = QStringLiteral(TAMREK_EXE);
const QString Renderer = QStringLiteral(TAMREK_RENDER_EXE);
const QString Examples = QStringLiteral(TAMREK_SOURCE_DIR "/examples");

struct ToolResult {
    int exitCode = -1;
    QByteArray output;
};

ToolResult runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput()};
}

void xdotool(const QStringList& arguments) {
    const ToolResult result = runTool(QStringLiteral("xdotool"), arguments);
    EXPECT_EQ(result.exitCode, 0) << arguments.join(u' ').toStdString();
}

QStringList visibleWindows(const QString& namePattern) {
    const ToolResult result = runTool(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), namePattern});
    return QString::fromUtf8(result.output).split(u'\n', Qt::SkipEmptyParts);
}

void pause(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

// The first visible window whose name matches, other than those given; empty after 20 s, or
// as soon as the process that should show it has ended.
QString waitForWindow(const QString& namePattern, const QStringList& others = {},
                      QProcess* owner = nullptr) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        if (owner != nullptr &&
            (owner->waitForFinished(0) || owner->state() == QProcess::NotRunning)) {
            return {};
        }
        for (const QString& id : visibleWindows(namePattern)) {
            if (!others.contains(id)) {
                pause(300); // mapped; give it a moment to lay itself out
                return id;
            }
        }
        pause(100);
    }
    ADD_FAILURE() << "no window " << namePattern.toStdString();
    return {};
}

void waitUntilGone(const QString& id, const QString& namePattern) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000 && visibleWindows(namePattern).contains(id)) {
        pause(100);
    }
    EXPECT_FALSE(visibleWindows(namePattern).contains(id)) << namePattern.toStdString();
}

// Focuses the window, then sends the keys to it.
void keys(const QString& window, const QStringList& keyNames) {
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
            keyNames);
}

void typeText(const QString& window, const QString& text) {
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), text});
}

QStringList repeated(const QString& key, int times) {
    QStringList list;
    for (int i = 0; i < times; ++i) {
        list << key;
    }
    return list;
}

// The picture on the clipboard, as another program reads it; waits while the owner is busy.
QImage clipboardImage() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        const ToolResult result =
            runTool(QStringLiteral("xclip"),
                    {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                     QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-o")});
        if (result.exitCode == 0 && !result.output.isEmpty()) {
            return QImage::fromData(result.output, "PNG").convertToFormat(QImage::Format_RGB32);
        }
        pause(200);
    }
    return {};
}

QImage screenshot(const QString& window) {
    const ToolResult result = runTool(QStringLiteral("import"),
                                      {QStringLiteral("-window"), window, QStringLiteral("png:-")});
    EXPECT_EQ(result.exitCode, 0) << "import";
    return QImage::fromData(result.output, "PNG").convertToFormat(QImage::Format_RGB32);
}

QSize windowSize(const QString& window) {
    const ToolResult result =
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QSize size;
    for (const QString& line : QString::fromUtf8(result.output).split(u'\n')) {
        if (line.startsWith(QLatin1String("WIDTH="))) {
            size.setWidth(line.mid(6).toInt());
        } else if (line.startsWith(QLatin1String("HEIGHT="))) {
            size.setHeight(line.mid(7).toInt());
        }
    }
    return size;
}

int mulDiv(int value, int numerator, int denominator) {
    return (value * numerator + denominator / 2) / denominator;
}

// Where the canvas shows its drawing: its template (436 x 318 dialog units, the frame at 6, 6,
// 366 x 306, its client area 3 pixels inside) converted with the base units that give the
// window's size. The block shown starts one pixel inside the drawing rectangle.
struct DrawingArea {
    QPoint blockOrigin;
    QSize rectangle;
};

std::optional<DrawingArea> canvasDrawingArea(QSize window) {
    const int baseX = (window.width() * 4 + 218) / 436;
    const int baseY = (window.height() * 8 + 159) / 318;
    if (mulDiv(436, baseX, 4) != window.width() || mulDiv(318, baseY, 8) != window.height()) {
        return std::nullopt;
    }
    const int left = mulDiv(6, baseX, 4) + 3;
    const int top = mulDiv(6, baseY, 8) + 3;
    const int right = mulDiv(6, baseX, 4) + mulDiv(366, baseX, 4) - 3;
    const int bottom = mulDiv(6, baseY, 8) + mulDiv(306, baseY, 8) - 3;
    return DrawingArea{{left + 1, top + 1}, {right - left, bottom - top}};
}

// Pixels that are not black.
int litPixels(const QImage& image) {
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            lit += qGray(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return lit;
}

// Pixels of `expected` that `shown` has otherwise, with expected's (0, 0) at origin. The last
// two columns and rows of the block lie under the frame's own line and edge.
int differingPixels(const QImage& shown, const QImage& expected, QPoint origin) {
    int differing = 0;
    for (int y = 0; y < expected.height() - 2; ++y) {
        for (int x = 0; x < expected.width() - 2; ++x) {
            const QPoint at = origin + QPoint(x, y);
            if (!shown.rect().contains(at) || shown.pixel(at) != expected.pixel(x, y)) {
                ++differing;
            }
        }
    }
    return differing;
}

// The explorer's drawing area in its screenshot: the largest rectangle of the background
// (black), found as the bounding box of the pixels whose 7 x 7 neighbourhood is all black, which
// no text or frame line of the controls has, grown back by the 3 pixels it loses at its edge.
QRect blackArea(const QImage& shot) {
    const auto black = [&](int x, int y) {
        return shot.rect().contains(x, y) && (shot.pixel(x, y) & 0xFFFFFF) == 0;
    };
    QRect found;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            bool all = true;
            for (int dy = -3; dy <= 3 && all; ++dy) {
                for (int dx = -3; dx <= 3 && all; ++dx) {
                    all = black(x + dx, y + dy);
                }
            }
            if (all) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found.isNull() ? found : found.adjusted(-3, -3, 3, 3);
}

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs an X server: run under xvfb-run";
        }
        for (const char* tool : {"xdotool", "import", "xclip"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
        // A set kept by an earlier run (the test's own, or the user's) would be offered first.
        environment_.insert(QStringLiteral("XDG_STATE_HOME"), stateHome());
    }

    QString stateHome() const { return folder_.filePath(QStringLiteral("state")); }

    void TearDown() override {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished();
        }
    }

    // Starts tamrek on this display and waits for its main window.
    QString start(const QStringList& arguments = {}) {
        environment_.remove(QStringLiteral("QT_QPA_PLATFORM")); // the test's own is offscreen
        program_.setProcessEnvironment(environment_);
        program_.setWorkingDirectory(folder_.path());
        // What the program says (a display it cannot reach, say) shows in the test's output.
        program_.setProcessChannelMode(channels_);
        // A virtual X server now and then refuses a connection just as a client arrives; a
        // program that ends for that before its window shows is started once more.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            program_.start(Program, arguments);
            EXPECT_TRUE(program_.waitForStarted());
            const QString window = waitForWindow(QStringLiteral("^Tamrek$"), {}, &program_);
            if (!window.isEmpty() || program_.state() != QProcess::NotRunning) {
                return window; // a window, or a failure that waitForWindow has told
            }
            std::fprintf(stderr, "tamrek ended with exit code %d before its window showed\n",
                         program_.exitCode());
        }
        ADD_FAILURE() << "tamrek ended twice before its window showed";
        return {};
    }

    // The program's own exit, with its code.
    int waitForExit() {
        if (!program_.waitForFinished(20000)) {
            ADD_FAILURE() << "tamrek did not end";
            return -1;
        }
        return program_.exitStatus() == QProcess::NormalExit ? program_.exitCode() : -1;
    }

    // Escape closes the canvas, and then the main window, which has nothing to save: the
    // program ends with 0.
    void closeWithEscape(const QString& main, const QString& canvas,
                         const QString& canvasName = QStringLiteral("キャンバス")) {
        keys(canvas, {QStringLiteral("Escape")});
        waitUntilGone(canvas, canvasName);
        keys(main, {QStringLiteral("Escape")});
        EXPECT_EQ(waitForExit(), 0);
    }

    // Waits until the canvas shows the picture that tamrek-render draws of the file at the
    // size of its drawing rectangle, and gives that picture.
    QImage expectRenderersPicture(const QString& canvas, const QString& file) {
        const std::optional<DrawingArea> area = canvasDrawingArea(windowSize(canvas));
        if (!area) {
            ADD_FAILURE() << "the canvas is not the size of its template";
            return {};
        }

        const QString rendered = folder_.filePath(QStringLiteral("rendered.png"));
        const ToolResult render = runTool(
            Renderer,
            {file, QStringLiteral("--size"),
             QStringLiteral("%1x%2").arg(area->rectangle.width()).arg(area->rectangle.height()),
             QStringLiteral("-o"), rendered});
        if (render.exitCode != 0) {
            ADD_FAILURE() << "tamrek-render failed";
            return {};
        }
        const QImage expected = QImage(rendered).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(expected.size(), area->rectangle);
        EXPECT_GT(litPixels(expected), 5000); // the attractor, not an empty picture

        // The drawing takes a moment: the screen shows the whole picture once it has finished.
        QImage shown;
        int differing = -1;
        QElapsedTimer clock;
        clock.start();
        while (differing != 0 && clock.elapsed() < 20000) {
            shown = screenshot(canvas);
            differing = differingPixels(shown, expected, area->blockOrigin);
            if (differing != 0) {
                pause(300);
            }
        }
        if (differing != 0) {
            shown.save(folder_.filePath(QStringLiteral("shown.png")));
            folder_.setAutoRemove(false);
            ADD_FAILURE() << differing << " pixels differ between screen and renderer; see "
                          << folder_.path().toStdString();
        }

        return expected;
    }

    // Starts tamrek on the file of its command line and answers the load message: the main
    // window (empty when it did not come).
    QString startWithFile(const QString& file) {
        if (start({file}).isEmpty()) {
            return {};
        }
        // The main window, and over it the load message ("4 個の…"), both named by the program.
        QStringList windows;
        QElapsedTimer clock;
        clock.start();
        while (windows.size() < 2 && clock.elapsed() < 20000) {
            pause(100);
            windows = visibleWindows(QStringLiteral("^Tamrek$"));
        }
        if (windows.size() != 2) {
            ADD_FAILURE() << "no load message over the main window";
            return {};
        }
        pause(300);
        const auto area = [](QSize size) { return size.width() * size.height(); };
        if (area(windowSize(windows[0])) < area(windowSize(windows[1]))) {
            windows.swapItemsAt(0, 1);
        }
        const QString main = windows[0];
        keys(windows[1], {QStringLiteral("Return")});
        waitUntilGone(windows[1], QStringLiteral("^Tamrek$"));
        return main;
    }

    // The same, and then runs the set with Enter: the main window and the canvas (empty names
    // when one did not come).
    std::pair<QString, QString> runFile(const QString& file) {
        const QString main = startWithFile(file);
        if (main.isEmpty()) {
            return {};
        }
        keys(main, {QStringLiteral("Return")});
        const QString canvas = waitForWindow(QStringLiteral("^Tamrek 描画キャンバス$"));
        if (canvas.isEmpty()) {
            ADD_FAILURE() << "no canvas";
        }
        return {main, canvas};
    }

    bool running() const { return program_.state() != QProcess::NotRunning; }

    QTemporaryDir folder_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
    QProcess::ProcessChannelMode channels_ = QProcess::ForwardedChannels;
    QProcess program_;
};

TEST_F(ProgramTest, LoadsAnExampleRunsItAndShowsThePictureTheRendererDraws) {
    const QString file = QDir(Examples).absoluteFilePath(QStringLiteral("sierpinski_triangle.tmk"));
    const QString main = start();
    ASSERT_FALSE(main.isEmpty());

    // The focus starts on the enabled box; the load button is the 15th tab stop.
    keys(main, repeated(QStringLiteral("Tab"), 14) << QStringLiteral("space"));
    const QString chooser = waitForWindow(QStringLiteral("^ファイルを開く$"));
    ASSERT_FALSE(chooser.isEmpty());
    typeText(chooser, file);
    keys(chooser, {QStringLiteral("Return")});
    const QString loaded = waitForWindow(QStringLiteral("^Tamrek$"), {main}); // "3 個の…"
    ASSERT_FALSE(loaded.isEmpty());
    keys(loaded, {QStringLiteral("Return")});
    waitUntilGone(loaded, QStringLiteral("^Tamrek$"));

    // Back on the load button: two tab stops back is the run button.
    keys(main,
         {QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("Return")});
    const QString canvas = waitForWindow(QStringLiteral("^Tamrek 描画キャンバス$"));
    ASSERT_FALSE(canvas.isEmpty());
    keys(canvas, {QStringLiteral("Return")}); // the redraw, the default button
    pause(1500);
    const QImage expected = expectRenderersPicture(canvas, file);
    ASSERT_FALSE(expected.isNull());

    // The copy puts the whole block on the clipboard: from the slider, where the focus is, the
    // copy button is the fourth tab stop.
    keys(canvas, repeated(QStringLiteral("Tab"), 4) << QStringLiteral("space"));
    const QImage copied = clipboardImage();
    ASSERT_EQ(copied.size(), expected.size()) << "the clipboard holds no picture of the drawing";
    EXPECT_EQ(copied, expected);

    closeWithEscape(main, canvas);
}

// An English user: the chooser and the canvas have their English names, the warning and the load
// message come and go as in Japanese, and the picture is the same.
TEST_F(ProgramTest, SpeaksEnglishToAnEnglishUser) {
    environment_.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    const QString file = QDir(Examples).absoluteFilePath(QStringLiteral("sierpinski_triangle.tmk"));
    const QString main = start();
    ASSERT_FALSE(main.isEmpty());

    // No map is enabled yet: the run button, the 13th tab stop, warns ("No map is enabled.").
    keys(main, repeated(QStringLiteral("Tab"), 12) << QStringLiteral("space"));
    const QString warning = waitForWindow(QStringLiteral("^Tamrek$"), {main});
    ASSERT_FALSE(warning.isEmpty());
    keys(warning, {QStringLiteral("Return")});
    waitUntilGone(warning, QStringLiteral("^Tamrek$"));

    // Two tab stops on from the run button is the load button.
    keys(main, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
    const QString chooser = waitForWindow(QStringLiteral("^Open File$"));
    ASSERT_FALSE(chooser.isEmpty());
    typeText(chooser, file);
    keys(chooser, {QStringLiteral("Return")});
    const QString loaded = waitForWindow(QStringLiteral("^Tamrek$"), {main}); // "3 maps loaded."
    ASSERT_FALSE(loaded.isEmpty());
    keys(loaded, {QStringLiteral("Return")});
    waitUntilGone(loaded, QStringLiteral("^Tamrek$"));

    keys(main,
         {QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("Return")});
    const QString canvas = waitForWindow(QStringLiteral("^Tamrek Canvas$"));
    ASSERT_FALSE(canvas.isEmpty());
    keys(canvas, {QStringLiteral("Return")});
    EXPECT_FALSE(expectRenderersPicture(canvas, file).isNull());
    closeWithEscape(main, canvas, QStringLiteral("^Tamrek Canvas$"));
}

TEST_F(ProgramTest, OpensTheFileOfItsCommandLineAsTheLoadCommandDoes) {
    const QString file = QDir(Examples).absoluteFilePath(QStringLiteral("barnsley_fern.tmk"));
    const auto [main, canvas] = runFile(file);
    ASSERT_FALSE(canvas.isEmpty());
    keys(canvas, {QStringLiteral("Return")});
    EXPECT_FALSE(expectRenderersPicture(canvas, file).isNull());
    closeWithEscape(main, canvas);
}

// Z on the canvas opens the explorer, which shows the run at zoom 1 as tamrek-render --zoom 1
// draws it at the size of its drawing area; Escape closes it and leaves the canvas.
TEST_F(ProgramTest, TheExplorerOpensWithZAndShowsTheRenderersZoomOne) {
    const QString file = QDir(Examples).absoluteFilePath(QStringLiteral("barnsley_fern.tmk"));
    const auto [main, canvas] = runFile(file);
    ASSERT_FALSE(canvas.isEmpty());
    keys(canvas, {QStringLiteral("z")});
    const QString explorer = waitForWindow(QStringLiteral("^Tamrek 拡大表示$"));
    ASSERT_FALSE(explorer.isEmpty());

    // The first full frame follows a coarse one: wait until the screen agrees with the
    // renderer, lit pixels within one pixel of each other both ways.
    const QString rendered = folder_.filePath(QStringLiteral("zoom1.png"));
    QImage shown;
    QRect area;
    test::LitShare shownNearExpected;
    test::LitShare expectedNearShown;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        shown = screenshot(explorer);
        const QRect found = blackArea(shown);
        if (found.width() > 100 && found != area) {
            area = found;
            const ToolResult render =
                runTool(Renderer, {file, QStringLiteral("--zoom"), QStringLiteral("1"),
                                   QStringLiteral("--size"),
                                   QStringLiteral("%1x%2").arg(area.width()).arg(area.height()),
                                   QStringLiteral("-o"), rendered});
            ASSERT_EQ(render.exitCode, 0) << "tamrek-render failed";
        }
        const QImage expected = QImage(rendered).convertToFormat(QImage::Format_RGB32);
        if (!expected.isNull()) {
            const QImage onScreen = shown.copy(area);
            shownNearExpected = test::litShareNear(onScreen, expected);
            expectedNearShown = test::litShareNear(expected, onScreen);
            if (expectedNearShown.lit > 5000 && shownNearExpected.share() >= 0.99 &&
                expectedNearShown.share() >= 0.99) {
                break;
            }
        }
        pause(300);
    }
    EXPECT_GT(expectedNearShown.lit, 5000) << "the fern, not an empty picture";
    EXPECT_GE(shownNearExpected.share(), 0.99);
    EXPECT_GE(expectedNearShown.share(), 0.99);
    if (HasFailure()) {
        shown.save(folder_.filePath(QStringLiteral("explorer.png")));
        folder_.setAutoRemove(false);
        ADD_FAILURE() << "the explorer's area " << area.width() << "x" << area.height() << " at "
                      << area.x() << "," << area.y() << "; see " << folder_.path().toStdString();
    }

    keys(explorer, {QStringLiteral("Escape")});
    waitUntilGone(explorer, QStringLiteral("^Tamrek 拡大表示$"));
    EXPECT_TRUE(visibleWindows(QStringLiteral("^Tamrek 描画キャンバス$")).contains(canvas));
    closeWithEscape(main, canvas);
}

TEST_F(ProgramTest, TracesTheGameWithAnOverlayOnTheScreenOnly) {
    const QString file = QDir(Examples).absoluteFilePath(QStringLiteral("sierpinski_carpet.tmk"));
    const auto [main, canvas] = runFile(file);
    ASSERT_FALSE(canvas.isEmpty());
    const std::optional<DrawingArea> area = canvasDrawingArea(windowSize(canvas));
    ASSERT_TRUE(area.has_value()) << "the canvas is not the size of its template";

    // Thirty points, then a hundred more: the screen shows more than the picture holds.
    keys(canvas, repeated(QStringLiteral("n"), 30) << QStringLiteral("shift+n"));
    pause(500);
    keys(canvas, repeated(QStringLiteral("Tab"), 4) << QStringLiteral("space")); // コピー
    const QImage copied = clipboardImage();
    ASSERT_EQ(copied.size(), area->rectangle) << "the clipboard holds no picture of the drawing";
    const int lit = litPixels(copied);
    EXPECT_GT(lit, 60);
    EXPECT_LE(lit, 130) << "the copy holds the points traced and nothing else";
    const QImage traced = screenshot(canvas);
    EXPECT_GT(differingPixels(traced, copied, area->blockOrigin), 200) << "no overlay on screen";

    // Escape ends the trace: the screen shows the picture alone; the canvas stays open.
    keys(canvas, {QStringLiteral("Escape")});
    QImage shown;
    QElapsedTimer clock;
    clock.start();
    int differing = -1;
    while (differing != 0 && clock.elapsed() < 10000) {
        pause(200);
        shown = screenshot(canvas);
        differing = differingPixels(shown, copied, area->blockOrigin);
    }
    EXPECT_EQ(differing, 0) << "the overlay stayed";

    // A redraw draws the whole run again, as tamrek-render does: Enter on the slider again.
    keys(canvas, repeated(QStringLiteral("shift+Tab"), 4) << QStringLiteral("Return"));
    EXPECT_FALSE(expectRenderersPicture(canvas, file).isNull());
    closeWithEscape(main, canvas);
}

TEST_F(ProgramTest, ClosingWithUnsavedEditsAsksFirst) {
    const QString main = start();
    ASSERT_FALSE(main.isEmpty());
    keys(main, {QStringLiteral("space")}); // the enabled box: one change
    keys(main, {QStringLiteral("Escape")});
    const QString question = waitForWindow(QStringLiteral("^Tamrek$"), {main});
    ASSERT_FALSE(question.isEmpty());
    EXPECT_TRUE(running());
    keys(question, {QStringLiteral("n")}); // いいえ(N): close without saving
    EXPECT_EQ(waitForExit(), 0);
}

TEST_F(ProgramTest, ASignalLeavesNothingBehind) {
    // Folders of the test's own for what a run could write: temporary files and settings.
    QDir root(folder_.path());
    for (const char* name : {"tmp", "config", "runtime"}) {
        ASSERT_TRUE(root.mkdir(QString::fromLatin1(name)));
    }
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment_.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                        root.filePath(QStringLiteral("runtime")));
    for (const auto& [signal, name] :
         {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}}) {
        SCOPED_TRACE(name);
        const QString main = start();
        ASSERT_FALSE(main.isEmpty());
        // A chooser opened and closed: Qt's dialogs would keep their state now.
        keys(main, repeated(QStringLiteral("Tab"), 14) << QStringLiteral("space"));
        const QString chooser = waitForWindow(QStringLiteral("^ファイルを開く$"));
        ASSERT_FALSE(chooser.isEmpty());
        keys(chooser, {QStringLiteral("Escape")});
        waitUntilGone(chooser, QStringLiteral("^ファイルを開く$"));
        ::kill(static_cast<pid_t>(program_.processId()), signal);
        ASSERT_TRUE(program_.waitForFinished(20000));
        EXPECT_FALSE(QFileInfo::exists(stateHome())) << "no unsaved edits to keep";
        for (const char* folder : {"tmp", "config"}) {
            EXPECT_EQ(QDir(root.filePath(QString::fromLatin1(folder)))
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList())
                << folder;
        }
    }
}

// A settings file that is not the program's: it starts all the same, without the recent files,
// says so once on stderr and leaves the file as it is.
TEST_F(ProgramTest, StartsDespiteASettingsFileItCannotReadAndSaysSoOnce) {
    QDir root(folder_.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("config/tamrek")));
    const QString settings = root.filePath(QStringLiteral("config/tamrek/settings"));
    const QByteArray broken = "[General]\nrecent=fern.tmk\n";
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(broken);
    }
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    channels_ = QProcess::ForwardedOutputChannel; // what it says on stderr is read here
    const QString main = start();
    ASSERT_FALSE(main.isEmpty());
    keys(main, {QStringLiteral("Escape")});
    EXPECT_EQ(waitForExit(), 0);
    const QString said = QString::fromUtf8(program_.readAllStandardError());
    EXPECT_EQ(said.count(settings), 1) << said.toStdString();
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken);
}

// Unsaved edits survive the program's end: SIGTERM keeps them at once, says where and ends the
// program as the signal does; SIGKILL, which nothing can answer, finds them already on disk, a
// moment after the change. The next start offers them, and they load as unsaved; the set stays
// kept until that run ends without saving it.
TEST_F(ProgramTest, UnsavedEditsSurviveASignalAndAreOfferedAtTheNextStart) {
    const QDir kept(QDir(stateHome()).filePath(QStringLiteral("tamrek")));
    const auto keptFile = [&] {
        const QStringList folders = kept.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return folders.size() == 1
                   ? QDir(kept.filePath(folders[0])).filePath("Tamrep_No_Name_1.tmk")
                   : QString();
    };
    for (const auto& [signal, name] :
         {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGKILL, "SIGKILL"}}) {
        SCOPED_TRACE(name);
        channels_ = QProcess::ForwardedOutputChannel; // what it says on stderr is read here
        const QString main = start();
        ASSERT_FALSE(main.isEmpty());
        keys(main, {QStringLiteral("space")}); // the enabled box of map 1: one change
        if (signal == SIGKILL) {
            QElapsedTimer clock;
            clock.start();
            while (!QFileInfo::exists(keptFile()) && clock.elapsed() < 10000) {
                pause(100);
            }
        } else {
            pause(300);
        }
        ::kill(static_cast<pid_t>(program_.processId()), signal);
        ASSERT_TRUE(program_.waitForFinished(20000));
        EXPECT_EQ(program_.exitStatus(), QProcess::CrashExit) << "ended by the signal";
        const QString said = QString::fromUtf8(program_.readAllStandardError());
        const QString file = keptFile();
        ASSERT_FALSE(file.isEmpty()) << said.toStdString();
        if (signal == SIGTERM) {
            EXPECT_TRUE(said.contains(file)) << said.toStdString();
        }
        QFile keptBytes(file);
        ASSERT_TRUE(keptBytes.open(QIODevice::ReadOnly));
        EXPECT_TRUE(keptBytes.readAll().startsWith("Tamrek:1.0\r\n1\r\n"));

        channels_ = QProcess::ForwardedChannels;
        const QString next = start();
        ASSERT_FALSE(next.isEmpty());
        const QString offer = waitForWindow(QStringLiteral("^Tamrek$"), {next});
        ASSERT_FALSE(offer.isEmpty());
        keys(offer, {QStringLiteral("y")}); // はい(Y)
        waitUntilGone(offer, QStringLiteral("^Tamrek$"));
        const QString loaded = waitForWindow(QStringLiteral("^Tamrek$"), {next}); // "1 個の…"
        ASSERT_FALSE(loaded.isEmpty());
        keys(loaded, {QStringLiteral("Return")});
        waitUntilGone(loaded, QStringLiteral("^Tamrek$"));
        EXPECT_EQ(keptFile(), file) << "kept where it was while this run has it";

        // Loaded, the edits are still unsaved: closing asks; given up, they go.
        keys(next, {QStringLiteral("Escape")});
        const QString question = waitForWindow(QStringLiteral("^Tamrek$"), {next});
        ASSERT_FALSE(question.isEmpty());
        keys(question, {QStringLiteral("n")});
        EXPECT_EQ(waitForExit(), 0);
        EXPECT_TRUE(kept.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

// The top left of a 4 x 4 block of black pixels in the shot's rows from `top` to `bottom` (a
// handle of the current map: the lab draws nothing else so), or none.
std::optional<QPoint> blackHandle(const QImage& shot, int top, int bottom) {
    for (int y = top; y + 4 <= bottom; ++y) {
        for (int x = 0; x + 4 <= shot.width(); ++x) {
            bool all = true;
            for (int dy = 0; dy < 4 && all; ++dy) {
                for (int dx = 0; dx < 4 && all; ++dx) {
                    all = (shot.pixel(x + dx, y + dy) & 0xFFFFFF) == 0;
                }
            }
            if (all) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

// The rows of the lab's picture in its screenshot: the longest run of rows that are white at
// their middle pixel (the picture lies across the window's middle).
std::pair<int, int> pictureRows(const QImage& shot) {
    int bestTop = 0;
    int bestBottom = 0;
    int top = -1;
    for (int y = 0; y <= shot.height(); ++y) {
        const bool white =
            y < shot.height() && (shot.pixel(shot.width() / 8, y) & 0xFFFFFF) == 0xFFFFFF;
        if (white && top < 0) {
            top = y;
        } else if (!white && top >= 0) {
            if (y - top > bestBottom - bestTop) {
                bestTop = top;
                bestBottom = y;
            }
            top = -1;
        }
    }
    return {bestTop, bestBottom};
}

// Ctrl+L opens the collage lab; the leaf's picture is loaded through the chooser, and a drag of
// a handle changes the figures under the picture, h first among them.
TEST_F(ProgramTest, TheCollageLabShowsTheLeafAndItsFiguresFollowADraggedHandle) {
    const QString set = QDir(Examples).absoluteFilePath(QStringLiteral("leaf_start.tmk"));
    const QString target = QDir(Examples).absoluteFilePath(QStringLiteral("leaf_target.png"));
    const QString main = startWithFile(set);
    ASSERT_FALSE(main.isEmpty());
    keys(main, {QStringLiteral("ctrl+l")});
    const QString lab = waitForWindow(QStringLiteral("^Tamrek コラージュ$"));
    ASSERT_FALSE(lab.isEmpty());

    // The focus starts on the picture; the next tab stop is the target's button.
    keys(lab, {QStringLiteral("Tab"), QStringLiteral("space")});
    const QString chooser = waitForWindow(QStringLiteral("^ファイルを開く$"));
    ASSERT_FALSE(chooser.isEmpty());
    typeText(chooser, target);
    keys(chooser, {QStringLiteral("Return")});
    waitUntilGone(chooser, QStringLiteral("^ファイルを開く$"));
    pause(500);

    const QImage before = screenshot(lab);
    const auto [top, bottom] = pictureRows(before);
    ASSERT_GT(bottom - top, 200) << "no picture in the lab";
    const std::optional<QPoint> handle = blackHandle(before, top + 2, bottom - 2);
    ASSERT_TRUE(handle.has_value()) << "no handle in the lab's picture";
    // The figures' first line: under the picture.
    const QRect figures(0, bottom + 2, before.width(), 16);

    const QPoint grab = *handle + QPoint(1, 1);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), lab,
             QString::number(grab.x()), QString::number(grab.y())});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 5; ++step) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), lab,
                 QString::number(grab.x() + 8 * step), QString::number(grab.y() - 6 * step)});
        pause(50);
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    pause(500);
    const QImage after = screenshot(lab);
    EXPECT_NE(after.copy(figures), before.copy(figures)) << "the figures did not change";
    EXPECT_NE(after.copy(0, top, after.width(), bottom - top),
              before.copy(0, top, before.width(), bottom - top));

    // The drag is a change of the set: the main window asks before it closes.
    keys(lab, {QStringLiteral("Escape")});
    waitUntilGone(lab, QStringLiteral("^Tamrek コラージュ$"));
    keys(main, {QStringLiteral("Escape")});
    const QString question = waitForWindow(QStringLiteral("^Tamrek$"), {main});
    ASSERT_FALSE(question.isEmpty());
    keys(question, {QStringLiteral("n")});
    EXPECT_EQ(waitForExit(), 0);
}

} // namespace
} // namespace tamrek
