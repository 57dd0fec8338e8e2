#include "collage/collage_analysis.h"

namespace tamrek::collage {

double contraction(const model::EditedFields&) {
    return 0.0;
}

double contraction(const model::TransformationSet&) {
    return 0.0;
}

struct Collage::Work {};

Collage::Collage(const Target&, const Placement& placement) : placement_(placement) {}

void Collage::collage(const model::TransformationSet&, Work&, bool) const {}

Figures Collage::figures(const model::TransformationSet&) const {
    return {};
}

double Collage::cost(const model::TransformationSet&) const {
    return Figures::Infinity;
}

Layers Collage::layers(const model::TransformationSet&) const {
    return {};
}

AttractorFigures Collage::compare(const std::vector<model::Point>&) const {
    return {};
}

AttractorFigures Collage::compareRun(const model::TransformationSet&, int) const {
    return {};
}

QImage overlayImage(const Collage&, const model::TransformationSet&, int) {
    return {};
}

} // namespace tamrek::collage
