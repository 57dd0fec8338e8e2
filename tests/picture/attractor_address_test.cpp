#include "picture/attractor_address.h"

#include "explorer_test_sets.h"
#include "model/number_text.h"
#include "picture/attractor_tree.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tamrek::picture {
namespace {

using Word = std::vector<int>;

struct Case {
    const char* name;
    std::vector<model::Coefficients> maps;
};

std::vector<Case> cases() {
    return {{"Sierpinski triangle",
             {{0.5, 0, 0, 0.5, 0, 0}, {0.5, 0, 0, 0.5, 0.5, 0}, {0.5, 0, 0, 0.5, 0.25, 0.5}}},
            {"four squares",
             {{0.5, 0, 0, 0.5, 0, 0},
              {0.5, 0, 0, 0.5, 0.5, 0},
              {0.5, 0, 0, 0.5, 0, 0.5},
              {0.5, 0, 0, 0.5, 0.5, 0.5}}}};
}

model::TransformationSet setOf(const std::vector<model::Coefficients>& maps) {
    model::TransformationSet set;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        model::enableTransformation(set.transformations[i], maps[i], 0xFFFFFF);
    }
    model::buildSelectionTable(set);
    return set;
}

// w_word(p), the word in composition order: its last map is applied first.
model::Point image(const std::vector<model::Coefficients>& maps, const Word& word, model::Point p) {
    for (auto k = word.rbegin(); k != word.rend(); ++k) {
        const model::Coefficients& m = maps[static_cast<std::size_t>(*k - 1)];
        p = {m.a * p.x + m.b * p.y + m.e, m.c * p.x + m.d * p.y + m.f};
    }
    return p;
}

// As the zoom view looks: words as long as their pieces are larger than a pixel.
AddressSearch viewSearch(double tolerance) {
    AddressSearch search;
    search.maxDepth = 64;
    search.smallest = 1.0;
    search.tolerance = tolerance;
    return search;
}

Addresses at(const AttractorTree& tree, model::Point p, int depth) {
    return addressesOf(tree, {p.x, 0.0}, {p.y, 0.0}, depth);
}

// A point of the attractor on no piece's edge: the first map's fixed point (the origin) carried
// by 1 2 3 1 2 3 ..., whose address never settles into one map repeated.
TEST(AttractorAddress, ThePieceOfAnImageOfThePointIsItsWord) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<model::Coefficients>& maps = c.maps;
        const AttractorTree tree(setOf(maps));
        Word tail;
        for (int k = 0; k < 60; ++k) {
            tail.push_back(1 + k % 3);
        }
        const model::Point p = image(maps, tail, {0.0, 0.0});
        std::mt19937 random(7);
        for (const int depth : {4, 8, 12}) {
            for (int trial = 0; trial < 20; ++trial) {
                Word sigma;
                for (int k = 0; k < depth; ++k) {
                    sigma.push_back(1 + static_cast<int>(random() % maps.size()));
                }
                const model::Point q = image(maps, sigma, p);
                const Addresses exact = at(tree, q, depth);
                ASSERT_EQ(exact.words, std::vector<Word>{sigma}) << trial;
                EXPECT_FALSE(exact.more);
                // Deeper, the address goes on with the point's own: still one word.
                const Addresses deeper = at(tree, q, depth + 4);
                ASSERT_EQ(deeper.words.size(), 1u);
                EXPECT_EQ(Word(deeper.words[0].begin(), deeper.words[0].begin() + depth), sigma);
                EXPECT_EQ(Word(deeper.words[0].begin() + depth, deeper.words[0].end()),
                          Word(tail.begin(), tail.begin() + 4));
            }
        }
    }
}

TEST(AttractorAddress, EdgesShareTheirPiecesAndGapsHaveNone) {
    const std::vector<Case> all = cases();
    const AttractorTree triangle(setOf(all[0].maps));
    // Where the two lower halves touch: both pieces, each by its corner.
    EXPECT_EQ(at(triangle, {0.5, 0.0}, 3).words, (std::vector<Word>{{1, 2, 2}, {2, 1, 1}}));
    EXPECT_EQ(at(triangle, {0.5, 0.0}, 1).words, (std::vector<Word>{{1}, {2}}));
    // The middle hole, a point just beside the attractor, and one far from it.
    EXPECT_TRUE(at(triangle, {0.5, 0.3}, 8).words.empty());
    EXPECT_TRUE(at(triangle, {0.5, 0.26}, 12).words.empty());
    EXPECT_TRUE(at(triangle, {5.0, -3.0}, 1).words.empty());
    // The four squares' middle lies in all four.
    const AttractorTree squares(setOf(all[1].maps));
    const Addresses middle = at(squares, {0.5, 0.5}, 2);
    EXPECT_EQ(middle.words, (std::vector<Word>{{1, 4}, {2, 3}, {3, 2}, {4, 1}}));
    // Where many pieces meet, the search stops at its limit and says there are more.
    const Addresses many = addressesOf(squares, {0.5, 0.0}, {0.5, 0.0}, 2, 3);
    EXPECT_EQ(many.words.size(), 3u);
    EXPECT_TRUE(many.more);
}

// The zoom view's address ends where the pieces are a pixel: one level deeper each time the
// scale doubles. The point lies a third of the way into each of its pieces, well off their edges.
TEST(AttractorAddress, TheViewsAddressEndsAtThePixel) {
    const std::vector<Case> all = cases();
    const AttractorTree squares(setOf(all[1].maps));
    const Word sigma{4, 1, 2, 3, 3, 2, 1, 4, 1, 2, 3, 4};
    const model::Point q = image(all[1].maps, sigma, {1.0 / 3, 1.0 / 3});
    std::vector<std::size_t> lengths;
    for (const double scale : {100.0, 200.0, 400.0}) {
        ExplorerFrame frame;
        frame.setCentre({q.x, 0.0}, {q.y, 0.0});
        frame.scale = scale;
        frame.width = frame.height = 200;
        const AddressSearch search = viewSearch(0.1);
        const Addresses found = addressesInFrame(squares, frame, 0.0, 0.0, search);
        ASSERT_EQ(found.words.size(), 1u) << scale;
        const Word& word = found.words[0];
        lengths.push_back(word.size());
        ASSERT_LE(word.size(), sigma.size());
        EXPECT_EQ(word, Word(sigma.begin(), sigma.begin() + static_cast<long>(word.size())));
    }
    EXPECT_EQ(lengths[1], lengths[0] + 1);
    EXPECT_EQ(lengths[2], lengths[1] + 1);
}

// At the deepest zoom, by the corner (0, 0) about the image of the fixed point of w1 w2 w3 under
// w1^10, far from the attractor's centre in pixels: the address is ten 1s and 1 2 3 1 2 3 ... to
// about fifty symbols, and the same for the triangle moved by 2^20.
TEST(AttractorAddress, TheDeepestViewFarFromTheOriginGivesTheSameWord) {
    std::vector<Word> words;
    for (const double shift : {0.0, 1048576.0}) {
        SCOPED_TRACE(shift);
        const AttractorTree tree(setOf({{0.5, 0, 0, 0.5, 0.5 * shift, 0},
                                        {0.5, 0, 0, 0.5, 0.5 + 0.5 * shift, 0},
                                        {0.5, 0, 0, 0.5, 0.25 + 0.5 * shift, 0.5}}));
        ExplorerFrame frame;
        frame.setCentre(*model::parseDecimal(shift == 0.0 ? "0.000348772321428571428571428571429"
                                                          : "1048576.000348772321428571428571429"),
                        *model::parseDecimal("0.000139508928571428571428571428571"));
        frame.scale = 4e15;
        frame.width = frame.height = 400;
        const AddressSearch search = viewSearch(0.5);
        const Addresses found = addressesInFrame(tree, frame, 0.0, 0.0, search);
        ASSERT_EQ(found.words.size(), 1u);
        const Word& word = found.words[0];
        EXPECT_GE(word.size(), 48u);
        for (std::size_t k = 0; k < word.size(); ++k) {
            EXPECT_EQ(word[k], k < 10 ? 1 : 1 + static_cast<int>((k - 10) % 3)) << k;
        }
        words.push_back(word);
    }
    EXPECT_EQ(words[0], words[1]);
}

} // namespace
} // namespace tamrek::picture
