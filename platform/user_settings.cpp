/*
 * Holds two folders and a short list of files in memory and mirrors them in a text file: a fixed
 * first line, then one key=path line for each value. The constructor fills the fields from the
 * file; later changes go into the fields first, and write() then puts out the whole file anew from
 * them. A refused or failed read, or a failed write, clears writable_ for the object's life, and
 * from then on changes stay in memory.
 */
#include "platform/user_settings.h"

#include "files/safe_save.h"
#include "files/whole_file.h"
#include "resources/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>
#include <string>
#include <utility>

namespace tamrek::platform {

namespace {

// The first line of the file; a file without it is not ours.
constexpr std::string_view Header = "Tamrek settings 1\n";
constexpr std::size_t MaxFileBytes = 64 * 1024;

const QByteArray OpenFolderKey = "open-folder";
const QByteArray SaveFolderKey = "save-folder";
const QByteArray RecentKey = "recent";

// A path as one line of the file, whatever bytes its name holds: %-escaped, slashes kept.
QByteArray encodedPath(const QString& path) {
    // A newline in a name becomes %0A and an equals sign %3D, so no path can end its line early:
    // "/a b=c" gives "/a%20b%3Dc".
    return QFile::encodeName(path).toPercentEncoding("/");
}

QString decodedPath(const QByteArray& value) {
    return QFile::decodeName(QByteArray::fromPercentEncoding(value));
}

} // namespace

QString UserSettings::defaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::home().filePath(QStringLiteral(".config"));
    }
    return QDir(base).filePath(QStringLiteral("tamrek/settings"));
}

UserSettings::UserSettings(QString path) : path_(std::move(path)) {
    read();
}

void UserSettings::read() {
    const QFileInfo info(path_);
    if (!info.exists() && !info.isSymLink()) {
        return; // the first run: nothing kept yet
    }
    QString error;
    // The limit is one byte above the maximum: if 65537 bytes may come back, the size check below
    // can tell an oversized file from one of exactly 65536.
    const std::optional<std::string> bytes =
        files::readWholeFile(path_, MaxFileBytes + 1, files::NonRegularFiles::Refuse, &error);
    if (!bytes) {
        writable_ = false;
        tell(messages::SettingsUnreadableFormat, error);
        return;
    }
    if (bytes->empty()) {
        return; // nothing to lose: the next change writes it
    }
    // Lines before the bad one may have filled fields already, so these are emptied too: the file
    // counts whole or not at all.
    const auto broken = [this] {
        writable_ = false; // what the user may mend by hand is not written over
        openFolder_.clear();
        saveFolder_.clear();
        recentFiles_.clear();
        tell(messages::SettingsUnreadableFormat, messages::tr(messages::SettingsNotOurs));
    };
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8(QByteArrayView(*bytes)));
    if (bytes->size() > MaxFileBytes || utf8.hasError() || !bytes->starts_with(Header)) {
        broken();
        return;
    }
    const QByteArray body = QByteArray::fromStdString(bytes->substr(Header.size()));
    for (const QByteArray& line : body.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) {
            broken();
            return;
        }
        const QByteArray key = line.left(equals);
        const QString value = decodedPath(line.mid(equals + 1));
        // Tested before the key is, so even a line with an unknown key needs an absolute path as
        // its value; an empty value counts as relative.
        if (QDir::isRelativePath(value)) {
            broken();
            return;
        }
        if (key == OpenFolderKey) {
            openFolder_ = value;
        } else if (key == SaveFolderKey) {
            saveFolder_ = value;
        } else if (key == RecentKey) {
            if (!recentFiles_.contains(value) && recentFiles_.size() < RecentFileCount) {
                recentFiles_.append(value);
            }
        } // a key of a later version is passed over
    }
}

// The folders are stored as given, so pass absolute ones or none: a relative one would make the
// next run's read() refuse the whole file.
void UserSettings::setFolders(const QString& openFolder, const QString& saveFolder) {
    if (openFolder == openFolder_ && saveFolder == saveFolder_) {
        return;
    }
    openFolder_ = openFolder;
    saveFolder_ = saveFolder;
    write();
}

void UserSettings::addRecentFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!recentFiles_.isEmpty() && recentFiles_.front() == absolute) {
        return;
    }
    recentFiles_.removeAll(absolute);
    recentFiles_.prepend(absolute);
    while (recentFiles_.size() > RecentFileCount) {
        recentFiles_.removeLast();
    }
    write();
    emit recentFilesChanged();
}

// Compared as given, without the step to an absolute path that addRecentFile() takes, so path must
// be spelled as in recentFiles().
void UserSettings::removeRecentFile(const QString& path) {
    if (recentFiles_.removeAll(path) > 0) {
        write();
        emit recentFilesChanged();
    }
}

void UserSettings::write() {
    if (!writable_) {
        return;
    }
    QByteArray bytes(Header.data(), static_cast<qsizetype>(Header.size()));
    const auto line = [&bytes](const QByteArray& key, const QString& value) {
        bytes += key + '=' + encodedPath(value) + '\n';
    };
    // An empty folder gets no line: "open-folder=" would read back as a relative path and spoil
    // the whole file.
    if (!openFolder_.isEmpty()) {
        line(OpenFolderKey, openFolder_);
    }
    if (!saveFolder_.isEmpty()) {
        line(SaveFolderKey, saveFolder_);
    }
    for (const QString& file : recentFiles_) {
        line(RecentKey, file);
    }
    const QString folder = QFileInfo(path_).absolutePath();
    QString error;
    if (!QDir().mkpath(folder)) {
        error = messages::tr(messages::SettingsNoFolder);
    } else if (files::saveWholeFile(path_, QByteArrayView(bytes), &error)) {
        return;
    }
    writable_ = false;
    tell(messages::SettingsUnwritableFormat, error);
}

void UserSettings::tell(const char* format, const QString& reason) {
    if (std::exchange(told_, true)) {
        return;
    }
    // Both arguments go in with one arg() call, so a "%2" inside the path is not taken for a place
    // marker.
    const QString text = messages::tr(format).arg(QDir::toNativeSeparators(path_), reason);
    std::fputs((text + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace tamrek::platform
