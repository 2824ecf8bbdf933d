#pragma once
#include <QFont>
#include <QRect>

class QWidget;

// Places a form's widgets from dialog units, as a dialog template does. The base units come
// from the form's font: bx = average width of "A".."Z","a".."z" (rounded), by = the font's
// height; x px = dlu × bx / 4, y px = dlu × by / 8, each edge mapped on its own so that
// controls that touch in dialog units touch in pixels.
class FormBuilder {
public:
    explicit FormBuilder(const QFont& font);

    // The forms' font: "宋体" 9 points, or an installed CJK font where that one is missing.
    static QFont DialogFont();

    int MapX(int nDlu) const;
    int MapY(int nDlu) const;
    QRect MapDialogRect(int x, int y, int cx, int cy) const;

    template <class T> T* Place(T* pWidget, int x, int y, int cx, int cy) const
    {
        pWidget->setGeometry(MapDialogRect(x, y, cx, cy));
        return pWidget;
    }

private:
    int m_nBaseX;
    int m_nBaseY;
};
