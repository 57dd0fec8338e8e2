#pragma once

#include <QDialog>
#include <QSize>

class QSpinBox;

namespace tamrek::canvas {

inline constexpr int MaxPictureSide = 8192;           // pixels, each way
inline constexpr int MaxPictureLastPoint = 100000000; // the canvas's runs stop at 1,000,000

struct LargePictureSize {
    int width = 0; // of the drawing rectangle
    int height = 0;
    int lastPoint = 0;
};

// Asks for the size and the last point of a larger picture of the run. The run's first point
// stays, so the last point starts one above it. Once a dialog has been accepted, the next ones
// of the program's run show what it took in place of what they are proposed; a cancelled one
// leaves that as it was. The numbers show and are read as everywhere in the program, whatever
// the locale, the point count with its thousands grouped ("100,000,000"); typed, the commas
// may be left out.
class LargePictureDialog : public QDialog {
    Q_OBJECT

  public:
    LargePictureDialog(const LargePictureSize& proposed, int firstPoint, QWidget* parent = nullptr);

    LargePictureSize chosen() const;

    void done(int result) override;

    // Forgets what the last accepted dialog took, as at the start of the program.
    static void forgetChosen();

  private:
    QSpinBox* width_;
    QSpinBox* height_;
    QSpinBox* lastPoint_;
};

// Asks for the width and height of a picture, up to MaxPictureSide each way, proposed first.
class PictureSizeDialog : public QDialog {
    Q_OBJECT

  public:
    PictureSizeDialog(const char* title, QSize proposed, QWidget* parent = nullptr);

    QSize chosen() const;

  private:
    QSpinBox* width_;
    QSpinBox* height_;
};

} // namespace tamrek::canvas
