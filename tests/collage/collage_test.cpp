// The collage's core: the distance transform against brute force, the figures and the theorem's
// bound on known sets, Refine, the three-point map and every bad target.

#include "collage/collage_analysis.h"
#include "collage/collage_refine.h"
#include "collage/collage_target.h"
#include "collage/distance_transform.h"
#include "model/transformation_set.h"
#include "resources/messages.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace tamrek::collage;
using tamrek::model::Coefficients;
using tamrek::model::Point;
using tamrek::model::TransformationSet;

TransformationSet setOf(const std::vector<Coefficients>& maps) {
    TransformationSet set;
    for (std::size_t k = 0; k < maps.size(); ++k) {
        enableTransformation(set.transformations[k], maps[k], 0x00FF8040u >> k);
    }
    return set;
}

const std::vector<Coefficients> Fern = {{0, 0, 0, 0.16, 0, 0},
                                        {0.85, 0.04, -0.04, 0.85, 0, 1.6},
                                        {0.2, -0.26, 0.23, 0.22, 0, 1.6},
                                        {-0.15, 0.28, 0.26, 0.24, 0, 0.44}};
const std::vector<Coefficients> Sierpinski = {
    {0.5, 0, 0, 0.5, 0, 0}, {0.5, 0, 0, 0.5, 0.5, 0}, {0.5, 0, 0, 0.5, 0.25, 0.5}};

// Each coefficient moved by `by`, up or down as a seeded coin falls; the translations by `by`
// of the frame's size.
std::vector<Coefficients> moved(std::vector<Coefficients> maps, double by, double frame,
                                unsigned seed) {
    std::mt19937 random(seed);
    const auto sign = [&] { return random() % 2 == 0 ? by : -by; };
    for (Coefficients& k : maps) {
        k.a += sign();
        k.b += sign();
        k.c += sign();
        k.d += sign();
        k.e += sign() * frame;
        k.f += sign() * frame;
    }
    return maps;
}

Target attractorOf(const std::vector<Coefficients>& maps) {
    TargetRead read = targetFromAttractor(setOf(maps));
    EXPECT_TRUE(read.target) << read.message.toStdString();
    return *read.target;
}

TEST(DistanceTransform, EqualsBruteForceOnRandomGrids) {
    std::mt19937 random(7);
    struct Case {
        int width, height;
        double density;
    };
    for (const Case c :
         {Case{1, 1, 1.0}, Case{1, 9, 0.2}, Case{13, 1, 0.2}, Case{17, 11, 0.02}, Case{23, 29, 0.1},
          Case{31, 31, 0.5}, Case{40, 7, 0.01}, Case{16, 16, 0.0}}) {
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.density);
            std::bernoulli_distribution feature(c.density);
            std::vector<std::uint8_t> mask(std::size_t(c.width) * c.height);
            for (auto& m : mask) {
                m = feature(random) ? 1 : 0;
            }
            const std::vector<float> fast = squaredDistanceTransform(mask, c.width, c.height);
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    float best = std::numeric_limits<float>::infinity();
                    for (int v = 0; v < c.height; ++v) {
                        for (int u = 0; u < c.width; ++u) {
                            if (mask[std::size_t(v) * c.width + u] != 0) {
                                best = std::min(best, float((x - u) * (x - u) + (y - v) * (y - v)));
                            }
                        }
                    }
                    ASSERT_EQ(fast[std::size_t(y) * c.width + x], best) << x << "," << y;
                }
            }
        }
    }
}

TEST(CollageFigures, TheFernsOwnMapsOnItsAttractorAreWithinOneAndAHalfCells) {
    const Collage collage(attractorOf(Fern));
    const Figures f = collage.figures(setOf(Fern));
    EXPECT_LE(f.hausdorffCells, CloseCells);
    EXPECT_GT(f.covered, 0.99);
    EXPECT_LT(f.spill, 0.01);
    EXPECT_NEAR(f.contraction, 0.8509, 1e-3); // the frond's map: 0.85 turned slightly
    EXPECT_DOUBLE_EQ(f.hausdorff, f.hausdorffCells * collage.grid().cell);
    EXPECT_DOUBLE_EQ(f.bound, f.hausdorff / (1.0 - f.contraction));
    EXPECT_EQ(collage.grid().height - 2 * GridMargin, GridSide) << "the fern is tall";
    EXPECT_LT(collage.grid().width - 2 * GridMargin, GridSide / 2);
}

TEST(CollageFigures, MapsThatDoNotShrinkHaveNoBound) {
    const Collage collage(attractorOf(Sierpinski));
    std::vector<Coefficients> grown = Sierpinski;
    grown[1] = {1.1, 0, 0, 0.5, 0.5, 0};
    const Figures f = collage.figures(setOf(grown));
    EXPECT_DOUBLE_EQ(f.contraction, 1.1);
    EXPECT_FALSE(f.boundHolds());
    EXPECT_TRUE(std::isinf(f.bound));
    EXPECT_TRUE(std::isfinite(f.hausdorff));
    EXPECT_GT(f.spill, 0.1) << "the grown copy lies partly outside the grid";
}

TEST(CollageFigures, TheAttractorLiesWithinTheBound) {
    struct Case {
        const char* name;
        std::vector<Coefficients> target;
        std::vector<Coefficients> maps;
    };
    std::vector<Case> cases = {
        {"fern", Fern, Fern},
        {"fern moved 0.01", Fern, moved(Fern, 0.01, 0.0, 1)},
        {"fern moved 0.02", Fern, moved(Fern, 0.02, 0.0, 2)},
        {"fern moved 0.03", Fern, moved(Fern, 0.03, 0.01, 3)},
        {"sierpinski", Sierpinski, Sierpinski},
        {"sierpinski moved 0.03", Sierpinski, moved(Sierpinski, 0.03, 0.03, 4)},
        {"sierpinski moved 0.06", Sierpinski, moved(Sierpinski, 0.06, 0.04, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Collage collage(attractorOf(c.target));
        const TransformationSet set = setOf(c.maps);
        const Figures f = collage.figures(set);
        const AttractorFigures a = collage.compareRun(set);
        ASSERT_TRUE(f.boundHolds());
        EXPECT_LE(a.distanceCells, f.bound / collage.grid().cell + CloseCells);
    }
}

TEST(CollageFigures, TheRunsOverlapWithItsOwnTargetIsWhole) {
    const Collage collage(attractorOf(Sierpinski));
    const AttractorFigures same = collage.compareRun(setOf(Sierpinski));
    EXPECT_GT(same.overlap, 0.97);
    EXPECT_LE(same.distanceCells, 1.0);
    const AttractorFigures off = collage.compare({{5.0, 5.0}});
    EXPECT_GT(off.distance, 4.0);
    EXPECT_EQ(off.overlap, 0.0);
    EXPECT_EQ(collage.compare({}).overlap, 0.0);
}

TEST(CollageFigures, TheLayersSplitTheCollage) {
    const Collage collage(attractorOf(Sierpinski));
    // With the top copy moved right, its third of T is uncovered and most of the copy spills.
    std::vector<Coefficients> maps = Sierpinski;
    maps[2] = {0.5, 0, 0, 0.5, 0.75, 0.5};
    const Layers layers = collage.layers(setOf(maps));
    const auto count = [](const std::vector<std::uint8_t>& m) {
        return std::count(m.begin(), m.end(), 1);
    };
    ASSERT_EQ(layers.images.size(), 8u);
    EXPECT_TRUE(layers.images[3].empty());
    EXPECT_GT(count(layers.uncovered), count(layers.target) / 5);
    EXPECT_GT(count(layers.spilled), count(layers.images[2]) / 2);
    const Figures f = collage.figures(setOf(maps));
    EXPECT_LT(f.covered, 0.8);
    EXPECT_GT(f.spill, 0.2);
}

TEST(Refine, NeverRaisesTheCostAndKeepsWhatItDoesNotMove) {
    const Collage collage(attractorOf(Fern));
    for (const int map : {RefineAllMaps, 0, 2}) {
        SCOPED_TRACE(map);
        const TransformationSet start = setOf(moved(Fern, 0.04, 0.004, 11));
        RefineOptions options;
        options.map = map;
        options.maxEvaluations = 150;
        options.milliseconds = 60000;
        const RefineResult r = refine(collage, start, options);
        EXPECT_EQ(r.startCost, collage.cost(start));
        EXPECT_LT(r.cost, r.startCost);
        EXPECT_EQ(r.cost, collage.cost(r.set)) << "the cost it reports is the set's";
        EXPECT_EQ(r.evaluations, 150);
        for (int k = 0; k < 8; ++k) {
            if (map != RefineAllMaps && k != map) {
                EXPECT_EQ(r.set.transformations[k].edited(), start.transformations[k].edited());
            }
            EXPECT_EQ(r.set.transformations[k].color, start.transformations[k].color);
            EXPECT_EQ(r.set.transformations[k].enabled, start.transformations[k].enabled);
        }
    }
    // Already at the cost's floor: nothing is better, and the maps come back as they were.
    const TransformationSet exact = setOf(Fern);
    RefineOptions few;
    few.maxEvaluations = 30;
    const RefineResult r = refine(collage, exact, few);
    EXPECT_LE(r.cost, r.startCost);
    if (!r.improved()) {
        EXPECT_EQ(r.set.transformations[1].edited(), exact.transformations[1].edited());
    }
}

TEST(Refine, BringsAMovedFernCloseAgain) {
    const Collage collage(attractorOf(Fern));
    for (const unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        const TransformationSet start = setOf(moved(Fern, 0.05, 0.0, seed));
        const AttractorFigures before = collage.compareRun(start);
        RefineOptions options;
        options.seed = 1;
        // Fewer than two seconds give on one core in an optimized build; so the search is the
        // same whatever the machine's speed.
        options.maxEvaluations = 3000;
        options.milliseconds = 600000;
        const RefineResult r = refine(collage, start, options);
        const AttractorFigures after = collage.compareRun(r.set);
        EXPECT_LT(before.overlap, 0.5);
        EXPECT_GE(after.overlap, 0.78);
        EXPECT_LT(after.distance, before.distance);
    }
}

TEST(Refine, StopsWhenCancelled) {
    const Collage collage(attractorOf(Sierpinski));
    tamrek::surfaces::TaskProgress progress;
    progress.requestCancel();
    RefineOptions options;
    options.progress = &progress;
    const RefineResult r = refine(collage, setOf(moved(Sierpinski, 0.05, 0.05, 1)), options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.cost, r.startCost);
    EXPECT_LE(r.evaluations, 2);
    EXPECT_EQ(progress.permille(), 1000);
}

TEST(ThreePoints, SolvesMapsExactly) {
    const std::vector<Coefficients> maps = {{1, 0, 0, 1, 0, 0},
                                            {0.5, 0, 0, 0.5, 0.25, 0.5},
                                            {0.85, 0.04, -0.04, 0.85, 0, 1.6},
                                            {-0.15, 0.28, 0.26, 0.24, 0, 0.44},
                                            {0, 0, 0, 0.16, 0, 0},
                                            {2, 1, -1, 3, -5, 7}};
    const std::array<Point, 3> from = {Point{0, 0}, Point{1, 0}, Point{0, 1}};
    const std::array<Point, 3> far = {Point{100, 200}, Point{104, 200}, Point{101, 203}};
    for (const Coefficients& k : maps) {
        for (const std::array<Point, 3>& p : {from, far}) {
            std::array<Point, 3> q;
            for (int i = 0; i < 3; ++i) {
                q[i] = {k.a * p[i].x + k.b * p[i].y + k.e, k.c * p[i].x + k.d * p[i].y + k.f};
            }
            const ThreePointMap solved = mapFromThreePoints(p, q);
            ASSERT_TRUE(solved.map);
            EXPECT_TRUE(solved.problem.isEmpty());
            const double tolerance = 1e-12 * (1 + std::abs(p[0].x) + std::abs(p[0].y));
            EXPECT_NEAR(solved.map->a, k.a, tolerance);
            EXPECT_NEAR(solved.map->b, k.b, tolerance);
            EXPECT_NEAR(solved.map->c, k.c, tolerance);
            EXPECT_NEAR(solved.map->d, k.d, tolerance);
            EXPECT_NEAR(solved.map->e, k.e, 100 * tolerance);
            EXPECT_NEAR(solved.map->f, k.f, 100 * tolerance);
        }
    }
}

TEST(ThreePoints, RefusesPointsOnOneLine) {
    const std::array<Point, 3> to = {Point{0, 0}, Point{1, 0}, Point{0, 1}};
    for (const std::array<Point, 3>& p :
         {std::array<Point, 3>{Point{0, 0}, Point{1, 1}, Point{2, 2}},
          std::array<Point, 3>{Point{3, 3}, Point{3, 3}, Point{1, 0}},
          std::array<Point, 3>{Point{5, 5}, Point{5, 5}, Point{5, 5}},
          std::array<Point, 3>{Point{0, 0}, Point{1, 0}, Point{2, 1e-12}}}) {
        const ThreePointMap solved = mapFromThreePoints(p, to);
        EXPECT_FALSE(solved.map);
        EXPECT_EQ(solved.problem, tamrek::messages::tr(tamrek::messages::ThreePointsOnOneLine));
    }
}

TEST(Targets, PixelsInTheShapeAreDarkAndOpaque) {
    struct Case {
        QRgb pixel;
        bool in;
    };
    for (const Case c : {Case{qRgba(0, 0, 0, 255), true}, Case{qRgba(127, 127, 127, 255), true},
                         Case{qRgba(128, 128, 128, 255), false}, Case{qRgba(255, 0, 0, 255), true},
                         Case{qRgba(0, 255, 0, 255), false}, Case{qRgba(0, 0, 255, 255), true},
                         Case{qRgba(0, 0, 0, 127), false}, Case{qRgba(0, 0, 0, 128), true},
                         Case{qRgba(0, 0, 0, 0), false}}) {
        EXPECT_EQ(inShape(c.pixel), c.in) << std::hex << c.pixel;
    }
}

// A white picture with a black disc, in the given format.
QImage disc(QImage::Format format) {
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPoint(30, 15), 10, 10);
    painter.end();
    return image.convertToFormat(format);
}

TEST(Targets, PicturesOfEachKindBecomeTheirShape) {
    QTemporaryDir folder;
    struct Case {
        const char* file;
        QImage::Format format;
    };
    for (const Case c :
         {Case{"grey.png", QImage::Format_Grayscale8}, Case{"colour.png", QImage::Format_RGB32},
          Case{"alpha.png", QImage::Format_ARGB32}, Case{"shape.bmp", QImage::Format_RGB32},
          Case{"shape.jpg", QImage::Format_RGB32}}) {
        SCOPED_TRACE(c.file);
        const QString path = folder.filePath(c.file);
        ASSERT_TRUE(disc(c.format).save(path));
        const TargetRead read = readTarget(path);
        ASSERT_TRUE(read.target) << read.message.toStdString();
        EXPECT_EQ(read.problem, TargetProblem::None);
        EXPECT_EQ(read.target->name, c.file);
        EXPECT_EQ(read.target->width, 60);
        EXPECT_TRUE(read.target->contains(30, 15));
        EXPECT_FALSE(read.target->contains(5, 5));
        // The frame in the unit square, aspect kept, centred.
        EXPECT_EQ(read.target->placement, (Placement{0.0, 0.25, 1.0, 0.75}));
    }
    // Transparent black is not in the shape.
    QImage clear = disc(QImage::Format_ARGB32);
    clear.setPixel(0, 0, qRgba(0, 0, 0, 0));
    const TargetRead read = targetFromImage(clear, "x");
    ASSERT_TRUE(read.target);
    EXPECT_FALSE(read.target->contains(0, 0));
}

TEST(Targets, EveryBadTargetHasItsMessage) {
    using tamrek::messages::tr;
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    QImage white(20, 20, QImage::Format_RGB32);
    white.fill(Qt::white);
    white.save(folder.filePath("white.png"));
    QImage black(20, 20, QImage::Format_RGB32);
    black.fill(Qt::black);
    black.save(folder.filePath("black.png"));
    QImage clear(20, 20, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    clear.save(folder.filePath("clear.png"));
    // A BMP header that claims 9000 x 9000 pixels, more than may be decoded.
    QByteArray huge(54, '\0');
    const auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            huge[at + i] = char((v >> (8 * i)) & 0xFF);
        }
    };
    huge[0] = 'B';
    huge[1] = 'M';
    put32(2, 54 + 9000u * 9000u * 3u);
    put32(10, 54);
    put32(14, 40);
    put32(18, 9000);
    put32(22, 9000);
    huge[26] = 1;
    huge[28] = 24;
    write("huge.bmp", huge);
    // A file over the byte limit, sparse: its size alone refuses it.
    {
        QFile big(folder.filePath("big.png"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(qint64(MaxTargetFileBytes) + 1));
    }
    struct Case {
        QString path;
        TargetProblem problem;
        QString message;
    };
    const QString limits = tr(tamrek::messages::CollageTooLarge).arg(64).arg(64);
    for (const Case& c : {
             Case{folder.filePath("none.png"), TargetProblem::CannotRead,
                  tr(tamrek::messages::CollageCannotRead).arg(qt_error_string(ENOENT))},
             Case{folder.path(), TargetProblem::CannotRead,
                  tr(tamrek::messages::CollageCannotRead).arg(qt_error_string(EISDIR))},
             Case{write("text.png", "Tamrek:1.0\n0\n"), TargetProblem::NotAPicture,
                  tr(tamrek::messages::CollageNotAPicture)},
             Case{write("empty.png", ""), TargetProblem::NotAPicture,
                  tr(tamrek::messages::CollageNotAPicture)},
             Case{folder.filePath("white.png"), TargetProblem::EmptyShape,
                  tr(tamrek::messages::CollageEmptyShape)},
             Case{folder.filePath("clear.png"), TargetProblem::EmptyShape,
                  tr(tamrek::messages::CollageEmptyShape)},
             Case{folder.filePath("black.png"), TargetProblem::FullShape,
                  tr(tamrek::messages::CollageFullShape)},
             Case{folder.filePath("huge.bmp"), TargetProblem::TooLarge, limits},
             Case{folder.filePath("big.png"), TargetProblem::TooLarge, limits},
         }) {
        SCOPED_TRACE(c.path.toStdString());
        const TargetRead read = readTarget(c.path);
        EXPECT_FALSE(read.target);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(read.message, c.message);
        EXPECT_FALSE(read.message.isEmpty());
    }
    // A set with nothing enabled has no figure to take as a target.
    EXPECT_EQ(targetFromAttractor(TransformationSet()).problem, TargetProblem::EmptyShape);
}

} // namespace
