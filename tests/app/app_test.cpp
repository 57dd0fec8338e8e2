#include "app/about_box.h"
#include "app/app_icon.h"
#include "app/command_line.h"
#include "app/fractal_app.h"
#include "build_info.h"
#include "editor/formula_editor.h"
#include "support/scripted_prompter.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tamrek {
namespace {

TEST(CommandLine, ColourFeaturesOnlyForExactlyTheOneArgumentSlashColor) {
    struct Case {
        QStringList arguments;
        int expected;
    };
    const std::vector<Case> cases = {
        {{"tamrek", "/color"}, 1},      {{"tamrek"}, 0},
        {{"tamrek", "/COLOR"}, 0},      {{"tamrek", "/color "}, 0},
        {{"tamrek", " /color"}, 0},     {{"tamrek", "-color"}, 0},
        {{"tamrek", "/colour"}, 0},     {{"tamrek", "/color", "x"}, 0},
        {{"tamrek", "x", "/color"}, 0}, {{"tamrek", ""}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u'|').toStdString());
        EXPECT_EQ(colorFeaturesFromArguments(c.arguments), c.expected);
    }
}

// Run as a user runs them, without any display: Qt would abort if it needed one.
TEST(CommandLine, VersionAndHelpPrintAndExitWithoutADisplay) {
    struct Case {
        QString program;
        QString argument;
        QString firstLine;
    };
    const QString version = QLatin1String(build::Version);
    const std::vector<Case> cases = {
        {TAMREK_EXE, "--version", "tamrek (Tamrek) " + version},
        {TAMREK_EXE, "--help", "Usage: tamrek [FILE]"},
        {TAMREK_RENDER_EXE, "--version", "tamrek-render (Tamrek) " + version},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE((c.program + " " + c.argument).toStdString());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(c.program, {c.argument});
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
        EXPECT_EQ(lines.first(), c.firstLine);
        if (c.argument == "--version") {
            EXPECT_TRUE(lines.contains("License GPL-3.0-or-later: GNU GPL version 3 or later "
                                       "<https://gnu.org/licenses/gpl.html>."));
        }
        EXPECT_EQ(process.readAllStandardError(), QByteArray());
    }
}

TEST(ApplicationIcon, HasThePictureInTheDesktopsSizes) {
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
        const QImage image = icon.pixmap(side, side).toImage();
        EXPECT_EQ(image.size(), QSize(side, side));
        // A picture, not an empty square: some pixels are drawn, the corners are clear.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        int drawn = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            }
        }
        EXPECT_GT(drawn, side * side / 8);
    }
}

TEST(AboutBox, ShowsTheVersionAndTheNoticeAndClosesWithOk) {
    AboutBox box;
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8("バージョン情報 Tamrek"));
    auto* version = box.findChild<QLabel*>("versionLabel");
    auto* notice = box.findChild<QLabel*>("noticeLabel");
    auto* icon = box.findChild<QLabel*>("iconLabel");
    auto* ok = box.findChild<QPushButton*>("okButton");
    ASSERT_TRUE(version && notice && icon && ok);
    EXPECT_EQ(version->text(), QStringLiteral("Tamrek Version ") + build::Version);
    // The licence is named, and the one-line notice is not cut off by its label.
    EXPECT_TRUE(notice->text().contains("GPL")) << notice->text().toStdString();
    EXPECT_FALSE(notice->text().contains(u'\n'));
    EXPECT_LE(notice->fontMetrics().horizontalAdvance(notice->text()), notice->width());
    EXPECT_EQ(icon->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
    EXPECT_TRUE(ok->isDefault());

    box.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

// The About box runs modally: look at it from inside its own event loop, then close it.
QString aboutBoxShownOver(FormulaEditor& editor, const std::function<void()>& open) {
    QString seen;
    QTimer::singleShot(0, &editor, [&seen] {
        if (auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget())) {
            seen = box->windowTitle() + (box->parentWidget() != nullptr ? " (owned)" : "");
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    open();
    return seen;
}

TEST(FractalApp, TheMainWindowOpensTheAboutBoxFromF1AndItsMenuAndCarriesTheIcon) {
    test::ScriptedPrompter prompter;
    FormulaEditor editor(0);
    FractalApp::prepareMainWindow(editor);
    EXPECT_FALSE(editor.windowIcon().isNull());
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));

    const QString expected = QString::fromUtf8("バージョン情報 Tamrek (owned)");
    EXPECT_EQ(aboutBoxShownOver(editor, [&] { QTest::keyClick(&editor, Qt::Key_F1); }), expected);
    ASSERT_EQ(editor.actions().size(), 1);
    EXPECT_EQ(aboutBoxShownOver(editor, [&] { editor.actions()[0]->trigger(); }), expected);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.changeCount(), 0);
}

} // namespace
} // namespace tamrek
