#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tamrek::app {

// A set with unsaved edits, written when a signal ends the program, and offered at the next
// start. Each lives in a folder of its own under keptSetsFolder(), under its document's name,
// so that loading it gives back the name too.

// $XDG_STATE_HOME/tamrek, by default ~/.local/state/tamrek.
QString keptSetsFolder();

// Writes the file through the checked save: its path, or nothing with the system's reason.
std::optional<QString> keepSet(QByteArrayView fileBytes, const QString& documentName,
                               QString* error = nullptr);

// The set kept first, if there is one.
std::optional<QString> findKeptSet();

// The kept set's file and its folder go.
void removeKeptSet(const QString& path);

} // namespace tamrek::app
