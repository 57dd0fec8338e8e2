#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace tamrek {

// 1 when the program got exactly one argument and it is exactly "/color" (case-sensitive,
// nothing after it), else 0. arguments start with the program's name, as
// QCoreApplication::arguments() gives them.
int colorFeaturesFromArguments(const QStringList& arguments);

// The file to open at start-up: the one argument, unless it is "/color" or empty. Several
// arguments open nothing: a desktop hands over one file ("%f").
std::optional<QString> fileFromArguments(const QStringList& arguments);

// --help and --version print to out and give the exit code; otherwise nothing is printed.
// Called before the application object exists, so they work without a display.
std::optional<int> answerInformationRequest(int argc, const char* const* argv, std::FILE* out);

} // namespace tamrek
