#pragma once
#include "engine/BenchRecord.h"

class ByteReader;
class ByteWriter;

// The record's full figures (m_bFigures, m_aFigures, m_Context) in a block after section B.
// The sections' reader reads nothing after section B, so a file with the block is byte for
// byte the file it would be without it, up to the block. Layout, little-endian:
//   4  tag "QVXF"
//   4  length of what follows, unsigned
//   2  version, unsigned: 1
//   texts (as the sections' texts, UTF-8): UTC time, host, kernel, file system, device, model
//   4  logical block size   4  physical block size   1  rotational (1, 0, 0xFF unknown)
//   texts: engine, buffers
//   2  smallest transfer size (512-byte units), as in section B
//   2  count of phases, equal to section B's rate count
//   count × 68: bytes 8, requests 8, hundredths 4, samples 8, mean, p50, p99, p99.9, max 8 each
// Version 1 readers take exactly this; a later version is ignored rather than half-read.
void WriteFiguresBlock(const BenchRecord& record, ByteWriter& ar);

// Reads the block that follows section B into the record when it is whole, of version 1 and
// agrees with the sections already read (size, count, each 32-bit rate); otherwise, or when
// there is none, clears m_bFigures and leaves the rest of the record alone. Never throws:
// the original sections open whatever the block holds.
void ReadFiguresBlock(BenchRecord& record, ByteReader& ar);
