#include "picture/explorer_pieces.h"

#include <vector>

namespace tamrek::picture::pieces {

// The invariant measure inside the view, from above: pieces refined heaviest first until what
// straddles the view's edge is a twentieth of what lies inside, or the budget is spent.
double measureInView(const AttractorTree& tree, const ExplorerFrame& frame) {
    const ViewBox view = viewBoxOf(frame);
    const AttractorTree::Axes axes = tree.axes();
    auto lighter = [](const Piece& a, const Piece& b) { return a.mass < b.mass; };
    std::vector<Piece> straddling{rootPiece(tree, frame)};
    double inside = 0.0;
    double uncertain = 1.0;
    for (int budget = 20000; budget > 0 && !straddling.empty() && uncertain > 0.05 * inside;
         --budget) {
        std::pop_heap(straddling.begin(), straddling.end(), lighter);
        const Piece p = straddling.back();
        straddling.pop_back();
        uncertain -= p.mass;
        // Summed again now and then, not only kept by differences: deep pieces are far lighter
        // than the rounding of the first ones.
        if ((budget & 255) == 0 || uncertain < 1e-3 * p.mass) {
            uncertain = 0.0;
            for (const Piece& q : straddling) {
                uncertain += q.mass;
            }
        }
        for (const AttractorTree::Map& m : tree.maps()) {
            const Piece c = childPiece(p, m);
            const BoundMap b = boundOf(c, axes);
            const double r = largestStretch(b.b00, b.b01, b.b10, b.b11);
            switch (meetView(c, r, view)) {
            case Meeting::Outside:
                break;
            case Meeting::Inside:
                inside += c.mass;
                break;
            case Meeting::Straddles:
                // Under a pixel, a straddling piece counts whole.
                if (r < 0.5) {
                    inside += c.mass;
                } else {
                    uncertain += c.mass;
                    straddling.push_back(c);
                    std::push_heap(straddling.begin(), straddling.end(), lighter);
                }
                break;
            }
        }
    }
    return inside + std::max(uncertain, 0.0);
}

} // namespace tamrek::picture::pieces
