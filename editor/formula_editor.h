#pragma once

#include "editor/collage_window.h"
#include "editor/color_swatch.h"
#include "editor/edit_history.h"
#include "editor/editor_commands.h"
#include "editor/editor_state.h"
#include "editor/handle_drag.h"
#include "editor/preview_editor.h"
#include "surfaces/image_surface.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QLineEdit;

namespace Ui {
class FormulaEditor;
}

namespace tamrek::test {
struct FormulaEditorAccess;
}

namespace tamrek::editor {

class SurfaceView;

// The main window: the eight maps of the one set, edited one at a time as numbers and in the
// preview, with the start point, the point range and the unit frame of the next run, and the
// five commands. Typed numbers reach the state when their field loses the keyboard focus.
class FormulaEditor : public QDialog, private EditorHost, private CollageHost {
    Q_OBJECT

  public:
    // colorFeatures: 1 when the program was started with "/color" (the swatch shows then).
    explicit FormulaEditor(int colorFeatures, QWidget* parent = nullptr);
    ~FormulaEditor() override;

    EditorCommands& commands() { return commands_; }
    // The files loaded and saved are noted there, and the context menu offers them again.
    void setUserSettings(platform::UserSettings* settings);

    // Makes map index (0..7) current and shows its numbers, its enabled box and the pictures.
    // full false only after a drag step: the preview then draws over its last picture.
    void showFormula(int index, bool full);
    // Map 1 current and shown, with its radio button checked.
    void selectFirstFormula() override;
    // Swatch and preview drawn again and shown at once.
    void repaintGraphics(bool full);
    // The edit field with the keyboard focus, committed as if it had lost the focus.
    void commitFocusedField() override;

    // The last step of the set undone, or the last undone one made again; the map it changed
    // becomes current. A field with typed text takes back or makes again its own typing first.
    void undo();
    void redo();

    // Escape and the close box: through the change prompt, like the exit command.
    void reject() override;

    // The collage lab for this window's set, opened or brought to the front.
    CollageWindow& openCollage();

  signals:
    // The About entry of the context menu, or F1.
    void aboutRequested();
    // The set as the window shows it may have changed: a step recorded, undone or redone, a
    // save, typing in a coefficient field, a move of a drag.
    void shownSetChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    friend struct test::FormulaEditorAccess; // what the tests read besides the controls

    QWidget* dialogOwner() override { return this; }
    bool applyTypedField(model::TransformationSet& set) override;
    void closeEditor() override { accept(); }

    EditorState& editorState() override { return state_; }
    EditHistory& editHistory() override { return history_; }
    void showMap(int index) override;
    void undoStep() override { undo(); }
    void redoStep() override { redo(); }
    // The lab follows what the window shows.
    void tellCollage();

    struct CoefficientField {
        QLineEdit* edit;
        double model::Transformation::*coefficient;
    };

    void initializeWindow();
    // Accessible names and descriptions where the template gives a control none.
    void nameControlsForScreenReaders();
    void createActions();
    void updateUndoActions();
    void updateRecentFiles();
    // Map index current and shown with its radio checked.
    void selectFormula(int index);
    QLineEdit* focusedField() const;
    QString mapStepName(const char* format) const;
    void resetEditor();
    void showCurrentNumbers();
    model::Transformation& currentTransformation();
    void commitField(QLineEdit* edit);
    void commitCoefficient(QLineEdit* edit, double model::Transformation::*coefficient);
    // The value typed into a coefficient field of the current map, when it is one to commit.
    std::optional<double> typedCoefficient(const QLineEdit* edit,
                                           double model::Transformation::*coefficient);
    void commitReal(QLineEdit* edit, double& value);
    void commitPointNumber(QLineEdit* edit, int& value);
    void enabledClicked();
    void pressSwatch();
    QList<QLineEdit*> editFields() const;

    std::unique_ptr<Ui::FormulaEditor> ui_;
    EditorState state_;
    PreviewEditor preview_;
    ColorSwatch swatch_;
    // What the preview and the swatch show, in the window's client pixels: the image that the
    // drawing goes to and that the window paints from.
    std::unique_ptr<surfaces::ImageSurface> graphics_;
    SurfaceView* previewView_ = nullptr;
    SurfaceView* swatchView_ = nullptr;
    std::array<CoefficientField, 6> coefficientFields_{};
    QAction* aboutAction_ = nullptr;
    QAction* collageAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QAction* redoAction_ = nullptr;
    EditHistory history_;
    HandleDrag drag_;
    EditorCommands commands_;
    QPointer<CollageWindow> collage_;
};

} // namespace tamrek::editor
