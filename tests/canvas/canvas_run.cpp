/*
 * Sets up runs for the canvas tests: one helper turns a set and run settings into canvas
 * parameters, the others find and load a set from the source tree's examples.
 */
#include "canvas/canvas_run.h"

#include "model/chaos_game.h"
#include "model/transformation_file.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tamrek::test {

canvas::RunParameters makeRunParameters(model::TransformationSet& set, const RunSettings& run) {
    canvas::RunParameters parameters;
    parameters.transformationSet = &set;
    parameters.startX = run.startX;
    parameters.startY = run.startY;
    parameters.firstPoint = run.firstPoint;
    parameters.lastPoint = run.lastPoint;
    parameters.unitFrame = run.unitFrame;
    parameters.documentName = QStringLiteral("Tamrep_No_Name_1");
    parameters.colorFeatures = run.colorFeatures;
    // The table is stored in the set itself, so it is in place before the bounds are computed.
    model::buildSelectionTable(set);
    parameters.bounds = model::computeBounds(set, run.firstPoint, run.lastPoint, run.unitFrame,
                                             run.startX, run.startY);
    return parameters;
}

QString examplePath(const char* name) {
    return QStringLiteral(TAMREK_SOURCE_DIR "/examples/") + QLatin1String(name);
}

model::TransformationSet loadExample(const char* name) {
    model::TransformationSet set;
    QFile file(examplePath(name));
    // ASSERT needs a void function, so EXPECT is used: after a failure the test goes on with
    // whatever `set` holds.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    EXPECT_GT(model::readTransformationFile(set, file.readAll().toStdString()), 0) << name;
    return set;
}

} // namespace tamrek::test
