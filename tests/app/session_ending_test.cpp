/*
 * Checks what becomes of unsaved edits when the session or the program is ended from outside.
 * SessionEnding either writes the editor's set to a folder under XDG_STATE_HOME or asks the change
 * prompt, and offerKeptSet brings a written set back at the next start. The fixture points that
 * variable at a temporary folder, so kept sets on disk are the state the tests share with the code
 * and look at. Prompts are answered from a queue that is filled before the call that asks.
 */
#include "app/kept_sets.h"
#include "app/session_ending.h"
#include "editor/formula_editor.h"
#include "model/transformation_file.h"
#include "resources/messages.h"
#include "support/formula_editor_access.h"
#include "support/scripted_prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sstream>

namespace tamrek::app {
namespace {

// What the main window's controls stand for.
editor::EditorState& stateOf(editor::FormulaEditor& editor) {
    return test::FormulaEditorAccess::state(editor);
}

const QString Fern = QStringLiteral(TAMREK_SOURCE_DIR "/examples/barnsley_fern.tmk");

// The environment variable set for a scope, and given back after it.
class ScopedVariable {
  public:
    // Reads the old state before the body sets the new one. The name is kept as a pointer, so it
    // must outlive the object, as a string literal does.
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedVariable() {
        // qgetenv gives an empty result both for an unset variable and for an empty one; had_
        // tells them apart, so an unset variable is unset again and not left empty.
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    // A copy would put the old value back a second time, perhaps after another scope has set a new
    // one.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// An empty XDG_STATE_HOME counts as unset, so it leads to the same fallback under HOME as a
// relative path does. HOME is replaced too, which makes that fallback predictable.
TEST(KeptSets, TheirFolderIsUnderXdgStateHomeElseUnderTheHomeFolder) {
    QTemporaryDir home;
    const ScopedVariable homeVariable("HOME", QFile::encodeName(home.path()));
    const QString fallback = QDir(home.path()).filePath(QStringLiteral(".local/state/tamrek"));
    struct Case {
        QByteArray state;
        QString folder;
    };
    const Case cases[] = {
        {"/srv/state", QStringLiteral("/srv/state/tamrek")},
        {"", fallback},
        {"relative/state", fallback}, // ignored, as a relative base folder must be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        // Set anew in each pass and given back at its end, before the next case sets its own
        // value.
        const ScopedVariable state("XDG_STATE_HOME", c.state);
        EXPECT_EQ(keptSetsFolder(), c.folder);
    }
}

void processPostedEvents() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

class SessionEndingTest : public ::testing::Test {
  protected:
    // The coefficient a of map 1 typed into its field, which has the focus, and not yet taken.
    void typeIntoFirstField(editor::FormulaEditor& editor, const QString& text) {
        // No Enter follows the text and the focus stays in the field, so the editor has had no
        // signal that editing is finished. selectAll makes the typed text replace the old value.
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        auto* field = editor.findChild<QLineEdit*>(QStringLiteral("coefficientA"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // Lists entries of any kind, files included, so anything left behind shows up. A folder that
    // does not exist gives an empty list too.
    QStringList keptFolders() const {
        return QDir(keptSetsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // Declared before state_, which takes its path from it. Destruction runs the other way: the
    // variable is given back first, then the folder is deleted.
    QTemporaryDir stateHome_;
    ScopedVariable state_{"XDG_STATE_HOME", QFile::encodeName(stateHome_.path())};
    test::ScriptedPrompter prompter_;
};

// What a signal writes: the set with every edit, typed text too, under the document's name; the
// next start offers it, loads it with the load's message, and it stays unsaved.
TEST_F(SessionEndingTest, UnsavedEditsAreKeptAndGivenBackAtTheNextStart) {
    QString kept;
    {
        // This scope is the first run of the program: the editor and its SessionEnding are gone
        // before the next start is played, and the file alone carries the edits over.
        editor::FormulaEditor editor(0);
        SessionEnding ending(editor);
        editor.commands().loadFile(Fern);
        typeIntoFirstField(editor, QStringLiteral("0.25"));
        kept = ending.keepUnsavedEdits();
    }
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(QFileInfo(kept).fileName(), QStringLiteral("barnsley_fern.tmk"));
    EXPECT_TRUE(kept.startsWith(keptSetsFolder() + u'/'));
    EXPECT_EQ(findKeptSet(), kept);

    prompter_.clearRecords();
    editor::FormulaEditor next(0);
    const SessionEnding ending(next);
    prompter_.queueAnswer(platform::MessageAnswer::Yes);
    offerKeptSet(next);
    processPostedEvents();
    EXPECT_EQ(prompter_.messageTexts(),
              (QStringList{QString::fromUtf8(messages::KeptSetOfferFormat)
                               .arg(QStringLiteral("barnsley_fern.tmk")),
                           QString::asprintf(messages::LoadDoneFormat, 4)}));
    // 0.25 is exact in binary, so it survives the way through text and can be compared with ==.
    EXPECT_EQ(stateOf(next).set.transformations[0].a, 0.25);
    EXPECT_EQ(stateOf(next).set.enabledCount(), 4);
    EXPECT_EQ(stateOf(next).fileName, QStringLiteral("barnsley_fern.tmk"));
    EXPECT_TRUE(next.commands().hasUnsavedChanges());
    next.undo();
    next.redo();
    EXPECT_TRUE(next.commands().hasUnsavedChanges()) << "no way back to a set that counts as saved";
    // Accepting the offer uses the kept set up: neither the file nor a folder around it remains to
    // be offered again.
    EXPECT_FALSE(findKeptSet());
    EXPECT_TRUE(keptFolders().isEmpty());
}

TEST_F(SessionEndingTest, WithoutUnsavedEditsNothingIsWritten) {
    editor::FormulaEditor editor(0);
    SessionEnding ending(editor);
    editor.commands().loadFile(Fern);
    EXPECT_TRUE(ending.keepUnsavedEdits().isEmpty());
    // Not even the folder is created when there is nothing to keep.
    EXPECT_FALSE(QFileInfo::exists(keptSetsFolder()));
}

TEST_F(SessionEndingTest, ADeclinedKeptSetGoesAndTheSetStaysAsItWas) {
    // Written directly, without an editor, under a name that has no extension; the file is still
    // called "half.tmk".
    const std::optional<QString> kept =
        keepSet("Tamrek:1.0\r\n1\r\nff\r\n0.5 0 0 0.5 0 0\r\n", QStringLiteral("half"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(QFileInfo(*kept).fileName(), QStringLiteral("half.tmk")) << "read as a set of maps";
    editor::FormulaEditor editor(0);
    prompter_.queueAnswer(platform::MessageAnswer::No);
    offerKeptSet(editor);
    processPostedEvents();
    EXPECT_EQ(prompter_.messageTexts(),
              QStringList{QString::fromUtf8(messages::KeptSetOfferFormat).arg("half.tmk")});
    // The new editor starts with no enabled map, so a count of 0 shows that the declined set was
    // not loaded.
    EXPECT_EQ(stateOf(editor).set.enabledCount(), 0);
    EXPECT_FALSE(editor.commands().hasUnsavedChanges());
    EXPECT_TRUE(keptFolders().isEmpty());
}

// A logout asks as a close does, and is cancelled where a close would stop: after Yes, which
// opens the save chooser. Without leave to ask, the edits are kept as at a signal.
TEST_F(SessionEndingTest, ALogoutAsksTheChangePromptAndCanBeCancelled) {
    struct Case {
        const char* name;
        bool edited;
        bool mayAsk;
        std::optional<platform::MessageAnswer> answer;
        bool allowed;
        bool kept;
    };
    // An empty answer means that no prompt may appear. With Yes, the save chooser opens and is
    // cancelled, so the edits are still unsaved and the logout is refused; with No, they are given
    // up and nothing is kept.
    const Case cases[] = {
        {"nothing to save", false, true, std::nullopt, true, false},
        {"not saved", true, true, platform::MessageAnswer::No, true, false},
        {"saved", true, true, platform::MessageAnswer::Yes, false, false},
        {"no leave to ask", true, false, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter_.clearRecords();
        editor::FormulaEditor editor(0);
        SessionEnding ending(editor);
        if (c.edited) {
            typeIntoFirstField(editor, QStringLiteral("0.5"));
        }
        if (c.answer) {
            prompter_.queueAnswer(*c.answer);
        }
        if (c.answer == platform::MessageAnswer::Yes) {
            prompter_.queueFileCancel();
        }
        EXPECT_EQ(ending.allowLogout(c.mayAsk), c.allowed);
        EXPECT_EQ(prompter_.messageTexts().size(), c.answer ? 1 : 0);
        EXPECT_EQ(findKeptSet().has_value(), c.kept);
        // The cases share one state folder, so a kept set must go before the next pass, whose own
        // check would otherwise find it.
        if (const std::optional<QString> kept = findKeptSet()) {
            removeKeptSet(*kept);
        }
    }
}

// The session quits the program once the logout is agreed: without a second question.
TEST_F(SessionEndingTest, TheQuitAfterAnAgreedLogoutAsksNoMore) {
    editor::FormulaEditor editor(0);
    SessionEnding ending(editor);
    typeIntoFirstField(editor, QStringLiteral("0.5"));
    prompter_.queueAnswer(platform::MessageAnswer::No);
    ASSERT_TRUE(ending.allowLogout(true));
    QEvent quit(QEvent::Quit);
    // Sent to the application object and handled before sendEvent returns. The editor still holds
    // the typed edit, so a second prompt would raise the message count to 2.
    EXPECT_TRUE(QCoreApplication::sendEvent(QCoreApplication::instance(), &quit));
    EXPECT_EQ(prompter_.messageTexts().size(), 1);
    EXPECT_TRUE(editor.isVisible()) << "not closed: the program's loop ends";
}

} // namespace
} // namespace tamrek::app
