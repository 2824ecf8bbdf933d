#pragma once
#include <QString>

// A CSV field: quoted when it holds a separator, a quote or a line break, or when it starts
// as a spreadsheet formula would; such a field keeps its text behind an apostrophe. Every CSV
// the program writes quotes its texts so.
QString CsvField(QString strText);
