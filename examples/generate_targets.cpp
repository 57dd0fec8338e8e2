// Draws the collage lab's example targets as PNG pictures, black shapes on white:
//   tamrek_generate_targets DIR
// Paths only, no fonts, so that every machine draws the same pixels.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cstdio>
#include <string>

namespace {

constexpr int Side = 512;

// A point of the unit square, y upwards as in the maps' plane, in the picture's pixels.
QPointF at(double x, double y) {
    return {x * Side, (1.0 - y) * Side};
}

// A leaf: a pointed blade, widest below its middle, on a straight stem.
void drawLeaf(QPainter& painter) {
    QPainterPath blade(at(0.5, 0.2));
    blade.cubicTo(at(0.84, 0.3), at(0.76, 0.8), at(0.5, 0.96));
    blade.cubicTo(at(0.24, 0.8), at(0.16, 0.3), at(0.5, 0.2));
    painter.fillPath(blade, Qt::black);
    painter.fillRect(QRectF(at(0.49, 0.24), at(0.51, 0.04)), Qt::black);
}

// The capital A: two legs and a bar, strokes an eighth of the frame wide.
void drawLetter(QPainter& painter) {
    QPen pen(Qt::black, 0.12 * Side, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    QPainterPath legs(at(0.18, 0.08));
    legs.lineTo(at(0.5, 0.88));
    legs.lineTo(at(0.82, 0.08));
    painter.drawPath(legs);
    painter.drawLine(at(0.32, 0.36), at(0.68, 0.36));
}

bool write(const std::string& path, void (*draw)(QPainter&)) {
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_Grayscale8).save(QString::fromStdString(path));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tamrek_generate_targets DIR\n");
        return 64;
    }
    const std::string dir = argv[1];
    for (const auto& [name, draw] :
         {std::pair{"leaf_target.png", &drawLeaf}, std::pair{"letter_a_target.png", &drawLetter}}) {
        const std::string path = dir + "/" + name;
        if (!write(path, draw)) {
            std::fprintf(stderr, "tamrek_generate_targets: cannot write %s\n", path.c_str());
            return 73;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
