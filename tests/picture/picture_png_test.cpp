// The program's PNG writer: the pixels read back by another decoder (Qt's), and the header's bit
// depth and colour type, which decide the file's size.

#include "picture/picture_png.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct PngHeader {
    int bitDepth = 0;
    int colourType = 0; // 3: palette; 2: RGB; 6: RGBA
};

// IHDR is the first chunk: 8 bytes of signature, length and type, width and height, then these.
PngHeader headerOf(const QByteArray& png) {
    EXPECT_GE(png.size(), 26);
    EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << "not a PNG file";
    EXPECT_EQ(png.mid(12, 4), "IHDR");
    return {static_cast<std::uint8_t>(png.at(24)), static_cast<std::uint8_t>(png.at(25))};
}

// An opaque picture of `colours` colours (all of them when it has as many pixels), in widths
// that leave the last byte of a packed row part empty.
QImage picture(int colours, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int c = (y * width + x) % colours;
            image.setPixel(x, y, qRgb(c * 37 % 256, (c * 11 + 5) % 256, c / 2));
        }
    }
    return image;
}

QByteArray encode(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(tamrek::picture::writePicturePng(image, buffer));
    return buffer.data();
}

TEST(PicturePng, APictureOfFewColoursIsAPaletteAtTheSmallestDepthWithTheSamePixels) {
    struct Case {
        int colours;
        int bitDepth;
        int colourType;
    };
    const Case cases[] = {
        {1, 1, 3},  {2, 1, 3},   {3, 2, 3},   {4, 2, 3},   {5, 4, 3}, {16, 4, 3},
        {17, 8, 3}, {200, 8, 3}, {256, 8, 3}, {257, 8, 2}, // more than a palette holds: Qt's RGB
                                                           // PNG
    };
    for (const Case& c : cases) {
        for (const int width : {1, 13, 64}) {
            SCOPED_TRACE(testing::Message() << c.colours << " colours, width " << width);
            const QImage drawn = picture(c.colours, width, 41);
            const QByteArray png = encode(drawn);
            const PngHeader header = headerOf(png);
            if (width * 41 < c.colours) {
                continue; // fewer pixels than colours: the count is the pixels'
            }
            EXPECT_EQ(header.bitDepth, c.bitDepth);
            EXPECT_EQ(header.colourType, c.colourType);
            const QImage read = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(read == drawn);
        }
    }
}

TEST(PicturePng, TheAlphaByteOfAnRgb32PixelIsNoColourOfItsOwn) {
    // Drawing surfaces may leave the unused byte at 0: the same colour as 0xFF.
    QImage image(9, 3, QImage::Format_RGB32);
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    for (int i = 0; i < 27; ++i) {
        bits[i] = (i % 2 ? 0x00000000u : 0xFF000000u) | (i % 3 == 0 ? 0x00FF8000u : 0x000000FFu);
    }
    const QByteArray png = encode(image);
    EXPECT_EQ(headerOf(png).bitDepth, 1);
    EXPECT_TRUE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32) == image);
}

TEST(PicturePng, AFailedWriteFails) {
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(tamrek::picture::writePicturePng(picture(5, 20, 20), readOnly));
}

} // namespace
