#include "app/kept_sets.h"

#include "files/safe_save.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tamrek::app {

namespace {

const QString FolderPrefix = QStringLiteral("unsaved-");
const QString DataExtension = QStringLiteral(".tmk");

// A name that the load command reads as a set of maps, and that stays inside its folder.
QString keptFileName(const QString& documentName) {
    QString name = documentName;
    name.replace(u'/', u'_');
    if (name.isEmpty() || name.startsWith(u'.')) {
        name.prepend(u'_');
    }
    if (!name.endsWith(DataExtension, Qt::CaseInsensitive)) {
        name += DataExtension;
    }
    return name;
}

} // namespace

QString keptSetsFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path is to be ignored, as the XDG base-directory rules say.
    if (state.isEmpty() || QDir::isRelativePath(state)) {
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    }
    return QDir(state).filePath(QStringLiteral("tamrek"));
}

std::optional<QString> keepSet(QByteArrayView fileBytes, const QString& documentName,
                               QString* error) {
    // The time orders the kept sets; the process number keeps two programs ended at once apart.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString folder = QDir(keptSetsFolder())
                               .filePath(FolderPrefix + stamp + u'-' +
                                         QString::number(QCoreApplication::applicationPid()));
    if (!QDir().mkpath(folder)) {
        if (error != nullptr) {
            *error = QStringLiteral("cannot make the folder %1").arg(folder);
        }
        return std::nullopt;
    }
    const QString path = QDir(folder).filePath(keptFileName(documentName));
    if (!files::saveWholeFile(path, fileBytes, error)) {
        QDir().rmdir(folder);
        return std::nullopt;
    }
    return path;
}

std::optional<QString> findKeptSet() {
    const QDir folder(keptSetsFolder());
    const QStringList kept =
        folder.entryList({FolderPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : kept) {
        const QDir one(folder.filePath(name));
        const QStringList files = one.entryList({u'*' + DataExtension}, QDir::Files);
        if (files.size() == 1) {
            return one.filePath(files[0]);
        }
    }
    return std::nullopt;
}

void removeKeptSet(const QString& path) {
    const QFileInfo file(path);
    QFile::remove(path);
    QDir().rmdir(file.absolutePath());
}

} // namespace tamrek::app
