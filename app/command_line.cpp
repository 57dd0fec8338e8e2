#include "app/command_line.h"

#include "build_info.h"
#include "resources/messages.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace tamrek::app {

namespace {

const char* const HelpText =
    "Usage: tamrek [/color] [FILE]\n"
    "A teaching program about fractals: up to eight affine maps, edited as numbers or by\n"
    "dragging, and their attractor drawn point by point by the chaos game.\n"
    "\n"
    "Arguments:\n"
    "  FILE       open this transformation file (.tmk, or .ifs) at start-up, as the load\n"
    "             command does; after \"--\" it may start with '-'\n"
    "  /color     turn on the colour features (the main window's colour swatch and the\n"
    "             canvas's colouring settings); only as the first argument, exactly so\n"
    "\n"
    "Options:\n"
    "  -h, --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Qt's own options, such as -platform NAME or -style NAME, are taken too.\n"
    "The user interface is in Japanese and English.\n"
    "Pictures without a window: tamrek-render --help.\n";

// Qt's options as its documentation lists them (QGuiApplication, QApplication, X11), each also
// with two dashes: Qt reads them from the command line itself.
bool isQtOption(std::string_view option, bool& takesValue) {
    static constexpr std::string_view withValue[] = {
        "-platform",        "-platformpluginpath", "-platformtheme", "-plugin",
        "-qwindowgeometry", "-qwindowicon",        "-qwindowtitle",  "-session",
        "-display",         "-geometry",           "-title",         "-icon",
        "-style",           "-stylesheet"};
    static constexpr std::string_view alone[] = {"-reverse", "-widgetcount", "-nograb", "-dograb"};
    static constexpr std::string_view joined[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};
    if (option.starts_with("--")) {
        option.remove_prefix(1);
    }
    takesValue =
        std::find(std::begin(withValue), std::end(withValue), option) != std::end(withValue);
    return takesValue || std::find(std::begin(alone), std::end(alone), option) != std::end(alone) ||
           std::any_of(std::begin(joined), std::end(joined),
                       [&](std::string_view start) { return option.starts_with(start); });
}

int usageError(std::FILE* err, const std::string& problem) {
    std::fprintf(err, "tamrek: %s\nTry 'tamrek --help' for more information.\n", problem.c_str());
    return ExitUsage;
}

struct StartRequest {
    bool colorFeatures = false;
    std::optional<QString> file;
};

// [/color] [[--] FILE]; any other command line asks for neither.
StartRequest startRequest(const QStringList& arguments) {
    StartRequest request;
    qsizetype next = 1;
    if (next < arguments.size() && arguments[next] == QLatin1String("/color")) {
        request.colorFeatures = true;
        ++next;
    }
    if (next < arguments.size() && arguments[next] == QLatin1String("--")) {
        ++next;
    } else if (next < arguments.size() && arguments[next] == QLatin1String("/color")) {
        return {}; // only the first argument turns the colour features on
    }
    if (arguments.size() - next > 1) {
        return {};
    }
    if (next < arguments.size() && !arguments[next].isEmpty()) {
        request.file = arguments[next];
    }
    return request;
}

} // namespace

int colorFeaturesFromArguments(const QStringList& arguments) {
    return startRequest(arguments).colorFeatures ? 1 : 0;
}

std::optional<QString> fileFromArguments(const QStringList& arguments) {
    return startRequest(arguments).file;
}

std::optional<int> answerInformationRequest(int argc, const char* const* argv, std::FILE* out,
                                            std::FILE* err) {
    // [/color] [FILE]: a misplaced operand is reported once the options have been read, so
    // that --help is answered wherever it stands, as getopt's tools do.
    bool optionsEnded = false;
    bool colorFeatures = false;
    int files = 0;
    std::optional<std::string> misplaced;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true; // files follow
            continue;
        }
        if (!optionsEnded && argument == "/color") {
            if (colorFeatures || files > 0) {
                misplaced = misplaced.value_or("'/color' is taken only as the first argument");
            }
            colorFeatures = true;
            continue;
        }
        if (optionsEnded || !argument.starts_with('-')) {
            if (++files > 1) {
                // A window opens one file; a desktop hands over one ("%f").
                misplaced = misplaced.value_or("extra operand '" + std::string(argument) +
                                               "': one file at a time");
            }
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            std::fputs(HelpText, out);
            return 0;
        }
        if (argument == "--version") {
            std::fprintf(out, "tamrek (Tamrek) %s\n%s", build::Version, messages::VersionNotice);
            return 0;
        }
        if (argument == "-") {
            // Where other tools read standard input; a window cannot wait for it.
            return usageError(err, "cannot read standard input ('-'); name a file (./- for one "
                                   "called '-')");
        }
        bool takesValue = false;
        if (isQtOption(argument, takesValue)) {
            i += takesValue ? 1 : 0; // Qt takes the next argument as the value
            continue;
        }
        const std::string shown(argument);
        return usageError(err, argument.size() == 2 ? "invalid option -- '" + shown.substr(1) + "'"
                                                    : "unrecognized option '" + shown + "'");
    }
    if (misplaced) {
        return usageError(err, *misplaced);
    }
    return std::nullopt;
}

} // namespace tamrek::app
