#pragma once

class QPainter;
class QRect;
class QWidget;

namespace tamrek::platform {

// What the keyboard, the mouse pointer and a screen reader make of the controls that the
// program draws itself, and of the descriptions that tell what a control is for.

// The control is announced as a button (a colour swatch, say, which is a frame otherwise),
// and a screen reader's press action presses it as Space does: the control handles Space.
// Call before anything asks for the control's accessibility.
void announceAsButton(QWidget& control);

// A top-level QWidget is announced as a window (Qt announces it as a client area, which a
// screen reader calls a filler). Call before anything asks for the window's accessibility.
void announceAsWindow(QWidget& window);

// Every control of the window with an accessible description shows the description as its
// tooltip too, also where the control lets the mouse through to the window (a picture over a
// black frame, a swatch). Call once the descriptions are set.
void showDescriptionsAsToolTips(QWidget& window);

// The mark of a drawn control with the keyboard focus: a rectangle of black and white dots,
// seen on any colour, whose outermost pixels are those of mark (right and bottom inclusive).
void paintFocusMark(QPainter& painter, const QRect& mark);

} // namespace tamrek::platform
