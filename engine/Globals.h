#pragma once
#include <cstdint>

// State that the whole program shares, read and written on the one user-interface thread.

// One verification mismatch.
struct COMPARE_ERROR {
    uint32_t dwXferSize;   // transfer size in bytes at which it was found
    int32_t nIndex;        // 0-based index of the 32-bit word within the transfer
    uint32_t dwExpected;   // the word of the write buffer
    uint32_t dwActual;     // the word read back
};

constexpr int MAX_COMPARE_ERRORS = 5000;
extern COMPARE_ERROR g_aCompareErrors[MAX_COMPARE_ERRORS];
extern int32_t g_nCompareErrors;

extern bool g_bBatchMode;          // a script is running: messages go to the log
extern bool g_bPrintCommand;       // /p: documents are printed instead of run
extern bool g_bStopRequested;      // the stop dialog's Cancel was pressed
extern const char* g_pszLastMessage;  // last failure or notice of a run's set-up (UTF-8)
extern uint32_t g_dwXferSize;      // transfer size in bytes of the phase now running
