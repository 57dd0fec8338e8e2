#pragma once

#include <QString>
#include <QStringList>

namespace tamrek::platform {

// A Win32 filter, "name|pattern|name|pattern||" (patterns separated by ';' or spaces), as the
// name filters of a Qt file chooser, one per type and in the same order. Qt reads each type's
// patterns from the parenthesised group at the end of its name, so a name that ends in one
// gets it replaced and any other name gets one appended. "*.*" becomes "*", since on this
// system "*.*" would leave out the files without a dot.
QStringList qtNameFilters(const QString& win32Filter);

// The path with the default extension (".tmk" or "tmk") appended when the file's name has
// no dot in it, as the choosers do with a typed name.
QString withDefaultExtension(const QString& path, const QString& extension);

// The name proposed for a document written in another form: its name with the extension
// (".png") in place of its own, or whole before it when the name is all extension.
QString documentFileName(const QString& documentName, const QString& extension);

} // namespace tamrek::platform
