#pragma once

#include "picture/attractor_tree.h"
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
// words of n maps, each filled in the colour of its word's first map, on the background. A
// piece under a pixel is one pixel; a piece whose bound misses the view is dropped, so step 12
// of eight maps costs no more than the attractor.
QImage drawCopyStep(const AttractorTree& tree, StartShape shape, int n, const ExplorerFrame& frame,
                    const std::atomic<bool>* cancel = nullptr);

} // namespace tamrek::picture
