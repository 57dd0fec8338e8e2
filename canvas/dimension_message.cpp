#include "canvas/dimension_message.h"

#include "resources/messages.h"

#include <QByteArray>

#include <cstdio>

namespace tamrek::canvas {

namespace {

// A printf format of the messages, translated and filled in.
template <class... Args> std::string format(const char* source, Args... args) {
    const QByteArray translated = messages::tr(source).toUtf8();
    char text[512];
    std::snprintf(text, sizeof text, translated.constData(), args...);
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
        text += messages::trText(messages::NoMapDimension);
        break;
    }
    // Three decimals: what is shown as 2.000 is not above 2.
    if (maps.kind != model::MapDimensionKind::NotContracting && maps.value >= 2.0005) {
        text += "\n";
        text += messages::trText(messages::DimensionOverlapNote);
    }
    return text;
}

} // namespace tamrek::canvas
