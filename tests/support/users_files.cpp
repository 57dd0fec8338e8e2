/*
 * Plants files in a folder and later tells which of them a save has touched. A test constructs the
 * object, calls letSettle so that the files count as quiet, saves, and then reads check.
 */
#include "support/users_files.h"

#include <QDir>
#include <QFile>

#include <thread>

namespace tamrek::test {

namespace {

// The last names each miss Leftover's shape in one way: no leading dot, five or seven characters
// at the end instead of six, a hyphen among them, no file name in front, or a letter outside
// ASCII.
const char* const UsersNames[] = {
    "thesis.pdf.backup",       "fern.tmk.old123",        "fern.png.FINAL1",
    "report.pdf.signed",       "paper.pdf.240131",       "photo.PNG.edited",
    "fern.tmk.a1B2c3",         ".fern.tmk.swp",          ".fern.tmk.a1B2c3",
    "fern.tmk.tamrek-a1B2c3",  ".fern.tmk.tamrek-a1B2c", ".fern.tmk.tamrek-a1B2c3d",
    ".fern.tmk.tamrek-a1B-c3", ".tamrek-a1B2c3",         ".fern.tmk.tamrek-a1B2c\u00e9",
};

const QByteArray UsersBytes = "the user's own";
const QString Leftover = QStringLiteral(".fern.tmk.tamrek-Q9w8E7");

} // namespace

UsersFiles::UsersFiles(const QString& folder) : folder_(folder) {
    const QStringList all = names() << Leftover;
    for (const QString& name : all) {
        QFile file(QDir(folder_).filePath(name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(UsersBytes);
        }
    }
}

void UsersFiles::letSettle(std::chrono::milliseconds quietTime) const {
    // The extra 300 ms put the files' age clearly past the limit: a quiet time of 2000 waits 2300.
    std::this_thread::sleep_for(quietTime + std::chrono::milliseconds(300));
}

QStringList UsersFiles::names() const {
    QStringList names;
    for (const char* name : UsersNames) {
        names << QString::fromUtf8(name);
    }
    return names;
}

QString UsersFiles::check() const {
    QStringList wrong;
    for (const QString& name : names()) {
        QFile file(QDir(folder_).filePath(name));
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != UsersBytes) {
            wrong << name + QStringLiteral(" is gone or changed");
        }
    }
    if (QFile::exists(QDir(folder_).filePath(Leftover))) {
        wrong << Leftover + QStringLiteral(" is still there");
    }
    return wrong.join(QStringLiteral("; "));
}

} // namespace tamrek::test
