#pragma once
#include <QRect>

class QWidget;

// Where a window's frame goes to lie inside the available area of its screen: its own size
// where that fits, else the area's, and moved the least that brings it inside. A window larger
// than the area (its minimum size allows no less) keeps its top-left corner, and so its title
// bar, inside.
QRect FitInside(const QRect& rcFrame, const QRect& rcAvailable);

// Fits a top-level window into its screen's available area now, shrunk where it is larger: at a
// high scale factor windows are larger than the screen.
void FitOnScreen(QWidget* pWindow);
// Fits the window each time it is shown.
void KeepOnScreen(QWidget* pWindow);
