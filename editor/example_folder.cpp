#include "editor/example_folder.h"

#include "build_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tamrek::editor {

QString exampleFolder(const QString& programFolder) {
    const QFileInfo folder(
        QDir(programFolder).filePath(QLatin1String(build::ExamplesFromBinaries)));
    // The real path: a build's link shows as the source tree's folder that it is.
    return folder.isDir() ? folder.canonicalFilePath() : QString();
}

QString exampleFolder() {
    return exampleFolder(QCoreApplication::applicationDirPath());
}

} // namespace tamrek::editor
