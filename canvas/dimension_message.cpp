#include "canvas/dimension_message.h"

#include "resources/messages.h"

#include <cstdio>

namespace tamrek::canvas {

namespace {

template <class... Args> std::string format(const char* format, Args... args) {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

} // namespace

std::string dimensionMessage(const model::BoxCountingEstimate& estimate,
                             const model::MapDimension& maps) {
    std::string text = estimate.valid
                           ? format(messages::DimensionEstimateFormat, estimate.dimension,
                                    estimate.pointCount, estimate.largestBox, estimate.smallestBox)
                           : format(messages::DimensionNoEstimateFormat, estimate.pointCount);
    text += "\n\n";
    switch (maps.kind) {
    case model::MapDimensionKind::Similarity:
        text += format(messages::SimilarityDimensionFormat, maps.value);
        break;
    case model::MapDimensionKind::Affinity:
        text += format(messages::AffinityDimensionFormat, maps.value);
        break;
    case model::MapDimensionKind::NotContracting:
        text += messages::NoMapDimension;
        break;
    }
    // Three decimals: what is shown as 2.000 is not above 2.
    if (maps.kind != model::MapDimensionKind::NotContracting && maps.value >= 2.0005) {
        text += "\n";
        text += messages::DimensionOverlapNote;
    }
    return text;
}

} // namespace tamrek::canvas
