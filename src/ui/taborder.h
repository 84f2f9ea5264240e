#pragma once

class QWidget;

// Chains the Tab order of the controls inside container as a reader of the
// window meets them: rows from the top and, in each row, from the right in a
// right-to-left window. One-line boxes that cannot be edited drop out of the
// order. A child marked by KeepOwnTabOrder is left as it is, with all it holds.
void OrderTabsByPlace(QWidget *container);

// Marks container as one whose controls are ordered by its own code.
void KeepOwnTabOrder(QWidget *container);

// While panel is shown over its window's other controls, Tab and Shift+Tab
// pass by the controls it hides, in whole or in part; it takes the focus when
// it shows and hands it back to where it was when it hides.
void TabPastCoveredControls(QWidget *panel);
