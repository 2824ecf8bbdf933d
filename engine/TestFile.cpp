// Placeholder until the channel lands.
#include "engine/TestFile.h"

CTestFile::CTestFile() = default;
CTestFile::~CTestFile() = default;
CTestFile& CTestFile::Init() { return *this; }
bool CTestFile::Open(const char*, uint32_t, uint32_t, int, int, bool, bool, bool, bool) { return false; }
void CTestFile::Close() {}
void CTestFile::Seek(uint32_t) {}
bool CTestFile::Write(uint32_t) { return false; }
bool CTestFile::Read(uint32_t) { return false; }
bool CTestFile::WaitAll() { return true; }
bool CTestFile::PumpMessages() { return false; }
