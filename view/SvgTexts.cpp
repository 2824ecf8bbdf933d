#include "view/SvgTexts.h"

#include <QFontInfo>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace {

// Families a viewer is likely to have for Chinese text: Windows, macOS, Linux.
const char* const COMMON_CJK_FAMILIES[] = {"SimSun", "Microsoft YaHei", "PingFang SC", "Noto Sans CJK SC",
                                           "Source Han Sans SC", "WenQuanYi Zen Hei"};

// Where the baseline lies below the top of an em box and how far the descent reaches below
// it, in ems: roughly those of the common fonts, so that no one font decides.
constexpr double ASCENT_EMS = 0.9, DESCENT_EMS = 0.2;

// The width of a text in the widest of the common fonts, in ems: an ideograph, or any other
// character beyond ASCII, takes a whole em; the wide Latin letters nearly as much; the rest,
// digits among them, at most 0.64 (DejaVu Sans, a usual fallback, gives its digits 0.636).
double WidestEms(const QString& strText)
{
    double dEms = 0;
    for (const QChar ch : strText)
        dEms += ch.unicode() > 0x7e || QStringLiteral("MWmw@%").contains(ch) ? 1.0 : 0.64;
    return dEms;
}

QString Number(double d) { return QString::number(d, 'f', 2).remove(QRegularExpression("\\.?0+$")); }

}  // namespace

QString SvgTexts::FamilyList(const QStringList& aFamilies)
{
    QStringList aList;
    const auto add = [&](const QString& strFamily) {
        // A quote or a comma in a name would end it early; no font is named so.
        QString strName = strFamily;
        strName.remove(QRegularExpression("['\",]"));
        if (!strName.trimmed().isEmpty() && !aList.contains('\'' + strName + '\''))
            aList << '\'' + strName + '\'';
    };
    for (const QString& strFamily : aFamilies)
        add(strFamily);
    for (const char* pszFamily : COMMON_CJK_FAMILIES)
        add(QString::fromLatin1(pszFamily));
    aList << QStringLiteral("sans-serif");
    return aList.join(QStringLiteral(", "));
}

void SvgTexts::Add(const QPainter& painter, const QRectF& rcBox, Qt::Alignment alignment, const QString& strText)
{
    if (strText.isEmpty())
        return;
    const QTransform& transform = painter.worldTransform();
    const QFont& font = painter.font();
    const double dPixels = transform.mapRect(QRectF(0, 0, 0, painter.fontInfo().pixelSize())).height();
    const QStringList aFamilies = font.families().isEmpty() ? QStringList{font.family()} : font.families();
    m_aTexts.push_back({transform.mapRect(rcBox), alignment, strText, FamilyList(aFamilies), font.weight(), font.italic(),
                        dPixels, painter.pen().color()});
}

QByteArray SvgTexts::Elements() const
{
    // The size of each font and box width: the largest at which every text of them fits.
    std::map<decltype(Text().SizeKey()), double> sizes;
    for (const Text& text : m_aTexts) {
        const double dFits = std::min(text.dPixels, text.rcBox.width() / WidestEms(text.strText));
        const auto [it, bNew] = sizes.emplace(text.SizeKey(), dFits);
        it->second = std::min(it->second, dFits);
    }
    QByteArray elements;
    for (const Text& text : m_aTexts) {
        const double dSize = sizes[text.SizeKey()];
        const QRectF& rc = text.rcBox;
        const Qt::Alignment horizontal = text.alignment & Qt::AlignHorizontal_Mask;
        const auto [x, pszAnchor] = horizontal & Qt::AlignRight     ? std::pair(rc.right(), "end")
                                    : horizontal & Qt::AlignHCenter ? std::pair(rc.center().x(), "middle")
                                                                    : std::pair(rc.left(), "start");
        const double y = text.alignment & Qt::AlignBottom    ? rc.bottom() - DESCENT_EMS * dSize
                         : text.alignment & Qt::AlignVCenter ? rc.center().y() + (ASCENT_EMS - DESCENT_EMS) / 2 * dSize
                                                             : rc.top() + ASCENT_EMS * dSize;
        const QString strElement =
            QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"%3\" font-family=\"%4\" font-size=\"%5\" "
                           "font-weight=\"%6\" font-style=\"%7\" fill=\"%8\"%9 stroke=\"none\" xml:space=\"preserve\">%10</text>\n")
                .arg(Number(x), Number(y), QString::fromLatin1(pszAnchor), text.strFamilies.toHtmlEscaped(),
                     Number(dSize), QString::number(text.nWeight), QLatin1String(text.bItalic ? "italic" : "normal"),
                     text.colour.name(),
                     text.colour.alpha() < 255 ? QStringLiteral(" fill-opacity=\"%1\"").arg(Number(text.colour.alphaF()))
                                               : QString(),
                     text.strText.toHtmlEscaped());
        elements += strElement.toUtf8();
    }
    return elements;
}

QByteArray WithSvgTexts(QByteArray svg, const SvgTexts& texts)
{
    // The generator names one family, the first of the font's, which a viewer may not have.
    static const QRegularExpression family(QStringLiteral("font-family=\"([^\"]*)\""));
    QString strSvg = QString::fromUtf8(svg);
    QString strOut;
    qsizetype nFrom = 0;
    for (auto it = family.globalMatch(strSvg); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        strOut += QStringView(strSvg).mid(nFrom, match.capturedStart() - nFrom);
        strOut += QStringLiteral("font-family=\"%1\"")
                      .arg(SvgTexts::FamilyList({match.captured(1)}).toHtmlEscaped());
        nFrom = match.capturedEnd();
    }
    strOut += QStringView(strSvg).mid(nFrom);
    const qsizetype nEnd = strOut.lastIndexOf(QStringLiteral("</svg>"));
    strOut.insert(nEnd < 0 ? strOut.size() : nEnd, QString::fromUtf8(texts.Elements()));
    return strOut.toUtf8();
}
