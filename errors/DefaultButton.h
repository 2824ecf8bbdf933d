#pragma once
#include <QPushButton>

// A dialog's default push button. Styles draw the default button as they draw a focused one
// (Fusion outlines both), so its focus did not show: this one draws a dotted frame inside
// itself whenever it has the focus, however the focus came.
class DefaultButton : public QPushButton {
public:
    DefaultButton(const QString& strText, QWidget* pParent);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
