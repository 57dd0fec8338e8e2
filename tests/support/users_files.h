#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace tamrek::test {

// Files of the user beside a file that the program saves, with names that the program's
// temporary files once had the shape of (thesis.pdf.backup, fern.tmk.old123, ...) and names close
// to the ones they have now, and a leftover of the program's own that a save killed before its
// end would leave. A save is to leave the first alone and remove the second once it is quiet.
class UsersFiles {
  public:
    // Writes them into folder.
    explicit UsersFiles(const QString& folder);

    // Waits until the files have been left alone for longer than the time a save waits for before
    // it removes a leftover.
    void letSettle(std::chrono::milliseconds quietTime) const;
    // The user's names still there with their own bytes, and the leftover gone; empty when so,
    // else what is wrong.
    QString check() const;
    // The names of the user's files.
    QStringList names() const;

  private:
    QString folder_;
};

} // namespace tamrek::test
