#include "editor/edit_history.h"

#include <QUndoCommand>

#include <algorithm>

namespace tamrek::editor {

namespace {

bool sameMap(const model::Transformation& x, const model::Transformation& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.e == y.e && x.f == y.f &&
           x.color == y.color && x.enabled == y.enabled;
}

bool sameMaps(const std::vector<model::Transformation>& x,
              const std::vector<model::Transformation>& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), sameMap);
}

bool sameSet(const EditHistory::Snapshot& x, const EditHistory::Snapshot& y) {
    return sameMaps(x.maps, y.maps) && x.fileName == y.fileName;
}

} // namespace

// The change is made in place before the step is recorded: the first redo, which the stack
// runs when it takes the step, has nothing left to do.
class SetStep : public QUndoCommand {
  public:
    SetStep(EditHistory& history, const QString& name, EditHistory::Snapshot before,
            EditHistory::Snapshot after, int formula, bool withName)
        : QUndoCommand(name), history_(history), before_(std::move(before)),
          after_(std::move(after)), formula_(formula), withName_(withName) {}

    void undo() override { history_.restore(before_, withName_, formula_); }
    void redo() override {
        if (recorded_) {
            history_.restore(after_, withName_, formula_);
        }
        recorded_ = true;
    }

  private:
    EditHistory& history_;
    EditHistory::Snapshot before_;
    EditHistory::Snapshot after_;
    int formula_;
    bool withName_;
    bool recorded_ = false;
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
    record(name, std::move(before), formula, withName);
}

void EditHistory::record(const QString& name, Snapshot before, int formula, bool withName) {
    ++state_.changeCount;
    Snapshot after = snapshot();
    if (sameMaps(before.maps, after.maps) && (!withName || before.fileName == after.fileName)) {
        return;
    }
    stack_.push(new SetStep(*this, name, std::move(before), std::move(after), formula, withName));
}

void EditHistory::markSaved(bool inFile) {
    state_.changeCount = 0;
    saved_ = snapshot();
    if (inFile) {
        file_ = saved_;
    }
}

void EditHistory::markUnsaved() {
    state_.changeCount = std::max(state_.changeCount, 1);
    saved_ = {}; // no maps: no set is the same
    file_.reset();
}

void EditHistory::undo() {
    if (stack_.canUndo()) {
        stack_.undo();
        countMove();
    }
}

void EditHistory::redo() {
    if (stack_.canRedo()) {
        stack_.redo();
        countMove();
    }
}

void EditHistory::restore(const Snapshot& snapshot, bool withName, int formula) {
    // The maps' run fields (weight, colour of the run) are rebuilt by every run.
    state_.set.transformations = snapshot.maps;
    if (withName) {
        state_.fileName = snapshot.fileName;
    }
    if (shower_) {
        shower_(formula);
    }
}

// The set itself is compared, not its place in the history: a typed edit undone, a load or a
// clear undone, any way back to the same maps under the same name counts alike.
void EditHistory::countMove() {
    const Snapshot now = snapshot();
    if (sameSet(now, saved_) || (file_ && sameSet(now, *file_))) {
        state_.changeCount = 0;
    } else {
        ++state_.changeCount;
    }
}

QString formulaNumber(int formula) {
    return QString(QChar(0xFF11 + formula)); // full-width digits, as on the radios
}

} // namespace tamrek::editor
