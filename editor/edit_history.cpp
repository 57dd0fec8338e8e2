#include "editor/edit_history.h"

#include "resources/messages.h"

#include <QUndoCommand>

#include <algorithm>

namespace tamrek::editor {

namespace {

bool sameMaps(const std::vector<model::Transformation>& x,
              const std::vector<model::Transformation>& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](const model::Transformation& p, const model::Transformation& q) {
                          return p.edited() == q.edited();
                      });
}

} // namespace

// Undo and redo only set the maps (and the name) of one side; the redo that the stack runs
// when it takes the step finds the set as it is after the change already.
class SetStep : public QUndoCommand {
  public:
    SetStep(EditHistory& history, const QString& name, EditHistory::Snapshot before,
            EditHistory::Snapshot after, int formula, bool withName)
        : QUndoCommand(name), history_(history), before_(std::move(before)),
          after_(std::move(after)), formula_(formula), withName_(withName) {}

    void undo() override { history_.restore(before_, withName_); }
    void redo() override { history_.restore(after_, withName_); }

    int formula() const { return formula_; }

  private:
    EditHistory& history_;
    EditHistory::Snapshot before_;
    EditHistory::Snapshot after_;
    int formula_;
    bool withName_;
};

EditHistory::EditHistory(EditorState& state) : state_(state), saved_(snapshot()) {
    stack_.setUndoLimit(StepLimit);
}

EditHistory::Snapshot EditHistory::snapshot() const {
    return {state_.set.transformations, state_.fileName};
}

void EditHistory::change(const QString& name, int formula, const std::function<void()>& change,
                         bool withName) {
    Snapshot before = snapshot();
    change();
    Snapshot after = snapshot();
    // The name alone is a change too: a clear after a failed load that had reset the maps.
    if (sameMaps(before.maps, after.maps) && before.fileName == after.fileName) {
        stack_.resetClean();
        return;
    }
    stack_.push(new SetStep(*this, name, std::move(before), std::move(after), formula, withName));
}

void EditHistory::markSaved(bool inFile) {
    stack_.setClean();
    saved_ = snapshot();
    if (inFile) {
        std::erase_if(files_,
                      [this](const Snapshot& file) { return file.fileName == saved_->fileName; });
        files_.push_back(*saved_);
        if (files_.size() > StepLimit) {
            files_.erase(files_.begin()); // past the history's reach
        }
    }
}

void EditHistory::markUnsaved() {
    stack_.resetClean();
    saved_.reset();
    files_.clear();
}

void EditHistory::undo() {
    if (stack_.canUndo()) {
        const auto* step = static_cast<const SetStep*>(stack_.command(stack_.index() - 1));
        stack_.undo();
        arrive(*step);
    }
}

void EditHistory::redo() {
    if (stack_.canRedo()) {
        const auto* step = static_cast<const SetStep*>(stack_.command(stack_.index()));
        stack_.redo();
        arrive(*step);
    }
}

void EditHistory::restore(const Snapshot& snapshot, bool withName) {
    // The maps' run fields (weight, colour of the run) are rebuilt by every run.
    state_.set.transformations = snapshot.maps;
    if (withName) {
        state_.fileName = snapshot.fileName;
    }
}

// The set itself is compared, not its place in the history: a typed edit undone, a load or a
// clear undone, any way back to the same maps under the same name counts alike.
void EditHistory::arrive(const SetStep& step) {
    const Snapshot now = snapshot();
    const auto same = [&now](const Snapshot& kept) {
        return sameMaps(now.maps, kept.maps) && now.fileName == kept.fileName;
    };
    if ((saved_ && same(*saved_)) || std::any_of(files_.begin(), files_.end(), same)) {
        stack_.setClean();
    }
    if (shower_) {
        shower_(step.formula());
    }
}

QString formulaNumber(int formula) {
    return messages::tr(messages::MapNumbers).mid(formula, 1);
}

} // namespace tamrek::editor
