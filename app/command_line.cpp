#include "app/command_line.h"

#include "build_info.h"
#include "resources/messages.h"

#include <cstring>

namespace tamrek {

namespace {

const char* const HelpText =
    "Usage: tamrek [FILE]\n"
    "  or:  tamrek /color\n"
    "A teaching program about fractals: up to eight affine maps, edited as numbers or by\n"
    "dragging, and their attractor drawn point by point by the chaos game.\n"
    "\n"
    "Arguments:\n"
    "  FILE       open this transformation file (.tmk, or .ifs) at start-up, as the load\n"
    "             command does\n"
    "  /color     turn on the colour features (the main window's colour swatch and the\n"
    "             canvas's colouring settings); only as the one argument\n"
    "\n"
    "Options:\n"
    "  --help     display this help and exit\n"
    "  --version  output version information and exit\n"
    "\n"
    "The user interface is Japanese. Pictures without a window: tamrek-render --help.\n";

} // namespace

int colorFeaturesFromArguments(const QStringList& arguments) {
    return arguments.size() == 2 && arguments[1] == QLatin1String("/color") ? 1 : 0;
}

std::optional<QString> fileFromArguments(const QStringList& arguments) {
    if (arguments.size() != 2 || arguments[1].isEmpty() || colorFeaturesFromArguments(arguments)) {
        return std::nullopt;
    }
    return arguments[1];
}

std::optional<int> answerInformationRequest(int argc, const char* const* argv, std::FILE* out) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(HelpText, out);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fprintf(out, "tamrek (Tamrek) %s\n%s", build::Version, messages::VersionNotice);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace tamrek
