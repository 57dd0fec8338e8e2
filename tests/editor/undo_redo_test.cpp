#include "editor/field_text.h"
#include "editor/formula_editor.h"
#include "editor/preview_editor.h"
#include "editor_fixture.h"
#include "resources/messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tamrek::test {
namespace {

using platform::MessageAnswer;

// What the user edits of each map, comparable as a whole.
std::vector<model::EditedFields> fieldsOf(const model::TransformationSet& set) {
    std::vector<model::EditedFields> maps;
    for (const model::Transformation& t : set.transformations) {
        maps.push_back(t.edited());
    }
    return maps;
}

class UndoTest : public ColorEditorTest {
  protected:
    // A key as the user presses it, to whatever has the focus.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target != nullptr ? target : editor.get(), Qt::Key(key), modifiers);
    }
    void undo() { key(Qt::Key_Z); }
    void redoWithShift() { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void redoWithY() { key(Qt::Key_Y); }
    void choose(int formula) { key(Qt::Key_1 + formula); }

    QAction* action(const char* name) const {
        auto* found = editor->findChild<QAction*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The map is current with its radio, its numbers and its picture, as after the user's edit.
    void expectShown(int formula) {
        EXPECT_EQ(currentFormula(), formula);
        const QString radio = QString("formula%1Radio").arg(formula + 1);
        EXPECT_TRUE(button(radio.toLatin1().constData())->isChecked());
        if (qobject_cast<QAbstractButton*>(QApplication::focusWidget()) != nullptr &&
            QApplication::focusWidget()->objectName().startsWith("formula")) {
            EXPECT_TRUE(button(radio.toLatin1().constData())->hasFocus());
        }
        EXPECT_EQ(field("coefficientA")->text(), editor::realFieldText(map(formula).a));
        EXPECT_EQ(field("coefficientE")->text(), editor::realFieldText(map(formula).e));
        EXPECT_EQ(check("enabledCheck")->isChecked(), map(formula).enabled != 0);
        EXPECT_EQ(graphics().pixel(swatch().rect().left + 3, swatch().rect().top + 3),
                  map(formula).color);
        EXPECT_EQ(shownPreview(*editor), freshPreview(*editor, formula));
    }
};

TEST_F(UndoTest, EveryChangeOfTheSetIsOneStepShownAsCurrentWhenUndoneOrRedone) {
    map(1).enabled = 1; // a map with handles to drag
    map(7).enabled = 1;
    editor->showFormula(0, true);
    struct Case {
        const char* step;
        int formula;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"式３の係数", 2, [this] { commit("coefficientE", "0.25"); }},
        {"式５の有効／無効", 4, [this] { click("enabledCheck"); }},
        {"式６の色", 5,
         [this] {
             prompter.queueColor(0x00336699);
             const surfaces::Rect s = swatch().rect();
             clickAt({s.left + 4, s.top + 4});
         }},
        {"式２のドラッグ", 1,
         [this] {
             const auto handles = *preview().handles();
             press(point(handles[1]));
             moveTo(point(handles[1]) + QPoint(15, -5));
             moveTo(point(handles[1]) + QPoint(25, -10));
             release(point(handles[1]) + QPoint(25, -10));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        choose(c.formula);
        const std::vector<model::EditedFields> before = fieldsOf(set());
        c.change();
        const std::vector<model::EditedFields> after = fieldsOf(set());
        ASSERT_NE(after, before);
        EXPECT_EQ(action("undoAction")->text(), text("元に戻す（") + text(c.step) + text("）"));

        choose(7); // elsewhere: the undo brings the changed map back
        undo();
        EXPECT_EQ(fieldsOf(set()), before);
        expectShown(c.formula);
        EXPECT_EQ(action("redoAction")->text(), text("やり直し（") + text(c.step) + text("）"));

        choose(7);
        redoWithShift();
        EXPECT_EQ(fieldsOf(set()), after);
        expectShown(c.formula);
        undo();
        redoWithY();
        EXPECT_EQ(fieldsOf(set()), after);
    }
}

TEST_F(UndoTest, TheContextMenuNamesTheStepsAndIsDisabledWithoutOne) {
    QAction* undoEntry = action("undoAction");
    QAction* redoEntry = action("redoAction");
    const QList<QAction*> menu = editor->actions();
    // After load, save, the recent files, exit and their separator.
    ASSERT_EQ(menu.size(), 12);
    EXPECT_EQ(menu[5], undoEntry);
    EXPECT_EQ(menu[6], redoEntry);
    EXPECT_TRUE(menu[7]->isSeparator());
    EXPECT_EQ(menu[8]->text(), text(messages::IfsExportMenuText));
    EXPECT_EQ(menu[9]->text(), text(messages::CollageMenuText));
    EXPECT_EQ(menu[9]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_TRUE(menu[10]->isSeparator());
    EXPECT_EQ(menu[11]->text(), text(messages::AboutMenuText));

    EXPECT_EQ(undoEntry->text(), text(messages::UndoMenuText));
    EXPECT_FALSE(undoEntry->isEnabled());
    EXPECT_EQ(redoEntry->text(), text(messages::RedoMenuText));
    EXPECT_FALSE(redoEntry->isEnabled());

    click("enabledCheck");
    EXPECT_EQ(undoEntry->text(), text("元に戻す（式１の有効／無効）"));
    EXPECT_TRUE(undoEntry->isEnabled());
    undoEntry->trigger();
    EXPECT_EQ(map(0).enabled, 0);
    EXPECT_FALSE(undoEntry->isEnabled());
    EXPECT_EQ(redoEntry->text(), text("やり直し（式１の有効／無効）"));
    redoEntry->trigger();
    EXPECT_EQ(map(0).enabled, 1);
    EXPECT_FALSE(redoEntry->isEnabled());
}

TEST_F(UndoTest, AFieldWithTypedTextTakesBackItsOwnTypingFirst) {
    commit("coefficientA", "0.5");
    QLineEdit* b = field("coefficientB");
    typeInto(b, "0.75");
    ASSERT_TRUE(b->hasFocus());
    while (b->isUndoAvailable()) {
        undo();
        EXPECT_EQ(map(0).a, 0.5) << "no step is undone while the field has typing to undo";
    }
    EXPECT_EQ(b->text(), "0.000000");
    redoWithY(); // the field's own redo first
    EXPECT_NE(b->text(), "0.000000");
    EXPECT_EQ(map(0).a, 0.5);
    while (b->isRedoAvailable()) {
        redoWithY();
    }
    EXPECT_EQ(b->text(), "0.75");

    // With nothing of its own to take back, the field lets the window undo, and the text it
    // then shows is no typing of the user's: nothing is committed when it loses the focus.
    b->undo();
    while (b->isUndoAvailable()) {
        b->undo();
    }
    undo();
    EXPECT_EQ(map(0).a, 1.0);
    EXPECT_EQ(field("coefficientA")->text(), "1.000000");
    EXPECT_TRUE(b->hasFocus());
    redoWithShift();
    EXPECT_EQ(map(0).a, 0.5);
    QTest::keyClick(b, Qt::Key_Tab);
    EXPECT_EQ(map(0).b, 0.0);
    EXPECT_FALSE(action("redoAction")->isEnabled());
}

// Typing is a change of its own: a redo with typed text in a field keeps the typing, as a
// text editor drops its redo once the user types, instead of writing the redone value over it.
TEST_F(UndoTest, ARedoKeepsWhatIsTypedInAField) {
    commit("coefficientA", "0.5");
    undo();
    ASSERT_TRUE(action("redoAction")->isEnabled());
    QLineEdit* a = field("coefficientA");
    a->setFocus();
    typeInto(a, "0.25");
    while (a->isRedoAvailable()) {
        redoWithY();
    }
    redoWithY();
    EXPECT_EQ(map(0).a, 0.25);
    EXPECT_EQ(a->text(), "0.250000");
    EXPECT_FALSE(action("redoAction")->isEnabled());
    undo();
    EXPECT_EQ(map(0).a, 1.0);
}

TEST_F(UndoTest, UndoingALoadGivesBackTheSetAndTheNameAndTheChangePromptStaysOn) {
    writeFile("three.tmk", "Tamrek:1.0\r\n1\r\nffff\r\n0.5 0 0 0.5 0 0\r\n");
    click("enabledCheck");
    prompter.queueFile("mine.tmk");
    click("saveButton"); // the notice, then the saved message
    commit("coefficientE", "0.125");
    const std::vector<model::EditedFields> mine = fieldsOf(set());
    prompter.queueAnswer(MessageAnswer::No);
    prompter.queueFile("three.tmk");
    click("loadButton");
    ASSERT_EQ(state().fileName, "three.tmk");
    ASSERT_EQ(map(0).a, 0.5);
    const std::vector<model::EditedFields> loaded = fieldsOf(set());
    EXPECT_EQ(action("undoAction")->text(), text("元に戻す（読み込み）"));

    undo();
    EXPECT_EQ(fieldsOf(set()), mine);
    EXPECT_EQ(state().fileName, "mine.tmk");
    expectShown(0);
    EXPECT_TRUE(unsavedChanges()) << "not the file last saved or loaded";
    redoWithShift();
    EXPECT_EQ(fieldsOf(set()), loaded);
    EXPECT_EQ(state().fileName, "three.tmk");
    EXPECT_FALSE(unsavedChanges()) << "back to the file as loaded";

    // A clear likewise; its undo gives back the file as loaded, and a change after it must
    // ask before the set is lost.
    prompter.clearRecords();
    click("clearButton");
    EXPECT_TRUE(state().fileName.isEmpty());
    undo();
    EXPECT_EQ(fieldsOf(set()), loaded);
    EXPECT_EQ(state().fileName, "three.tmk");
    EXPECT_FALSE(unsavedChanges());
    commit("coefficientF", "0.25");
    prompter.queueAnswer(MessageAnswer::No);
    click("exitButton");
    EXPECT_EQ(prompter.messageTexts(), QStringList{text(messages::ChangePrompt)});
}

// Whatever steps are undone or redone on the way, the same maps under the same name as last
// saved, loaded or cleared count as no change, as a typed edit undone does.
TEST_F(UndoTest, UndoingALoadOrAClearBackToTheSavedSetCountsAsUnchanged) {
    writeFile("three.tmk", "Tamrek:1.0\r\n1\r\nffff\r\n0.5 0 0 0.5 0 0\r\n");
    prompter.queueFile("three.tmk");
    click("loadButton");
    click("clearButton");
    prompter.queueFile("three.tmk");
    click("loadButton");
    undo();
    EXPECT_TRUE(unsavedChanges()) << "the cleared set is not the file";
    undo();
    EXPECT_EQ(state().fileName, "three.tmk");
    EXPECT_FALSE(unsavedChanges()) << "the file as loaded";
    redoWithY();
    EXPECT_TRUE(unsavedChanges());

    // Saved, then cleared: the undo gives back the saved file, the redo the cleared set.
    click("enabledCheck");
    prompter.queueFile("saved.tmk");
    click("saveButton");
    click("clearButton");
    undo();
    EXPECT_EQ(state().fileName, "saved.tmk");
    EXPECT_FALSE(unsavedChanges());
    redoWithY();
    EXPECT_FALSE(unsavedChanges());

    // An edit after that clear, and a clear over it: both undone, the cleared set again.
    commit("coefficientA", "0.5");
    prompter.queueAnswer(MessageAnswer::No);
    click("clearButton");
    undo();
    EXPECT_TRUE(unsavedChanges());
    undo();
    EXPECT_EQ(map(0).a, 1.0);
    EXPECT_FALSE(unsavedChanges());
    prompter.clearRecords();
    click("exitButton");
    EXPECT_TRUE(prompter.messageTexts().isEmpty());
}

// Back to another file's maps, as loaded or saved under its name: nothing is lost by closing.
// A name keeps only its last state, which is what its file holds.
TEST_F(UndoTest, UndoingBackToTheMapsOfAnEarlierFileCountsAsUnchanged) {
    writeFile("three.tmk", "Tamrek:1.0\r\n1\r\nffff\r\n0.5 0 0 0.5 0 0\r\n");
    writeFile("several.ifs", "triangle { .5 0 0 .5 0 0 .33  .5 0 0 .5 .5 0 .33  "
                             ".5 0 0 .5 .25 .5 .34 }\r\n"
                             "line { .5 0 0 .5 0 0 .5  .5 0 0 .5 .5 0 .5 }\r\n");
    prompter.queueFile("three.tmk");
    click("loadButton");
    commit("coefficientA", "0.25");
    prompter.queueFile("three.tmk");
    click("saveButton");
    undo();
    EXPECT_EQ(map(0).a, 0.5);
    EXPECT_TRUE(unsavedChanges()) << "three.tmk as loaded, which the save has replaced";
    redoWithY();
    EXPECT_FALSE(unsavedChanges());
    const std::vector<model::EditedFields> saved = fieldsOf(set());

    for (const int entry : {0, 1}) {
        prompter.queueFile("several.ifs");
        prompter.queueItem(entry);
        click("loadButton");
    }
    ASSERT_EQ(state().fileName, "line");
    undo();
    EXPECT_EQ(state().fileName, "triangle");
    EXPECT_FALSE(unsavedChanges()) << "the first entry as loaded";
    undo();
    EXPECT_EQ(state().fileName, "three.tmk");
    EXPECT_EQ(fieldsOf(set()), saved);
    EXPECT_FALSE(unsavedChanges()) << "three.tmk as saved";
    redoWithY();
    EXPECT_FALSE(unsavedChanges());
    undo();
    prompter.clearRecords();
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(prompter.messageTexts().isEmpty());
}

// A load that fails on an empty set changes only the document name, and the clear after it
// only the name again: each is a step, so the undo takes back the clear before the load.
TEST_F(UndoTest, AChangeOfTheNameAloneIsAStep) {
    writeFile("broken.tmk", "Tamrek:1.0\r\n3\r\nffff00\r\n0.5 0 0 0.5 0 0\r\n");
    for (const char* file : {"broken.tmk", "missing.tmk"}) {
        SCOPED_TRACE(file);
        prompter.queueFile(file);
        click("loadButton");
        ASSERT_EQ(state().fileName, file);
        ASSERT_EQ(set().enabledCount(), 0);
        click("clearButton");
        EXPECT_TRUE(state().fileName.isEmpty());
        EXPECT_EQ(action("undoAction")->text(), text("元に戻す（クリア）"));

        undo();
        EXPECT_EQ(state().fileName, file);
        EXPECT_EQ(action("undoAction")->text(), text("元に戻す（読み込み）"));
        EXPECT_FALSE(unsavedChanges()) << "the set as the load left it";
        redoWithY();
        EXPECT_TRUE(state().fileName.isEmpty());
        EXPECT_FALSE(unsavedChanges());
    }
}

TEST_F(UndoTest, UndoingBackToTheSavedSetCountsAsUnchanged) {
    click("enabledCheck");
    commit("coefficientA", "0.5");
    prompter.queueFile("set.tmk");
    click("saveButton");
    prompter.clearRecords();
    ASSERT_FALSE(unsavedChanges());

    undo();
    EXPECT_TRUE(unsavedChanges());
    redoWithY();
    EXPECT_FALSE(unsavedChanges());
    undo();
    redoWithShift();
    EXPECT_FALSE(unsavedChanges());

    // Past the save and off in another direction: the saved set cannot come back by undo.
    undo();
    undo();
    commit("coefficientD", "2");
    undo();
    EXPECT_TRUE(unsavedChanges());
    EXPECT_FALSE(action("undoAction")->isEnabled());
}

TEST_F(UndoTest, StartPointRangeAndUnitFrameAreNoStepsAndTheHistoryIsBounded) {
    commit("startXEdit", "0.5");
    commit("lastPointEdit", "100");
    click("unitFrameCheck");
    EXPECT_FALSE(action("undoAction")->isEnabled());
    undo();
    EXPECT_EQ(state().startX, 0.5);
    EXPECT_EQ(state().lastPoint, 100);
    EXPECT_EQ(state().unitFrame, 1);

    for (int i = 0; i < 205; ++i) {
        click("enabledCheck");
    }
    int undone = 0;
    while (action("undoAction")->isEnabled()) {
        undo();
        ++undone;
    }
    EXPECT_EQ(undone, 200);
    EXPECT_EQ(map(0).enabled, 1) << "the five oldest steps are gone";
}

} // namespace
} // namespace tamrek::test
