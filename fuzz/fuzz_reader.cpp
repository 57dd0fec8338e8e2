// libFuzzer harness of the transformation file reader: any bytes end in a count or -1, never in
// a crash, a hang or a read out of bounds, and the set is left as the reader promises.

#include "fuzz/fuzz_check.h"
#include "model/map_file.h"
#include "model/transformation_file.h"
#include "model/transformation_set.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

namespace {

using tamrek::fuzz::require;
using tamrek::model::Transformation;
using tamrek::model::TransformationSet;

bool isReset(const Transformation& t) {
    return t.a == 1.0 && t.b == 0.0 && t.c == 0.0 && t.d == 1.0 && t.e == 0.0 && t.f == 0.0 &&
           t.color == tamrek::model::White && t.enabled == 0;
}

// A set whose every field differs from what the reader writes, so that a map the reader
// forgot to reset or fill shows.
TransformationSet filledSet() {
    TransformationSet set;
    for (Transformation& t : set.transformations) {
        t.a = 2.0;
        t.b = 3.0;
        t.c = 4.0;
        t.d = 5.0;
        t.e = 6.0;
        t.f = 7.0;
        t.color = 0x00123456;
        t.enabled = 1;
        t.weight = 0.25;
        t.drawColor = 0x00654321;
    }
    set.tableCount = 17;
    return set;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Not NUL-terminated: a read past the end shows.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TransformationSet set = filledSet();
    const int n = tamrek::model::readTransformationFile(set, bytes);

    require(n >= -1 && n <= set.count, "the result is -1 or a count 0..8");
    for (int i = 0; i < set.count; ++i) {
        const Transformation& t = set.transformations[i];
        if (n < 0 || i >= n) {
            require(isReset(t), "a map not read is reset");
        } else {
            require(t.enabled == 1, "a map read is enabled");
        }
        require(t.weight == 0.25 && t.drawColor == 0x00654321, "weight and drawColor untouched");
    }
    require(set.tableCount == 17, "the selection table untouched");
    TransformationSet loaded = filledSet();
    const tamrek::model::MapFileRead read = tamrek::model::readMapFile(loaded, bytes, "f.tmk");
    require(read.loaded() == (n >= 0) && read.count == std::max(n, 0) &&
                loaded.transformations[0].color == set.transformations[0].color,
            "a .tmk file of maps loads as its reader reads it");
    if (n < 0) {
        return 0;
    }

    // What was read is written and read back as the same maps: count, colours, flags.
    std::ostringstream out;
    require(tamrek::model::writeTransformationFile(set, out) == n, "the writer counts the maps");
    TransformationSet reread = filledSet();
    require(tamrek::model::readTransformationFile(reread, out.str()) == n,
            "the written file reads");
    for (int i = 0; i < set.count; ++i) {
        require(reread.transformations[i].color == set.transformations[i].color &&
                    reread.transformations[i].enabled == set.transformations[i].enabled,
                "colours and flags survive writing and reading");
    }
    return 0;
}
