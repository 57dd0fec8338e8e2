#pragma once

// Where a point lies in an attractor's tree: the words w_s1 o ... o w_sk whose pieces hold it.
#include "model/double_double.h"
#include "picture/attractor_tree.h"
#include "picture/explorer_frame.h"

#include <vector>

namespace tamrek::picture {

// The longest address tamrek-render looks for.
inline constexpr int MaxAddressDepth = 64;

struct AddressSearch {
    int maxDepth = 8;
    // A word grows only into pieces whose bound is larger than this (its longer half axis, in
    // the search's units): the zoom view's one pixel; 0 lets every word reach maxDepth.
    double smallest = 0.0;
    // How near a piece the point must lie to lie in it: the point's own size, in the same units.
    double tolerance = 1.0;
    // Past this many words the search stops and says there are more.
    int maxWords = 16;
};

struct Addresses {
    // Map numbers 1, 2, ... as in the set, in composition order: {1, 3, 2} is w1 o w3 o w2 (A).
    std::vector<std::vector<int>> words;
    bool more = false; // more words than maxWords hold the point
};

// The words of the pieces that hold the point (x, y), given in the frame's pixels from its
// centre with y upward (as the pieces are kept), found by a walk from the root that keeps
// only the pieces whose bound holds the point and that the point may lie in (some smaller
// piece within them, of the tolerance's size, holds it too). Empty when the point is off the
// attractor or the tree is not bounded.
Addresses addressesInFrame(const AttractorTree& tree, const ExplorerFrame& frame, double x,
                           double y, const AddressSearch& search);

// The words of length `depth` of the pieces that hold the world point (x, y), to within a
// billionth of the attractor's size.
Addresses addressesOf(const AttractorTree& tree, model::DoubleDouble x, model::DoubleDouble y,
                      int depth, int maxWords = 16);

} // namespace tamrek::picture
