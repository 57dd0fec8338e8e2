#pragma once

#include "collage/collage_analysis.h"
#include "collage/collage_target.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/handle_drag.h"
#include "editor/preview_editor.h"
#include "model/chaos_game.h"
#include "surfaces/image_surface.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace tamrek::test {
struct CollageWindowAccess;
}

namespace tamrek::editor {

// What the collage lab needs of the main window whose set it edits.
class CollageHost {
  public:
    virtual EditorState& editorState() = 0;
    virtual EditHistory& editHistory() = 0;
    // Map index current and shown in the main window's fields and preview, after the lab
    // changed it or the set.
    virtual void showMap(int index) = 0;
    virtual void undoStep() = 0;
    virtual void redoStep() = 0;

  protected:
    ~CollageHost() = default;
};

// The collage lab: a target shape (a picture, or the set's own figure) in grey under each
// enabled map's image of it in the map's colour, with the figures of the collage on every
// change. The current map's handles are dragged as in the main window's preview, each drag one
// step of the set; a drag inside the target's frame moves it and the wheel scales it (kept with
// the target's name for the run). Helpers: the map from three points, Refine, and a run
// compared with the target.
class CollageWindow : public QWidget {
    Q_OBJECT

  public:
    CollageWindow(CollageHost& host, QWidget* parent);
    ~CollageWindow() override;

    // The set or the current map changed elsewhere (the main window, an undo): drawn again.
    void setChanged();

    // The commands of the buttons.
    void chooseTarget();
    void loadTarget(const QString& path);
    void useFigureAsTarget();
    void startThreePoints();
    void refine();
    void runAndCompare();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    class Area;
    friend class Area;
    friend struct test::CollageWindowAccess;

    // A target read, or a refusal shown with nothing changed.
    void takeTarget(collage::TargetRead read, const QString& key);
    void setPlacement(const collage::Placement& placement);
    // The view's world window around the target's frame (the unit square without a target).
    void fitView();
    void redraw();
    void updateFigures();
    void updateStatus();
    QString figuresText() const;
    int currentMap() const;
    void selectMap(int index);
    void showMapChoices();

    // The area's mouse, in its pixels.
    void pressAt(QPoint at);
    void moveTo(QPoint at);
    void releaseAt();
    void wheelAt(QPoint at, double notches);
    bool insideFrame(double x, double y) const;
    void pickPoint(QPoint at);

    CollageHost& host_;
    EditorState& state_;
    EditHistory& history_;
    PreviewEditor preview_;
    HandleDrag drag_;

    std::optional<collage::Target> target_;
    QString targetKey_; // what its placement is kept under for the run; empty: not kept
    std::optional<collage::Collage> collage_;
    collage::Figures figures_;
    // The figures of the last run against the target, with the maps and the placement they
    // were for: shown while both are still so.
    struct RunFigures {
        collage::AttractorFigures figures;
        std::vector<model::EditedFields> maps;
        collage::Placement placement;
    };
    std::optional<RunFigures> run_;

    // A drag of the target's frame: where it started, in the maps' plane.
    bool movingFrame_ = false;
    double frameFromX_ = 0.0;
    double frameFromY_ = 0.0;
    collage::Placement frameStart_;

    // The map from three points: the target's points picked so far, then where they go.
    bool picking_ = false;
    std::vector<model::Point> picked_;

    bool updating_ = false; // the lab itself is telling the main window of its change
    QString note_;          // the last helper's outcome, on the status line

    QWidget* area_ = nullptr; // an Area
    std::unique_ptr<surfaces::ImageSurface> surface_;
    QComboBox* mapBox_ = nullptr;
    QComboBox* scopeBox_ = nullptr;
    QPushButton* threePoints_ = nullptr;
    QPushButton* refine_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QLabel* figuresLabel_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace tamrek::editor
