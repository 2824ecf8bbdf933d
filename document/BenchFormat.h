#pragma once
#include <string>
#include <string_view>

#include "engine/BenchRecord.h"

class ByteReader;
class ByteWriter;

// The last three characters of a file's name folded to lower case ("bmk", "tst"); the
// whole name when it is shorter.
std::string NameEnding(std::string_view strPath);
// Whether the name ends in "bmk" or "tst": the names that are opened as documents.
bool IsDocumentName(std::string_view strPath);

// Reads section A of a benchmark file into the record, and section B too when the
// reader's file name ends in "bmk". Fields the file does not hold keep their values;
// fields read before a failure stay read. The full figures are taken from a sound block after
// a version 2.34 section B, and cleared otherwise. Throws ArchiveError.
void ReadBenchRecord(BenchRecord& record, ByteReader& ar);

// Writes the complete layout: section A (limited to 1024 KB transfers, a 4 MB total
// length and 24 rates) and section B (everything, format version 2.34), then the record's
// full figures when it has them (FiguresBlock.h).
void WriteBenchRecord(const BenchRecord& record, ByteWriter& ar);
