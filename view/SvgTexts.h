#pragma once
#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <tuple>
#include <vector>

class QPainter;

// The texts of an SVG picture, written by their boxes rather than where one font's metrics put
// them: each anchored at the edge it is aligned to (text-anchor), no larger than fits its box in
// the widest of the common fonts, in a family list that ends in a generic family. A viewer that
// lacks the window's font then still draws every text inside its box.
class SvgTexts {
public:
    // rcBox in the painter's coordinates; the painter's transform, font and pen colour apply.
    void Add(const QPainter& painter, const QRectF& rcBox, Qt::Alignment alignment, const QString& strText);
    // The <text> elements, one a line. Texts of one font in boxes of one width share a size, so
    // that a column of numbers keeps one size.
    QByteArray Elements() const;

    // "'宋体', 'WenQuanYi Zen Hei', ..., sans-serif": the families given, then common CJK
    // families, then the generic family.
    static QString FamilyList(const QStringList& aFamilies);

private:
    struct Text {
        QRectF rcBox;
        Qt::Alignment alignment;
        QString strText;
        QString strFamilies;
        int nWeight;
        bool bItalic;
        double dPixels;
        QColor colour;

        // Texts of one font in boxes of one width share a size.
        auto SizeKey() const { return std::tuple(strFamilies, nWeight, bItalic, dPixels, rcBox.width()); }
    };
    std::vector<Text> m_aTexts;
};

// The generator's own SVG with every font-family it wrote made a list as above, and the texts
// added last, over what was painted.
QByteArray WithSvgTexts(QByteArray svg, const SvgTexts& texts);
