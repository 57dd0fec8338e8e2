#pragma once

#include "model/transformation_set.h"
#include "picture/explorer_frame.h"

#include <QImage>

#include <array>
#include <atomic>
#include <vector>

namespace tamrek::picture {

// The start shapes of the copy machine, in world coordinates.
enum class StartShape { UnitSquare, Triangle, LetterF };
std::vector<std::array<double, 2>> startShapeOutline(StartShape shape);

// Step n of the copy machine (the deterministic algorithm): the start shape's images under all
// words of n of the set's enabled maps (every one, however seldom the chaos game picks it), each
// in the colour of its word's first map, on the background. A pixel is lit exactly when the
// step's shape (closed, edges included) meets it under the frame's pixel rule; where pieces
// overlap, the first word in map order keeps the pixel. A piece whose later copies all lie
// within one pixel lights it at once, so that deep steps cost what the attractor's frame does.
QImage drawCopyStep(const model::TransformationSet& set, StartShape shape, int n,
                    const ExplorerFrame& frame, const std::atomic<bool>* cancel = nullptr);

} // namespace tamrek::picture
