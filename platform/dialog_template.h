#pragma once

#include "surfaces/rect.h"

#include <QFont>
#include <QRect>
#include <QSize>

class QDialog;
class QWidget;

namespace tamrek::platform {

// A dialog template is a Designer .ui file whose geometry numbers are dialog units: the
// dialog's size and every control's x, y, width and height. Each control carries its Win32
// id as the dynamic property "controlId" (int, -1 for the statics without an id of their
// own); the dialog carries "templateId", and "minimizeBox" (bool) for a minimise button.

// The dialog font's base units: the average width of A..Z a..z, rounded, and the line height.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

DialogBaseUnits dialogBaseUnits(const QFont& font);

// x * base.x / 4 and y * base.y / 8, rounded half away from zero (MulDiv).
int horizontalDialogUnitsToPixels(int units, DialogBaseUnits base);
int verticalDialogUnitsToPixels(int units, DialogBaseUnits base);
// Position and size are converted one by one, as a template's controls are created.
QRect dialogUnitsToPixels(const QRect& units, DialogBaseUnits base);
QSize dialogUnitsToPixels(const QSize& units, DialogBaseUnits base);

// Call once, right after setupUi: converts the dialog's size and its controls' geometry from
// dialog units to pixels with the base units of the dialog's font, fixes the dialog's size,
// lets every static (label, group box, black frame, icon) pass mouse presses through to what
// lies behind it, numbers the buttons of each QButtonGroup by their control ids, and gives the
// window a title bar with a close button (with "minimizeBox": a main window with a minimise
// button, for the task bar). When the dialog is shown, the focus goes to its first visible tab
// stop; when that is a push button, Enter presses the default button all the same until the
// focus moves. A second call changes nothing. Returns the base units used.
DialogBaseUnits applyDialogTemplate(QDialog& dialog);

// The control's id, or -1 when it has none.
int controlId(const QWidget& control);

// The first control of the dialog (in template order) with that id, or nullptr. The frame
// of the canvas is the first control with id -1.
QWidget* findControl(const QWidget& dialog, int id);

// The control's client rectangle mapped into its window's client pixels, right and bottom
// exclusive. For a black frame that is the area inside its border and sunken edge, whose
// outermost pixels carry the black line; for any other control, the whole control.
surfaces::Rect clientRectInWindow(const QWidget& control);

} // namespace tamrek::platform
