// .ifs files in the main window: the load command reads one entry of them, and the context
// menu's export writes the enabled maps as one.

#include "editor/formula_editor.h"
#include "editor_fixture.h"
#include "model/ifs_file.h"
#include "resources/messages.h"
#include "support/full_folder.h"

#include <QAction>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tamrek::test {
namespace {

using platform::FileChooserKind;
using platform::MessageAnswer;
using platform::MessageIcon;

// Each map is seven values, the six coefficients and a probability, so this entry holds 21 values.
// Loading it gives the plain message, without the note about ignored probabilities.
const QByteArray Triangle = "triangle { .5 0 0 .5 0 0 .33  .5 0 0 .5 .5 0 .33  "
                            ".5 0 0 .5 .25 .5 .34 }\r\n";
// The leading comment line, the name with a space in it and the brace on a line of its own are all
// part of what the reader has to accept. Its probabilities make the load message carry the extra
// note.
const QByteArray Fern = "; the fern, with the probabilities it is published with\r\n"
                        "Barnsley fern\r\n"
                        "{\r\n"
                        "  0 0 0 .16 0 0 .01\r\n"
                        "  .85 .04 -.04 .85 0 1.6 .85\r\n"
                        "  .2 -.26 .23 .22 0 1.6 .07\r\n"
                        "  -.15 .28 .26 .24 0 .44 .07\r\n"
                        "}\r\n";
// Thirteen values, twelve coefficients and a probability, which is not a multiple of seven. The
// entry is nevertheless reported as three-dimensional, not as having a wrong value count.
const QByteArray Cube = "cube (3D) { 1 0 0 0 1 0 0 0 1 0 0 0 1 }\r\n";

// Dialogs are answered from queues filled before the click that opens them, and the prompter
// records what was asked. The tests then compare those records and the editor's state.
class IfsCommandsTest : public EditorTest {
  protected:
    // Map 5 enabled and changed, with the file name "before.tmk": what a refused load keeps.
    void makeWork() {
        set().reset();
        // The seventh and eighth values are the colour and the enabled flag. This is the one
        // enabled map, so an enabled count of 1 later shows that no loaded map got in.
        map(4) = {0.25, 0, 0, 0.25, 0.5, 0.5, 0x00112233, 1, 0, 0};
        state().fileName = "before.tmk";
        // The commit goes to the current map, index 0, which stays disabled. It also gives the
        // document a change to lose, which the load has to ask about.
        commit("coefficientA", "0.75");
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(unsavedChanges());
    }

    // Checks both touched maps, the name and the changed flag, so it serves after a refused or
    // cancelled load as well as after undoing a successful one.
    void expectWorkKept() {
        EXPECT_EQ(set().enabledCount(), 1);
        EXPECT_EQ(map(4).e, 0.5);
        EXPECT_EQ(map(4).color, 0x00112233u);
        EXPECT_EQ(map(0).a, 0.75);
        EXPECT_EQ(state().fileName, "before.tmk");
        EXPECT_TRUE(unsavedChanges());
    }

    // For a document with unsaved changes: the No answers the change prompt, so the old work is
    // not saved first. Tests that start from a clean editor queue the file themselves and click.
    void load(const QString& name) {
        prompter.queueAnswer(MessageAnswer::No);
        prompter.queueFile(name);
        click("loadButton");
    }

    QAction* exportAction() const { return editor->findChild<QAction*>("exportIfsAction"); }
};

// A file with a single entry skips the list, and the loaded entry replaces the whole set, its name
// and the changed flag in one undoable step.
TEST_F(IfsCommandsTest, OneEntryLoadsAtOnceInThePalettesColours) {
    writeFile("triangle.ifs", Triangle);
    makeWork();
    load("triangle.ifs");
    EXPECT_EQ(prompter.messageTexts(),
              (QStringList{text(messages::ChangePrompt), text("3 個の変換式を読み込みました。")}));
    EXPECT_EQ(prompter.messages().back().icon, MessageIcon::Information);
    EXPECT_TRUE(prompter.itemRequests().empty());
    EXPECT_EQ(set().enabledCount(), 3);
    // The second map ends in .5 0 and the third in .25 .5 before their probabilities, so these two
    // values show that the translations land in e and f of the right maps.
    EXPECT_EQ(map(1).e, 0.5);
    EXPECT_EQ(map(2).f, 0.5);
    // The file carries no colours, so each map takes the palette entry of its own index.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(map(i).color, model::IfsPalette[i]);
    }
    // makeWork() had enabled this map; the load replaces the set instead of merging into it.
    EXPECT_EQ(map(4).enabled, 0);
    EXPECT_EQ(currentFormula(), 0);
    EXPECT_EQ(field("coefficientA")->text(), "0.500000");
    EXPECT_FALSE(unsavedChanges());
    EXPECT_EQ(state().fileName, "triangle");

    // One step, as a .tmk load: undone, the work and its name come back.
    QAction* undo = editor->findChild<QAction*>("undoAction");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), text("元に戻す（読み込み）"));
    undo->trigger();
    expectWorkKept();
}

TEST_F(IfsCommandsTest, SeveralEntriesAreOfferedAsAListWithTheirMaps) {
    writeFile("sets.IFS", Cube + Triangle + Fern);
    prompter.queueFile("sets.IFS");
    // Item answers are zero-based, so 2 picks the line numbered "3." in the list.
    prompter.queueItem(2);
    click("loadButton");
    ASSERT_EQ(prompter.itemRequests().size(), 1u);
    EXPECT_EQ(prompter.itemRequests()[0],
              (QStringList{text("1. cube（3 次元）"), text("2. triangle（3 個の変換式）"),
                           text("3. Barnsley fern（4 個の変換式）")}));
    EXPECT_EQ(prompter.itemInitials(), std::vector<int>{1}); // the first plane entry
    // The fern's probabilities are not the program's shares: the message says so.
    EXPECT_EQ(prompter.messageTexts(), QStringList{text("4 個の変換式を読み込みました。\n") +
                                                   text(messages::IfsProbabilitiesIgnored)});
    EXPECT_EQ(set().enabledCount(), 4);
    // Coefficients are read in single precision and widened. 0.85f as a double is not equal to
    // 0.85, so an exact comparison needs the cast; values such as 0.5 are the same in both.
    EXPECT_EQ(map(1).a, static_cast<double>(0.85f));
    EXPECT_EQ(map(3).f, static_cast<double>(0.44f));
    // The file is called sets.IFS, so this shows that the document is named after the entry, not
    // the file.
    EXPECT_EQ(state().fileName, "Barnsley fern");

    // Cancel leaves everything as it was.
    makeWork();
    // Drops the records of the first load, so the checks below see the second one alone.
    prompter.clearRecords();
    prompter.queueItem(std::nullopt);
    load("sets.IFS");
    EXPECT_EQ(prompter.messageTexts(), QStringList{text(messages::ChangePrompt)});
    expectWorkKept();
}

TEST_F(IfsCommandsTest, AnEntryRefusedFromTheListSaysWhyAndTheListComesBackWithItSelected) {
    writeFile("sets.ifs", Cube + Triangle + Fern);
    // The expected refusal is built with the program's own message function from an entry filled
    // in by hand, so the wording is not repeated here.
    model::IfsEntry cube;
    cube.name = "cube";
    cube.problem = model::IfsProblem::ThreeDimensional;
    cube.threeDimensional = true;
    const QString refusal = text(messages::ifsProblemMessage(cube));

    // Refused, then cancelled: nothing changes.
    makeWork();
    prompter.queueItem(0);
    prompter.queueItem(std::nullopt);
    load("sets.ifs");
    EXPECT_EQ(prompter.messageTexts(), (QStringList{text(messages::ChangePrompt), refusal}));
    EXPECT_EQ(prompter.messages().back().icon, MessageIcon::Error);
    ASSERT_EQ(prompter.itemRequests().size(), 2u);
    EXPECT_EQ(prompter.itemRequests()[1], prompter.itemRequests()[0]);
    // The list first opens on index 1, the triangle, and after the refusal on index 0, the cube
    // just refused.
    EXPECT_EQ(prompter.itemInitials(), (std::vector<int>{1, 0}));
    expectWorkKept();

    // Refused twice, then another entry: that one loads.
    prompter.clearRecords();
    prompter.queueItem(0);
    prompter.queueItem(0);
    prompter.queueItem(1);
    load("sets.ifs");
    // The change prompt comes once, before the list; the refusals in between do not ask again.
    EXPECT_EQ(prompter.messageTexts(), (QStringList{text(messages::ChangePrompt), refusal, refusal,
                                                    text("3 個の変換式を読み込みました。")}));
    EXPECT_EQ(prompter.itemInitials(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(set().enabledCount(), 3);
    EXPECT_EQ(state().fileName, "triangle");
    EXPECT_FALSE(unsavedChanges());
}

TEST_F(IfsCommandsTest, AnEntryThatCannotBeLoadedSaysWhyAndChangesNothing) {
    // Nine maps of seven values make 63, one map more than the eight that can be loaded.
    std::string nine = "nine {";
    for (int i = 0; i < 9; ++i) {
        nine += " .5 0 0 .5 0 0 .1";
    }
    nine += " }";
    struct Case {
        const char* file;
        QByteArray bytes;
        std::string message;
    };
    model::IfsEntry entry;
    // All calls share one entry and overwrite its four fields. That works because each Case keeps
    // its message as its own string before the next call changes the entry.
    const auto problem = [&](const char* name, model::IfsProblem p, std::size_t values) {
        entry.name = name;
        entry.problem = p;
        entry.valueCount = values;
        entry.threeDimensional = p == model::IfsProblem::ThreeDimensional;
        return messages::ifsProblemMessage(entry);
    };
    // The value counts show how entries are read: the word "zero" still counts as a value, giving
    // 7, a comment inside the braces counts as none, and an unclosed entry counts what it has. The
    // last file has no entry at all, so its message names none.
    const Case cases[] = {
        {"cube.ifs", Cube, problem("cube", model::IfsProblem::ThreeDimensional, 13)},
        {"nine.ifs", QByteArray::fromStdString(nine),
         problem("nine", model::IfsProblem::TooManyMaps, 63)},
        {"six.ifs", "six { .5 0 0 .5 0 0 }", problem("six", model::IfsProblem::ValueCount, 6)},
        {"open.ifs", "open { .5 0 0 .5 0 0 1\r\n",
         problem("open", model::IfsProblem::MissingClosingBrace, 7)},
        {"empty.ifs", "empty { ; nothing yet\r\n}", problem("empty", model::IfsProblem::Empty, 0)},
        {"word.ifs", "word { .5 0 0 .5 0 zero 1 }",
         problem("word", model::IfsProblem::NotANumber, 7)},
        {"nothing.ifs", "; no entry at all\r\n", messages::IfsNoEntry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(c.file, c.bytes);
        prompter.clearRecords();
        // Rebuilt for every case, so that each load meets the change prompt and has work to keep.
        makeWork();
        // The action's text names the step it would undo. A load recorded as a step would change
        // it, so equal text before and after means nothing was added.
        const QString undoText = editor->findChild<QAction*>("undoAction")->text();
        load(c.file);
        EXPECT_EQ(editor->findChild<QAction*>("undoAction")->text(), undoText) << "no step";
        EXPECT_EQ(prompter.messageTexts(),
                  (QStringList{text(messages::ChangePrompt), text(c.message)}));
        EXPECT_EQ(prompter.messages().back().icon, MessageIcon::Error);
        expectWorkKept();
    }
    // The messages name the reason.
    EXPECT_EQ(text(problem("nine", model::IfsProblem::TooManyMaps, 63)),
              text("IFS「nine」を読み込むことができません。\n変換式が 9 個あります。\n"
                   "読み込めるのは 8 個までです。"));
    // An empty name switches to the wording for an unnamed entry.
    EXPECT_EQ(text(problem("", model::IfsProblem::ValueCount, 6)),
              text("名前のない IFS を読み込むことができません。\n"
                   "値の個数 6 が 7 の倍数ではありません。"));
}

TEST_F(IfsCommandsTest, ExportWritesTheEnabledMapsAsOneEntryNamedAfterTheDocument) {
    writeFile("fern.ifs", Fern);
    prompter.queueFile("fern.ifs");
    click("loadButton");
    // Leaves indices 0, 1 and 3 enabled, a gap the export has to close.
    map(2).enabled = 0;
    // Changes e of the current map, index 0, so the exported file must hold the edited value 0.125
    // and not the loaded 0.
    commit("coefficientE", "0.125");
    ASSERT_TRUE(unsavedChanges());
    prompter.clearRecords();
    // Given without an extension; the file is looked for below as exported.ifs, so the default
    // extension has to be added.
    prompter.queueFile("exported");
    ASSERT_NE(exportAction(), nullptr);
    exportAction()->trigger();

    ASSERT_EQ(prompter.fileRequests().size(), 1u);
    const platform::FileChooserRequest& request = prompter.fileRequests()[0];
    EXPECT_EQ(request.kind, FileChooserKind::Save);
    EXPECT_EQ(request.filter, text("IFS ファイル (*.ifs)|*.ifs|すべてのファイル (*.*)|*.*||"));
    EXPECT_EQ(request.defaultExtension, ".ifs");
    EXPECT_EQ(request.initialName, "Barnsley fern.ifs");
    EXPECT_EQ(prompter.messageTexts(),
              QStringList{text("3 個の変換式を IFS 形式で書き出しました。")});
    std::ostringstream expected;
    // Comparing with the writer's own output shows that the command passes the right set and name.
    // The literal start below pins the format: CRLF line ends, six decimals and the order of the
    // values.
    model::writeIfsFile(set(), "Barnsley fern", expected);
    const QByteArray written = fileBytes("exported.ifs");
    EXPECT_EQ(written, QByteArray::fromStdString(expected.str()));
    EXPECT_TRUE(
        written.startsWith("Barnsley fern {\r\n  0.000000 0.000000 0.000000 0.160000 0.125000"))
        << written.data();
    EXPECT_TRUE(unsavedChanges()) << "an export is not a save";
    EXPECT_EQ(state().fileName, "Barnsley fern");

    // Read back, the same maps; the probabilities are the program's own, so no note.
    const model::TransformationSet exported = set();
    prompter.clearRecords();
    load("exported.ifs");
    EXPECT_EQ(prompter.messageTexts(),
              (QStringList{text(messages::ChangePrompt), text("3 個の変換式を読み込みました。")}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The reader fills the set without gaps, so loaded maps 0, 1 and 2 are the exported 0, 1
        // and 3. Exact comparison holds: 0.85f is written as 0.850000 and reads back as the same
        // float.
        const model::Transformation& want = exported.transformations[i < 2 ? i : 3];
        EXPECT_EQ(map(i).a, want.a);
        EXPECT_EQ(map(i).d, want.d);
        EXPECT_EQ(map(i).e, want.e);
        EXPECT_EQ(map(i).f, want.f);
    }
}

// Covers the export's early exits: nothing enabled warns before a file is asked for, a cancelled
// dialog has no lasting effect on the name, and a failed write leaves the existing file's bytes
// alone.
TEST_F(IfsCommandsTest, ExportOfNothingWarnsAndAFailedOneKeepsTheOldFile) {
    exportAction()->trigger();
    EXPECT_EQ(prompter.messageTexts(), QStringList{text(messages::NoEnabledTransformation)});
    EXPECT_EQ(prompter.messages().back().icon, MessageIcon::Warning);
    EXPECT_TRUE(prompter.fileRequests().empty());

    // Unnamed, the entry takes the document name a run would show.
    map(0).enabled = 1;
    prompter.clearRecords();
    prompter.queueFileCancel();
    exportAction()->trigger();
    EXPECT_EQ(prompter.fileRequests().at(0).initialName, "Tamrep_No_Name_1.ifs");
    // The export uses up no number: the next export and the next run show the same name.
    prompter.queueFileCancel();
    exportAction()->trigger();
    EXPECT_EQ(prompter.fileRequests().at(1).initialName, "Tamrep_No_Name_1.ifs");
    click("runButton");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].documentName, "Tamrep_No_Name_1");

    // A skip ends the test here, but the checks above have already run by then.
    FullFolder disk;
    if (!disk.usable()) {
        GTEST_SKIP() << disk.whyNot();
    }
    // The old file must be in place before fill(), since writing into the folder is meant to fail
    // afterwards.
    disk.writeFile("old.ifs", Triangle);
    disk.fill();
    prompter.setFolder(disk.path({}));
    prompter.clearRecords();
    prompter.queueFile("old.ifs");
    exportAction()->trigger();
    EXPECT_EQ(prompter.messageTexts(),
              QStringList{text(messages::SaveCannotOpen) + "\nold.ifs: " + FullFolder::Reason});
    EXPECT_EQ(prompter.messages().back().icon, MessageIcon::Error);
    // The failed export must not have truncated or replaced the file it was aimed at.
    EXPECT_EQ(disk.contents("old.ifs"), Triangle);
}

} // namespace
} // namespace tamrek::test
