#include "app/kept_sets.h"
#include "app/session_ending.h"
#include "editor/formula_editor.h"
#include "files/system_error.h"
#include "resources/messages.h"
#include "support/formula_editor_access.h"
#include "support/full_folder.h"
#include "support/scripted_prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace tamrek::app {
namespace {

// What the main window's controls stand for.
editor::EditorState& stateOf(editor::FormulaEditor& editor) {
    return test::FormulaEditorAccess::state(editor);
}

const QString Fern = QStringLiteral(TAMREK_SOURCE_DIR "/examples/barnsley_fern.tmk");
const QByteArray Half = "Tamrek:1.0\r\n1\r\nff\r\n0.5 0 0 0.5 0 0\r\n";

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

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(KeptSets, TheirFoldersFollowXdgStateAndCacheHomeElseTheHomeFolder) {
    QTemporaryDir home;
    const ScopedVariable homeVariable("HOME", QFile::encodeName(home.path()));
    const QDir at(home.path());
    struct Case {
        QByteArray base;
        QString state;
        QString cache;
    };
    const Case cases[] = {
        {"/srv/base", "/srv/base/tamrek", "/srv/base/tamrek"},
        {"", at.filePath(".local/state/tamrek"), at.filePath(".cache/tamrek")},
        // Ignored, as a relative base folder must be.
        {"relative/base", at.filePath(".local/state/tamrek"), at.filePath(".cache/tamrek")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        const ScopedVariable state("XDG_STATE_HOME", c.base);
        const ScopedVariable cache("XDG_CACHE_HOME", c.base);
        EXPECT_EQ(keptSetsFolder(), c.state);
        EXPECT_EQ(keptSetsCacheFolder(), c.cache);
        EXPECT_EQ(keptSetsFolders().mid(0, 2), (QStringList{c.state, c.cache}));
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

    // The kept sets' folders: in the state folder, and in all of them.
    QStringList keptFolders() const {
        return QDir(keptSetsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    QStringList everyKeptFolder() const {
        QStringList all;
        for (const QString& base : keptSetsFolders()) {
            all << QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        }
        return all;
    }

    // A set left behind by a run that ended without a word (SIGKILL, a crash).
    QString leaveKeptSet(const QByteArray& bytes, const QString& name) {
        SwapFile earlier;
        const SwapFile::Written written = earlier.write(QByteArrayView(bytes), name);
        EXPECT_TRUE(written.path) << written.error.toStdString();
        return written.path.value_or(QString());
    }

    // A new start offers the set kept under that name, and No leaves its set as it was.
    void declineTheOffer(const QString& name) {
        editor::FormulaEditor editor(0);
        SessionEnding ending(editor);
        prompter_.queueAnswer(platform::MessageAnswer::No);
        ending.offerKeptSet();
        EXPECT_EQ(prompter_.messageTexts(),
                  QStringList{QString::fromUtf8(messages::KeptSetOfferFormat).arg(name)});
        EXPECT_EQ(stateOf(editor).set.enabledCount(), 0);
        EXPECT_FALSE(editor.commands().hasUnsavedChanges());
    }

    QTemporaryDir root_;
    ScopedVariable state_{"XDG_STATE_HOME", QFile::encodeName(root_.filePath("state"))};
    ScopedVariable cache_{"XDG_CACHE_HOME", QFile::encodeName(root_.filePath("cache"))};
    ScopedVariable temp_{"TMPDIR", QFile::encodeName(root_.path())};
    test::ScriptedPrompter prompter_;
};

// Within the delay of a change the set is on disk, typed text too, though the typing stays
// uncommitted and the field as it is; no other instance may take it meanwhile. Back to
// unchanged, or saved, it goes at once.
TEST_F(SessionEndingTest, EditsAreKeptWithinTheDelayAndGoOnceUnchangedOrSaved) {
    editor::FormulaEditor editor(0);
    SessionEnding ending(editor);
    editor.commands().loadFile(Fern);
    const auto kept = [&] {
        const QStringList folders = keptFolders();
        return folders.size() == 1
                   ? QDir(keptSetsFolder()).filePath(folders[0] + "/barnsley_fern.tmk")
                   : QString();
    };
    EXPECT_TRUE(keptFolders().isEmpty()) << "a loaded set has nothing to keep";

    typeIntoFirstField(editor, QStringLiteral("0.25"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(kept()); },
                                SessionEnding::KeepDelay + 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileBytes(kept()).contains("0.25"); }, 1000));
    EXPECT_TRUE(fileBytes(kept()).startsWith("Tamrek:1.0\r\n4\r\n"));
    auto* field = editor.findChild<QLineEdit*>(QStringLiteral("coefficientA"));
    EXPECT_EQ(field->text(), QStringLiteral("0.25"));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_FALSE(editor.commands().hasUnsavedChanges()) << "the typing is not committed";
    EXPECT_FALSE(KeptFolder::claimFirst()) << "held by the running instance";

    // Typed back to what was loaded: nothing is unsaved, and the kept set goes at once.
    field->selectAll();
    QTest::keyClicks(field, QString::number(stateOf(editor).set.transformations[0].a));
    EXPECT_TRUE(keptFolders().isEmpty());

    QTest::keyClicks(field, QStringLiteral("1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(kept()); },
                                SessionEnding::KeepDelay + 3000));
    editor.commitFocusedField(); // as the press of the save button does
    prompter_.queueFile(QStringLiteral("saved"));
    editor.commands().save();
    EXPECT_FALSE(editor.commands().hasUnsavedChanges());
    EXPECT_TRUE(keptFolders().isEmpty());
}

// What a logout without leave to ask keeps, as a signal does: the set with every edit, typed text
// too, under the document's name; the next start offers it, loads it with the load's message,
// and it stays unsaved, in the same place, until that run ends.
TEST_F(SessionEndingTest, KeptEditsAreOfferedAtTheNextStartAndStayKeptUntilItsEnd) {
    QString kept;
    {
        editor::FormulaEditor editor(0);
        SessionEnding ending(editor);
        editor.commands().loadFile(Fern);
        typeIntoFirstField(editor, QStringLiteral("0.25"));
        ASSERT_TRUE(ending.allowLogout(false));
        kept = ending.updateKeptSet();
    }
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(QFileInfo(kept).fileName(), QStringLiteral("barnsley_fern.tmk"));
    EXPECT_TRUE(kept.startsWith(keptSetsFolder() + u'/'));

    prompter_.clearRecords();
    {
        editor::FormulaEditor next(0);
        SessionEnding ending(next);
        prompter_.queueAnswer(platform::MessageAnswer::Yes);
        ending.offerKeptSet();
        EXPECT_EQ(prompter_.messageTexts(),
                  (QStringList{QString::fromUtf8(messages::KeptSetOfferFormat)
                                   .arg(QStringLiteral("barnsley_fern.tmk")),
                               QString::asprintf(messages::LoadDoneFormat, 4)}));
        EXPECT_EQ(stateOf(next).set.transformations[0].a, 0.25);
        EXPECT_EQ(stateOf(next).set.enabledCount(), 4);
        EXPECT_EQ(stateOf(next).fileName, QStringLiteral("barnsley_fern.tmk"));
        EXPECT_TRUE(next.commands().hasUnsavedChanges());
        next.undo();
        next.redo();
        EXPECT_TRUE(next.commands().hasUnsavedChanges())
            << "no way back to a set that counts as saved";
        EXPECT_TRUE(QFileInfo::exists(kept)) << "no moment without a copy on disk";
        EXPECT_FALSE(KeptFolder::claimFirst()) << "this run's now";
        EXPECT_EQ(ending.updateKeptSet(), kept);
    }
    EXPECT_TRUE(keptFolders().isEmpty()) << "the run ended without saving: given up";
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
    const QString kept = leaveKeptSet(Half, QStringLiteral("half"));
    EXPECT_EQ(QFileInfo(kept).fileName(), QStringLiteral("half.tmk")) << "read as a set of maps";
    declineTheOffer(QStringLiteral("half.tmk"));
    EXPECT_TRUE(prompter_.messageTexts()[0].endsWith(
        QString::fromUtf8("（「いいえ」を選ぶと、残された情報は削除されます。）")));
    EXPECT_TRUE(keptFolders().isEmpty());
}

// A document name longer than a file name may be (an .ifs entry's) is kept under a shortened
// file name, cut at the end of a character, and comes back whole.
TEST_F(SessionEndingTest, ALongDocumentNameIsKeptAndComesBackWhole) {
    struct Case {
        const char* name;
        QString documentName;
    };
    const Case cases[] = {
        {"252 ASCII bytes", QString(252, u'x')},
        {"253 bytes, two-byte letters", QString(1, u'x') + QString(126, QChar(0x00E9))},
        {"254 bytes, three-byte letters", QStringLiteral("xx") + QString(84, QChar(0x3042))},
        {"256 bytes, four-byte letters",
         QString::fromUcs4(std::u32string(64, U'\U0001F33F').data(), 64)},
        {"fits as it is", QStringLiteral("fern")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter_.clearRecords();
        const QString kept = leaveKeptSet(Half, c.documentName);
        ASSERT_FALSE(kept.isEmpty());
        const QString fileName = QFileInfo(kept).fileName();
        EXPECT_TRUE(c.documentName.startsWith(fileName.chopped(4))) << "cut at a character's end";
        EXPECT_TRUE(fileName.endsWith(QStringLiteral(".tmk")));

        editor::FormulaEditor editor(0);
        SessionEnding ending(editor);
        prompter_.queueAnswer(platform::MessageAnswer::Yes);
        ending.offerKeptSet();
        const QString whole = c.documentName + QStringLiteral(".tmk");
        ASSERT_EQ(prompter_.messageTexts().size(), 2);
        EXPECT_EQ(prompter_.messageTexts()[0],
                  QString::fromUtf8(messages::KeptSetOfferFormat).arg(whole));
        EXPECT_EQ(stateOf(editor).fileName, whole);
        EXPECT_EQ(stateOf(editor).set.transformations[0].a, 0.5);
    }
    EXPECT_TRUE(keptFolders().isEmpty());
}

// Two instances: the set kept by an ended run is offered by one of them alone, and a running
// instance's own kept set by none. Two instances that start in the same second with the same
// process number (PID namespaces) keep apart.
TEST_F(SessionEndingTest, AKeptSetIsHeldByOneInstanceAtATime) {
    leaveKeptSet(Half, QStringLiteral("half"));
    std::optional<KeptFolder> first = KeptFolder::claimFirst();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->documentName(), QStringLiteral("half.tmk"));
    EXPECT_FALSE(KeptFolder::claimFirst()) << "offered by the first already";
    {
        editor::FormulaEditor other(0);
        SessionEnding ending(other);
        ending.offerKeptSet(); // asks nothing
        EXPECT_TRUE(prompter_.messageTexts().isEmpty());
    }
    first.reset(); // the first instance ended without an answer
    std::optional<KeptFolder> again = KeptFolder::claimFirst();
    ASSERT_TRUE(again);
    again->remove();
    EXPECT_FALSE(KeptFolder::claimFirst());

    SwapFile one;
    SwapFile two;
    const SwapFile::Written a = one.write(QByteArrayView(Half), QStringLiteral("same"));
    const SwapFile::Written b = two.write(QByteArrayView(Half), QStringLiteral("same"));
    ASSERT_TRUE(a.path && b.path);
    EXPECT_NE(QFileInfo(*a.path).absolutePath(), QFileInfo(*b.path).absolutePath());
    EXPECT_EQ(fileBytes(*a.path), Half);
    EXPECT_EQ(fileBytes(*b.path), Half);
    EXPECT_FALSE(KeptFolder::claimFirst()) << "both instances still run";
    one.remove();
    two.remove();
    EXPECT_TRUE(keptFolders().isEmpty());
}

// A state folder that cannot take the set sends it to the cache folder, and one that cannot
// either to a private folder under the temporary folder; the reason is the system's. The next
// start finds it there.
TEST_F(SessionEndingTest, ASetThatTheStateFolderCannotTakeIsKeptElsewhere) {
    test::FullFolder disk;
    struct Case {
        const char* name;
        std::function<QString()> stateFolder; // empty: the case needs what is not there
        QString reason;
    };
    const QString notAFolder = root_.filePath("file");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const Case cases[] = {
        {"not a folder", [&] { return notAFolder; }, files::systemError(ENOTDIR)},
        {"full",
         [&] {
             QDir().mkpath(disk.path("full/tamrek"));
             disk.fill();
             return disk.path("full");
         },
         QString::fromLatin1(test::FullFolder::Reason)},
        {"read-only",
         [&] {
             disk.makeReadOnly();
             return disk.path("full");
         },
         files::systemError(EROFS)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (QString(c.name) != "not a folder" && !disk.usable()) {
            std::fprintf(stderr, "skipped: %s\n", disk.whyNot().c_str());
            continue;
        }
        const ScopedVariable state("XDG_STATE_HOME", QFile::encodeName(c.stateFolder()));
        SwapFile swap;
        const SwapFile::Written written = swap.write(QByteArrayView(Half), QStringLiteral("half"));
        ASSERT_TRUE(written.path) << written.error.toStdString();
        EXPECT_TRUE(written.path->startsWith(keptSetsCacheFolder() + u'/'));
        EXPECT_TRUE(written.error.contains(c.reason)) << written.error.toStdString();
        EXPECT_TRUE(written.error.contains(QFileInfo(keptSetsFolder()).absolutePath()))
            << written.error.toStdString();
        EXPECT_EQ(fileBytes(*written.path), Half);
        swap.remove();
    }

    // Neither folder: a private folder under the temporary folder, offered at the next start.
    const ScopedVariable state("XDG_STATE_HOME", QFile::encodeName(notAFolder));
    const ScopedVariable cache("XDG_CACHE_HOME", QFile::encodeName(notAFolder));
    QString kept;
    {
        SwapFile swap;
        const SwapFile::Written written = swap.write(QByteArrayView(Half), QStringLiteral("half"));
        ASSERT_TRUE(written.path) << written.error.toStdString();
        kept = *written.path;
    } // as a crash leaves it
    const QDir privateFolder(QFileInfo(QFileInfo(kept).absolutePath()).absolutePath());
    EXPECT_EQ(QFileInfo(privateFolder.path()).absolutePath(), QDir(root_.path()).absolutePath());
    struct stat seen {};
    ASSERT_EQ(::stat(QFile::encodeName(privateFolder.path()).constData(), &seen), 0);
    EXPECT_EQ(seen.st_mode & 0777, 0700u);
    EXPECT_TRUE(keptSetsFolders().contains(privateFolder.path()));

    declineTheOffer(QStringLiteral("half.tmk"));
    EXPECT_FALSE(privateFolder.exists()) << "declined: the set and its private folder go";
}

// A logout asks as a close does, and is cancelled where a close would stop: after Yes, which
// opens the save chooser. Without leave to ask, the edits are kept as at a signal, and stay
// kept after the program's end.
TEST_F(SessionEndingTest, ALogoutAsksTheChangePromptAndCanBeCancelled) {
    struct Case {
        const char* name;
        bool edited;
        bool mayAsk;
        std::optional<platform::MessageAnswer> answer;
        bool allowed;
        bool kept;
    };
    const Case cases[] = {
        {"nothing to save", false, true, std::nullopt, true, false},
        {"not saved", true, true, platform::MessageAnswer::No, true, false},
        {"saved", true, true, platform::MessageAnswer::Yes, false, false},
        {"no leave to ask", true, false, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter_.clearRecords();
        {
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
        }
        std::optional<KeptFolder> kept = KeptFolder::claimFirst();
        EXPECT_EQ(kept.has_value(), c.kept);
        if (kept) {
            kept->remove();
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
