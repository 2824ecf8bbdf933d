/*
 * Measures and shortens UTF-8 text by display columns. Text is decoded to code points first, so a
 * cut never splits a multi-byte character; Columns gives each one's width, FittingPrefix turns a
 * column budget into a number of code points, and the kept points are encoded again.
 */
#include "app/TerminalColumns.h"

#include <QChar>
#include <QList>
#include <QString>
#include <algorithm>
#include <iterator>

namespace {

// The wide and fullwidth blocks, as terminals count them.
constexpr char32_t WIDE_RANGES[][2] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

int Columns(char32_t ch)
{
    const QChar::Category category = QChar::category(ch);
    // U+200B is a format character, not a mark, so the category test alone would count it as one
    // column.
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || ch == 0x200B)
        return 0;
    const bool bWide = std::any_of(std::begin(WIDE_RANGES), std::end(WIDE_RANGES),
                                   [ch](const char32_t* range) { return ch >= range[0] && ch <= range[1]; });
    return bWide ? 2 : 1;
}

std::u32string CodePoints(std::string_view text)
{
    const QList<uint> ucs4 = QString::fromUtf8(text.data(), qsizetype(text.size())).toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

std::string Utf8(const std::u32string& text)
{
    return QString::fromUcs4(text.data(), qsizetype(text.size())).toStdString();
}

// As many code points from the front of the text as fill at most nColumns columns.
size_t FittingPrefix(std::u32string_view text, int nColumns)
{
    size_t n = 0;
    // A wide character that would cross the limit ends the prefix: two of them in 3 columns give n
    // = 1, one column unused. Zero-width marks after the last fitting character are still taken.
    for (int nUsed = 0; n < text.size() && nUsed + Columns(text[n]) <= nColumns; ++n)
        nUsed += Columns(text[n]);
    return n;
}

}  // namespace

int TerminalColumns(std::string_view text)
{
    int nColumns = 0;
    for (const char32_t ch : CodePoints(text))
        nColumns += Columns(ch);
    return nColumns;
}

std::string CutMiddle(std::string_view text, int nColumns)
{
    static constexpr std::u32string_view MARK = U"...";
    if (TerminalColumns(text) <= nColumns)
        return std::string(text);
    if (nColumns < int(MARK.size()))
        return CutEnd(text, nColumns);
    const std::u32string points = CodePoints(text);
    // The end often tells documents apart (run-41.bmk, run-42.bmk): it gets the odd column.
    const int nLeft = nColumns - int(MARK.size());
    // For nColumns = 10, nLeft is 7: 4 columns for the tail, 3 for the head.
    const int nTail = nLeft - nLeft / 2;
    // Reversed, the tail can be measured by FittingPrefix too.
    const std::u32string reversed(points.rbegin(), points.rend());
    const size_t nTailPoints = FittingPrefix(reversed, nTail);
    const size_t nHeadPoints = FittingPrefix(points, nLeft / 2);
    // Head and tail cannot overlap, since the whole text is wider than both budgets together.
    return Utf8(points.substr(0, nHeadPoints) + std::u32string(MARK) + points.substr(points.size() - nTailPoints));
}

std::string CutEnd(std::string_view text, int nColumns)
{
    const std::u32string points = CodePoints(text);
    return Utf8(points.substr(0, FittingPrefix(points, std::max(nColumns, 0))));
}
