#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

#include "engine/BenchRecord.h"

// The results of documents in the forms that other programs read: JSON, laid out as
// schema/results.schema.json describes it, and CSV. Quantities carry fio's names where they
// mean what fio's do; texts leave in UTF-8.

constexpr int RESULTS_FORMAT_VERSION = 1;

// One document to export: its record and the name it is known by (its file's name).
struct ExportedDocument {
    const BenchRecord& record;
    QString strName;
};

// {"format_version": 1, "program": ..., "documents": [...]}, indented for people.
QByteArray ResultsJson(const std::vector<ExportedDocument>& documents);

// The settings as "# key: value" lines (backslash, CR, LF and tab in values written as \\, \r,
// \n, \t, so that every setting stays one line; a value with a comma or a quote as
// "# key:," and the value quoted by CsvField), a header row, then one row per transfer size
// measured: the size in bytes, the write and the read rate in bytes per second, and the figure
// columns, empty where the document has no figure.
QByteArray ResultsCsv(const ExportedDocument& document);
