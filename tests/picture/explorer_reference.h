#pragma once

// References for the explorer's frames, made without the explorer's own code: chaos-game points
// of the model's pass carried into a view of any depth by compositions of the maps (a point of
// w_s(A) is w_s of a point of A), and the share of a frame's pixels that agree with them.
#include "model/chaos_game.h"
#include "model/transformation_set.h"
#include "picture/explorer_frame.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

namespace tamrek::picture::reference {

// A composition w_s = w_s1 o ... o w_sk of the set's maps whose piece w_s(A) meets the view,
// kept in the view's pixels about the view's centre (y upward): a point q of the attractor goes
// to (x, y) + m (q - disc centre). Worked out in extended precision, so that it holds far below
// a pixel at any zoom the explorer offers.
struct Word {
    double m00, m01, m10, m11; // pixels per world unit
    double x, y;               // the disc centre's image, in pixels from the view's centre
    double weight;             // the product of the chaos game's shares of its maps
    int first;                 // the set's index of s1, the map the chaos game applied last
};

struct ViewWords {
    double centreX, centreY; // the disc centre c, about which the words take the points
    std::vector<Word> words;
};

// The words whose pieces meet the frame, each at most an eighth of the frame across (or as deep
// as a word may go). Where heavy overlap gives more than maxWords of them, a fixed sample. None
// when a map does not shrink.
ViewWords wordsInView(const model::TransformationSet& set, const ExplorerFrame& frame,
                      std::size_t maxWords = 4096);

// What points carried into a frame lit.
struct CarriedPicture {
    int width = 0;
    int height = 0;
    int mapCount = 0;
    // Per pixel (row by row): bit k when a point of a word that starts with map k fell there.
    std::vector<std::uint32_t> firstMaps;
    // Per pixel and map (pixel * mapCount + k): how much of the invariant measure those words put
    // there, up to a common factor.
    std::vector<float> measure;
    std::int64_t points = 0; // carried into the frame

    std::vector<bool> lit() const;
    // The map with the largest measure in the pixel, the lower on a tie; -1 for a dark pixel.
    int dominantMap(int x, int y) const;
    // Whether the pixel and its lit neighbours were lit by words of one first map alone: the
    // pixel lies away from the seams between the maps' pieces.
    bool awayFromSeams(int x, int y) const;
};

// The run's points `points` in all, from the 1000th on (the model's pass, seed 1, from the
// origin), the i-th carried by words[i mod words.size()] into the frame.
CarriedPicture carryIntoView(const model::TransformationSet& set, const ExplorerFrame& frame,
                             const ViewWords& words, int points);

// The model's pass of the run with its colouring (as the canvas draws it: seed 1, from the
// origin, points 1..points), placed by the frame's pixel rule: what each pixel was given.
struct PassColours {
    struct Seen {
        QRgb colour = 0;
        int count = 0;
    };
    static constexpr int MostColours = 8; // kept per pixel; more are counted in none
    int width = 0;
    int height = 0;
    std::vector<std::array<Seen, MostColours>> seen; // per pixel, in the order first seen
    std::vector<QRgb> last;                          // the colour plotted last (the picture)

    bool lit(int x, int y) const { return at(x, y)[0].count > 0; }
    // The colour plotted there most often, the first seen on a tie.
    QRgb commonest(int x, int y) const;
    // Whether the pixel and its lit neighbours were given one colour alone.
    bool awayFromSeams(int x, int y) const;
    const std::array<Seen, MostColours>& at(int x, int y) const {
        return seen[static_cast<std::size_t>(y) * width + x];
    }
};

PassColours passColours(const model::TransformationSet& set, const ExplorerFrame& frame,
                        int points);

// Of the pixels that the frame and the pass both light, how many have the frame's colour as
// the pass's picture (its last colour) and as its commonest; and of those away from the seams,
// how many have the frame's colour as the pass's one.
struct ColourAgreement {
    int bothLit = 0;
    int sameAsLast = 0;
    int sameAsCommonest = 0;
    int away = 0;
    int awaySame = 0;
    double share(int n, int of) const { return of > 0 ? static_cast<double>(n) / of : 0.0; }
};

ColourAgreement colourAgreement(const QImage& frame, model::Color background,
                                const PassColours& pass);

// Which pixels of an image differ from the background, row by row.
std::vector<bool> litPixels(const QImage& image, model::Color background);

struct Agreement {
    double recall;    // of the pixels the reference lights, the share the frame lights exactly
    double precision; // of the frame's lit pixels, the share within one pixel of the dense one's
    int referenceLit = 0;
    int missed = 0; // lit by the reference, dark in the frame
    int frameLit = 0;
    int far = 0; // lit in the frame, more than a pixel from the dense reference's
};

Agreement agreement(const std::vector<bool>& frame, const std::vector<bool>& reference,
                    const std::vector<bool>& dense, int width, int height);

} // namespace tamrek::picture::reference
