#include "platform/font_language.h"
#include "support/test_folders.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Without a display a Qt program aborts; a set variable (say, under Xvfb) wins.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Settings, kept sets and the like go into the process's own folders, gone after the app.
    const tamrek::test::TestFolders folders;
    // The windows are tested in the fonts that the program gives them, whatever the locale.
    tamrek::platform::useFontsOfTheCLocale();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
