/*
 * Builds transformation sets in memory, either from a list of coefficients or by reading the .tmk
 * files in the source tree's examples folder. Both ways enter the maps first and build the
 * selection table last, so a returned set can go straight into a chaos-game run.
 */
#pragma once

// Sets the explorer's tests draw: the examples, and sets made of given maps.
#include "model/chaos_game.h"
#include "model/transformation_file.h"
#include "model/transformation_set.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace tamrek::picture {

inline model::TransformationSet fromMaps(std::initializer_list<model::Coefficients> maps) {
    model::TransformationSet set;
    int i = 0;
    for (const model::Coefficients& k : maps) {
        // Maps fill the slots from 0 up, each in its own colour: 0x305070, 0x707070, 0xB09070,
        // 0xF0B070 for the first four.
        model::enableTransformation(set.transformations[static_cast<std::size_t>(i)], k,
                                    static_cast<model::Color>(0x305070 + 0x402000 * i));
        ++i;
    }
    model::buildSelectionTable(set);
    return set;
}

// The example sets, by file name.
inline std::vector<std::pair<QString, model::TransformationSet>> exampleSets() {
    std::vector<std::pair<QString, model::TransformationSet>> sets;
    const QDir folder(QStringLiteral(TAMREK_SOURCE_DIR "/examples"));
    for (const QString& name :
         folder.entryList({QStringLiteral("*.tmk")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        model::TransformationSet set;
        // EXPECT and not ASSERT: a fatal assertion can only stand in a function that returns void.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_GT(model::readTransformationFile(set, file.readAll().toStdString()), 0);
        model::buildSelectionTable(set);
        sets.emplace_back(name, set);
    }
    EXPECT_GE(sets.size(), 10u);
    return sets;
}

} // namespace tamrek::picture
