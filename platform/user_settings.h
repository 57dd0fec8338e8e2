#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tamrek::platform {

// What the program keeps from one run to the next: the folders its choosers used last and the
// files used last. A settings file that cannot be read, or is not one of ours, is left as it is
// and the run goes on without it; a file that cannot be written keeps them for the run alone.
// Either is told once, on stderr.
class UserSettings : public QObject {
    Q_OBJECT

  public:
    static constexpr int RecentFileCount = 8;

    // tamrek/settings under $XDG_CONFIG_HOME (~/.config without it, or with a relative one).
    static QString defaultPath();

    explicit UserSettings(QString path = defaultPath());

    const QString& path() const { return path_; }

    // The open chooser's folder and the save chooser's, as a chooser last left them; empty
    // when none was kept.
    const QString& openFolder() const { return openFolder_; }
    const QString& saveFolder() const { return saveFolder_; }
    void setFolders(const QString& openFolder, const QString& saveFolder);

    // Absolute paths, the one used last first.
    const QStringList& recentFiles() const { return recentFiles_; }
    // To the front of the list, once; the oldest beyond RecentFileCount goes.
    void addRecentFile(const QString& path);
    void removeRecentFile(const QString& path);

  signals:
    void recentFilesChanged();

  private:
    void read();
    void write();
    // Once per run: after the first problem the rest of the run stays quiet.
    void tell(const char* format, const QString& reason);

    QString path_;
    bool writable_ = true;
    bool told_ = false;
    QString openFolder_;
    QString saveFolder_;
    QStringList recentFiles_;
};

} // namespace tamrek::platform
