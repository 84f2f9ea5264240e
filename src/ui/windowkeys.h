#pragma once

class QWidget;

// Escape and Ctrl+W close window, as its own close button or close box does.
void CloseByKeyboard(QWidget *window);

class QAbstractButton;

// Enter presses whichever push button has the focus, as Space does, in every
// window; a button that answers Enter itself is left to it. Safe to call often.
void PressButtonsWithEnter();

// Enter presses button whenever the focus is inside container and on no
// button of its own (and PressButtonsWithEnter holds from then on).
void SetDefaultButton(QWidget *container, QAbstractButton *button);
