// Writes the example sets as .tmk files through the program's own writer:
//   tamrek_generate_examples DIR
// README.md beside this file says where each set's coefficients come from.

#include "model/transformation_file.h"
#include "model/transformation_set.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tamrek::model::Color;
using tamrek::model::TransformationSet;

// Red first, as colours are usually written; the set keeps 0x00BBGGRR.
constexpr Color rgb(unsigned red, unsigned green, unsigned blue) {
    return red | (green << 8) | (blue << 16);
}

struct Map {
    double a, b, c, d, e, f;
    Color color;
};

// Scale r and rotation by `degrees` (counter-clockwise, y upward), then the shift (e, f).
Map similarity(double r, double degrees, double e, double f, Color color) {
    const double t = degrees * std::numbers::pi / 180.0;
    return {r * std::cos(t), -r * std::sin(t), r * std::sin(t), r * std::cos(t), e, f, color};
}

struct Example {
    const char* fileName;
    std::vector<Map> maps;
};

std::vector<Example> examples() {
    constexpr double third = 1.0 / 3.0;
    const double h = std::sqrt(3.0) / 6.0; // sin 60 degrees / 3

    std::vector<Map> carpet;
    const Color carpetColors[] = {rgb(230, 85, 60),   rgb(240, 160, 50), rgb(230, 215, 70),
                                  rgb(120, 200, 80),  rgb(60, 180, 170), rgb(70, 130, 220),
                                  rgb(150, 100, 220), rgb(220, 90, 170)};
    int k = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row != 1 || column != 1) {
                carpet.push_back(
                    {third, 0, 0, third, column * third, row * third, carpetColors[k++]});
            }
        }
    }

    return {
        {"sierpinski_triangle.tmk",
         {{0.5, 0, 0, 0.5, 0, 0, rgb(230, 70, 70)},
          {0.5, 0, 0, 0.5, 0.5, 0, rgb(70, 200, 90)},
          {0.5, 0, 0, 0.5, 0.25, 0.5, rgb(80, 130, 240)}}},
        {"sierpinski_carpet.tmk", carpet},
        {"barnsley_fern.tmk",
         {{0, 0, 0, 0.16, 0, 0, rgb(150, 110, 60)},
          {0.85, 0.04, -0.04, 0.85, 0, 1.6, rgb(60, 200, 80)},
          {0.2, -0.26, 0.23, 0.22, 0, 1.6, rgb(160, 230, 90)},
          {-0.15, 0.28, 0.26, 0.24, 0, 0.44, rgb(30, 150, 110)}}},
        {"koch_curve.tmk",
         {{third, 0, 0, third, 0, 0, rgb(90, 170, 255)},
          {1.0 / 6.0, -h, h, 1.0 / 6.0, third, 0, rgb(255, 210, 80)},
          {1.0 / 6.0, h, -h, 1.0 / 6.0, 0.5, h, rgb(255, 120, 90)},
          {third, 0, 0, third, 2 * third, 0, rgb(120, 220, 140)}}},
        {"heighway_dragon.tmk",
         {{0.5, -0.5, 0.5, 0.5, 0, 0, rgb(240, 90, 60)},
          {-0.5, -0.5, 0.5, -0.5, 1, 0, rgb(60, 160, 240)}}},
        {"levy_c_curve.tmk",
         {{0.5, -0.5, 0.5, 0.5, 0, 0, rgb(250, 180, 60)},
          {0.5, 0.5, -0.5, 0.5, 0.5, 0.5, rgb(170, 90, 230)}}},
        {"binary_tree.tmk",
         {{0.03, 0, 0, 0.45, 0, 0, rgb(180, 120, 70)},
          similarity(0.62, 35, 0, 0.45, rgb(110, 210, 90)),
          similarity(0.62, -35, 0, 0.45, rgb(50, 170, 130))}},
        {"maple_leaf.tmk",
         {{0.14, 0.01, 0, 0.51, -0.08, -1.31, rgb(150, 90, 40)},
          {0.43, 0.52, -0.45, 0.5, 1.49, -0.75, rgb(230, 90, 40)},
          {0.45, -0.49, 0.47, 0.47, -1.62, -0.74, rgb(240, 170, 40)},
          {0.49, 0, 0, 0.51, 0.02, 1.62, rgb(210, 40, 40)}}},
        // Rough starting placements for the collage lab's targets, to refine from.
        {"leaf_start.tmk",
         {{0.03, 0, 0, 0.2, 0.485, 0.03, rgb(150, 90, 40)},
          similarity(0.55, 0, 0.225, 0.43, rgb(90, 200, 80)),
          similarity(0.45, 45, 0.32, 0.108, rgb(40, 150, 110)),
          similarity(0.45, -45, 0.358, 0.426, rgb(200, 220, 70))}},
        // Each half of a leg and the bar: the letter's feet go across the stroke, its apex
        // along it, placed by eye.
        {"letter_a_start.tmk",
         {{0.17, 0.2, -0.07, 0.5, 0.09, 0.06, rgb(230, 80, 80)},
          {0.17, 0.2, -0.07, 0.5, 0.22, 0.49, rgb(240, 140, 70)},
          {0.17, -0.2, 0.07, 0.5, 0.76, 0.02, rgb(80, 130, 240)},
          {0.17, -0.2, 0.07, 0.5, 0.6, 0.39, rgb(90, 200, 230)},
          {0.55, 0, 0, 0.15, 0.23, 0.27, rgb(240, 190, 60)}}},
        {"spiral.tmk",
         {similarity(0.9, 20, 0, 0, rgb(120, 160, 255)),
          similarity(0.2, 0, 1, 0, rgb(255, 220, 120))}},
        {"vicsek_fractal.tmk",
         {{third, 0, 0, third, third, third, rgb(240, 80, 80)},
          {third, 0, 0, third, third, 0, rgb(250, 190, 60)},
          {third, 0, 0, third, 0, third, rgb(90, 210, 110)},
          {third, 0, 0, third, 2 * third, third, rgb(70, 170, 240)},
          {third, 0, 0, third, third, 2 * third, rgb(190, 110, 240)}}},
    };
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tamrek_generate_examples DIR\n");
        return 64;
    }
    const std::string dir = argv[1];
    for (const Example& example : examples()) {
        TransformationSet set;
        int i = 0;
        for (const Map& m : example.maps) {
            tamrek::model::enableTransformation(set.transformations[i++],
                                                {m.a, m.b, m.c, m.d, m.e, m.f}, m.color);
        }
        const std::string path = dir + "/" + example.fileName;
        std::ofstream out(path, std::ios::binary);
        const int written = tamrek::model::writeTransformationFile(set, out);
        out.close();
        if (!out) {
            std::fprintf(stderr, "tamrek_generate_examples: cannot write %s\n", path.c_str());
            return 73;
        }
        std::printf("%s: %d transformations\n", path.c_str(), written);
    }
    return 0;
}
