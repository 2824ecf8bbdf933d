#pragma once
#include <QString>
#include <QTextOption>

// Wrapping at words looks across an unbroken run for a place to break, again for each line it
// makes of it, so its cost grows with the square of the run: a 1 MB description without a break
// held the form for most of a minute. Runs up to this length still wrap at words.
constexpr qsizetype LONGEST_RUN_WRAPPED_AT_WORDS = 1024;

// How the description box wraps strText: at words, or anywhere when some stretch between two
// line-break opportunities is longer than LONGEST_RUN_WRAPPED_AT_WORDS.
QTextOption::WrapMode DescriptionWrapMode(const QString& strText);
