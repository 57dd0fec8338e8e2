// The main window's commands in English: what their messages say, with the numbers and names
// filled in, and no Japanese left.
#include "editor/formula_editor.h"
#include "editor_fixture.h"
#include "model/transformation_file.h"
#include "support/japanese_text.h"
#include "translations/language.h"

#include <QAction>
#include <gtest/gtest.h>

#include <sstream>

namespace tamrek::test {
namespace {

using platform::MessageAnswer;

// Installed before the window is built, as the program does.
struct EnglishLanguage {
    translations::ProgramLanguage english{translations::ProgramLanguage::QtTexts::With, {"en"}};
};

class EnglishCommandsTest : public EnglishLanguage, public EditorTest {
  protected:
    // A file of `count` maps in the prompter's folder.
    QString writeMaps(const QString& name, int count) {
        model::TransformationSet maps;
        for (int i = 0; i < count; ++i) {
            maps.transformations[i].enabled = 1;
            maps.transformations[i].a = 0.5;
            maps.transformations[i].d = 0.5;
        }
        std::ostringstream out;
        model::writeTransformationFile(maps, out);
        return writeFile(name, QByteArray::fromStdString(out.str()));
    }
    void setRange(int first, int last) {
        state().firstPoint = first;
        state().lastPoint = last;
    }
    void expectEnglish(const QStringList& shown) {
        for (const QString& text : shown) {
            EXPECT_FALSE(hasJapanese(text)) << text.toStdString();
        }
    }
};

TEST_F(EnglishCommandsTest, LoadSaysHowManyMapsOrWhyNot) {
    writeMaps("one.tmk", 1);
    writeMaps("three.tmk", 3);
    writeFile("bad.tmk", "Tamrek:2.0\r\n0\r\n");
    for (const char* name : {"one.tmk", "three.tmk", "bad.tmk", "missing.tmk"}) {
        prompter.queueFile(name);
        click("loadButton");
    }
    const QStringList shown = prompter.messageTexts();
    EXPECT_EQ(shown, (QStringList{"1 map loaded.", "3 maps loaded.",
                                  "This is not a Tamrek file, or it is damaged.",
                                  "Cannot read the file."}));
    expectEnglish(shown);
    expectEnglish({prompter.fileRequests().at(0).filter});
}

TEST_F(EnglishCommandsTest, RunWarnsInEnglish) {
    set().transformations[0].enabled = 0;
    click("runButton");
    set().transformations[0].enabled = 1;
    setRange(0, 100);
    click("runButton");
    setRange(5, 5);
    click("runButton");
    setRange(1, 1000001);
    click("runButton");
    const QStringList shown = prompter.messageTexts();
    EXPECT_EQ(shown,
              (QStringList{"No map is enabled.", "Enter 1 or more for \u201cPoints: First\u201d.",
                           "Enter a value for \u201cPoints: Last\u201d\nthat is larger "
                           "than \u201cPoints: First\u201d.",
                           "\u201cPoints: Last\u201d can be at most 1000000."}));
    expectEnglish(shown);
    EXPECT_TRUE(runs.empty());
}

TEST_F(EnglishCommandsTest, ChangePromptSaveAndItsErrorAndTheUndoEntry) {
    set().transformations[0].enabled = 1;
    editor->showFormula(0, true);
    commit("coefficientA", "0.25");
    prompter.queueAnswer(MessageAnswer::No);
    prompter.queueFileCancel();
    click("loadButton");
    prompter.queueFile("no such folder/set.tmk");
    click("saveButton");
    prompter.queueFile("set.tmk");
    click("saveButton");
    const QStringList shown = prompter.messageTexts();
    EXPECT_EQ(shown,
              (QStringList{"There are unsaved changes to the maps.\nSave them?",
                           "Maps whose \u201cUse this map\u201d box is not checked\nare not saved.",
                           "Cannot write the file.\nset.tmk: No such file or directory",
                           "Maps whose \u201cUse this map\u201d box is not checked\nare not saved.",
                           "1 map saved."}));
    expectEnglish(shown);
    const auto* undo = editor->findChild<QAction*>("undoAction");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), "Undo Edit Map 1");
}

} // namespace
} // namespace tamrek::test
