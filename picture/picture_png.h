#pragma once

#include <QImage>

class QIODevice;

namespace tamrek::picture {

// Writes the image to device as a PNG file. An opaque picture of at most 256 colours (every
// picture the program draws: a background and a few dozen point colours) is written as a
// palette PNG at the smallest bit depth that holds its colours, 1, 2, 4 or 8 bits a pixel: the
// same pixels when read back, in a fraction of the time and bytes of Qt's 32-bit PNG. Any other
// image goes through Qt's PNG writer. False when the device refused a write (its errorString()
// says why) or the encoder ran out of memory; the device then holds a part of the file.
bool writePicturePng(const QImage& image, QIODevice& device);

} // namespace tamrek::picture
