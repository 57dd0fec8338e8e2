#include "editor/handle_drag.h"

#include "resources/messages.h"

#include <utility>

namespace tamrek::editor {

bool HandleDrag::press(int x, int y) {
    if (!preview_.press(state_.currentFormula, x, y)) {
        return false;
    }
    start_ = state_.set.transformations[state_.currentFormula];
    return true;
}

bool HandleDrag::move(int x, int y) {
    return preview_.dragStep(state_.currentFormula, x, y);
}

bool HandleDrag::release() {
    if (!preview_.endDrag()) {
        return false;
    }
    // The map followed the mouse for the preview; as a change it goes from the map at the press
    // to the map at the release.
    const int formula = state_.currentFormula;
    model::Transformation& t = state_.set.transformations[formula];
    const model::Transformation dragged = std::exchange(t, start_);
    history_.change(messages::tr(messages::DragStepFormat).arg(formulaNumber(formula)), formula,
                    [&] { t = dragged; });
    return true;
}

} // namespace tamrek::editor
