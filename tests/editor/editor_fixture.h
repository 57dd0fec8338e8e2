#pragma once

#include "canvas/run_parameters.h"
#include "editor/formula_editor.h"
#include "editor/preview_editor.h"
#include "support/formula_editor_access.h"
#include "support/map_printers.h"
#include "support/scripted_prompter.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace tamrek::editor {

// So that a failed comparison shows the values.
inline void PrintTo(const DevicePoint& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ")";
}

} // namespace tamrek::editor

namespace tamrek::test {

// A message of resources/messages.h as the prompter shows it.
inline QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}
inline QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The window's client pixel at a point of the editor's drawing.
inline QPoint point(editor::DevicePoint p) {
    return {p.x, p.y};
}

// The inside of the preview as the window shows it.
QImage shownPreview(editor::FormulaEditor& editor);
// The same as a fresh full drawing of the set shows it with that map current: by default the
// editor's current one.
QImage freshPreview(editor::FormulaEditor& editor, int formula);
QImage freshPreview(editor::FormulaEditor& editor);

// The main window shown and active on the offscreen platform, with every dialog answered by
// the scripted prompter and every run's parameters recorded instead of opening a canvas.
class EditorTest : public ::testing::Test {
  protected:
    explicit EditorTest(int colorFeatures = 0);
    ~EditorTest() override;

    QLineEdit* field(const char* name) const;
    QAbstractButton* button(const char* name) const;
    QCheckBox* check(const char* name) const;

    // Types text over the field's contents; the field keeps the focus.
    void typeInto(QLineEdit* edit, const QString& text);
    // Types, then leaves the field with Tab, which commits it.
    void commit(const char* name, const QString& text);
    void click(const char* name);
    // Left-button press, moves and release at client pixels of the main window.
    void press(QPoint at);
    void moveTo(QPoint at);
    void release(QPoint at);
    void clickAt(QPoint at);

    // What the controls stand for, and what the window draws.
    editor::EditorState& state() { return FormulaEditorAccess::state(*editor); }
    model::TransformationSet& set() { return state().set; }
    model::Transformation& map(int i) { return set().transformations[i]; }
    int currentFormula() { return state().currentFormula; }
    // What the change prompt goes by, and how many steps the undo can take back.
    bool unsavedChanges() { return editor->commands().hasUnsavedChanges(); }
    int undoSteps() { return FormulaEditorAccess::history(*editor).stack().index(); }
    editor::PreviewEditor& preview() { return FormulaEditorAccess::preview(*editor); }
    const editor::ColorSwatch& swatch() const { return FormulaEditorAccess::swatch(*editor); }
    const surfaces::ImageSurface& graphics() const {
        return FormulaEditorAccess::graphics(*editor);
    }

    // A file in the prompter's folder with the given text.
    QString writeFile(const QString& name, const QByteArray& bytes);
    // What a file holds: a relative name lies in the prompter's folder.
    QByteArray fileBytes(const QString& name) const;

    ScriptedPrompter prompter;
    std::unique_ptr<editor::FormulaEditor> editor;
    std::vector<canvas::RunParameters> runs;
};

// The same with "/color".
class ColorEditorTest : public EditorTest {
  protected:
    ColorEditorTest() : EditorTest(1) {}
};

} // namespace tamrek::test
