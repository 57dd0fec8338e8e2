#pragma once

#include <QString>

namespace tamrek::editor {

// The folder of the example sets as seen from the folder of the programs: the installed one,
// or, run from a build, the source tree's (the build links it to the same place). Empty when
// there is none.
QString exampleFolder(const QString& programFolder);

// The same for the running program.
QString exampleFolder();

} // namespace tamrek::editor
