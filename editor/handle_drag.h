#pragma once

#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/preview_editor.h"

namespace tamrek::editor {

// A drag of the current map's handles in a preview, by the mouse: the map follows each move at
// once, and the whole drag is one step of the set, from the map at the press to the map at the
// release, also without a move. The main window's preview and the collage lab drag so.
class HandleDrag {
  public:
    HandleDrag(PreviewEditor& preview, EditorState& state, EditHistory& history)
        : preview_(preview), state_(state), history_(history) {}

    // A left press at (x, y) of the preview's pixels: true when it grabbed a handle.
    bool press(int x, int y);
    // A move: true when it changed the current map.
    bool move(int x, int y);
    // The left button's release: true when it ended a drag, which is then a step of the set.
    bool release();
    bool dragging() const { return preview_.dragMode() != DragMode::None; }

  private:
    PreviewEditor& preview_;
    EditorState& state_;
    EditHistory& history_;
    model::Transformation start_; // the current map at the press of the drag going on
};

} // namespace tamrek::editor
