#include "picture/explorer_view.h"

namespace tamrek::picture {

ExplorerFrame zoomedFrame(const model::Bounds& bounds, int width, int height, double zoom,
                          double centreX, double centreY) {
    ExplorerFrame frame = fittedFrame(bounds, width, height);
    frame.centreX = centreX;
    frame.centreY = centreY;
    frame.scale *= zoom;
    return frame;
}

ExplorerMethod explorerMethod(const AttractorTree& tree, const ExplorerContent& content,
                              const ExplorerFrame& frame) {
    if (content.step) {
        return ExplorerMethod::CopyMachine;
    }
    if (treeDrawsFrame(tree, frame)) {
        return ExplorerMethod::Tree;
    }
    return tree.bounded() ? ExplorerMethod::ChaosGameSlowMaps
                          : ExplorerMethod::ChaosGameNotShrinking;
}

QImage drawExplorerView(const AttractorTree& tree, const model::TransformationSet& set,
                        double startX, double startY, const ExplorerContent& content,
                        const ExplorerFrame& frame, const std::atomic<bool>* cancel,
                        int chaosPoints) {
    switch (explorerMethod(tree, content, frame)) {
    case ExplorerMethod::CopyMachine:
        return drawCopyStep(tree, content.shape, *content.step, frame, cancel);
    case ExplorerMethod::ChaosGameNotShrinking:
    case ExplorerMethod::ChaosGameSlowMaps:
        return drawByChaosGame(set, startX, startY, chaosPoints, frame, cancel);
    case ExplorerMethod::Tree:
        break;
    }
    QImage image = frameImage(frame, set.backgroundColor);
    drawAttractor(tree, frame, image, {}, cancel);
    return image;
}

} // namespace tamrek::picture
