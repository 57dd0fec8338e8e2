#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace tamrek::app {

// The exit code of a malformed command line, as GNU tools give it.
inline constexpr int ExitUsage = 2;

// The command line the program starts with is [/color] [[--] FILE]. arguments start with the
// program's name, as QCoreApplication::arguments() gives them.

// 1 when the first argument is exactly "/color" (case-sensitive, nothing after it) and at most
// a file follows it, else 0.
int colorFeaturesFromArguments(const QStringList& arguments);

// The file to open at start-up: the argument after the "/color" that may come first, or after
// "--", which may start with '-'; "/color" alone, or an empty one, opens nothing. Several files,
// or a "/color" after the first argument, open nothing either (answerInformationRequest has
// refused them already).
std::optional<QString> fileFromArguments(const QStringList& arguments);

// Reads the command line before the application object exists, so that it needs no display:
// -h or --help and --version print to out and give exit code 0; an option the program does
// not know, "-" (standard input, which it cannot read), a second file or a "/color" that is
// not the first argument is a usage error printed to err with exit code ExitUsage. Qt's own options
// (-platform NAME, -style NAME, the -session ID of a session manager's restart, ...) pass to Qt;
// "--" ends the options. Otherwise nothing is printed and the program starts.
std::optional<int> answerInformationRequest(int argc, const char* const* argv, std::FILE* out,
                                            std::FILE* err);

} // namespace tamrek::app
