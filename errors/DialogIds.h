#pragma once

// Identifiers of the comparison error dialog (template 147) and of the buttons that every
// dialog shares. The view's resource header includes them, so one table holds each number.

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

constexpr int IDD_ERRORS = 147;
constexpr int IDC_ERROR_LIST = 1067;
constexpr int IDC_LOG_TO_FILE = 1068;
