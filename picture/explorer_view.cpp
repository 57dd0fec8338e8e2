/*
 * Turns a request into a picture: a frame is the bounds fitted to the pixel size, then recentred
 * and magnified. The drawing method is chosen from content, tree and frame, and the picture comes
 * from the copy machine, the chaos game or the tree.
 */
#include "picture/explorer_view.h"

namespace tamrek::picture {

ExplorerFrame zoomedFrame(const model::Bounds& bounds, int width, int height, double zoom,
                          double centreX, double centreY) {
    return zoomedFrame(bounds, width, height, zoom, model::DoubleDouble{centreX, 0.0},
                       model::DoubleDouble{centreY, 0.0});
}

ExplorerFrame zoomedFrame(const model::Bounds& bounds, int width, int height, double zoom,
                          model::DoubleDouble centreX, model::DoubleDouble centreY) {
    ExplorerFrame frame = fittedFrame(bounds, width, height);
    frame.setCentre(centreX, centreY);
    // Relative to the fitted scale: a fitted 50 at zoom 4 becomes 200.
    frame.scale *= zoom;
    return frame;
}

ExplorerMethod explorerMethod(const AttractorTree& tree, const ExplorerContent& content,
                              const ExplorerFrame& frame) {
    // Tests presence, not value, so step 0 still selects the copy machine.
    if (content.step) {
        return ExplorerMethod::CopyMachine;
    }
    if (treeDrawsFrame(tree, frame)) {
        return ExplorerMethod::Tree;
    }
    // Both results are drawn alike below; they differ only in the reason they give the caller.
    return tree.bounded() ? ExplorerMethod::ChaosGameSlowMaps
                          : ExplorerMethod::ChaosGameNotShrinking;
}

ExplorerPicture drawExplorerPicture(const ExplorerRequest& request, const std::atomic<bool>* cancel,
                                    surfaces::TaskProgress* progress) {
    // Dereferenced for every method, so even a copy machine request needs a non-null tree.
    const AttractorTree& tree = *request.tree;
    const ExplorerFrame& frame = request.frame;
    switch (explorerMethod(tree, request.content, frame)) {
    case ExplorerMethod::CopyMachine: {
        CopyStepPicture step =
            drawCopyStep(*request.set, request.content.shape, *request.content.step, frame,
                         request.copyLimits, cancel, progress);
        return {std::move(step.image), step.approximate};
    }
    case ExplorerMethod::ChaosGameNotShrinking:
    case ExplorerMethod::ChaosGameSlowMaps:
        // No second value is given, so approximate stays false whatever the point count.
        return {drawByChaosGame(*request.set, request.startX, request.startY, request.chaosPoints,
                                frame, cancel)};
    case ExplorerMethod::Tree:
        break;
    }
    // The tree's pieces are drawn onto this background, so it must exist first.
    ExplorerPicture picture{frameImage(frame, request.set->backgroundColor)};
    picture.approximate = drawAttractor(tree, frame, picture.image, request.limits, cancel).coarse;
    return picture;
}

QImage drawExplorerView(const ExplorerRequest& request, const std::atomic<bool>* cancel) {
    return drawExplorerPicture(request, cancel).image;
}

} // namespace tamrek::picture
