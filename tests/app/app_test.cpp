/*
 * Checks how the program reads its command line, what it prints before a window opens, and how its
 * main window takes files and shows its icon and About box. The command-line tests call the
 * parsing functions directly, capture printed answers through answerTo, or run the built
 * executables through runWithoutDisplay. The window tests build an editor inside the test process,
 * after a ScriptedPrompter that supplies queued answers and records the messages. Loads from the
 * command line and from a drop are posted, so those tests run processPostedEvents before they look
 * at the result through stateOf or editorState.
 */
#include "app/about_box.h"
#include "app/app_icon.h"
#include "app/command_line.h"
#include "app/fractal_app.h"
#include "app/kept_sets.h"
#include "app/session_ending.h"
#include "build_info.h"
#include "editor/example_folder.h"
#include "editor/formula_editor.h"
#include "resources/messages.h"
#include "support/formula_editor_access.h"
#include "support/japanese_text.h"
#include "support/scripted_prompter.h"
#include "translations/language.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamrek::app {
namespace {

// What the main window's controls stand for.
editor::EditorState& stateOf(editor::FormulaEditor& editor) {
    // A reference into the editor rather than a copy, so a call after a load reads the newly
    // loaded set.
    return test::FormulaEditorAccess::state(editor);
}

TEST(CommandLine, ColourFeaturesOnlyForExactlySlashColorFirstWithAtMostAFileAfterIt) {
    struct Case {
        QStringList arguments;
        int expected;
    };
    // The match is exact in case, spacing and position. A "--" does not count as the file, so
    // "/color -- -x" still gives 1, while "/color x y" has two operands after the switch and gives
    // 0.
    const std::vector<Case> cases = {
        {{"tamrek", "/color"}, 1},
        {{"tamrek", "/color", "x"}, 1},
        {{"tamrek", "/color", "--", "-x"}, 1},
        {{"tamrek"}, 0},
        {{"tamrek", "/COLOR"}, 0},
        {{"tamrek", "/color "}, 0},
        {{"tamrek", " /color"}, 0},
        {{"tamrek", "-color"}, 0},
        {{"tamrek", "/colour"}, 0},
        {{"tamrek", "x", "/color"}, 0},
        {{"tamrek", "--", "/color"}, 0},
        {{"tamrek", "/color", "x", "y"}, 0},
        {{"tamrek", "/color", "/color"}, 0},
        {{"tamrek", ""}, 0},
    };
    for (const Case& c : cases) {
        // Joined with a bar rather than a space, so that a failing "/color " or " /color" shows
        // its stray space.
        SCOPED_TRACE(c.arguments.join(u'|').toStdString());
        EXPECT_EQ(colorFeaturesFromArguments(c.arguments), c.expected);
    }
}

TEST(CommandLine, TheFileToOpenIsTheOneArgumentAfterAFirstSlashColorAndAnyDashDash) {
    struct Case {
        QStringList arguments;
        std::optional<QString> expected;
    };
    // Only the exact lower-case first "/color" is a switch, so "/COLOR" comes back as a file name.
    // An empty argument gives nullopt, not an empty path, and two operands give nullopt rather
    // than the first of them.
    const std::vector<Case> cases = {
        {{"tamrek", "fern.tmk"}, "fern.tmk"},
        {{"tamrek", "/tmp/a b.tmk"}, "/tmp/a b.tmk"},
        {{"tamrek", "/COLOR"}, "/COLOR"},
        {{"tamrek", "/color"}, std::nullopt},
        {{"tamrek"}, std::nullopt},
        {{"tamrek", ""}, std::nullopt},
        {{"tamrek", "a.tmk", "b.tmk"}, std::nullopt},
        {{"tamrek", "a.tmk", "/color"}, std::nullopt},
        // After the colour features, what follows them is read the same way.
        {{"tamrek", "/color", "a.tmk"}, "a.tmk"},
        {{"tamrek", "/color", "/color"}, std::nullopt},
        {{"tamrek", "/color", "--", "/color"}, "/color"},
        {{"tamrek", "/color", "--", "-a.tmk"}, "-a.tmk"},
        {{"tamrek", "/color", "--"}, std::nullopt},
        {{"tamrek", "/color", ""}, std::nullopt},
        {{"tamrek", "/color", "a.tmk", "b.tmk"}, std::nullopt},
        {{"tamrek", "--", "-a.tmk"}, "-a.tmk"},
        {{"tamrek", "--", "/color"}, "/color"},
        {{"tamrek", "--"}, std::nullopt},
        {{"tamrek", "--", ""}, std::nullopt},
        {{"tamrek", "--", "a.tmk", "b.tmk"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u'|').toStdString());
        EXPECT_EQ(fileFromArguments(c.arguments), c.expected);
    }
}

// What one call of answerInformationRequest gave. An exitCode without a value means that the
// request was not answered and the program goes on to start its window; 0 means that help or
// version was printed.
struct Answer {
    std::optional<int> exitCode;
    std::string out;
    std::string err;
};

// What the program answers before it starts its window, with what it prints.
Answer answerTo(std::vector<const char*> arguments) {
    // The callers list only the user's arguments, and the program's name goes in front as argv[0].
    // The vector is taken by value, so the caller's table stays as it was.
    arguments.insert(arguments.begin(), "tamrek");
    // Two separate streams, so that a test can tell text for standard output from text for
    // standard error.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Answer answer;
    answer.exitCode =
        answerInformationRequest(static_cast<int>(arguments.size()), arguments.data(), out, err);
    for (auto [file, text] : {std::pair{out, &answer.out}, std::pair{err, &answer.err}}) {
        // The stream has just been written to. It must be repositioned before it may be read, and
        // the reading has to start at the first byte.
        std::rewind(file);
        // c stays an int until it has been compared with EOF: as a char, a byte 0xFF could look
        // like the end of the file. The bytes are copied unchanged, which keeps the UTF-8 of the
        // Japanese help whole.
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
            text->push_back(static_cast<char>(c));
        }
        // Closing a tmpfile stream also deletes its file.
        std::fclose(file);
    }
    return answer;
}

TEST(CommandLine, HelpAndVersionAnswerAndOtherOptionsAreUsageErrorsExceptQtsOwn) {
    const std::string tryHelp = "Try 'tamrek --help' for more information.\n";
    // No translation is installed here: the help is the program's own Japanese.
    const std::string usage = "使い方: tamrek [/color] [ファイル]\n";
    // outStart is only the beginning of the expected output, since the help and version texts go
    // on after it. err is the whole of the expected error text.
    struct Case {
        std::vector<const char*> arguments;
        std::optional<int> exitCode;
        std::string outStart;
        std::string err;
    };
    // Options are judged from left to right and the first that decides wins: "--help -x" prints
    // the help, "-x --help" is an error. Surplus files are judged only after that, so "a.tmk b.tmk
    // --help" still gives 0. In "-qwindowtitle -h" the -h is the value of Qt's option and asks for
    // no help.
    const std::vector<Case> cases = {
        {{"-h"}, 0, usage, ""},
        {{"fern.tmk", "--help"}, 0, usage, ""},
        {{"--version"}, 0, "tamrek (Tamrek) ", ""},
        {{"--help", "-x"}, 0, usage, ""},
        {{"-x"}, ExitUsage, "", "tamrek: invalid option -- 'x'\n" + tryHelp},
        {{"-x", "--help"}, ExitUsage, "", "tamrek: invalid option -- 'x'\n" + tryHelp},
        {{"--colour"}, ExitUsage, "", "tamrek: unrecognized option '--colour'\n" + tryHelp},
        {{"-color"}, ExitUsage, "", "tamrek: unrecognized option '-color'\n" + tryHelp},
        {{"/color", "-x.tmk"}, ExitUsage, "", "tamrek: unrecognized option '-x.tmk'\n" + tryHelp},
        {{"--help=all"}, ExitUsage, "", "tamrek: unrecognized option '--help=all'\n" + tryHelp},
        // One file, after at most a /color that comes first; reported after the options.
        {{"a.tmk", "b.tmk"},
         ExitUsage,
         "",
         "tamrek: extra operand 'b.tmk': one file at a time\n" + tryHelp},
        {{"/color", "a.tmk", "b.tmk", "c.tmk"},
         ExitUsage,
         "",
         "tamrek: extra operand 'b.tmk': one file at a time\n" + tryHelp},
        {{"--", "a.tmk", "-b.tmk"},
         ExitUsage,
         "",
         "tamrek: extra operand '-b.tmk': one file at a time\n" + tryHelp},
        {{"fern.tmk", "/color"},
         ExitUsage,
         "",
         "tamrek: '/color' is taken only as the first argument\n" + tryHelp},
        {{"/color", "/color"},
         ExitUsage,
         "",
         "tamrek: '/color' is taken only as the first argument\n" + tryHelp},
        {{"a.tmk", "b.tmk", "--help"}, 0, usage, ""},
        {{"a.tmk", "b.tmk", "-x"}, ExitUsage, "", "tamrek: invalid option -- 'x'\n" + tryHelp},
        {{"-"},
         ExitUsage,
         "",
         "tamrek: cannot read standard input ('-'); name a file (./- for one called '-')\n" +
             tryHelp},
        // The program starts: a file, the colour features, Qt's options and what follows "--".
        {{}, std::nullopt, "", ""},
        {{"fern.tmk"}, std::nullopt, "", ""},
        {{"/color"}, std::nullopt, "", ""},
        {{"/color", "fern.tmk"}, std::nullopt, "", ""},
        {{"/color", "--", "-x.tmk"}, std::nullopt, "", ""},
        {{"/color", "--", "/color"}, std::nullopt, "", ""},
        {{"-platform", "offscreen", "/color", "fern.tmk"}, std::nullopt, "", ""},
        {{"--", "/color"}, std::nullopt, "", ""},
        {{"-platform", "offscreen", "fern.tmk"}, std::nullopt, "", ""},
        {{"--style=fusion"}, std::nullopt, "", ""},
        {{"-reverse"}, std::nullopt, "", ""},
        {{"-session", "10abc_1_2"}, std::nullopt, "", ""},
        {{"-qwindowtitle", "-h"}, std::nullopt, "", ""},
        {{"--", "-x.tmk"}, std::nullopt, "", ""},
        {{"--", "-h"}, std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const char* argument : c.arguments) {
            trace += std::string(argument) + " ";
        }
        SCOPED_TRACE(trace);
        const Answer answer = answerTo(c.arguments);
        EXPECT_EQ(answer.exitCode, c.exitCode);
        EXPECT_TRUE(answer.out.starts_with(c.outStart)) << answer.out;
        // Every string starts with an empty outStart, so the check above passes for a case that
        // should print nothing. Comparing the emptiness of both catches unexpected output there.
        EXPECT_EQ(answer.out.empty(), c.outStart.empty());
        EXPECT_EQ(answer.err, c.err);
    }
}

TEST(CommandLine, TheHelpIsInTheLanguageOfTheRunningProgram) {
    // Has to exist before answerTo is called: without it the same request gives the Japanese usage
    // line that the previous test expects.
    const translations::ProgramLanguage english(translations::ProgramLanguage::QtTexts::Without,
                                                {"en"});
    const Answer answer = answerTo({"--help"});
    EXPECT_EQ(answer.exitCode, 0);
    EXPECT_TRUE(answer.out.starts_with("Usage: tamrek [/color] [FILE]\n")) << answer.out;
    // The first line alone would not show a text further down that was left untranslated.
    EXPECT_FALSE(test::hasJapanese(QString::fromStdString(answer.out))) << answer.out;
}

// Runs the program as a user runs it, without any display: Qt would abort if it needed one.
// language: NAME=VALUE settings of the language variables, the others unset.
void runWithoutDisplay(QProcess& process, const QString& program, const QStringList& arguments,
                       const QStringList& language = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too. A test run often sets it to offscreen, and with that inherited Qt
    // would start without a display and the test would prove nothing.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    // Without settings the language variables of the test run are inherited unchanged. The callers
    // that leave language out compare texts that they expect in English in either case.
    if (!language.isEmpty()) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            environment.remove(name);
        }
        for (const QString& setting : language) {
            // The name is the part before the first '=' and the value is all that follows it, so a
            // value may contain '=' itself. "LANG=ja_JP.UTF-8" sets LANG to "ja_JP.UTF-8".
            environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        }
    }
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A failure here leaves only this function, not the calling test, whose own checks still run.
    // The wait ends after ten seconds, so a program that opened a window and stayed would fail
    // here instead of hanging the tests.
    ASSERT_TRUE(process.waitForFinished(10000));
    // An abort inside Qt for want of a display would show here as CrashExit, whatever the exit
    // code says.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
}

TEST(CommandLine, UsageErrorsNeedNoDisplay) {
    struct Case {
        QStringList arguments;
        // Only the middle of the message: the check below adds the "tamrek: " prefix and the hint
        // line, and compares standard error as a whole.
        QByteArray problem;
    };
    const std::vector<Case> cases = {
        {{"-x", "fern.tmk"}, "invalid option -- 'x'"},
        {{"a.tmk", "b.tmk"}, "extra operand 'b.tmk': one file at a time"},
        {{"fern.tmk", "/color"}, "'/color' is taken only as the first argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess process;
        runWithoutDisplay(process, TAMREK_EXE, c.arguments);
        EXPECT_EQ(process.exitCode(), ExitUsage);
        EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
        EXPECT_EQ(process.readAllStandardError(),
                  "tamrek: " + c.problem + "\nTry 'tamrek --help' for more information.\n");
    }
}

TEST(CommandLine, VersionPrintsAndExitsWithoutADisplay) {
    struct Case {
        QString program;
        QString argument;
        QString firstLine;
    };
    const QString version = QLatin1String(build::Version);
    const std::vector<Case> cases = {
        {TAMREK_EXE, "--version", "tamrek (Tamrek) " + version},
        {TAMREK_RENDER_EXE, "--version", "tamrek-render (Tamrek) " + version},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.program + " " + c.argument).toStdString());
        QProcess process;
        runWithoutDisplay(process, c.program, {c.argument});
        EXPECT_EQ(process.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
        EXPECT_EQ(lines.first(), c.firstLine);
        // On a list, contains looks for an equal element, so the licence must stand on a line of
        // its own with exactly this text.
        EXPECT_TRUE(lines.contains("License GPL-3.0-or-later: GNU GPL version 3 or later "
                                   "<https://gnu.org/licenses/gpl.html>."));
        EXPECT_EQ(process.readAllStandardError(), QByteArray());
    }
}

// As the windows speak: Japanese without a language or for Japanese, English for English and
// for a language the program has no translation for.
TEST(CommandLine, TheHelpSpeaksTheUsersLanguageWithoutADisplay) {
    const QString japanese = "使い方: tamrek [/color] [ファイル]";
    const QString english = "Usage: tamrek [/color] [FILE]";
    // LANGUAGE decides over the locale in these cases, even over LC_ALL=C: with "en" the help is
    // English there, though LC_ALL=C alone gives Japanese. In the other direction, LANGUAGE=ja
    // gives Japanese under an American LANG.
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"LC_ALL=C"}, japanese},
        {{"LANG=ja_JP.UTF-8"}, japanese},
        {{"LANGUAGE=en", "LC_ALL=C"}, english},
        {{"LANGUAGE=en", "LANG=ja_JP.UTF-8"}, english},
        {{"LANG=en_US.UTF-8"}, english},
        {{"LANG=de_DE.UTF-8"}, english},
        {{"LANGUAGE=ja", "LANG=en_US.UTF-8"}, japanese},
    };
    for (const auto& [language, firstLine] : cases) {
        SCOPED_TRACE(language.join(' ').toStdString());
        QProcess process;
        runWithoutDisplay(process, TAMREK_EXE, {"--help"}, language);
        EXPECT_EQ(process.exitCode(), 0);
        const QString help = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_EQ(help.section(u'\n', 0, 0), firstLine);
        EXPECT_TRUE(help.contains("--version")) << help.toStdString();
        if (firstLine == english) {
            EXPECT_FALSE(test::hasJapanese(help)) << help.toStdString();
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
        // More than an eighth of the square: at side 16 that is over 32 of the 256 pixels.
        EXPECT_GT(drawn, side * side / 8);
    }
}

TEST(AboutBox, ShowsTheVersionAndTheNoticeAndClosesWithOk) {
    AboutBox box;
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8("バージョン情報 Tamrek"));
    // The widgets are found by object name, so renaming one in the box makes its pointer null and
    // stops the test at the assertion below.
    auto* version = box.findChild<QLabel*>("versionLabel");
    auto* notice = box.findChild<QLabel*>("noticeLabel");
    auto* icon = box.findChild<QLabel*>("iconLabel");
    auto* ok = box.findChild<QPushButton*>("okButton");
    ASSERT_TRUE(version && notice && icon && ok);
    EXPECT_EQ(version->text(), QStringLiteral("Tamrek Version ") + build::Version);
    // The licence is named, and the one-line notice is not cut off by its label.
    EXPECT_TRUE(notice->text().contains("GPL")) << notice->text().toStdString();
    EXPECT_FALSE(notice->text().contains(u'\n'));
    // Measured before the box is shown, so the label must already have its width when the
    // constructor returns.
    EXPECT_LE(notice->fontMetrics().horizontalAdvance(notice->text()), notice->width());
    // Compared in device-independent pixels, so that a picture with more pixels for a scaled
    // screen still counts as 32 x 32.
    EXPECT_EQ(icon->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
    EXPECT_TRUE(ok->isDefault());

    // Shown without a modal loop, so control comes back at once and the test can click the button
    // itself.
    box.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

// The About box runs modally: look at it from inside its own event loop, then close it.
QString aboutBoxShownOver(editor::FormulaEditor& editor, const std::function<void()>& open) {
    QString seen;
    // Set before open runs, because open does not return while the box is up. The timer then fires
    // in the box's own event loop. Escape is what ends that loop and lets open return; if another
    // window is modal, or none, seen stays empty and the caller's comparison fails.
    QTimer::singleShot(0, &editor, [&seen] {
        if (auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget())) {
            // The suffix lets one string comparison check both the title and that the box has a
            // parent window.
            seen = box->windowTitle() + (box->parentWidget() != nullptr ? " (owned)" : "");
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    open();
    return seen;
}

TEST(FractalApp, TheMainWindowOpensTheAboutBoxFromF1AndItsMenuAndCarriesTheIcon) {
    test::ScriptedPrompter prompter;
    editor::FormulaEditor editor(0);
    FractalApp::prepareMainWindow(editor);
    EXPECT_FALSE(editor.windowIcon().isNull());
    // The installed desktop entry's name, by which Wayland compositors find the window's icon.
    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.tamrek.Tamrek");
    editor.show();
    editor.activateWindow();
    // The F1 key below is meant to open the box as a shortcut, and Qt matches shortcuts against
    // the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));

    const QString expected = QString::fromUtf8("バージョン情報 Tamrek (owned)");
    EXPECT_EQ(aboutBoxShownOver(editor, [&] { QTest::keyClick(&editor, Qt::Key_F1); }), expected);
    ASSERT_FALSE(editor.actions().isEmpty());
    // The About entry is taken to be the last of the window's own actions, so an action added
    // after it would be triggered here instead.
    EXPECT_EQ(aboutBoxShownOver(editor, [&] { editor.actions().last()->trigger(); }), expected);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(editor.commands().hasUnsavedChanges());
}

// Everything the main window holds of a loaded file: each map, the name, the counter, the view.
QString editorState(editor::FormulaEditor& editor) {
    QString text;
    for (const model::Transformation& t : stateOf(editor).set.transformations) {
        // One line for each map. An enabled map of colour 0xff with a and d 0.5 and the rest 0
        // gives "1 0000ff 0.5 0 0 0.5 0 0". %g writes six significant digits, so smaller
        // differences between two states do not show.
        text += QString::asprintf("%d %06x %g %g %g %g %g %g\n", t.enabled, t.color, t.a, t.b, t.c,
                                  t.d, t.e, t.f);
    }
    // The coefficient is read from its edit field rather than from the state, so a load that left
    // the window's fields stale would differ here.
    return text + QString("%1 %2 %3 %4")
                      .arg(stateOf(editor).fileName)
                      .arg(editor.commands().hasUnsavedChanges())
                      .arg(stateOf(editor).currentFormula)
                      .arg(editor.findChild<QLineEdit*>("coefficientA")->text());
}

void processPostedEvents() {
    // Handling one event may post another, such as a load that follows an answered question.
    // Several rounds let those run too; the count is fixed and does not wait until the queue is
    // empty.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

TEST(FractalApp, AFileOnTheCommandLineLoadsAsTheLoadCommandLoadsIt) {
    QTemporaryDir folder;
    const QString broken = folder.filePath("broken.tmk");
    {
        // The inner block destroys the QFile, which writes out and closes the file before a load
        // reads it.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Tamrek:1.0\r\n3\r\nff\r\n0.5 0 0 0.5 0 0\r\n"); // one map of three
    }
    const QString ifs = folder.filePath("half.ifs");
    {
        QFile file(ifs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half { .5 0 0 .5 .25 .25 1 }\r\n");
    }
    const QStringList files = {TAMREK_SOURCE_DIR "/examples/barnsley_fern.tmk", broken,
                               folder.filePath("missing.tmk"), ifs, folder.filePath("missing.ifs")};
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        test::ScriptedPrompter prompter;
        editor::FormulaEditor byChooser(0);
        prompter.queueFile(path);
        // Loading through the chooser gives the reference: its message and resulting state are
        // what the start with the same path has to reproduce.
        byChooser.commands().load();
        QStringList chooserMessages = prompter.messageTexts();
        ASSERT_EQ(chooserMessages.size(), 1);
        // Without this the chooser's message would still be recorded when the start's messages are
        // checked below.
        prompter.clearRecords();
        // Without the chooser in front of them, users are told which file cannot be read.
        if (chooserMessages[0] == QString::fromUtf8(messages::LoadCannotOpen)) {
            chooserMessages[0] += u'\n' + path;
        }

        editor::FormulaEditor atStart(0);
        // Declared after its editor and so destroyed before it, as in the other tests that use
        // one.
        SessionEnding ending(atStart);
        FractalApp::openAtStart(atStart, ending, {"tamrek", path});
        EXPECT_TRUE(prompter.messageTexts().isEmpty()) << "before the window shows";
        processPostedEvents();
        EXPECT_EQ(prompter.messageTexts(), chooserMessages);
        EXPECT_EQ(prompter.messages()[0].owner, &atStart);
        EXPECT_EQ(editorState(atStart), editorState(byChooser));
    }
}

TEST(FractalApp, AFileOnTheCommandLineIsFoundFromTheCurrentFolder) {
    // The current folder belongs to the whole process, so it is remembered here and put back for
    // the tests that follow.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(TAMREK_SOURCE_DIR "/examples"));
    test::ScriptedPrompter prompter;
    editor::FormulaEditor editor(0);
    SessionEnding ending(editor);
    FractalApp::openAtStart(editor, ending, {"tamrek", "sierpinski_triangle.tmk"});
    processPostedEvents();
    EXPECT_EQ(prompter.messageTexts(),
              QStringList{QString::fromUtf8("3 個の変換式を読み込みました。")});
    EXPECT_EQ(stateOf(editor).fileName, "sierpinski_triangle.tmk");

    // A file that cannot be read is named as it was given.
    prompter.clearRecords();
    editor::FormulaEditor missing(0);
    SessionEnding missingEnding(missing);
    FractalApp::openAtStart(missing, missingEnding, {"tamrek", "../no such folder/fern.tmk"});
    processPostedEvents();
    // Only after both posted loads have run, so the relative names are looked up from the examples
    // folder at whatever moment that happens.
    QDir::setCurrent(before);
    EXPECT_EQ(prompter.messageTexts(),
              QStringList{QString::fromUtf8("ファイルから読み出すことができません。\n"
                                            "../no such folder/fern.tmk")});
}

// A set kept by an earlier run and a file on the command line: the question about the set comes
// first, and the file's load waits for its answer, instead of opening over it while it waits.
TEST(FractalApp, AKeptSetIsOfferedBeforeTheFileOfTheCommandLineLoads) {
    {
        // The inner scope ends the object before openAtStart runs, and the file that it wrote
        // stays behind to be offered. The name "half" comes back in the question as "half.tmk".
        SwapFile earlier; // left behind, as SIGKILL leaves it
        ASSERT_TRUE(
            earlier.write("Tamrek:1.0\r\n1\r\nff\r\n0.5 0 0 0.5 0 0\r\n", QStringLiteral("half"))
                .path);
    }
    test::ScriptedPrompter prompter;
    prompter.setDialogsTakeActivation(true); // each question waits in an event loop of its own
    editor::FormulaEditor editor(0);
    SessionEnding ending(editor);
    prompter.queueAnswer(platform::MessageAnswer::Yes); // load the kept set
    prompter.queueAnswer(platform::MessageAnswer::No);  // and give it up for the file
    FractalApp::openAtStart(editor, ending,
                            {"tamrek", TAMREK_SOURCE_DIR "/examples/sierpinski_triangle.tmk"});
    processPostedEvents();
    // The order is the point: the offer, the kept set's one map, the change prompt, then the
    // file's three maps. The change prompt appears because a set loaded from a kept file still
    // counts as unsaved.
    EXPECT_EQ(prompter.messageTexts(),
              (QStringList{QString::fromUtf8(messages::KeptSetOfferFormat).arg("half.tmk"),
                           QString::asprintf(messages::LoadDoneFormat, 1),
                           QString::fromUtf8(messages::ChangePrompt),
                           QString::asprintf(messages::LoadDoneFormat, 3)}));
    EXPECT_EQ(stateOf(editor).fileName, "sierpinski_triangle.tmk");
    EXPECT_FALSE(editor.commands().hasUnsavedChanges());
    EXPECT_TRUE(QDir(keptSetsFolder()).isEmpty()) << "given up for the file";
}

// A drag as a file manager starts it: the file's URL, over one of the window's widgets.
bool sendDrag(QWidget* target, const QList<QUrl>& urls, QEvent::Type type) {
    // Lives only for this call. sendEvent handles the event before it returns, so a handler that
    // loads later must have taken the path out of the data by then.
    QMimeData data;
    data.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    if (type == QEvent::Drop) {
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    // A type other than Drop is sent as a drag entering the widget. The result tells whether the
    // event was accepted, which is how a window shows that it would take the files.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    return enter.isAccepted();
}

TEST(FractalApp, AFileDroppedOnTheMainWindowLoadsAfterTheChangePrompt) {
    test::ScriptedPrompter prompter;
    editor::FormulaEditor editor(0);
    FractalApp::prepareMainWindow(editor);
    editor.show();
    auto* field = editor.findChild<QLineEdit*>("coefficientA");
    ASSERT_TRUE(field);
    const QString fieldText = field->text();
    editor.findChild<QCheckBox*>("enabledCheck")->click(); // a change, to be asked about

    const QUrl fern = QUrl::fromLocalFile(TAMREK_SOURCE_DIR "/examples/barnsley_fern.tmk");
    // Refused: several files, or one that is not local; nothing is read.
    EXPECT_FALSE(sendDrag(&editor, {fern, fern}, QEvent::DragEnter));
    EXPECT_FALSE(sendDrag(&editor, {QUrl("https://example.org/fern.tmk")}, QEvent::DragEnter));

    // Onto an edit field, which would otherwise take the file's name as text.
    EXPECT_TRUE(sendDrag(field, {fern}, QEvent::DragEnter));
    // Queued before the drop, since the question comes up while the posted events run. With No the
    // dropped file replaces the changed set.
    prompter.queueAnswer(platform::MessageAnswer::No);
    EXPECT_TRUE(sendDrag(field, {fern}, QEvent::Drop));
    EXPECT_TRUE(prompter.messageTexts().isEmpty()) << "after the drop has returned";
    processPostedEvents();
    EXPECT_EQ(prompter.messageTexts(),
              (QStringList{QString::fromUtf8(messages::ChangePrompt),
                           QString::fromUtf8("4 個の変換式を読み込みました。")}));
    EXPECT_EQ(stateOf(editor).set.enabledCount(), 4);
    EXPECT_EQ(stateOf(editor).fileName, "barnsley_fern.tmk");
    EXPECT_FALSE(editor.commands().hasUnsavedChanges());
    EXPECT_NE(field->text(), fieldText + fern.toString());
}

TEST(ExampleFolder, IsTheSourceTreesFromABuildAndNothingElsewhere) {
    // The expected path is canonical, with symbolic links and ".." resolved, so exampleFolder has
    // to return that form and not merely a path to the same folder.
    EXPECT_EQ(editor::exampleFolder(TAMREK_BINARY_DIR "/app"),
              QFileInfo(TAMREK_SOURCE_DIR "/examples").canonicalFilePath());
    QTemporaryDir elsewhere;
    // A null QString equals an empty one, so this accepts either as the answer for a folder
    // without examples.
    EXPECT_EQ(editor::exampleFolder(elsewhere.path()), QString());
}

} // namespace
} // namespace tamrek::app
