/*
 * Builds reference pictures of an attractor from the model's own chaos-game passes and scores a
 * rendered frame against them. For deep views, wordsInView expands compositions of the maps until
 * each piece is small in the frame, and carryIntoView sends the run's points through those words
 * in turn. The words hold pixel coordinates, so both calls must be given the same set and frame.
 * passColours instead plots the run directly and records the colours each pixel received.
 * agreement and colourAgreement then reduce such pictures to counts and shares.
 */
#include "picture/explorer_reference.h"

#include "model/point_pass.h"
#include "surfaces/pixel_color.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>

namespace tamrek::picture::reference {

namespace {

// The words' arithmetic: a 64-bit significand keeps a deep view's pixels to about 1e-4 of a pixel
// where doubles would be off by hundredths (quadruple precision, in software, made the tests
// several times slower).
using Wide = long double;

// The first point carried: the run has long reached the attractor by then.
constexpr int FirstPoint = 1000;
// A word is not followed deeper than this (the slowest example map, 0.9, needs about 330 maps
// at the deepest zoom).
constexpr int MaxDepth = 4000;

// The largest singular value of the matrix: t and det * det are the sum and product of the squares
// of its two singular values, so the larger square is a root of a quadratic. For a plain scaling
// by 0.6, t = 0.72 and det = 0.36, the inner root is 0 and the result is 0.6. For such
// similarities the difference can round to just below zero, and the max keeps sqrt from returning
// NaN.
double largestStretch(double a, double b, double c, double d) {
    const double t = a * a + b * b + c * c + d * d;
    const double det = a * d - b * c;
    return std::sqrt(0.5 * (t + std::sqrt(std::max(t * t - 4.0 * det * det, 0.0))));
}

// How often the chaos game picks each map: its share of the 32768 random numbers.
std::vector<double> selectionShares(const model::TransformationSet& given) {
    // The table is built on a copy because the caller's set is const. Running every possible
    // random number through the table counts the shares exactly, and sums of 1/32768 carry no
    // rounding in a double.
    model::TransformationSet set = given;
    model::buildSelectionTable(set);
    std::vector<double> shares(set.transformations.size(), 0.0);
    for (int r = 0; r <= 32767; ++r) {
        const int k = set.tableEntries[static_cast<std::size_t>(
            model::selectionIndex(r, set.tableScale, set.tableCount))];
        shares[static_cast<std::size_t>(k)] += 1.0 / 32768.0;
    }
    return shares;
}

// A disc that every map takes into itself, so that it holds the attractor: about the mean of
// some of the run's points, of radius the largest |w(c) - c| / (1 - s) over the maps.
struct Disc {
    double x = 0.0;
    double y = 0.0;
    double radius = -1.0; // none: a map does not shrink
};

// For any point q of the disc, |w(q) - c| <= s |q - c| + |w(c) - c|, which stays within the radius
// R once R >= |w(c) - c| / (1 - s). Any centre would do, but the mean keeps the disc small. Four
// maps of ratio 0.6 at the unit square's corners, with c near (0.5, 0.5), move c by (0.2, 0.2) in
// size, about 0.283; divided by 0.4 this gives 0.707, the square's half diagonal.
Disc invariantDisc(const model::TransformationSet& set) {
    struct Mean {
        void plot(int, double x, double y, model::Color) {
            sx += x;
            sy += y;
            ++n;
        }
        double sx = 0.0, sy = 0.0;
        int n = 0;
    } mean;
    model::TransformationSet run = set;
    model::buildSelectionTable(run);
    model::runPrintPass(run, {0.0, 0.0, FirstPoint, FirstPoint + 1999}, mean);
    Disc disc{mean.sx / mean.n, mean.sy / mean.n, 0.0};
    for (const model::Transformation& t : set.transformations) {
        if (t.enabled == 0) {
            continue;
        }
        const double s = largestStretch(t.a, t.b, t.c, t.d);
        // Written as a negation so that a NaN stretch is turned away too. The default Disc
        // returned here has radius -1, which wordsInView tests for.
        if (!(s < 1.0)) {
            return {};
        }
        const double dx = t.a * disc.x + t.b * disc.y + t.e - disc.x;
        const double dy = t.c * disc.x + t.d * disc.y + t.f - disc.y;
        disc.radius = std::max(disc.radius, std::hypot(dx, dy) / (1.0 - s));
    }
    // Some room for the rounding of the run's points and of the bound itself.
    disc.radius = disc.radius * (1.0 + 1e-9) + 1e-12;
    return disc;
}

// A word on its way, in wide precision: its linear part in world units, its image of the disc
// centre.
struct OpenWord {
    Wide l00, l01, l10, l11;
    Wide px, py;
    double weight;
    int first;
};

// A uniform draw without regard to weight. The list keeps its order when it already fits.
void keepSample(std::vector<OpenWord>& words, std::size_t most, std::mt19937& random) {
    if (words.size() > most) {
        std::shuffle(words.begin(), words.end(), random);
        words.resize(most);
    }
}

} // namespace

// Grows words breadth first by appending maps on the inside, so a longer word's piece lies within
// the piece of the word it came from. That is why a word whose piece misses the view can be
// dropped with all its descendants.
ViewWords wordsInView(const model::TransformationSet& set, const ExplorerFrame& frame,
                      std::size_t maxWords) {
    const Disc disc = invariantDisc(set);
    ViewWords done{disc.x, disc.y, {}};
    if (disc.radius < 0.0) {
        return done;
    }
    const std::vector<double> shares = selectionShares(set);
    const Wide scale = frame.scale;
    // The two parts of the centre are subtracted one after the other: the first subtraction
    // cancels the leading digits, so the small second part still counts. Adding the parts together
    // first could round it away.
    const auto toPixelsX = [&](Wide x) {
        return static_cast<double>(((x - Wide(frame.centreX)) - Wide(frame.centreXBeside)) * scale);
    };
    const auto toPixelsY = [&](Wide y) {
        return static_cast<double>(((y - Wide(frame.centreY)) - Wide(frame.centreYBeside)) * scale);
    };
    // The limit in pixels for a finished word's radius bound r: 50 for a frame of 400 by 300.
    const double stop = std::max(frame.width, frame.height) / 8.0;
    // The fixed seed makes the samples, and so the test results, repeatable.
    std::mt19937 random(12345);
    // The search starts from the identity, whose first map is -1. It is itself never finished, so
    // each word in the result has at least one map and a valid first index.
    std::vector<OpenWord> open{{1.0, 0.0, 0.0, 1.0, Wide(disc.x), Wide(disc.y), 1.0, -1}};
    std::vector<OpenWord> finished;
    // Each map's t(c) - c.
    struct Step {
        std::size_t k;
        Wide dx, dy;
    };
    std::vector<Step> steps;
    for (std::size_t k = 0; k < set.transformations.size(); ++k) {
        const model::Transformation& t = set.transformations[k];
        if (t.enabled != 0) {
            // Worked out once in world units; a deep word then adds only a tiny correction to its
            // image of c.
            steps.push_back({k, Wide(t.a) * disc.x + Wide(t.b) * disc.y + Wide(t.e) - disc.x,
                             Wide(t.c) * disc.x + Wide(t.d) * disc.y + Wide(t.f) - disc.y});
        }
    }
    // Ends because each pass either drops a word, finishes it or lengthens it, and at MaxDepth
    // none is left open.
    for (int depth = 1; !open.empty(); ++depth) {
        std::vector<OpenWord> next;
        for (const OpenWord& w : open) {
            for (const auto& [k, dx, dy] : steps) {
                const model::Transformation& t = set.transformations[k];
                // w o t: its linear part, and w(t(c)) = w(c) + L (t(c) - c).
                const OpenWord c{
                    w.l00 * t.a + w.l01 * t.c,      w.l00 * t.b + w.l01 * t.d,
                    w.l10 * t.a + w.l11 * t.c,      w.l10 * t.b + w.l11 * t.d,
                    w.px + w.l00 * dx + w.l01 * dy, w.py + w.l10 * dx + w.l11 * dy,
                    w.weight * shares[k],           w.first < 0 ? static_cast<int>(k) : w.first};
                // Bounds in pixels how far the word's image of the disc reaches from the image of
                // its centre.
                const double r =
                    largestStretch(double(c.l00), double(c.l01), double(c.l10), double(c.l11)) *
                    disc.radius * frame.scale;
                // Two pixels of room for the pixel rule's half pixel.
                if (std::abs(toPixelsX(c.px)) > 0.5 * frame.width + r + 2.0 ||
                    std::abs(toPixelsY(c.py)) > 0.5 * frame.height + r + 2.0) {
                    // The test is made per axis, so a piece just outside a corner may be kept.
                    // That costs some points but loses none that belong in the view.
                    continue;
                }
                (r <= stop || depth >= MaxDepth ? finished : next).push_back(c);
            }
        }
        // Sampling at each level bounds the work: 4096 open words and four maps make at most 16384
        // candidates for the next level.
        keepSample(next, maxWords, random);
        open = std::move(next);
    }
    keepSample(finished, maxWords, random);
    const Wide s = frame.scale;
    for (const OpenWord& w : finished) {
        // Narrowing to double is harmless only here, after the view's centre has been subtracted
        // in wide precision.
        done.words.push_back({double(w.l00 * s), double(w.l01 * s), double(w.l10 * s),
                              double(w.l11 * s), toPixelsX(w.px), toPixelsY(w.py), w.weight,
                              w.first});
    }
    return done;
}

std::vector<bool> CarriedPicture::lit() const {
    std::vector<bool> on(firstMaps.size());
    for (std::size_t i = 0; i < firstMaps.size(); ++i) {
        on[i] = firstMaps[i] != 0;
    }
    return on;
}

int CarriedPicture::dominantMap(int x, int y) const {
    const std::size_t at = static_cast<std::size_t>(y) * width + x;
    if (firstMaps[at] == 0) {
        return -1;
    }
    int best = -1;
    // The bit is tested as well as the measure, so a map whose words have weight 0 can still be
    // chosen if it alone lit the pixel. With measures 0.2, 0.5 and 0.5 for three such maps, the
    // strict comparison returns 1.
    for (int k = 0; k < mapCount; ++k) {
        const float m = measure[at * mapCount + k];
        if (((firstMaps[at] >> k) & 1u) != 0 && (best < 0 || m > measure[at * mapCount + best])) {
            best = k;
        }
    }
    return best;
}

// Dark neighbours do not count against the pixel, and the window is clipped at the frame's border,
// so a corner pixel looks at four pixels including itself.
bool CarriedPicture::awayFromSeams(int x, int y) const {
    const std::uint32_t maps = firstMaps[static_cast<std::size_t>(y) * width + x];
    if (std::popcount(maps) != 1) {
        return false;
    }
    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
            const std::uint32_t around = firstMaps[static_cast<std::size_t>(ny) * width + nx];
            if (around != 0 && around != maps) {
                return false;
            }
        }
    }
    return true;
}

CarriedPicture carryIntoView(const model::TransformationSet& given, const ExplorerFrame& frame,
                             const ViewWords& words, int points) {
    CarriedPicture picture;
    picture.width = frame.width;
    picture.height = frame.height;
    // One bit per map in a 32-bit mask; points of words that start with a later map are not
    // recorded.
    picture.mapCount = std::min(static_cast<int>(given.transformations.size()), 32);
    const std::size_t pixels = static_cast<std::size_t>(frame.width) * frame.height;
    picture.firstMaps.assign(pixels, 0u);
    picture.measure.assign(pixels * picture.mapCount, 0.0f);
    // Must come before the pass, since plot indexes the word list without a check.
    if (words.words.empty() || points < 1) {
        return picture;
    }
    struct Carrier {
        void plot(int, double x, double y, model::Color) {
            const Word& w = words.words[next];
            // Advances even when the point falls outside the frame, so all words get equally many
            // points to within one. The weight added below then makes up for their different
            // shares.
            next = next + 1 == words.words.size() ? 0 : next + 1;
            // Taken relative to the disc centre, so that the large pixel factors of a deep word
            // multiply only the offset.
            const double u = x - words.centreX;
            const double v = y - words.centreY;
            int px = 0;
            int py = 0;
            if (w.first < picture.mapCount &&
                frame.pixelOf(w.x + (w.m00 * u + w.m01 * v), w.y + (w.m10 * u + w.m11 * v), px,
                              py)) {
                const std::size_t at = static_cast<std::size_t>(py) * frame.width + px;
                picture.firstMaps[at] |= 1u << w.first;
                picture.measure[at * picture.mapCount + w.first] += static_cast<float>(w.weight);
                ++picture.points;
            }
        }
        const ViewWords& words;
        const ExplorerFrame& frame;
        CarriedPicture& picture;
        std::size_t next = 0;
    } carrier{words, frame, picture};
    model::TransformationSet set = given;
    model::buildSelectionTable(set);
    model::runPrintPass(set, {0.0, 0.0, FirstPoint, FirstPoint + points - 1}, carrier);
    return picture;
}

QRgb PassColours::commonest(int x, int y) const {
    const std::array<Seen, MostColours>& s = at(x, y);
    int best = 0;
    for (int k = 1; k < MostColours; ++k) {
        // Unused slots have count 0 and cannot win; a pixel never plotted gives the default colour
        // 0.
        if (s[k].count > s[best].count) {
            best = k;
        }
    }
    return s[best].colour;
}

bool PassColours::awayFromSeams(int x, int y) const {
    const std::array<Seen, MostColours>& s = at(x, y);
    // Slots fill from the front, so an empty second slot means that one colour alone was recorded.
    if (s[0].count == 0 || s[1].count > 0) {
        return false;
    }
    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
            const std::array<Seen, MostColours>& around = at(nx, ny);
            if (around[0].count > 0 && (around[1].count > 0 || around[0].colour != s[0].colour)) {
                return false;
            }
        }
    }
    return true;
}

PassColours passColours(const model::TransformationSet& given, const ExplorerFrame& frame,
                        int points) {
    PassColours pass;
    pass.width = frame.width;
    pass.height = frame.height;
    const std::size_t pixels = static_cast<std::size_t>(frame.width) * frame.height;
    pass.seen.assign(pixels, {});
    pass.last.assign(pixels, 0u);
    struct Recorder {
        void plot(int, double x, double y, model::Color colour) {
            int px = 0;
            int py = 0;
            if (!frame.pixelOf(frame.fromCentreX(x), frame.fromCentreY(y), px, py)) {
                return;
            }
            const std::size_t at = static_cast<std::size_t>(py) * frame.width + px;
            const QRgb pixel = surfaces::toPixel(colour);
            // Set before the slots are searched, so that a ninth colour, which finds no slot,
            // still becomes the last one.
            pass.last[at] = pixel;
            for (PassColours::Seen& s : pass.seen[at]) {
                // Slots have no gaps, so the first empty one proves the colour is new. Colours A,
                // B, A leave A counted twice, B once.
                if (s.count == 0 || s.colour == pixel) {
                    s.colour = pixel;
                    ++s.count;
                    return;
                }
            }
        }
        const ExplorerFrame& frame;
        PassColours& pass;
    } recorder{frame, pass};
    model::TransformationSet set = given;
    model::buildSelectionTable(set);
    model::runDrawingPass(set, {0.0, 0.0, 1, points}, recorder);
    return pass;
}

ColourAgreement colourAgreement(const QImage& frame, model::Color background,
                                const PassColours& pass) {
    const QRgb back = surfaces::toPixel(background);
    ColourAgreement a;
    for (int y = 0; y < pass.height; ++y) {
        for (int x = 0; x < pass.width; ++x) {
            const QRgb shown = frame.pixel(x, y);
            // Only pixels lit on both sides are compared; a frame pixel drawn in the background's
            // own colour counts as dark.
            if (shown == back || !pass.lit(x, y)) {
                continue;
            }
            ++a.bothLit;
            a.sameAsLast += shown == pass.last[static_cast<std::size_t>(y) * pass.width + x];
            a.sameAsCommonest += shown == pass.commonest(x, y);
            if (pass.awayFromSeams(x, y)) {
                ++a.away;
                a.awaySame += shown == pass.at(x, y)[0].colour;
            }
        }
    }
    return a;
}

std::vector<bool> litPixels(const QImage& image, model::Color background) {
    const QRgb back = surfaces::toPixel(background);
    std::vector<bool> lit(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            lit[static_cast<std::size_t>(y) * image.width() + x] = image.pixel(x, y) != back;
        }
    }
    return lit;
}

// The three masks must all have width * height entries, row by row. Recall compares exact pixels
// with reference, while precision allows one pixel of distance from dense. With 200 reference
// pixels lit and 1 missed, recall is 0.995.
Agreement agreement(const std::vector<bool>& frame, const std::vector<bool>& reference,
                    const std::vector<bool>& dense, int width, int height) {
    Agreement a{};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            a.referenceLit += reference[at];
            a.missed += reference[at] && !frame[at];
            if (!frame[at]) {
                continue;
            }
            ++a.frameLit;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    // The bounds are checked before dense is read, so a neighbour beyond the
                    // border is skipped and does not wrap into the next row.
                    near = nx >= 0 && ny >= 0 && nx < width && ny < height &&
                           dense[static_cast<std::size_t>(ny) * width + nx];
                }
            }
            a.far += !near;
        }
    }
    // With nothing lit the share is 0 and not 1, so an empty picture cannot pass a test for high
    // agreement.
    a.recall = a.referenceLit > 0 ? 1.0 - static_cast<double>(a.missed) / a.referenceLit : 0.0;
    a.precision = a.frameLit > 0 ? 1.0 - static_cast<double>(a.far) / a.frameLit : 0.0;
    return a;
}

} // namespace tamrek::picture::reference
