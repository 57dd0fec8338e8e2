#pragma once

#include "canvas/run_parameters.h"
#include "model/double_double.h"
#include "model/transformation_set.h"
#include "picture/explorer_render.h"
#include "picture/explorer_view.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace tamrek::test {
struct ExplorerWindowAccess;
}

namespace tamrek::canvas {

// The explorer of one run: its attractor drawn straight from the maps at any zoom (the tree of
// pieces; the chaos game for a set with a map that does not shrink), or the copy machine's
// steps. Zoom 1 is the run's bounds fitted as the canvas fits them. Frames are drawn on a worker
// thread, coarse first, and a new view cancels the frame in flight. The wheel over the picture
// zooms about the pixel under the cursor (over a combo box it does nothing), a left drag pans,
// + and - zoom about the centre, the arrow keys pan, Home returns to zoom 1, Page Up and Page
// Down step the copy machine, whichever control has the focus (a text box keeps its editing
// keys); Ctrl+S saves the view as PNG, Escape closes the window. The status line gives the
// address of the piece under the pointer, to the depth where it is still larger than a pixel. The
// centre is kept in full (two doubles), so a set far from the origin zooms as deep as one about it.
class ExplorerWindow : public QWidget {
    Q_OBJECT

  public:
    ExplorerWindow(const RunParameters& run, QWidget* parent = nullptr);
    ~ExplorerWindow() override;

    // The view about a centre given in full, as typed (a double misses it at depth far from
    // the origin), or about a double's.
    void setView(model::DoubleDouble centreX, model::DoubleDouble centreY, double zoom);
    void setView(double centreX, double centreY, double zoom);
    // Keeps the world point at the middle of the pixel under `about` (the area's coordinates)
    // where it is.
    void zoomBy(double factor, QPointF about);
    void panBy(QPointF pixels);
    void setStepsMode(bool steps);
    void setStep(int n);
    void setShape(picture::StartShape shape);
    void saveView();
    void saveStrip();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Area;
    friend class Area;
    friend struct test::ExplorerWindowAccess; // the view, frames and status the tests read

    QString statusText() const;
    // The address of the piece under the pointer, when it is over the attractor's picture.
    QString addressText() const;
    // Where the pointer is over the picture (the area's coordinates); none while it pans or
    // is elsewhere.
    void pointerMoved(std::optional<QPointF> at);
    // About a point `ax`, `ay` pixels from the view's centre (y upward), which stays.
    void zoomAbout(double factor, double ax, double ay);

    void requestFrame();
    void stopWorker();
    void frameDrawn(int generation, QImage image, bool full);
    // Takes the frames the worker has handed over, oldest first.
    Q_INVOKABLE void takeDrawnFrames();
    // What drawing the frame of the window's content takes, by value; a coarse one of the chaos
    // game takes fewer points.
    picture::ExplorerRequest request(const picture::ExplorerFrame& frame, bool coarse) const;
    void updateStatus();
    void showViewInBoxes();
    // The wheel's and keys' commands on the view: whether the key is one.
    bool viewKey(const QKeyEvent& event);
    void goToTypedView();
    // The context menu's "centre on the fixed point of map k", one entry per enabled map.
    void addFixedPointActions();
    // The copy machine's steps side by side at the view, a gap around each and its number under
    // it; on white paper when `light`.
    QImage stripOfSteps(std::span<const QImage> panels, QRgb background, bool light) const;

    RunParameters run_;
    // A copy, never changed: the worker reads it while the canvas goes on.
    std::shared_ptr<const model::TransformationSet> set_;
    std::shared_ptr<const picture::AttractorTree> tree_;
    model::Bounds bounds_{};
    picture::ExplorerFrame frame_; // its centre in full (centreXBeside, centreYBeside)
    double fittedScale_ = 1.0;
    double zoom_ = 1.0;
    bool steps_ = false;
    int step_ = 0;
    picture::StartShape shape_ = picture::StartShape::UnitSquare;

    Area* area_ = nullptr;
    QLabel* status_ = nullptr;
    QLineEdit* centreXEdit_ = nullptr;
    QLineEdit* centreYEdit_ = nullptr;
    QLineEdit* zoomEdit_ = nullptr;
    QComboBox* modeBox_ = nullptr;
    QComboBox* shapeBox_ = nullptr;
    QSlider* stepSlider_ = nullptr;
    QPushButton* strip_ = nullptr;
    std::optional<QPointF> pointer_;

    QImage image_;
    QImage shown_;
    int shownDivisor_ = 1;
    int finished_ = 0;
    bool drawing_ = false;     // a frame is asked for and not yet finished
    bool approximate_ = false; // the frame shown went over the exact drawing's limit
    int imageGeneration_ = 0;  // the request image_ was drawn for
    int generation_ = 0;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::thread worker_;
    // What the worker hands over. The lock, not Qt's event queue alone, orders the worker's
    // pixels before the window's reads, where ThreadSanitizer (which cannot see into Qt's own
    // locks) checks it too.
    struct DrawnFrame {
        int generation = 0;
        QImage image;
        bool full = false;
        bool approximate = false; // over the exact drawing's limit
    };
    std::mutex drawnMutex_;
    std::vector<DrawnFrame> drawn_; // guarded by drawnMutex_
};

// Opens the explorer for the canvas's run over `owner`; it closes with it.
void openExplorer(const RunParameters& run, QWidget* owner);

} // namespace tamrek::canvas
