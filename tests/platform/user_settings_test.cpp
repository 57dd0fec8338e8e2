/*
 * Drives UserSettings against a settings file in a fresh temporary folder and reads the results
 * back through the object, the file's bytes and standard error. A restart is played by building a
 * second UserSettings on the same path, so whatever it returns went through the file. The tests
 * for bad files put bytes, a folder or a blocking file in place first, and capture standard error
 * before the object is built, so that messages from reading and from saving are both caught.
 */
#include "platform/user_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tamrek::platform {
namespace {

// An unreadable file gives a marker instead of an empty array, so that it can't pass for a file
// that is there but empty.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The settings lie one folder deeper than the temporary folder. That subfolder does not exist at
// the start of a test, so a test that writes the file itself must call makeFolder() first.
class UserSettingsTest : public ::testing::Test {
  protected:
    QString path() const { return dir.filePath(QStringLiteral("tamrek/settings")); }
    void makeFolder() const { ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("tamrek"))); }

    QTemporaryDir dir;
};

TEST_F(UserSettingsTest, ThePathFollowsXdgConfigHomeAndIgnoresARelativeOne) {
    const QByteArray kept = qgetenv("XDG_CONFIG_HOME");
    // The path goes in as the bytes the file system uses, since an environment variable holds
    // bytes and not a QString.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(UserSettings::defaultPath(), QDir(dir.path()).filePath("tamrek/settings"));
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(UserSettings::defaultPath(), QDir::home().filePath(".config/tamrek/settings"));
    qputenv("XDG_CONFIG_HOME", kept);
}

// The nine files leave 9 to 2, as 1 falls off the end. Adding 5 again moves it to the front, and
// the two odd names then push out 2 and 3, which leaves the eight names expected below.
TEST_F(UserSettingsTest, FoldersAndTheLastEightFilesSurviveARestartMostRecentFirst) {
    // Names a line-based file could trip over.
    const QString odd = QStringLiteral("/work/line\nbreak 100% =fern&.tmk");
    const QString japanese = QStringLiteral("/作業/羊歯.tmk");
    {
        UserSettings settings(path());
        EXPECT_TRUE(settings.recentFiles().isEmpty());
        QSignalSpy changed(&settings, &UserSettings::recentFilesChanged);
        for (int i = 1; i <= 9; ++i) {
            settings.addRecentFile(QStringLiteral("/work/set%1.tmk").arg(i));
        }
        settings.addRecentFile(QStringLiteral("/work/set5.tmk")); // once, at the front
        settings.addRecentFile(odd);
        settings.addRecentFile(japanese);
        settings.setFolders(QStringLiteral("/work/open"), QStringLiteral("/work/save folder"));
        // Nine files and three more additions make twelve signals, so moving a known file to the
        // front counts and setFolders() does not.
        EXPECT_EQ(changed.count(), 12);
    }
    UserSettings restarted(path());
    EXPECT_EQ(restarted.recentFiles(),
              (QStringList{japanese, odd, "/work/set5.tmk", "/work/set9.tmk", "/work/set8.tmk",
                           "/work/set7.tmk", "/work/set6.tmk", "/work/set4.tmk"}));
    EXPECT_EQ(restarted.openFolder(), "/work/open");
    EXPECT_EQ(restarted.saveFolder(), "/work/save folder");
    EXPECT_TRUE(bytesOf(path()).startsWith("Tamrek settings 1\n"));

    restarted.removeRecentFile(odd);
    // Each of these temporaries reads the file anew, so the removal must be on disk while
    // `restarted` is still alive.
    EXPECT_EQ(UserSettings(path()).recentFiles().size(), 7);
    EXPECT_FALSE(UserSettings(path()).recentFiles().contains(odd));
}

// One bad line spoils the whole file: the third case has a good first entry, and still the list
// must start empty.
TEST_F(UserSettingsTest, ABrokenFileStartsEmptyIsToldOnceAndIsLeftAsItIs) {
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"another program's file", "[General]\nrecent=/work/fern.tmk\n"},
        {"not UTF-8", QByteArray("Tamrek settings 1\nrecent=/work/\xff\xfe.tmk\n")},
        {"a line without a key", "Tamrek settings 1\nrecent=/work/a.tmk\n/work/b.tmk\n"},
        {"a relative path", "Tamrek settings 1\nrecent=fern.tmk\n"},
        {"far too long", "Tamrek settings 1\n" + QByteArray(70000, '#')},
    };
    makeFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytes(path(), c.bytes));
        testing::internal::CaptureStderr();
        UserSettings settings(path());
        EXPECT_TRUE(settings.recentFiles().isEmpty());
        EXPECT_TRUE(settings.openFolder().isEmpty());
        settings.addRecentFile(QStringLiteral("/work/leaf.tmk"));
        settings.setFolders(QStringLiteral("/work"), QStringLiteral("/work"));
        const std::string told = testing::internal::GetCapturedStderr();
        // Comparing the whole text proves the message came once, although an addition and a change
        // of folders followed the failed reading.
        EXPECT_EQ(
            told,
            "tamrek: 設定ファイル " + path().toStdString() +
                " を読めません（Tamrek の設定ファイルの形式ではありません）。"
                "最近使ったファイルと前回のフォルダなしで始めます。ファイルはそのままにします。\n");
        // Kept for the run, and the file is as the user left it.
        EXPECT_EQ(settings.recentFiles(), QStringList{"/work/leaf.tmk"});
        EXPECT_EQ(bytesOf(path()), c.bytes);
    }

    // A folder where the file should be cannot be read either.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkdir(path()));
    testing::internal::CaptureStderr();
    UserSettings folder(path());
    folder.addRecentFile(QStringLiteral("/work/leaf.tmk"));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("を読めません"), std::string::npos) << told;
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

// A plain file in the folder's place stops the save even for root, whom permissions would not hold
// back.
TEST_F(UserSettingsTest, AFileThatCannotBeWrittenKeepsThemForTheRunAndIsToldOnce) {
    // A file where the settings' folder should be: no folder, no file in it.
    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("tamrek")), "a file"));
    testing::internal::CaptureStderr();
    UserSettings settings(path());
    settings.addRecentFile(QStringLiteral("/work/a.tmk"));
    settings.addRecentFile(QStringLiteral("/work/b.tmk"));
    settings.setFolders(QStringLiteral("/work"), QString());
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "tamrek: 設定ファイル " + path().toStdString() +
                        " に書き込めません（フォルダを作れません）。"
                        "最近使ったファイルと前回のフォルダはこの実行の間だけ覚えます。\n");
    EXPECT_EQ(settings.recentFiles(), (QStringList{"/work/b.tmk", "/work/a.tmk"}));
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("tamrek"))), "a file");
}

} // namespace
} // namespace tamrek::platform
