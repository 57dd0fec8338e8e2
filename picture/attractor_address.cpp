#include "picture/attractor_address.h"

#include "picture/explorer_pieces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tamrek::picture {

namespace {

using pieces::PrecisePiece;

// A search's own bounded cost: a point beside a heavy overlap could otherwise visit many
// pieces that all just miss it. Past the budget the words end where they are, and a piece
// counts as holding the point.
constexpr std::int64_t NodeBudget = 400000;

struct Walk {
    const AttractorTree& tree;
    const AttractorTree::Axes axes;
    const model::DoubleDouble x, y;
    const AddressSearch& search;
    Addresses found;
    std::vector<int> word;
    std::int64_t nodes = 0;

    // The bound's half axes (its map's singular values) and whether the point lies within it
    // grown by the tolerance (its axes lengthened by it, which holds every point that near).
    struct Meeting {
        bool holds;
        double major;
    };
    Meeting meet(const PrecisePiece& p) const {
        const pieces::BoundMap b = pieces::boundOf(pieces::roundedPiece(p, 0.0), axes);
        const double s00 = b.b00 * b.b00 + b.b01 * b.b01;
        const double s01 = b.b00 * b.b10 + b.b01 * b.b11;
        const double s11 = b.b10 * b.b10 + b.b11 * b.b11;
        const double mean = 0.5 * (s00 + s11);
        const double spread = std::hypot(0.5 * (s00 - s11), s01);
        const double major = std::sqrt(mean + spread);
        const double minor = std::sqrt(std::max(mean - spread, 0.0));
        const double t = search.tolerance;
        const double rx = (x - p.x).value();
        const double ry = (y - p.y).value();
        if (!(std::abs(rx) <= std::sqrt(s00) + t && std::abs(ry) <= std::sqrt(s11) + t)) {
            return {false, major}; // also when not finite
        }
        const double angle = 0.5 * std::atan2(2.0 * s01, s00 - s11);
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const double along = (c * rx + s * ry) / (major + t);
        const double across = (c * ry - s * rx) / (minor + t);
        return {along * along + across * across <= 1.0 + 1e-9, major};
    }

    // Some piece within p, no larger than the tolerance, holds the point.
    bool mayHold(const PrecisePiece& p, double major, int depth) {
        if (major <= search.tolerance || depth >= MaxTreeDepth || ++nodes > NodeBudget) {
            return true;
        }
        for (const AttractorTree::Map& m : tree.maps()) {
            const PrecisePiece child = pieces::preciseChild(p, m);
            const Meeting meeting = meet(child);
            if (meeting.holds && mayHold(child, meeting.major, depth + 1)) {
                return true;
            }
        }
        return false;
    }

    // Adds the words below p that hold the point; false when none does.
    bool walk(const PrecisePiece& p, double major) {
        if (found.more) {
            return true;
        }
        bool any = false;
        if (static_cast<int>(word.size()) < search.maxDepth && ++nodes <= NodeBudget) {
            for (const AttractorTree::Map& m : tree.maps()) {
                const PrecisePiece child = pieces::preciseChild(p, m);
                const Meeting meeting = meet(child);
                if (meeting.holds && meeting.major > search.smallest) {
                    word.push_back(m.index + 1);
                    any = walk(child, meeting.major) || any;
                    word.pop_back();
                }
            }
        }
        if (any || found.more) {
            return true;
        }
        // No larger piece below holds it: this word is the address, if its piece does.
        if (!mayHold(p, major, static_cast<int>(word.size()))) {
            return false;
        }
        if (static_cast<int>(found.words.size()) >= search.maxWords) {
            found.more = true;
        } else {
            found.words.push_back(word);
        }
        return true;
    }
};

} // namespace

Addresses addressesInFrame(const AttractorTree& tree, const ExplorerFrame& frame, double x,
                           double y, const AddressSearch& search) {
    if (!tree.bounded() || !(search.tolerance > 0.0)) {
        return {};
    }
    Walk walk{tree, tree.axes(), {x, 0.0}, {y, 0.0}, search, {}, {}, 0};
    const PrecisePiece root = pieces::preciseRoot(tree, frame);
    const Walk::Meeting meeting = walk.meet(root);
    if (meeting.holds) {
        walk.walk(root, meeting.major);
    }
    return walk.found;
}

Addresses addressesOf(const AttractorTree& tree, model::DoubleDouble x, model::DoubleDouble y,
                      int depth, int maxWords) {
    // A frame about the point itself, a pixel the billionth of the attractor's size: the
    // pieces' places are then differences from the point, as fine as the point is given.
    ExplorerFrame frame;
    frame.setCentre(x, y);
    frame.scale = 1e9 / tree.discRadius();
    AddressSearch search;
    search.maxDepth = depth;
    search.smallest = 0.0;
    search.tolerance = 1.0;
    search.maxWords = maxWords;
    return addressesInFrame(tree, frame, 0.0, 0.0, search);
}

} // namespace tamrek::picture
