#pragma once

#include "model/transformation_set.h"
#include "surfaces/rect.h"

#include <QDialog>

#include <array>
#include <memory>

class QLineEdit;

namespace Ui {
class ColorPanel;
}

namespace tamrek::colors {

// The colour panel (template 146): the background colour, the colouring method and its
// parameters, all written into the set at once. OK and Escape both keep every change.
class ColorPanel : public QDialog {
    Q_OBJECT

  public:
    // Swatches in the order they are tested for a click: background, single colour, stages 1..10.
    static constexpr int SwatchCount = 2 + model::StageCount;

    // The set must outlive the panel.
    explicit ColorPanel(model::TransformationSet& set, QWidget* parent = nullptr);
    ~ColorPanel() override;

    // Commits the field being edited before the panel closes, so that nothing typed is lost
    // when Enter or Escape closes it without the field losing the focus first.
    void done(int result) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    model::Color& slotColor(int swatch);
    // The first swatch that holds the point, right and bottom edges included; -1 for none.
    int swatchAt(int x, int y) const;
    // The swatches take the keyboard focus after the method radios, in the template's order.
    void makeSwatchesFocusable();
    // Accessible names and descriptions where the template gives a control none: the swatches
    // and the fields, whose labels stand apart from them.
    void nameControlsForScreenReaders();
    int swatchOfFrame(const QObject* frame) const;
    // The dotted mark around a swatch with the focus, in client pixels.
    QRect focusMarkRect(int swatch) const;
    void chooseSwatchColor(int swatch);

    void commitHistoryLength();
    void commitPriorities();
    void showHistoryLength();
    void showPriorities();

    std::unique_ptr<Ui::ColorPanel> ui_;
    model::TransformationSet& set_;
    // In the panel's client pixels, right and bottom exclusive.
    std::array<surfaces::Rect, SwatchCount> swatches_{};
    std::array<QWidget*, SwatchCount> swatchFrames_{};
};

// Opens a panel on the set modally over owner and destroys it when it closes.
void openColorPanel(model::TransformationSet& set, QWidget* owner);

} // namespace tamrek::colors
