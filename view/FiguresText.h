#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "engine/ResultRows.h"

// The full figures as the window, its tool tips, the details window and the printed page
// word them. Rates in MB (1,000,000 bytes) per second, latencies in microseconds.

// One line for a phase: "写入 11885.9 MB/秒, 1416 IOPS, 平均 702.1 µs, p50 ... 最大 ... µs".
QString PhaseSummary(const PhaseResult& phase);

// The details table: a header and one row per measured phase (size, phase, rate, IOPS, the
// latencies); a document without figures fills only the rates.
QStringList DetailsHeader();
std::vector<QStringList> DetailsRows(const BenchRecord& record);
// Where the run happened, one line; for a document without figures, what it lacks.
QString ContextText(const BenchRecord& record);
