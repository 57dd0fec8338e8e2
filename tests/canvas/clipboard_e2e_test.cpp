// The clipboard as another program sees it: needs an X server (run under xvfb-run) and xclip.
#include "canvas/clipboard_copy.h"
#include "picture/drawing_steps.h"
#include "platform/qt_prompter.h"
#include "surfaces/pixel_color.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace tamrek::canvas {
namespace {

// The low byte still tells the columns apart after wrapping, as 5 is odd: with seed 1, x = 51
// gives 256 % 256 = 0 and x = 52 gives 5. A different seed changes every pixel, so a block left
// over from an earlier copy cannot match.
model::Color patternAt(int x, int y, int seed) {
    return static_cast<model::Color>((x * 5 + seed) % 256 + (y << 8) + ((x ^ y ^ seed) << 16));
}

std::unique_ptr<surfaces::ImageSurface> patternBacking(int seed) {
    auto backing = std::make_unique<surfaces::ImageSurface>(60, 50);
    for (int y = 0; y < backing->height(); ++y) {
        for (int x = 0; x < backing->width(); ++x) {
            backing->setPixel(x, y, patternAt(x, y, seed));
        }
    }
    return backing;
}

// xclip asks this process for the clipboard, so the event loop runs while it reads.
QImage readClipboardFromAnotherProcess() {
    QProcess xclip;
    QEventLoop loop;
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that fails to start emits no finished signal, so errors end the wait too.
    QObject::connect(&xclip, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                 QStringLiteral("image/png"), QStringLiteral("-o")});
    loop.exec();
    // Still running here means that the timer or an error ended the loop. The process is killed
    // and waited for before its QProcess is destroyed.
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished();
        ADD_FAILURE() << "xclip did not finish";
        return {};
    }
    EXPECT_EQ(xclip.exitCode(), 0) << xclip.readAllStandardError().toStdString();
    return QImage::fromData(xclip.readAllStandardOutput(), "PNG");
}

void expectBlock(const QImage& read, const picture::ViewMapping& view, int seed) {
    ASSERT_EQ(read.size(), QSize(view.right - view.left, view.bottom - view.top));
    // The decoded PNG may have another pixel format, so it is brought to RGB32 before the colours
    // are compared.
    const QImage rgb = read.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            ASSERT_EQ(surfaces::fromPixel(rgb.pixel(x, y)),
                      patternAt(x + view.left + 1, y + view.top + 1, seed))
                << x << ", " << y;
        }
    }
}

TEST(ClipboardOnX11, AnotherProgramReadsTheCopiedBlockAfterTheCanvasHasGone) {
    // Checked before the application is made, because Qt aborts the process when the xcb platform
    // cannot connect to a display.
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X server";
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        GTEST_SKIP() << "no xclip";
    }
    // QApplication keeps references to argc and argv, so these locals are declared before it and
    // outlive it. The option selects X11 whatever platform the environment asks for.
    int argc = 3;
    char name[] = "tamrek_clipboard_e2e_tests";
    char option[] = "-platform";
    char platformName[] = "xcb";
    char* argv[] = {name, option, platformName, nullptr};
    QApplication app(argc, argv);
    platform::QtPrompter prompter; // the program's own clipboard
    const platform::PrompterInstallation installed(prompter);

    picture::ViewMapping view;
    view.left = 4;
    view.top = 3;
    view.right = 44;
    view.bottom = 33;
    {
        auto backing = patternBacking(1);
        copyToClipboard(picture::drawingBlock(*backing, view), nullptr);
    } // the canvas and its backing image are gone
    expectBlock(readClipboardFromAnotherProcess(), view, 1);

    // A second copy replaces the first.
    picture::ViewMapping other = view;
    // The second block also differs in size, 34 x 37 instead of 40 x 30, so a stale image already
    // fails the size check.
    other.left = 10;
    other.bottom = 40;
    {
        auto backing = patternBacking(2);
        copyToClipboard(picture::drawingBlock(*backing, other), nullptr);
    }
    expectBlock(readClipboardFromAnotherProcess(), other, 2);
}

} // namespace
} // namespace tamrek::canvas
