#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace tamrek::test {

// A folder on a filesystem of its own of a few kilobytes: a tmpfs mounted for the test, so
// that a write fails there as on a really full disk. Mounting needs root; without it the
// folder is not usable and the test skips:
//     FullFolder disk;
//     if (!disk.usable()) GTEST_SKIP() << disk.whyNot();
class FullFolder {
  public:
    // Why a write fails there, as the system says it (in tests, untranslated).
    static constexpr const char* Reason = "No space left on device";

    FullFolder();
    ~FullFolder();
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    bool usable() const { return mounted_; }
    std::string whyNot() const { return whyNot_; }

    QString path(const QString& name) const;
    // A file written while there is still room.
    QString writeFile(const QString& name, const QByteArray& bytes);
    // What a file in the folder holds; empty when it cannot be opened.
    QByteArray contents(const QString& name) const;
    // Takes up all the room that is left: every later write of a byte fails.
    void fill();
    // Nothing can be made in the folder any more, not even by root: a folder that cannot be
    // written, as an installed copy's.
    void makeReadOnly();
    // Gives back that many bytes of what fill() took: a whole number of the filesystem's pages.
    void makeRoom(qint64 bytes);
    // The names in the folder, except the filler.
    QStringList entries() const;

  private:
    QTemporaryDir dir_;
    QString mountPoint_;
    bool mounted_ = false;
    std::string whyNot_;
};

} // namespace tamrek::test
