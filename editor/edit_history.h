#pragma once

#include "editor/editor_state.h"

#include <QString>
#include <QUndoStack>

#include <functional>
#include <optional>
#include <vector>

namespace tamrek::editor {

// The changes of the set for the run, each one step that can be undone and redone. A step holds
// the maps before and after its change; a load's or a clear's also the document name. Undoing
// or redoing counts as a change, except where it comes back to the maps and the name as they
// last counted as saved, or as last saved or loaded, whichever steps lie between.
class EditHistory {
  public:
    static constexpr int StepLimit = 200;

    // The set as it was before a change made in place.
    struct Snapshot {
        std::vector<model::Transformation> maps;
        QString fileName;
    };

    // Called after an undo or a redo with the map to show as current (0..7).
    using FormulaShower = std::function<void(int formula)>;

    explicit EditHistory(EditorState& state);

    void setFormulaShower(FormulaShower shower) { shower_ = std::move(shower); }

    // One change of the set, made by change(), and one step from the set before it to the set
    // after it unless nothing changed (a press and release without a move is a change all the
    // same). formula: the map to show when the step is undone or redone. withName: the step
    // gives back the document name too (a load, a clear).
    void change(const QString& name, int formula, const std::function<void()>& change,
                bool withName = false);
    // What the set is now counts as saved: no change since. inFile: a save or a load, whose
    // maps and name an undo or a redo can come back to also past a clear.
    void markSaved(bool inFile = true);
    // What the set is now counts as unsaved, and no undo or redo makes it count as saved: a set
    // given back after the program ended on a signal was never saved to its file.
    void markUnsaved();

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
    Snapshot snapshot() const;
    void record(const QString& name, Snapshot before, int formula, bool withName);
    void restore(const Snapshot& snapshot, bool withName, int formula);
    void countMove();

    EditorState& state_;
    FormulaShower shower_;
    QUndoStack stack_;
    Snapshot saved_;               // as the set last counted as saved (a save, a load, a clear)
    std::optional<Snapshot> file_; // as it was last saved or loaded
};

// A map's number as its radio shows it ("１".."８"), for the names of its steps.
QString formulaNumber(int formula);

} // namespace tamrek::editor
