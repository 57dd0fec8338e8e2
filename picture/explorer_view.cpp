/*
 * Builds the explorer's frame for a zoom and centre, and picks the renderer for its content: copy
 * machine step, tree or chaos game.
 */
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

QImage drawExplorerView(const AttractorTree& tree, const model::TransformationSet& set,
                        double startX, double startY, const ExplorerContent& content,
                        const ExplorerFrame& frame, const std::atomic<bool>* cancel,
                        int chaosPoints) {
    // A step is tested first, so it goes to drawCopyStep even when the tree is not bounded.
    if (content.step) {
        return drawCopyStep(tree, content.shape, *content.step, frame, cancel);
    }
    if (!tree.bounded()) {
        return drawByChaosGame(set, startX, startY, chaosPoints, frame, cancel);
    }
    QImage image = frameImage(frame, set.backgroundColor);
    // The returned stats are dropped: after a cancel the caller gets a partial image and must
    // check its own flag.
    drawAttractor(tree, frame, image, {}, cancel);
    return image;
}

} // namespace tamrek::picture
