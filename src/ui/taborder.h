#pragma once

class QWidget;

// Chains the Tab order of the controls inside container as a reader of the
// window meets them: rows from the top and, in each row, from the right in a
// right-to-left window. One-line boxes that cannot be edited drop out of the
// order. A child marked by KeepOwnTabOrder is left as it is, with all it holds.
void OrderTabsByPlace(QWidget *container);

// Marks container as one whose controls are ordered by its own code.
void KeepOwnTabOrder(QWidget *container);
