/*
 * Paints a window with a black frame and a white picture inside it into an image, then checks the
 * colours met on a straight walk inward across the left, top, right and bottom edges. The walk is
 * reduced to its runs of colour, so the comparison is about which lines appear and in what order,
 * not how thick a scale makes them. This is repeated at four scales, with the sunken edge off and
 * on.
 */
#include "platform/black_frame.h"

#include <QImage>
#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace tamrek {
namespace {

// The colours met from the outside inwards, each run of one colour once.
std::vector<QRgb> colourRuns(const QImage& image, QPoint from, QPoint step, int count) {
    std::vector<QRgb> runs;
    for (int i = 0; i < count; ++i) {
        // The top byte is masked off because an opaque pixel reads back with alpha 0xFF, while the
        // expected colours are plain 0xRRGGBB values.
        const QRgb colour = image.pixel(from + i * step) & 0xFFFFFF;
        if (runs.empty() || runs.back() != colour) {
            runs.push_back(colour);
        }
    }
    return runs;
}

QRgb rgb(const QColor& colour) {
    return colour.rgb() & 0xFFFFFF;
}

// A window of the program at a screen's scale: a frame at an odd place (so that its edges fall
// between device pixels at a fractional scale), and a white picture over its inside, as the
// preview's.
TEST(BlackFrame, EveryEdgeShowsAtEveryScale) {
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        for (const bool sunken : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << (sunken ? ", sunken" : ""));
            QWidget window;
            window.resize(400, 440);
            QPalette palette = window.palette();
            palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
            window.setPalette(palette);
            window.setAutoFillBackground(true);
            BlackFrame frame(&window);
            frame.setSunkenEdge(sunken);
            frame.setGeometry(21, 167, 337, 233);
            // The extra pixel keeps the frame's innermost black line uncovered; without it the
            // picture would hide the last black before the white.
            const int inset = frame.nonClientWidth() + 1;
            QWidget picture(&window);
            picture.setGeometry(frame.geometry().adjusted(inset, inset, -inset, -inset));
            QPalette white = picture.palette();
            white.setColor(QPalette::Window, Qt::white);
            picture.setPalette(white);
            picture.setAutoFillBackground(true);

            // The image is sized in device pixels: at 1.25 the 400 by 440 window needs 500 by 550.
            // The ratio set next makes render() scale the window up to fill it.
            QImage image((QSizeF(window.size()) * scale).toSize(), QImage::Format_RGB32);
            image.setDevicePixelRatio(scale);
            window.render(&image);

            const QRgb grey = 0xF0F0F0;
            const QRgb black = 0x000000;
            const QRgb inside = 0xFFFFFF;
            std::vector<QRgb> fromTopLeft{grey, black};
            std::vector<QRgb> fromBottomRight{grey, black};
            if (sunken) {
                // Dark shades at the top left and light ones at the bottom right make the sunken
                // look. They are listed outermost first, as the walks meet them.
                fromTopLeft.insert(fromTopLeft.end(),
                                   {rgb(frame.palette().color(QPalette::Dark)),
                                    rgb(frame.palette().color(QPalette::Shadow)), black});
                fromBottomRight.insert(fromBottomRight.end(),
                                       {rgb(frame.palette().color(QPalette::Light)),
                                        rgb(frame.palette().color(QPalette::Midlight)), black});
            }
            fromTopLeft.push_back(inside);
            fromBottomRight.push_back(inside);

            const QRect box = frame.geometry();
            const int midX = static_cast<int>((box.left() + box.width() / 2) * scale);
            const int midY = static_cast<int>((box.top() + box.height() / 2) * scale);
            // A walk starts 4 logical pixels outside the frame, which leaves about 8 for its lines
            // and the start of the picture. At 1.25 it is 15 device pixels long.
            const int across = static_cast<int>(12 * scale); // device pixels across each edge
            const int left = static_cast<int>((box.left() - 4) * scale);
            const int top = static_cast<int>((box.top() - 4) * scale);
            const int right = static_cast<int>((box.left() + box.width() + 4) * scale);
            const int bottom = static_cast<int>((box.top() + box.height() + 4) * scale);
            EXPECT_EQ(colourRuns(image, {left, midY}, {1, 0}, across), fromTopLeft) << "left";
            EXPECT_EQ(colourRuns(image, {midX, top}, {0, 1}, across), fromTopLeft) << "top";
            EXPECT_EQ(colourRuns(image, {right, midY}, {-1, 0}, across), fromBottomRight)
                << "right";
            EXPECT_EQ(colourRuns(image, {midX, bottom}, {0, -1}, across), fromBottomRight)
                << "bottom";
        }
    }
}

} // namespace
} // namespace tamrek
