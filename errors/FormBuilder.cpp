#include "errors/FormBuilder.h"

#include <QFontMetrics>
#include <QStringList>

namespace {

// a × b / c rounded half away from zero, as the dialog manager rounds.
int MulDiv(int a, int b, int c)
{
    const long long n = static_cast<long long>(a) * b;
    return static_cast<int>(n >= 0 ? (2 * n + c) / (2 * c) : -((-2 * n + c) / (2 * c)));
}

}  // namespace

FormBuilder::FormBuilder(const QFont& font)
{
    const QFontMetrics fm(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    m_nBaseX = MulDiv(fm.horizontalAdvance(letters), 1, static_cast<int>(letters.size()));
    m_nBaseY = fm.height();
}

QFont FormBuilder::DialogFont()
{
    QFont font;
    // The mono fallback keeps Latin glyphs half-width as in the form's own font, so that the
    // template's narrow number columns hold their numbers.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei Mono"), QStringLiteral("WenQuanYi Zen Hei")});
    font.setPointSize(9);
    return font;
}

int FormBuilder::MapX(int nDlu) const { return MulDiv(nDlu, m_nBaseX, 4); }
int FormBuilder::MapY(int nDlu) const { return MulDiv(nDlu, m_nBaseY, 8); }

QRect FormBuilder::MapDialogRect(int x, int y, int cx, int cy) const
{
    const int nLeft = MapX(x), nTop = MapY(y);
    return QRect(nLeft, nTop, MapX(x + cx) - nLeft, MapY(y + cy) - nTop);
}
