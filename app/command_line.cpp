#include "app/command_line.h"

#include "build_info.h"
#include "resources/messages.h"
#include "translations/language.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace tamrek::app {

namespace {

// Japanese, the program's own language, and translated as the program's other texts are.
const char* const HelpText = QT_TRANSLATE_NOOP(
    "messages",
    "使い方: tamrek [/color] [ファイル]\n"
    "フラクタルを学ぶためのプログラムです。最大 8 個のアフィン変換を数値で入力するか\n"
    "ドラッグして編集し、そのアトラクタをカオスゲームで 1 点ずつ描きます。\n"
    "\n"
    "引数:\n"
    "  ファイル   起動時にこの Tamrek データファイル（.tmk）か IFS ファイル（.ifs）を、\n"
    "             「読み込み」と同じように読み込みます。「--」の後なら、名前が「-」で\n"
    "             始まっても構いません\n"
    "  /color     色の設定を使います（メインウィンドウの変換式の色と、キャンバスの\n"
    "             彩色指定）。最初の引数として、この通りに書いたときだけです\n"
    "\n"
    "オプション:\n"
    "  -h, --help     このヘルプを表示して終了します\n"
    "      --version  バージョン情報を表示して終了します\n"
    "\n"
    "-platform NAME や -style NAME など、Qt 自身のオプションも使えます。\n"
    "画面の表示は日本語か英語で、利用者の言語の設定に従います（英語にするには\n"
    "LANGUAGE=en、日本語にするには LANGUAGE=ja）。\n"
    "ウィンドウを開かずに図を描くには: tamrek-render --help\n");

// The help in the user's language. It is printed before the program's application exists, and
// the program ends right after; meanwhile a core application of its own, which needs no
// display, carries the translation.
std::string helpText() {
    if (QCoreApplication::instance() != nullptr) {
        return messages::trText(HelpText);
    }
    int argc = 1;
    char name[] = "tamrek";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    const translations::ProgramLanguage language(translations::ProgramLanguage::QtTexts::Without);
    return messages::trText(HelpText);
}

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
            std::fputs(helpText().c_str(), out);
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
