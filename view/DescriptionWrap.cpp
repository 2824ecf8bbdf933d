/*
 * Walks the line-break opportunities of a text and stops at the first stretch above the limit; an
 * empty text wraps at words.
 */
#include "view/DescriptionWrap.h"

#include <QTextBoundaryFinder>

QTextOption::WrapMode DescriptionWrapMode(const QString& strText)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, strText);
    qsizetype nLast = 0;
    for (qsizetype nPos = finder.toNextBoundary(); nPos >= 0; nPos = finder.toNextBoundary()) {
        // A stretch of exactly 1024 still wraps at words; 1025 does not.
        if (nPos - nLast > LONGEST_RUN_WRAPPED_AT_WORDS)
            return QTextOption::WrapAnywhere;
        nLast = nPos;
    }
    return QTextOption::WordWrap;
}
