#pragma once

class QWidget;

namespace tamrek::model {
struct TransformationSet;
}

namespace tamrek::editor {

// What the commands need of the window they serve, and nothing else of it.
class EditorHost {
  public:
    // The window over which messages, choosers and the canvas open.
    virtual QWidget* dialogOwner() = 0;
    // What the user typed into the field with the focus reaches the state, as if it lost it.
    virtual void commitFocusedField() = 0;
    // What the user typed into the field with the focus, applied to a copy of the set as its
    // commit would apply it, while the window and its state stay as they are; true when that
    // changed the copy. A host without fields has nothing typed.
    virtual bool applyTypedField(model::TransformationSet& set) {
        static_cast<void>(set);
        return false;
    }
    // Map 1 current and shown with its radio checked, after the set changed as a whole.
    virtual void selectFirstFormula() = 0;
    // The window ends, as after the exit command.
    virtual void closeEditor() = 0;

  protected:
    ~EditorHost() = default;
};

} // namespace tamrek::editor
