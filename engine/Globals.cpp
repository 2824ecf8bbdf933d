/*
 * Defines the program's shared state, starting with no errors and no flags set.
 */
#include "engine/Globals.h"

COMPARE_ERROR g_aCompareErrors[MAX_COMPARE_ERRORS];
int32_t g_nCompareErrors = 0;
bool g_bBatchMode = false;
bool g_bPrintCommand = false;
bool g_bStopRequested = false;
const char* g_pszLastMessage = "";
uint32_t g_dwXferSize = 0;
