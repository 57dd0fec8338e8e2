#include "picture/picture_png.h"

#include <QIODevice>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

namespace tamrek::picture {

namespace {

constexpr int MaxPaletteColors = 256;

// Chosen by measurement (tamrek_bench, LargePicture/*/PngEncoding and Save8192): zlib's level 6
// with its default strategy writes the 8192 x 8192 pictures 40 % smaller than Qt's 32-bit PNG
// and at most a few tenths of a second slower than level 1, whose files are larger than Qt's for
// some sets; the run-length strategy is no faster and its files are larger still; level 9 takes
// three times as long for 3 % less. Row filters change no byte of these pictures (libpng picks
// no filter for every row), and cost time: none.
constexpr int CompressionLevel = 6;
// Larger image data chunks than libpng's 8 KiB: fewer chunk headers and device writes.
constexpr std::size_t DataChunkBytes = 256 * 1024;

// Colour to palette index for at most 256 colours: open addressing in four times as many slots,
// beside the colour found last (a picture is mostly runs of its background).
class ColorIndex {
  public:
    ColorIndex() { std::fill(std::begin(keys_), std::end(keys_), Empty); }

    // The colour's index, added when it is new; -1 when it is new and the palette is full.
    int indexOf(QRgb colour) {
        if (colour == lastColour_) {
            return lastIndex_;
        }
        unsigned slot = (colour * 2654435761u) >> (32 - SlotBits);
        while (keys_[slot] != colour) {
            if (keys_[slot] == Empty) {
                if (count_ == MaxPaletteColors) {
                    return -1;
                }
                keys_[slot] = colour;
                indices_[slot] = static_cast<std::uint8_t>(count_);
                palette_[count_++] = colour;
                break;
            }
            slot = (slot + 1) & (Slots - 1);
        }
        lastColour_ = colour;
        lastIndex_ = indices_[slot];
        return lastIndex_;
    }

    int count() const { return count_; }
    QRgb colour(int index) const { return palette_[index]; }

  private:
    static constexpr int SlotBits = 10;
    static constexpr unsigned Slots = 1u << SlotBits;
    // No opaque colour: the keys are the pixels' red, green and blue with the alpha cleared.
    static constexpr QRgb Empty = 0xFFFFFFFFu;

    QRgb keys_[Slots];
    std::uint8_t indices_[Slots] = {};
    QRgb palette_[MaxPaletteColors] = {};
    int count_ = 0;
    QRgb lastColour_ = Empty;
    int lastIndex_ = 0;
};

// A pixel of an RGB32 image: its alpha byte is meaningless there.
inline QRgb opaqueKey(QRgb pixel) {
    return pixel & 0x00FFFFFFu;
}

// The image's colours, in the order they first appear, or nothing when there are more than 256.
std::optional<ColorIndex> countColours(const QImage& image) {
    std::optional<ColorIndex> colours(std::in_place);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (colours->indexOf(opaqueKey(row[x])) < 0) {
                return std::nullopt;
            }
        }
    }
    return colours;
}

int bitDepthFor(int colourCount) {
    return colourCount <= 2 ? 1 : colourCount <= 4 ? 2 : colourCount <= 16 ? 4 : 8;
}

// The row's palette indices packed at the bit depth, the leftmost pixel in the high bits.
void packRow(const QRgb* row, int width, int depth, ColorIndex& colours, std::uint8_t* out) {
    if (depth == 8) {
        for (int x = 0; x < width; ++x) {
            out[x] = static_cast<std::uint8_t>(colours.indexOf(opaqueKey(row[x])));
        }
        return;
    }
    const int perByte = 8 / depth;
    int x = 0;
    for (; x + perByte <= width; x += perByte) {
        unsigned byte = 0;
        for (int i = 0; i < perByte; ++i) {
            byte = (byte << depth) | static_cast<unsigned>(colours.indexOf(opaqueKey(row[x + i])));
        }
        *out++ = static_cast<std::uint8_t>(byte);
    }
    if (x < width) {
        unsigned byte = 0;
        int shift = 8;
        for (; x < width; ++x) {
            shift -= depth;
            byte |= static_cast<unsigned>(colours.indexOf(opaqueKey(row[x]))) << shift;
        }
        *out = static_cast<std::uint8_t>(byte);
    }
}

struct Output {
    QIODevice* device;
    bool failed = false;
};

// A refused write is remembered, not raised: the rows stop at the next one.
void writeBytes(png_structp png, png_bytep data, std::size_t size) {
    auto* out = static_cast<Output*>(png_get_io_ptr(png));
    const auto bytes = static_cast<qint64>(size);
    if (!out->failed && out->device->write(reinterpret_cast<const char*>(data), bytes) != bytes) {
        out->failed = true;
    }
}

void flushNothing(png_structp) {}

// libpng's errors (out of memory) end the encoding silently; its warnings are not shown.
[[noreturn]] void raiseError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void ignoreWarning(png_structp, png_const_charp) {}

// Only plain data lives in this frame, which libpng's errors jump out of.
bool encodePalettePng(png_structp png, png_infop info, const QImage& image, ColorIndex& colours,
                      std::uint8_t* row, Output& out) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    const int depth = bitDepthFor(colours.count());
    png_set_write_fn(png, &out, writeBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), depth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[MaxPaletteColors];
    for (int i = 0; i < colours.count(); ++i) {
        palette[i] = {static_cast<png_byte>(qRed(colours.colour(i))),
                      static_cast<png_byte>(qGreen(colours.colour(i))),
                      static_cast<png_byte>(qBlue(colours.colour(i)))};
    }
    png_set_PLTE(png, info, palette, colours.count());
    png_set_compression_level(png, CompressionLevel);
    png_set_compression_buffer_size(png, DataChunkBytes);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < image.height() && !out.failed; ++y) {
        packRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width(), depth,
                colours, row);
        png_write_row(png, row);
    }
    if (!out.failed) {
        png_write_end(png, nullptr);
    }
    return !out.failed;
}

bool writePalettePng(const QImage& image, ColorIndex& colours, QIODevice& device) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, raiseError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width()));
    Output out{&device};
    const bool written = info && encodePalettePng(png, info, image, colours, row.data(), out);
    png_destroy_write_struct(&png, &info);
    return written;
}

} // namespace

bool writePicturePng(const QImage& image, QIODevice& device) {
    if (image.format() == QImage::Format_RGB32 && !image.isNull()) {
        if (std::optional<ColorIndex> colours = countColours(image)) {
            return writePalettePng(image, *colours, device);
        }
    }
    return image.save(&device, "PNG");
}

} // namespace tamrek::picture
