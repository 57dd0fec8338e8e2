#include "model/map_dimension.h"

#include <cmath>
#include <vector>

namespace tamrek::model {

namespace {

struct Matrix {
    double a, b, c, d;
};

Matrix times(const Matrix& l, const Matrix& r) {
    return {l.a * r.a + l.b * r.c, l.a * r.b + l.b * r.d, l.c * r.a + l.d * r.c,
            l.c * r.b + l.d * r.d};
}

SingularValues singularValuesOf(const Matrix& m) {
    // The matrix is a rotation-scaling plus a reflection-scaling; these are their factors.
    const double p = std::hypot(m.a + m.d, m.c - m.b);
    const double q = std::hypot(m.a - m.d, m.b + m.c);
    return {(p + q) / 2, std::abs(p - q) / 2};
}

// The singular value function: sigma1^s, sigma1 sigma2^(s - 1), (sigma1 sigma2)^(s / 2).
double singularValueFunction(const SingularValues& v, double s) {
    if (s <= 1.0) {
        return std::pow(v.larger, s);
    }
    if (s <= 2.0) {
        return v.larger * std::pow(v.smaller, s - 1.0);
    }
    return std::pow(v.larger * v.smaller, s / 2.0);
}

// The s at which the decreasing function sum(s) falls to 1, sum(0) >= 1. Only s > 0 is asked
// for, where a map that shrinks to a point adds 0 (pow(0, s)).
template <class Sum> double rootOfSum(Sum sum) {
    double low = 0.0;
    double high = 1.0;
    // Maps that barely shrink give an s beyond any fixed limit; r < 1 ends the doubling.
    while (sum(high) > 1.0 && std::isfinite(high)) {
        low = high;
        high *= 2.0;
    }
    for (int i = 0; i < 200 && high - low > 1e-12; ++i) {
        const double mid = (low + high) / 2;
        (sum(mid) > 1.0 ? low : high) = mid;
    }
    return (low + high) / 2;
}

// Products of this many maps at most, for the affinity dimension.
constexpr std::size_t MaxProducts = 1u << 14;
constexpr int MaxProductLength = 16;

} // namespace

SingularValues singularValues(const Transformation& t) {
    return singularValuesOf({t.a, t.b, t.c, t.d});
}

MapDimension mapDimension(const TransformationSet& set) {
    std::vector<Matrix> maps;
    std::vector<SingularValues> values;
    bool similitudes = true;
    for (int i = 0; i < set.count; ++i) {
        const Transformation& t = set.transformations[i];
        if (t.enabled == 0) {
            continue;
        }
        const SingularValues v = singularValues(t);
        if (!(v.larger < 1.0)) {
            return {MapDimensionKind::NotContracting, 0.0};
        }
        similitudes = similitudes && v.larger - v.smaller <= SimilitudeTolerance;
        maps.push_back({t.a, t.b, t.c, t.d});
        values.push_back(v);
    }
    if (maps.empty()) {
        return {MapDimensionKind::NotContracting, 0.0};
    }
    if (similitudes) {
        // The ratio of a map that is a similitude up to rounding: the mean of its two values.
        const double s = rootOfSum([&values](double s) {
            double sum = 0;
            for (const SingularValues& v : values) {
                const double r = (v.larger + v.smaller) / 2;
                sum += std::pow(r, s);
            }
            return sum;
        });
        return {MapDimensionKind::Similarity, s};
    }
    // The sum over products of n maps gives an s that falls towards the affinity dimension as n
    // grows, and is it when the maps stretch along common axes: take the longest products
    // affordable.
    std::vector<Matrix> products{{1, 0, 0, 1}};
    for (int length = 0; length < MaxProductLength && products.size() * maps.size() <= MaxProducts;
         ++length) {
        std::vector<Matrix> longer;
        longer.reserve(products.size() * maps.size());
        for (const Matrix& p : products) {
            for (const Matrix& m : maps) {
                longer.push_back(times(p, m));
            }
        }
        products.swap(longer);
    }
    std::vector<SingularValues> productValues;
    productValues.reserve(products.size());
    for (const Matrix& p : products) {
        productValues.push_back(singularValuesOf(p));
    }
    const double s = rootOfSum([&productValues](double s) {
        double sum = 0;
        for (const SingularValues& v : productValues) {
            sum += singularValueFunction(v, s);
        }
        return sum;
    });
    return {MapDimensionKind::Affinity, s};
}

} // namespace tamrek::model
