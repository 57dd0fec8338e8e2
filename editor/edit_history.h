#pragma once

#include "editor/editor_state.h"

#include <QString>
#include <QUndoStack>

#include <functional>
#include <optional>
#include <vector>

namespace tamrek::editor {

class SetStep;

// The changes of the set for the run, each one step that can be undone and redone. A step holds
// the maps before and after its change; a load's or a clear's also the document name.
//
// Whether the set has unsaved changes is the undo stack's clean state alone, as in Qt's undo
// framework: a save or a load makes the stack clean where it stands, and a change moves it off.
// The clean index is one place in the history, but the set can come back to what a file holds
// at another place too (a clear or a load undone, an edit undone back to the loaded maps,
// whichever steps lie between): an undo or a redo that arrives at the maps last saved to or
// loaded from a name, under that name, or at the set as last saved or cleared, makes the stack
// clean there.
class EditHistory {
  public:
    static constexpr int StepLimit = 200;

    // Called after an undo or a redo with the map to show as current (0..7).
    using FormulaShower = std::function<void(int formula)>;

    explicit EditHistory(EditorState& state);

    void setFormulaShower(FormulaShower shower) { shower_ = std::move(shower); }

    // One change of the set, made by change(), and one step from the set before it to the set
    // after it unless neither the maps nor the document name changed (a press and release
    // without a move is a change all the same, which no undo takes back). formula: the map to
    // show when the step is undone or redone. withName: the step gives back the document name
    // too (a load, a clear).
    void change(const QString& name, int formula, const std::function<void()>& change,
                bool withName = false);
    // What the set is now counts as saved: no change since. inFile: a save or a load, whose
    // maps an undo or a redo can come back to under its name also past a clear or another
    // file's load.
    void markSaved(bool inFile = true);
    // What the set is now counts as unsaved, and no undo or redo makes it count as saved: a set
    // given back after the program ended on a signal was never saved to its file.
    void markUnsaved();
    // Changes since the set last counted as saved.
    bool hasUnsavedChanges() const { return !stack_.isClean(); }

    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    QString undoName() const { return stack_.undoText(); }
    QString redoName() const { return stack_.redoText(); }
    void undo();
    void redo();

    // Tells when a step was recorded, undone or redone.
    const QUndoStack& stack() const { return stack_; }

  private:
    friend class SetStep;

    struct Snapshot {
        std::vector<model::Transformation> maps;
        QString fileName;
    };

    Snapshot snapshot() const;
    void restore(const Snapshot& snapshot, bool withName);
    // After an undo or a redo of the step: clean where the set is as saved or loaded, and the
    // step's map shown.
    void arrive(const SetStep& step);

    EditorState& state_;
    FormulaShower shower_;
    QUndoStack stack_;
    std::optional<Snapshot> saved_; // as the set last counted as saved (a save, a load, a clear)
    // For each name, the maps as last saved to or loaded from it: an older state saved under
    // the same name is in no file any more.
    std::vector<Snapshot> files_;
};

// A map's number for the names of its steps: in Japanese as its radio shows it ("１".."８").
QString formulaNumber(int formula);

} // namespace tamrek::editor
