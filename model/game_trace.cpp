#include "model/game_trace.h"

#include "model/point_pass.h"

#include <cstdint>
#include <limits>

namespace tamrek::model {

namespace {

// Keeps the map of each step and ends the pass at point n, before it is plotted: the last map
// kept is the one that made point n.
class MapOfPoint {
  public:
    explicit MapOfPoint(int pointNumber) : pointNumber_(pointNumber) {}

    std::int64_t nextEvent() const {
        return stopped_ ? std::numeric_limits<std::int64_t>::max() : pointNumber_;
    }
    void event(int, bool) { stopped_ = true; }
    bool stopped() const { return stopped_; }

    void madeBy(int, int map) { map_ = map; }

    int map() const { return map_; }

  private:
    int pointNumber_;
    bool stopped_ = false;
    int map_ = NoTransformation;
};

} // namespace

int transformationOfPoint(const TransformationSet& set, int pointNumber) {
    MapOfPoint visitor(pointNumber);
    runPrintPass(set, {0.0, 0.0, pointNumber, pointNumber}, visitor);
    return visitor.map();
}

} // namespace tamrek::model
