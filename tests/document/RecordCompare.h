#pragma once
#include "engine/BenchRecord.h"

// Every stored field of the two records is equal (m_nDriveCount is not stored in files).
void ExpectSameRecord(const BenchRecord& actual, const BenchRecord& expected);
