/*
 * Paints the toolbar images and the program icon in code, with no image files. ToolBarImage picks
 * a drawing function by command ID and lets it paint on a transparent 16 by 15 pixmap, in whole
 * pixel coordinates. The icon is drawn on a 32-unit grid and scaled to the size asked for. Within
 * each drawing, later shapes cover earlier ones, so the order of the calls is part of the picture.
 */
#include "app/Artwork.h"

#include <QPainter>
#include <QPainterPath>

#include "view/Resource.h"

namespace {

constexpr int IMAGE_WIDTH = 16;
constexpr int IMAGE_HEIGHT = 15;

const QColor INK(32, 32, 32);
const QColor PAPER(255, 255, 255);
const QColor FOLDER(230, 190, 60);
const QColor DISK(40, 70, 160);
const QColor GLASS(120, 190, 235);
const QColor HELP_BLUE(20, 60, 200);
const QColor WRITE_RED(220, 40, 40);
const QColor READ_GREEN(40, 170, 60);

// Draws a sheet whose top right corner is folded over by 4 pixels. The outline includes x + w and
// y + h, so the page at 3, 1 of 10 by 13 reaches row 14, the last one of the image.
void DrawPage(QPainter& p, int x, int y, int w, int h)
{
    QPolygon page;
    page << QPoint(x, y) << QPoint(x + w - 4, y) << QPoint(x + w, y + 4) << QPoint(x + w, y + h) << QPoint(x, y + h);
    p.setPen(INK);
    p.setBrush(PAPER);
    p.drawPolygon(page);
    p.drawPolyline(QPolygon() << QPoint(x + w - 4, y) << QPoint(x + w - 4, y + 4) << QPoint(x + w, y + 4));
}

void DrawNew(QPainter& p) { DrawPage(p, 3, 1, 10, 13); }

void DrawOpen(QPainter& p)
{
    p.setPen(INK);
    p.setBrush(FOLDER.darker(115));
    // The darker back goes first, so that the front flap covers its lower part.
    p.drawPolygon(QPolygon() << QPoint(1, 3) << QPoint(5, 3) << QPoint(6, 4) << QPoint(12, 4) << QPoint(12, 13) << QPoint(1, 13));
    p.setBrush(FOLDER);
    p.drawPolygon(QPolygon() << QPoint(3, 7) << QPoint(15, 7) << QPoint(12, 13) << QPoint(1, 13));
}

void DrawSave(QPainter& p)
{
    p.setPen(INK);
    p.setBrush(DISK);
    p.drawRect(1, 1, 13, 13);
    p.setBrush(PAPER);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(4, 9, 7, 5);
    p.fillRect(9, 10, 1, 3, INK);
}

void DrawPrinter(QPainter& p)
{
    // The sheet comes first because the printer body, starting at row 6, must hide its lower edge.
    DrawPage(p, 4, 0, 8, 6);
    p.setPen(INK);
    p.setBrush(QColor(190, 190, 190));
    p.drawRect(1, 6, 14, 6);
    p.setBrush(PAPER);
    p.drawRect(4, 10, 8, 4);
    p.fillRect(12, 8, 2, 1, READ_GREEN);
}

void DrawPreview(QPainter& p)
{
    DrawPage(p, 1, 1, 10, 13);
    p.setPen(QPen(INK, 1));
    p.setBrush(GLASS);
    p.drawEllipse(QRect(6, 5, 6, 6));
    // The thicker pen is set after the lens is drawn, so that only the handle gets it.
    p.setPen(QPen(INK, 2));
    p.drawLine(12, 11, 15, 14);
}

void DrawResize(QPainter& p)
{
    p.setPen(INK);
    p.setBrush(PAPER);
    p.drawRect(1, 1, 13, 12);
    p.fillRect(2, 2, 12, 2, DISK);
    p.setPen(QPen(WRITE_RED, 1));
    // A diagonal with two short strokes at each end, which form the arrowheads.
    p.drawLine(4, 6, 11, 11);
    p.drawLine(4, 6, 7, 6);
    p.drawLine(4, 6, 4, 9);
    p.drawLine(11, 11, 8, 11);
    p.drawLine(11, 11, 11, 8);
}

// Sizes the glyph by the height of rc. It leaves the painter's font and pen changed, so callers
// draw their own shapes first.
void DrawQuestionMark(QPainter& p, const QRect& rc)
{
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(rc.height());
    p.setFont(font);
    p.setPen(HELP_BLUE);
    p.drawText(rc, Qt::AlignCenter, QStringLiteral("?"));
}

void DrawAbout(QPainter& p)
{
    p.setPen(INK);
    p.setBrush(QColor(255, 250, 200));
    p.drawEllipse(QRect(1, 0, 14, 14));
    DrawQuestionMark(p, QRect(1, 0, 14, 14));
}

void DrawContextHelp(QPainter& p)
{
    QPolygon arrow;
    arrow << QPoint(1, 1) << QPoint(1, 12) << QPoint(4, 9) << QPoint(6, 14) << QPoint(8, 13) << QPoint(6, 8) << QPoint(10, 8);
    p.setPen(INK);
    p.setBrush(PAPER);
    p.drawPolygon(arrow);
    DrawQuestionMark(p, QRect(8, 0, 8, 11));
}

}

QPixmap ToolBarImage(int nID)
{
    QPixmap image(IMAGE_WIDTH, IMAGE_HEIGHT);
    // A new QPixmap has undefined content, so it is cleared before painting. An ID without a
    // drawing returns this empty image.
    image.fill(Qt::transparent);
    QPainter p(&image);
    switch (nID) {
    case ID_FILE_NEW: DrawNew(p); break;
    case ID_FILE_OPEN: DrawOpen(p); break;
    case ID_FILE_SAVE: DrawSave(p); break;
    case ID_FILE_PRINT: DrawPrinter(p); break;
    case ID_FILE_PRINT_PREVIEW: DrawPreview(p); break;
    case ID_RESIZE_TO_FIT: DrawResize(p); break;
    case ID_APP_ABOUT: DrawAbout(p); break;
    case ID_CONTEXT_HELP: DrawContextHelp(p); break;
    default: break;
    }
    return image;
}

// A disk with a write bar and a read bar in front of it.
QPixmap AppIconPixmap(int nSize)
{
    QPixmap icon(nSize, nSize);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates below are on a 32 by 32 grid. At size 16 the factor is 0.5, and the 1.5 pen
    // becomes 0.75 pixels wide.
    p.scale(nSize / 32.0, nSize / 32.0);
    p.setPen(QPen(INK, 1.5));
    p.setBrush(QColor(170, 175, 190));
    p.drawRoundedRect(QRectF(2, 3, 28, 26), 4, 4);
    p.setBrush(QColor(225, 228, 235));
    p.drawEllipse(QRectF(5, 5, 18, 18));
    p.setBrush(INK);
    p.drawEllipse(QRectF(12.5, 12.5, 3, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(WRITE_RED);
    // The red bar ends at 22 + 3.5 = 25.5, where the shorter green one begins, so the two touch
    // without overlapping.
    p.drawRect(QRectF(6, 22, 22, 3.5));
    p.setBrush(READ_GREEN);
    p.drawRect(QRectF(6, 25.5, 15, 3.5));
    return icon;
}

QIcon AppIcon()
{
    QIcon icon;
    // Each size is painted afresh from the shapes, which keeps edges sharper than scaling one
    // bitmap.
    for (int nSize : {16, 32, 48, 64})
        icon.addPixmap(AppIconPixmap(nSize));
    return icon;
}
