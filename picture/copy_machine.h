#pragma once

#include "model/transformation_set.h"
#include "picture/explorer_frame.h"
#include "surfaces/task_progress.h"

#include <QImage>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace tamrek::picture {

// The start shapes of the copy machine, in world coordinates.
enum class StartShape { UnitSquare, Triangle, LetterF };
std::vector<std::array<double, 2>> startShapeOutline(StartShape shape);

// What keeps a step within its cost, and who draws it.
struct CopyLimits {
    // What a step may spend, in pieces looked at and pixels checked or filled, all threads
    // together: past it a piece lights every pixel its bound meets, which still holds its later
    // copies (maps that hardly shrink, whose pieces outnumber any budget), and the step is only
    // approximate. 0: no end.
    std::int64_t workBudget = std::int64_t{1} << 25;
    // Threads that share the step's words: the picture is the same for any number, unless the
    // work budget runs out. 0: one a core, at most 16.
    int threads = 0;
};

struct CopyStepPicture {
    QImage image;
    // The work budget ran out: some pieces were drawn as their bounds, and the step is wider
    // than its shape there.
    bool approximate = false;
};

// Step n of the copy machine (the deterministic algorithm): the start shape's images under all
// words of n of the set's enabled maps (every one, however seldom the chaos game picks it), each
// in the colour of its word's first map, on the background. A pixel is lit exactly when the
// step's shape (closed, edges included) meets it under the frame's pixel rule; where pieces
// overlap, the lowest-numbered first map keeps the pixel. A piece whose later copies all lie
// within one pixel lights it at once, so that deep steps cost what the attractor's frame does.
// `cancel`, when given, is polled; `progress`, when given, is told how far the step is.
CopyStepPicture drawCopyStep(const model::TransformationSet& set, StartShape shape, int n,
                             const ExplorerFrame& frame, const CopyLimits& limits = {},
                             const std::atomic<bool>* cancel = nullptr,
                             surfaces::TaskProgress* progress = nullptr);

} // namespace tamrek::picture
