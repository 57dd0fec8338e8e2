#pragma once

#include "canvas/point_trace.h"
#include "canvas/run_parameters.h"
#include "picture/canvas_picture.h"

#include <QDialog>

#include <memory>

class QAction;
class QKeySequence;
class QProgressBar;
class QPushButton;
class QSlider;

namespace Ui {
class DrawCanvas;
}

namespace tamrek::canvas {

// The modal window of one run (template 129): fits the run's bounds into the drawing area,
// draws the attractor animated on its picture and shows the picture's drawing block. The window
// is never drawn on directly: a pass plots on the backing image and repaints the drawing
// rectangle synchronously whenever the progress bar moves and before every sleep, so the screen
// always shows exactly the block that a paint copies.
class DrawCanvas : public QDialog {
    Q_OBJECT

  public:
    explicit DrawCanvas(const canvas::RunParameters& parameters, QWidget* parent = nullptr);
    ~DrawCanvas() override;

    // The backing image in the window's client pixels, (right + 10) x (bottom + 10), its view
    // mapping and the drawing block that paint shows and copy hands out.
    const picture::CanvasPicture& picture() const { return *picture_; }
    // The point-by-point trace: its overlay is painted on the window only, never on the picture.
    const canvas::PointTrace& trace() const { return trace_; }

    // The redraw command: background, unit frame, then every point of the run, animated as
    // the slider says. Runs to completion without handling input.
    void redraw();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    class RedrawEvents;

    // Accessible names and descriptions where the template gives a control none.
    void nameControlsForScreenReaders();
    void drawPoints();
    // The delay of one sleep in milliseconds, from the slider's position: 0 at the top.
    int delayFromSlider() const;
    // Shows the backing block now, without going back to the event loop.
    void showDrawingNow();

    // The context menu's entries with their keys, in menu order: every command of the canvas
    // beyond its template's buttons is created here.
    void createActions();
    QAction* addMenuAction(const char* objectName, const char* text, const QKeySequence& key,
                           void (DrawCanvas::*command)());
    void addSeparator();

    // The trace: N plots the next point, Shift+N the next hundred, starting a trace on a
    // cleared drawing when none runs; a redraw or Escape ends it.
    void traceNextPoint();
    void traceLargeStep();
    void traceBy(int count);
    void endTrace();
    // The box-counting estimate of the run's points and the maps' dimension, in a message box.
    void showDimension();

    void toggleLargePoints();
    void copyToClipboard();
    void printDrawing();
    void openColorPanel();
    void savePicture();
    void saveLargePicture();

    std::unique_ptr<Ui::DrawCanvas> ui_;
    canvas::RunParameters parameters_;
    QSlider* speedSlider_ = nullptr;
    int speedMin_ = 0;
    int speedMax_ = 0;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* colorPanelButton_ = nullptr;
    bool largePoints_ = false;
    std::unique_ptr<picture::CanvasPicture> picture_;
    canvas::PointTrace trace_;
    QAction* endTraceAction_ = nullptr;
};

} // namespace tamrek::canvas
