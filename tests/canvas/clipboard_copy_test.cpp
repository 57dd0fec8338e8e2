/*
 * Checks that copying a canvas's drawing block puts exactly those pixels on the clipboard, and
 * that each clipboard step that fails gives one error message. The fixture paints a backing image
 * with a known colour per pixel, and the tests pass its drawing block to the copy command. The
 * results are read from the scripted prompter, which records images and messages and can be told
 * to fail.
 */
#include "canvas/clipboard_copy.h"
#include "picture/drawing_steps.h"
#include "resources/messages.h"
#include "support/scripted_prompter.h"
#include "surfaces/pixel_color.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace tamrek::canvas {
namespace {

using platform::ClipboardResult;

// A backing image as a canvas keeps it, (right + 10) x (bottom + 10), with a different colour
// in every pixel so that any shift of the block shows.
class CopyCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        view.left = 7;
        view.top = 5;
        view.right = 47;
        view.bottom = 35;
        for (int y = 0; y < backing.height(); ++y) {
            for (int x = 0; x < backing.width(); ++x) {
                backing.setPixel(x, y, colourAt(x, y));
            }
        }
    }

    // The low byte gives x and the middle byte y: x * 3 is at most 56 * 3 = 168, so it does not
    // carry into y.
    static model::Color colourAt(int x, int y) {
        return static_cast<model::Color>(x * 3 + (y << 8) + ((x ^ y) << 16));
    }

    test::ScriptedPrompter prompter;
    picture::ViewMapping view;
    surfaces::ImageSurface backing{57, 45};
    QWidget owner;
};

TEST_F(CopyCommand, PutsTheDrawingBlockOnTheClipboard) {
    copyToClipboard(picture::drawingBlock(backing, view), &owner);
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(prompter.clipboardCopies(), 1);
    const QImage& copy = prompter.clipboardImage();
    ASSERT_EQ(copy.size(), QSize(40, 30)); // (right - left) x (bottom - top)
    for (int y = 0; y < copy.height(); ++y) {
        for (int x = 0; x < copy.width(); ++x) {
            // The block starts one pixel inside the view: its pixel (0, 0) is backing pixel (7 +
            // 1, 5 + 1) = (8, 6).
            ASSERT_EQ(surfaces::fromPixel(copy.pixel(x, y)), colourAt(x + 8, y + 6))
                << x << ", " << y;
        }
    }
}

TEST_F(CopyCommand, EachRefusedStepIsReported) {
    struct Case {
        ClipboardResult failing;
        const char* message;
    };
    const Case cases[] = {
        {ClipboardResult::CannotOpen, messages::ClipboardCannotOpen},
        {ClipboardResult::CannotEmpty, messages::ClipboardCannotEmpty},
        {ClipboardResult::CannotPut, messages::ClipboardCannotPut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Without this the message of the previous case would still be counted.
        prompter.clearRecords();
        prompter.failClipboard(c.failing);
        copyToClipboard(picture::drawingBlock(backing, view), &owner);
        // The attempt is counted even when it fails.
        EXPECT_EQ(prompter.clipboardCopies(), 1);
        ASSERT_EQ(prompter.messages().size(), 1u);
        EXPECT_EQ(prompter.messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompter.messages()[0].icon, platform::MessageIcon::Error);
        EXPECT_EQ(prompter.messages()[0].owner, &owner);
        EXPECT_TRUE(prompter.clipboardImage().isNull());
    }
}

} // namespace
} // namespace tamrek::canvas
