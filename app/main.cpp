#include "app/command_line.h"
#include "app/fractal_app.h"
#include "platform/font_language.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (const auto exitCode = tamrek::app::answerInformationRequest(argc, argv, stdout, stderr)) {
        return std::fflush(stdout) == 0 ? *exitCode : 1;
    }
    tamrek::platform::useFontsOfTheCLocale();
    tamrek::app::FractalApp app(argc, argv);
    return app.run();
}
