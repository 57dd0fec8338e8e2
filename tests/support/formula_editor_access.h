#pragma once

#include "editor/formula_editor.h"

namespace tamrek::test {

// What the tests read and set of the main window beyond its controls, which they find by
// object name: the state behind the controls, its history, and the pictures with the image
// that they are drawn on.
struct FormulaEditorAccess {
    static editor::EditorState& state(editor::FormulaEditor& editor) { return editor.state_; }
    static editor::EditHistory& history(editor::FormulaEditor& editor) { return editor.history_; }
    static editor::PreviewEditor& preview(editor::FormulaEditor& editor) { return editor.preview_; }
    static const editor::ColorSwatch& swatch(const editor::FormulaEditor& editor) {
        return editor.swatch_;
    }
    static const surfaces::ImageSurface& graphics(const editor::FormulaEditor& editor) {
        return *editor.graphics_;
    }
};

} // namespace tamrek::test
