/*
 * Drives the editor's run, clear, load, save and exit commands by button, key and menu, and checks
 * the messages shown, the files written and the state left behind. A test queues its answers and
 * file names on the prompter before the click that will use them. The prompter then records the
 * messages and file requests, and started runs land in `runs`, so records are cleared wherever an
 * exact list is checked for a later step. The last test builds the commands on their own, with a
 * host that only notes which calls reach it and in what order.
 */
#include "editor/editor_commands.h"
#include "editor/formula_editor.h"
#include "editor_fixture.h"
#include "model/chaos_game.h"
#include "model/transformation_file.h"
#include "platform/file_filter.h"
#include "resources/messages.h"
#include "support/full_folder.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace tamrek::test {
namespace {

using platform::FileChooserKind;
using platform::MessageAnswer;
using platform::MessageIcon;

// Three maps: a red one, a white one and a blue one.
const QByteArray ThreeMaps = "Tamrek:1.0\r\n3\r\n"
                             "ffff00\r\n0.500000 0.000000 0.000000 0.500000 0.000000 0.000000\r\n"
                             "0\r\n0.500000 0.000000 0.000000 0.500000 0.500000 0.000000\r\n"
                             "ffff\r\n0.500000 0.000000 0.000000 0.500000 0.250000 0.500000\r\n";

// The expected bytes come from the model's own writer, so a save test follows a change of number
// format by itself. Only the start of the file, its header and count, is checked against fixed
// text.
QByteArray writtenBy(const model::TransformationSet& set) {
    std::ostringstream out;
    model::writeTransformationFile(set, out);
    return QByteArray::fromStdString(out.str());
}

// The helpers that write the model or the state directly leave no unsaved change behind, so a
// command run after them does not ask. A test that needs the change prompt has to call makeAChange
// or type into a field.
class CommandsTest : public EditorTest {
  protected:
    // Each map shrinks by half and gets its own shift, e = 0.125 * i, so map 0 stays at 0 and map
    // 4 gets 0.5. A map that a load or a clear should have reset can then be told from one that it
    // missed.
    void enableMaps(std::initializer_list<int> indexes) {
        for (int i : indexes) {
            map(i).enabled = 1;
            map(i).a = 0.5;
            map(i).d = 0.5;
            map(i).e = 0.125 * i;
        }
        // The maps were changed behind the widgets, so the current formula is shown again.
        // Otherwise the fields and the enabled box would keep the old values, and the clicks of
        // makeAChange would start from a box that disagrees with the map.
        editor->showFormula(currentFormula(), true);
    }
    // Takes any pair, also one like -5 and -10, because judging the range is the run command's
    // work and the tests need bad values to reach it.
    void setRange(int first, int last) {
        state().firstPoint = first;
        state().lastPoint = last;
    }
    // A change as the user makes one: the enabled box.
    void makeAChange() {
        // Two clicks bring the box back to where it was, so the set is equal to what it was before
        // and still counts as changed. Unsaved changes therefore follow the edits made, not a
        // comparison of values.
        click("enabledCheck");
        click("enabledCheck");
    }
};

// The order is: an enabled map, the first point, the last point against the first, then the upper
// limit. A case that breaks several rules shows which comes first: no map with 0..0 reports only
// the missing map, and -5..-10 reports the first point although the last is also too low.
TEST_F(CommandsTest, RunChecksItsValuesInOrderAndWarnsAboutTheFirstFailure) {
    // The limit itself is allowed: 1000000 runs and 1000001 is refused. The number is part of the
    // message, so the whole text is spelled out here.
    const QString limit = text("「描画点数：終了」は 1000000 以下として下さい。");
    struct Case {
        bool enabled;
        int first, last;
        QString warning; // empty: the run starts
    };
    const std::vector<Case> cases = {
        {false, 0, 0, text(messages::NoEnabledTransformation)},
        {true, 0, 50000, text(messages::FirstPointBelowOne)},
        {true, -5, -10, text(messages::FirstPointBelowOne)},
        {true, 5, 5, text(messages::LastPointNotAboveFirst)},
        {true, 5, 4, text(messages::LastPointNotAboveFirst)},
        {true, 1, 1000001, limit},
        {true, 1, INT_MAX, limit}, // a clamped number is refused like any other
        {true, 1, 1000000, {}},
        {true, 1, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        map(0).enabled = c.enabled ? 1 : 0;
        setRange(c.first, c.last);
        // Both records start empty for each case, so exactly one warning and no run, or one run
        // and no message, belongs to this click alone.
        prompter.clearRecords();
        runs.clear();
        click("runButton");
        if (!c.warning.isEmpty()) {
            EXPECT_EQ(prompter.messageTexts(), QStringList{c.warning});
            EXPECT_EQ(prompter.messages()[0].icon, MessageIcon::Warning);
            EXPECT_TRUE(runs.empty());
        } else {
            EXPECT_TRUE(prompter.messages().empty());
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_EQ(runs[0].lastPoint, c.last);
        }
    }
    // Neither a refused run nor a started one counts as a change to the document.
    EXPECT_FALSE(unsavedChanges());
}

TEST_F(CommandsTest, ARunHandsTheCanvasTheSetTheValuesAndTheBoundsOfItsPoints) {
    enableMaps({0, 1});
    state().startX = 0.25;
    state().startY = -0.5;
    setRange(10, 2000);
    click("unitFrameCheck");
    click("runButton");
    ASSERT_EQ(runs.size(), 1u);
    const canvas::RunParameters& run = runs[0];
    // Compares addresses: the canvas is given the editor's own set and not a copy, so the set has
    // to stay alive as long as the canvas uses it.
    EXPECT_EQ(run.transformationSet, &set());
    EXPECT_EQ(run.startX, 0.25);
    EXPECT_EQ(run.startY, -0.5);
    EXPECT_EQ(run.firstPoint, 10);
    EXPECT_EQ(run.lastPoint, 2000);
    EXPECT_EQ(run.unitFrame, 1);
    EXPECT_EQ(run.colorFeatures, 0);
    EXPECT_EQ(run.documentName, "Tamrep_No_Name_1");
    EXPECT_GT(set().tableCount, 0); // the table the pass draws from
    // Computed after the click with the same range, unit frame and start point. The sides are
    // compared exactly, without a tolerance, so the computation has to visit the same points each
    // time it is given the same values.
    const model::Bounds expected = model::computeBounds(set(), 10, 2000, 1, 0.25, -0.5);
    EXPECT_EQ(run.bounds.minX, expected.minX);
    EXPECT_EQ(run.bounds.minY, expected.minY);
    EXPECT_EQ(run.bounds.maxX, expected.maxX);
    EXPECT_EQ(run.bounds.maxY, expected.maxY);
    EXPECT_LE(run.bounds.minX, 0.0); // the unit frame is inside
    EXPECT_GE(run.bounds.maxY, 1.0);
    EXPECT_EQ(prompter.waitCursorCount(), 1);
    EXPECT_FALSE(unsavedChanges());
}

// The number moves on only for runs without a file name. The run named fern.tmk between them uses
// none, and the clear, which drops the name, does not start the count again, so the last run is 3
// and not 1 or 4.
TEST_F(CommandsTest, UnnamedRunsAreNumberedForTheWholeRun) {
    enableMaps({0});
    click("runButton");
    click("runButton");
    prompter.queueFile("fern");
    editor->commands().save();
    click("runButton");
    // The save left nothing unsaved, so no answer is queued for this clear. It also disables the
    // maps, which is why one is enabled again before the last run.
    click("clearButton");
    enableMaps({0});
    click("runButton");
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].documentName, "Tamrep_No_Name_1");
    EXPECT_EQ(runs[1].documentName, "Tamrep_No_Name_2");
    EXPECT_EQ(runs[2].documentName, "fern.tmk");
    EXPECT_EQ(runs[3].documentName, "Tamrep_No_Name_3");
}

TEST_F(CommandsTest, ClearResetsTheMapsAndKeepsTheRunValues) {
    enableMaps({0, 3});
    makeAChange();
    state().startX = 2.0;
    setRange(3, 300);
    click("unitFrameCheck");
    // Colour and background are both set away from their defaults to show the difference: the
    // clear puts the map's colour back to white but leaves the background as it is.
    map(3).color = 0x00123456;
    set().backgroundColor = 0x00FF00FF;
    // Moves off the first formula, so that the check for formula 0 after the clear proves a return
    // to it.
    click("formula4Radio");

    prompter.queueAnswer(MessageAnswer::No);
    click("clearButton");
    EXPECT_EQ(prompter.messageTexts(), QStringList{text(messages::ChangePrompt)});
    EXPECT_EQ(prompter.messages()[0].icon, MessageIcon::Question);
    EXPECT_EQ(set().enabledCount(), 0);
    EXPECT_EQ(map(3).color, model::White);
    EXPECT_EQ(currentFormula(), 0);
    EXPECT_TRUE(button("formula1Radio")->isChecked());
    EXPECT_FALSE(unsavedChanges());
    EXPECT_TRUE(state().fileName.isEmpty());
    EXPECT_EQ(state().startX, 2.0);
    EXPECT_EQ(state().firstPoint, 3);
    EXPECT_EQ(state().lastPoint, 300);
    EXPECT_EQ(state().unitFrame, 1);
    EXPECT_TRUE(check("unitFrameCheck")->isChecked());
    EXPECT_EQ(set().backgroundColor, 0x00FF00FFu);

    // The prompter still holds the change prompt, so it is emptied first. The run is then refused
    // because the clear left no map enabled.
    prompter.clearRecords();
    click("runButton");
    EXPECT_EQ(prompter.messageTexts(), QStringList{text(messages::NoEnabledTransformation)});
}

TEST_F(CommandsTest, LoadReadsTheFileShowsFormulaOneAndCountsAsSaved) {
    writeFile("three.tmk", ThreeMaps);
    // Maps 5 and 7 lie beyond the three in the file. Their shifts, 0.625 and 0.875, must go back
    // to 0 as well, so a load has to reset the maps it does not fill.
    enableMaps({0, 5, 7});
    click("formula6Radio");
    makeAChange();
    prompter.queueAnswer(MessageAnswer::No);
    prompter.queueFile("three.tmk");
    click("loadButton");

    EXPECT_EQ(prompter.messageTexts(),
              (QStringList{text(messages::ChangePrompt), text("3 個の変換式を読み込みました。")}));
    EXPECT_EQ(prompter.messages()[1].icon, MessageIcon::Information);
    ASSERT_EQ(prompter.fileRequests().size(), 1u);
    const platform::FileChooserRequest& request = prompter.fileRequests()[0];
    EXPECT_EQ(request.kind, FileChooserKind::Open);
    // Both kinds of file show at first.
    EXPECT_EQ(platform::qtNameFilters(request.filter),
              (QStringList{text("すべての対応ファイル (*.tmk *.ifs)"),
                           text("Tamrek データファイル (*.tmk)"), text("IFS ファイル (*.ifs)"),
                           text("すべてのファイル (*)")}));
    EXPECT_EQ(request.defaultExtension, ".tmk");
    EXPECT_TRUE(request.initialName.isEmpty());

    EXPECT_EQ(set().enabledCount(), 3);
    // The file holds a colour as its complement to ffffff, and red is the lowest byte in memory:
    // ffff00 becomes 0000FF, red, and ffff becomes FF0000, blue.
    EXPECT_EQ(map(0).color, 0x000000FFu);
    EXPECT_EQ(map(1).e, 0.5);
    EXPECT_EQ(map(2).color, 0x00FF0000u);
    EXPECT_EQ(map(2).f, 0.5);
    for (int i = 3; i < 8; ++i) {
        EXPECT_EQ(map(i).enabled, 0);
        EXPECT_EQ(map(i).e, 0.0);
    }
    EXPECT_EQ(currentFormula(), 0);
    EXPECT_TRUE(button("formula1Radio")->isChecked());
    EXPECT_EQ(field("coefficientA")->text(), "0.500000");
    EXPECT_TRUE(check("enabledCheck")->isChecked());
    EXPECT_FALSE(unsavedChanges());
    EXPECT_EQ(state().fileName, "three.tmk");

    // The next chooser starts from the name.
    prompter.queueFileCancel();
    click("loadButton");
    EXPECT_EQ(prompter.fileRequests().back().initialName, "three.tmk");
}

// A file dropped or named while a field holds typed text: the text is a change, as a click on
// the load button (which takes the focus) makes it.
TEST_F(CommandsTest, LoadingAFileCommitsTheFieldBeingTypedFirst) {
    writeFile("three.tmk", ThreeMaps);
    // The text is only typed and not yet committed, so the map does not hold 0.75 at this point.
    // If the load did not commit it first, nothing would be unsaved, the prompt would not come and
    // the undo below would have no 0.75 to give back.
    typeInto(field("coefficientA"), "0.75");
    prompter.queueAnswer(MessageAnswer::No);
    editor->commands().loadFile(QDir(prompter.folder()).absoluteFilePath("three.tmk"));
    EXPECT_EQ(prompter.messageTexts(),
              (QStringList{text(messages::ChangePrompt), text("3 個の変換式を読み込みました。")}));
    // Undo gives back the typed value that the load replaced.
    editor->findChild<QAction*>("undoAction")->trigger();
    EXPECT_EQ(map(0).a, 0.75);
}

TEST_F(CommandsTest, AFailedLoadKeepsTheNameResetsOrKeepsTheSetAndCountsAsSaved) {
    // The header promises three maps and the file ends after one. The one that could be read is
    // not kept: the whole set is reset, so no half-read set remains.
    writeFile("broken.tmk", "Tamrek:1.0\r\n3\r\nffff00\r\n0.5 0 0 0.5 0 0\r\n");
    enableMaps({0, 2});
    makeAChange();
    click("formula3Radio");
    prompter.queueAnswer(MessageAnswer::No);
    prompter.queueFile("broken.tmk");
    click("loadButton");
    EXPECT_EQ(prompter.messageTexts().last(), text(messages::LoadFormatError));
    EXPECT_EQ(prompter.messages().back().icon, MessageIcon::Error);
    EXPECT_EQ(set().enabledCount(), 0);
    EXPECT_EQ(currentFormula(), 0);
    // The reset map has a = 1, while enableMaps had set 0.5, so the field shows that the reset
    // also reached the widgets.
    EXPECT_EQ(field("coefficientA")->text(), "1.000000");
    EXPECT_FALSE(unsavedChanges());
    EXPECT_EQ(state().fileName, "broken.tmk");

    // A file that cannot be opened leaves the set as it was.
    enableMaps({4});
    makeAChange();
    prompter.queueAnswer(MessageAnswer::No);
    prompter.queueFile("missing.tmk");
    click("loadButton");
    EXPECT_EQ(prompter.messageTexts().last(), text(messages::LoadCannotOpen));
    EXPECT_EQ(set().enabledCount(), 1);
    EXPECT_EQ(map(4).enabled, 1);
    // Answering No gave the changes up, so they no longer count as unsaved even though the set
    // itself was not touched.
    EXPECT_FALSE(unsavedChanges());
    EXPECT_EQ(state().fileName, "missing.tmk");

    // A cancelled chooser changes nothing.
    makeAChange();
    // No alone does not drop the changes. They stay unsaved until a file has been chosen, so a
    // cancel after No leaves the editor as it was before the click.
    prompter.queueAnswer(MessageAnswer::No);
    prompter.queueFileCancel();
    click("loadButton");
    EXPECT_TRUE(unsavedChanges());
    EXPECT_EQ(state().fileName, "missing.tmk");
}

// A named pipe would block the window until a writer comes and goes; a device may never end.
TEST_F(CommandsTest, LoadRefusesWhatIsNotARegularFile) {
    const QString fifo = QDir(prompter.folder()).absoluteFilePath("pipe.tmk");
    // Mode 0600 lets the test's own thread open the pipe for writing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(prompter.folder()).mkdir("folder.tmk");
    // Should the pipe be opened after all, a writer comes after a while, so that the test
    // fails instead of hanging.
    std::atomic<bool> done = false;
    // Looks at `done` every 50 ms, 100 times, so it steps in after about five seconds. It then
    // writes a valid file, which would load three maps and fail the checks in the loop.
    std::thread unblock([&] {
        for (int i = 0; i < 100 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!done) {
            QFile writer(fifo);
            if (writer.open(QIODevice::WriteOnly)) {
                writer.write(ThreeMaps);
            }
        }
    });
    // Enabling the map directly leaves nothing unsaved, so no change prompt comes and the refusal
    // is the only message expected for each name.
    enableMaps({4});
    for (const QString& name : {fifo, QString("folder.tmk"), QString("/dev/zero")}) {
        SCOPED_TRACE(name.toStdString());
        prompter.clearRecords();
        prompter.queueFile(name);
        click("loadButton");
        EXPECT_EQ(prompter.messageTexts(), QStringList{text(messages::LoadCannotOpen)});
        EXPECT_EQ(set().enabledCount(), 1);
    }
    // Must come before the join, so that the thread ends at its next look. Otherwise the join
    // would wait out the five seconds, and the thread would then open a pipe that nobody reads.
    done = true;
    unblock.join();
}

TEST_F(CommandsTest, SaveShowsTheNoticeWritesTheEnabledMapsAndCountsAsSaved) {
    enableMaps({1, 6});
    makeAChange();
    prompter.queueFile("pair");
    click("saveButton");
    EXPECT_EQ(prompter.messageTexts(),
              (QStringList{text(messages::SaveNotice), text("2 個の変換式を保存しました。")}));
    EXPECT_EQ(prompter.messages()[0].icon, MessageIcon::Information);
    const platform::FileChooserRequest& request = prompter.fileRequests().at(0);
    EXPECT_EQ(request.kind, FileChooserKind::Save);
    EXPECT_EQ(request.filter, text(messages::DataFileFilter));
    EXPECT_EQ(request.defaultExtension, ".tmk");
    const QString path = QDir(prompter.folder()).absoluteFilePath("pair.tmk");
    EXPECT_EQ(fileBytes(path), writtenBy(set()));
    // The count in the file is 2, the number of enabled maps, and not the eight that the set has
    // room for.
    EXPECT_TRUE(fileBytes(path).startsWith("Tamrek:1.0\r\n2\r\n"));
    EXPECT_FALSE(unsavedChanges());
    EXPECT_EQ(state().fileName, "pair.tmk");

    // The notice comes every time, also with every map enabled; a cancel keeps everything.
    enableMaps({0, 1, 2, 3, 4, 5, 6, 7});
    makeAChange();
    prompter.clearRecords();
    prompter.queueFileCancel();
    click("saveButton");
    // After a cancelled chooser there is the notice and no second message, so nothing claims that
    // maps were saved.
    EXPECT_EQ(prompter.messageTexts(), QStringList{text(messages::SaveNotice)});
    EXPECT_EQ(prompter.fileRequests().at(0).initialName, "pair.tmk");
    EXPECT_TRUE(unsavedChanges());
}

TEST_F(CommandsTest, AFailedSaveSaysSoAndKeepsTheChanges) {
    // Kept for the last part of the test, which sets the prompter back to this folder after a name
    // in another one has been chosen.
    const QString folder = prompter.folder();
    enableMaps({0});
    makeAChange();
    QDir(prompter.folder()).mkdir("taken.tmk"); // a folder where the file would go
    prompter.queueFile("taken.tmk");
    click("saveButton");
    // The file's name and the system's reason on a line of their own.
    const QStringList lines = prompter.messageTexts().last().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], text(messages::SaveCannotOpen));
    // "taken.tmk: " is 11 characters long, so a longer line has a reason after the name. The
    // reason's wording is the system's and is not checked here.
    EXPECT_TRUE(lines[1].startsWith("taken.tmk: ") && lines[1].size() > 11)
        << lines[1].toStdString();
    EXPECT_EQ(prompter.messages().back().icon, MessageIcon::Error);
    EXPECT_TRUE(unsavedChanges());
    // The chosen name is taken over even though the save failed, while the changes stay unsaved.
    EXPECT_EQ(state().fileName, "taken.tmk");

    prompter.queueFile("no such folder/set.tmk");
    click("saveButton");
    EXPECT_EQ(prompter.messageTexts().last(),
              text(messages::SaveCannotOpen) + "\nset.tmk: No such file or directory");
    EXPECT_TRUE(unsavedChanges());

    // Saving over a file replaces it whole.
    prompter.setFolder(folder);
    // 5000 bytes are far more than one map needs, so any old bytes left after the new text would
    // show up in the comparison.
    const QString old = writeFile("old.tmk", QByteArray(5000, 'x'));
    prompter.queueFile("old.tmk");
    click("saveButton");
    EXPECT_EQ(fileBytes(old), writtenBy(set()));
    EXPECT_FALSE(unsavedChanges());
}

TEST_F(CommandsTest, ASaveOntoAFullDiskKeepsTheOldFileAndTheChanges) {
    FullFolder disk;
    // Needs a folder that can really be filled. Where the machine cannot offer one, the test is
    // skipped with the reason and does not fail.
    if (!disk.usable()) {
        GTEST_SKIP() << disk.whyNot();
    }
    const QByteArray old = ThreeMaps;
    disk.writeFile("old.tmk", old);
    // The old file has to be written before this, while there is still room for it.
    disk.fill();
    enableMaps({0, 1});
    makeAChange();
    prompter.setFolder(disk.path({}));
    prompter.queueFile("old.tmk");
    click("saveButton");
    EXPECT_EQ(prompter.messageTexts(),
              (QStringList{text(messages::SaveNotice),
                           text(messages::SaveCannotOpen) + "\nold.tmk: " + FullFolder::Reason}));
    EXPECT_EQ(disk.contents("old.tmk"), old);
    // The old file is also the only entry, so a failed save must not leave a partial or temporary
    // file beside it.
    EXPECT_EQ(disk.entries(), QStringList{"old.tmk"});
    EXPECT_TRUE(unsavedChanges());
}

// Yes means save and stop: the command that asked is not carried out afterwards, and the user has
// to give it again. The explicit save shows its notice first, but this one goes straight from the
// prompt to the chooser.
TEST_F(CommandsTest, YesToTheChangePromptSavesWithoutTheNoticeAndStopsTheCommand) {
    enableMaps({0, 1});
    makeAChange();
    struct Case {
        const char* button;
    };
    for (const Case& c : {Case{"clearButton"}, Case{"loadButton"}, Case{"exitButton"}}) {
        SCOPED_TRACE(c.button);
        makeAChange();
        prompter.clearRecords();
        prompter.queueAnswer(MessageAnswer::Yes);
        // The button's name serves as the file name too, so each case saves to a file of its own.
        prompter.queueFile(QString::fromLatin1(c.button));
        click(c.button);
        EXPECT_EQ(prompter.messageTexts(), (QStringList{text(messages::ChangePrompt),
                                                        text("2 個の変換式を保存しました。")}));
        ASSERT_EQ(prompter.fileRequests().size(), 1u); // no open chooser after it
        EXPECT_EQ(prompter.fileRequests()[0].kind, FileChooserKind::Save);
        EXPECT_EQ(set().enabledCount(), 2); // not cleared
        EXPECT_TRUE(editor->isVisible());   // not closed
        EXPECT_FALSE(unsavedChanges());
    }
    // A cancelled save after Yes keeps the changes, so the next command asks again.
    makeAChange();
    prompter.queueAnswer(MessageAnswer::Yes);
    prompter.queueFileCancel();
    click("exitButton");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(unsavedChanges());
    // The cancelled save left the change in place, so this exit asks a second time, and only now
    // does No close the window.
    prompter.queueAnswer(MessageAnswer::No);
    click("exitButton");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Accepted);
}

TEST_F(CommandsTest, ExitAfterASaveClosesWithoutAsking) {
    enableMaps({0});
    makeAChange();
    prompter.queueAnswer(MessageAnswer::Yes);
    prompter.queueFile("kept");
    click("exitButton");
    EXPECT_TRUE(editor->isVisible());
    prompter.clearRecords();
    // No answer is queued, because the first exit saved everything and there is nothing left to
    // ask about.
    click("exitButton");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(prompter.messages().empty());
}

// The keys press the buttons from a field being typed in: its text is committed first, as a
// click on the button, which takes the focus, commits it.
TEST_F(CommandsTest, CtrlOCtrlSAndCtrlQDoWhatLoadSaveAndExitDo) {
    const QList<QAction*> menu = editor->actions();
    // Stops the test here if entries are missing, since the checks below index up to menu[4].
    ASSERT_GE(menu.size(), 5);
    const std::pair<QString, QKeySequence> entries[] = {
        {text(messages::LoadMenuText), QKeySequence(Qt::CTRL | Qt::Key_O)},
        {text(messages::SaveMenuText), QKeySequence(Qt::CTRL | Qt::Key_S)},
        {text(messages::RecentFilesMenuText), QKeySequence()},
        {text(messages::QuitMenuText), QKeySequence(Qt::CTRL | Qt::Key_Q)}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(menu[i]->text(), entries[i].first);
        EXPECT_EQ(menu[i]->shortcut(), entries[i].second);
    }
    EXPECT_TRUE(menu[4]->isSeparator());

    enableMaps({0});
    QLineEdit* a = field("coefficientA");
    typeInto(a, "0.75");
    prompter.queueFile("typed");
    // The key goes to the field and not to the window, which proves that the shortcut works while
    // text is being typed. The saved map then holds 0.75, so the commit came before the writing.
    QTest::keyClick(a, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompter.messageTexts(),
              (QStringList{text(messages::SaveNotice), text("1 個の変換式を保存しました。")}));
    ASSERT_EQ(prompter.fileRequests().size(), 1u);
    EXPECT_EQ(prompter.fileRequests()[0].kind, FileChooserKind::Save);
    EXPECT_EQ(map(0).a, 0.75);
    EXPECT_EQ(fileBytes("typed.tmk"), writtenBy(set()));
    EXPECT_FALSE(unsavedChanges());

    writeFile("three.tmk", ThreeMaps);
    // Everything was saved just above, so this typed text is the only thing that can bring up the
    // change prompt on Ctrl+O.
    typeInto(a, "0.25");
    prompter.clearRecords();
    prompter.queueAnswer(MessageAnswer::No);
    prompter.queueFile("three.tmk");
    QTest::keyClick(a, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(prompter.messageTexts(),
              (QStringList{text(messages::ChangePrompt), text("3 個の変換式を読み込みました。")}));
    ASSERT_EQ(prompter.fileRequests().size(), 1u);
    EXPECT_EQ(prompter.fileRequests()[0].kind, FileChooserKind::Open);
    EXPECT_EQ(state().fileName, "three.tmk");

    // Quit asks about the typed change too; No closes the window.
    typeInto(a, "0.125");
    prompter.clearRecords();
    prompter.queueAnswer(MessageAnswer::No);
    QTest::keyClick(a, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(prompter.messageTexts(), QStringList{text(messages::ChangePrompt)});
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(CommandsTest, TheRecentFilesOfferWhatWasLoadedAndSavedAndDropOneThatIsGone) {
    // The settings live in a temporary folder, so the list starts empty and the user's own
    // settings are not touched.
    QTemporaryDir config;
    const QString settingsPath = QDir(config.path()).filePath(QStringLiteral("tamrek/settings"));
    platform::UserSettings settings(settingsPath);
    editor->setUserSettings(&settings);
    auto* entry = editor->findChild<QAction*>(QStringLiteral("recentFilesAction"));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isEnabled()) << "nothing used yet";
    QMenu* recent = entry->menu();
    ASSERT_NE(recent, nullptr);
    // Reads the menu anew at each call, because its entries change with every load and save.
    const auto shownEntries = [&] {
        QStringList texts;
        for (const QAction* a : recent->actions()) {
            texts << a->text();
        }
        return texts;
    };
    const QString folder = QDir::toNativeSeparators(QDir(prompter.folder()).absolutePath());
    const QString three = writeFile("three.tmk", ThreeMaps);
    prompter.queueFile("three.tmk");
    click("loadButton");
    // The ampersand is deliberate. In a menu text a single one marks the access key, as in "&1",
    // so the one in the file name has to be doubled to be shown.
    prompter.queueFile("pair & co");
    click("saveButton");
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(shownEntries(),
              (QStringList{"&1 pair && co.tmk (" + folder + ")", "&2 three.tmk (" + folder + ")"}));

    // An entry loads as the load command does, and comes to the front.
    prompter.clearRecords();
    // Entry 1 is three.tmk, behind the newer pair. Loading it swaps the two, so the same index
    // further down picks the pair, whose file has been removed by then.
    recent->actions().at(1)->trigger();
    EXPECT_EQ(prompter.messageTexts(), QStringList{text("3 個の変換式を読み込みました。")});
    EXPECT_EQ(state().fileName, "three.tmk");
    EXPECT_EQ(settings.recentFiles().front(), QFileInfo(three).absoluteFilePath());

    // A file gone since is taken off with a message, and nothing changes.
    const QString pair = QDir(prompter.folder()).absoluteFilePath("pair & co.tmk");
    ASSERT_TRUE(QFile::remove(pair));
    prompter.clearRecords();
    recent->actions().at(1)->trigger();
    EXPECT_EQ(prompter.messageTexts(),
              QStringList{QDir::toNativeSeparators(pair) +
                          text(" が見つかりません。最近使ったファイルから外しました。")});
    EXPECT_EQ(prompter.messages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(state().fileName, "three.tmk");
    EXPECT_EQ(shownEntries(), QStringList{"&1 three.tmk (" + folder + ")"});

    // The next run offers the same.
    EXPECT_EQ(platform::UserSettings(settingsPath).recentFiles(),
              QStringList{QFileInfo(three).absoluteFilePath()});
}

// The counterpart to the plain run above, which hands over 0: with this fixture the same click
// hands over 1.
TEST_F(ColorEditorTest, ARunCarriesTheColourFeatures) {
    map(0).enabled = 1;
    click("runButton");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].colorFeatures, 1);
}

// The commands with a host of the test's own, without a main window.
class RecordingHost : public editor::EditorHost {
  public:
    // One fixed widget, so a test can compare its address with the owner recorded for a prompt and
    // see that the commands asked the host for it.
    QWidget* dialogOwner() override { return &owner; }
    void commitFocusedField() override { calls << "commit"; }
    void selectFirstFormula() override { calls << "first"; }
    void closeEditor() override { calls << "close"; }

    QWidget owner;
    // One word for each call, in the order they came. The tests compare the whole list, so an
    // extra call or a changed order fails as well.
    QStringList calls;
};

TEST(EditorCommandsAlone, ReachTheWindowOnlyThroughTheirHost) {
    // The prompter is not passed to the commands, yet their prompts and choosers reach it, so it
    // has to exist before any command runs.
    ScriptedPrompter prompter;
    editor::EditorState state(0);
    RecordingHost host;
    editor::EditHistory history(state);
    editor::EditorCommands commands(state, history, host);
    state.set.transformations[3].enabled = 1;
    state.fileName = "kept.tmk";
    const auto change = [&] {
        // The edit goes through the history because that is what makes it count as unsaved. The
        // direct writes to the state above are only preparation.
        history.change("", 3, [&] { state.set.transformations[3].color = model::Black; });
    };
    change();

    // Yes, then a cancelled chooser: the clear stops, and the window only committed its field
    // before the prompt.
    prompter.queueAnswer(MessageAnswer::Yes);
    prompter.queueFileCancel();
    commands.clear();
    EXPECT_EQ(host.calls, QStringList{"commit"});
    EXPECT_EQ(state.set.enabledCount(), 1);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].owner, &host.owner);

    host.calls.clear();
    prompter.queueAnswer(MessageAnswer::No);
    commands.clear();
    // After No the clear goes through and then has the window select the first formula. The commit
    // still comes first, so that a typed value is already counted when the prompt is decided.
    EXPECT_EQ(host.calls, (QStringList{"commit", "first"}));
    EXPECT_EQ(state.set.enabledCount(), 0);
    EXPECT_TRUE(state.fileName.isEmpty());
    EXPECT_FALSE(commands.hasUnsavedChanges());

    host.calls.clear();
    change();
    prompter.queueAnswer(MessageAnswer::No);
    commands.exit();
    // An exit that goes ahead commits and closes, without selecting a formula in between.
    EXPECT_EQ(host.calls, (QStringList{"commit", "close"}));
}

} // namespace
} // namespace tamrek::test
