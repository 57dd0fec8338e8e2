#pragma once

#include "model/chaos_game.h"
#include "model/transformation_set.h"
#include "picture/explorer_render.h"

#include <QImage>

#include <atomic>
#include <memory>
#include <optional>

namespace tamrek::picture {

// What the explorer shows of a run: its attractor, or a step of the copy machine.
struct ExplorerContent {
    std::optional<int> step; // 0 .. MaxExplorerStep: the copy machine's; none: the attractor
    StartShape shape = StartShape::UnitSquare;
};

inline constexpr int MaxExplorerStep = 12;
// The deepest zoom: beyond it a pixel is too small for the doubles of the view to tell apart.
inline constexpr double MaxExplorerZoom = 1e13;
// The chaos game's points for a set without a bounded tree: a coarse frame's and a full one's.
inline constexpr int ExplorerCoarsePoints = 1000000;
inline constexpr int ExplorerFullPoints = 20000000;

// The view at `zoom` about (centreX, centreY) in width x height pixels, where zoom 1 is the
// bounds fitted at that size (fittedFrame).
ExplorerFrame zoomedFrame(const model::Bounds& bounds, int width, int height, double zoom,
                          double centreX, double centreY);
// The same about a centre given in full (far from the origin a double misses it at depth).
ExplorerFrame zoomedFrame(const model::Bounds& bounds, int width, int height, double zoom,
                          model::DoubleDouble centreX, model::DoubleDouble centreY);

// How a frame of the content is drawn: the copy machine's step, the attractor from its tree, or
// the chaos game for a set with a map that does not shrink, or one that shrinks too slowly for
// the tree at the frame (treeDrawsFrame).
enum class ExplorerMethod { CopyMachine, Tree, ChaosGameNotShrinking, ChaosGameSlowMaps };
ExplorerMethod explorerMethod(const AttractorTree& tree, const ExplorerContent& content,
                              const ExplorerFrame& frame);

// All that a frame of the explorer depends on, held by value (the set and its tree shared,
// never changed), so that a worker thread draws it while the window goes on.
struct ExplorerRequest {
    std::shared_ptr<const model::TransformationSet> set; // its selection table built
    std::shared_ptr<const AttractorTree> tree;           // of the set
    double startX = 0.0;                                 // the run's start point
    double startY = 0.0;
    ExplorerContent content;
    ExplorerFrame frame;
    int chaosPoints = ExplorerFullPoints; // for a set the tree does not draw
    TreeLimits limits;
    CopyLimits copyLimits; // for a step of the copy machine
};

// The frame's picture of the content, as the explorer window shows it: the copy machine's
// step, the attractor from its tree, or the chaos game's points from the start point for a set
// the tree does not draw (explorerMethod).
struct ExplorerPicture {
    QImage image;
    // The attractor's frame or the copy machine's step went over its work budget: its last
    // pieces were drawn whole.
    bool approximate = false;
};
// `progress`, when given, is told how far a step of the copy machine is.
ExplorerPicture drawExplorerPicture(const ExplorerRequest& request,
                                    const std::atomic<bool>* cancel = nullptr,
                                    surfaces::TaskProgress* progress = nullptr);
// Its image alone.
QImage drawExplorerView(const ExplorerRequest& request, const std::atomic<bool>* cancel = nullptr);

} // namespace tamrek::picture
