/*
 * Draws the focus frame over the finished button, so the base class must paint first.
 */
#include "errors/DefaultButton.h"

#include <QPainter>

DefaultButton::DefaultButton(const QString& strText, QWidget* pParent) : QPushButton(strText, pParent)
{
    setDefault(true);
}

void DefaultButton::paintEvent(QPaintEvent* pEvent)
{
    QPushButton::paintEvent(pEvent);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    // The outline reaches one pixel past the rectangle's width and height, so -4 leaves the same
    // 3-pixel margin as the left and top.
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
}
