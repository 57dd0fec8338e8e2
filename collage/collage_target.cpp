#include "collage/collage_target.h"

namespace tamrek::collage {

bool Placement::valid() const {
    return x0 < x1 && y0 < y1;
}

Placement defaultPlacement(int, int) {
    return {};
}

bool inShape(QRgb) {
    return false;
}

TargetRead readTarget(const QString&) {
    return {};
}

TargetRead targetFromImage(const QImage&, const QString&) {
    return {};
}

TargetRead targetFromAttractor(const model::TransformationSet&, int, int) {
    return {};
}

QString targetProblemMessage(TargetProblem, const QString&) {
    return {};
}

} // namespace tamrek::collage
