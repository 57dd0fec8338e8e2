#include "files/saves_in_progress.h"
#include "render/render_command.h"
#include "render/render_options.h"
#include "translations/language.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // A signal ends the program as by default, but never in the middle of replacing a file.
    tamrek::files::endOnSignalsAfterSaves();
    // No display is needed: images are drawn off screen and written through Qt's image writers.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tamrek-render");
    // Its messages in the program's language for the user; it has no Qt dialogs.
    const tamrek::translations::ProgramLanguage language(
        tamrek::translations::ProgramLanguage::QtTexts::Without);

    const tamrek::render::ParseResult parsed =
        tamrek::render::parseRenderOptions(QCoreApplication::arguments());
    if (!parsed.options) {
        if (!parsed.output.isEmpty()) {
            std::fputs(parsed.output.toUtf8().constData(), stdout);
        }
        if (!parsed.error.isEmpty()) {
            std::fprintf(stderr, "tamrek-render: %s\n", parsed.error.toUtf8().constData());
        }
        return parsed.exitCode;
    }
    return tamrek::render::runRender(*parsed.options, stdout, stderr);
}
