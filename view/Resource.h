#pragma once
#include "errors/DialogIds.h"

// Control identifiers of the form (template 101) and its dialogs, and the command
// identifiers of the menu, the tool bar and the posted commands.

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_BENCH_FORM = 101;
constexpr int IDR_MAINFRAME = 128;
constexpr int IDD_SCALE = 130;
constexpr int IDD_STOP = 149;

// Settings controls.
constexpr int IDC_DRIVE = 1000;
constexpr int IDC_DIRECT_IO = 1001;
constexpr int IDC_START = 1002;
constexpr int IDC_XFER_FROM = 1003;
constexpr int IDC_TOTAL_LENGTH = 1004;
constexpr int IDC_XFER_TO = 1005;
constexpr int IDC_XFER_LABEL = 1006;
constexpr int IDC_TO_LABEL = 1007;
constexpr int IDC_LENGTH_LABEL = 1008;
constexpr int IDC_STRIPE_LABEL = 1009;
constexpr int IDC_ADAPTER = 1010;
constexpr int IDC_OVERLAPPED = 1011;
constexpr int IDC_QUEUE_DEPTH = 1012;
constexpr int IDC_QUEUE_LABEL = 1013;
constexpr int IDC_PATTERN = 1014;
constexpr int IDC_COMPARE = 1015;
constexpr int IDC_PATTERN_LABEL = 1016;
constexpr int IDC_DESCRIPTION = 1017;
constexpr int IDC_NEITHER = 1018;
constexpr int IDC_STRIPE_GROUP = 1019;
constexpr int IDC_RESULTS_GROUP = 1020;
constexpr int IDC_ADAPTER_LABEL = 1021;
constexpr int IDC_DRIVE_LABEL = 1022;
constexpr int IDC_MINUTES = 1023;
constexpr int IDC_MINUTES_LABEL = 1024;
constexpr int IDC_CONTINUOUS = 1025;
constexpr int IDC_FORCE_WRITE = 1026;

// Results area.
constexpr int IDC_CHART = 1051;
constexpr int IDC_AXIS_FIRST = 1053;      // 1053 .. 1063: axis labels 0 .. 10 tenths
constexpr int IDC_WRITE_KEY = 1064;
constexpr int IDC_READ_KEY = 1065;
constexpr int IDC_ROW_LABEL_FIRST = 1100;  // 1100 + r
constexpr int IDC_WRITE_RATE_FIRST = 1200; // 1200 + r
constexpr int IDC_READ_RATE_FIRST = 1300;  // 1300 + r
constexpr int CHART_ROWS = 15;
constexpr int IDC_AXIS_CAPTION = 1401;     // "传输速率 - MB / 秒", in GB past 5 GB/s
constexpr int IDC_WRITE_UNIT = 1402;       // the unit under each column of the table
constexpr int IDC_READ_UNIT = 1403;

// Dialog controls.
constexpr int IDC_SCALE_LIST = 1066;
// 1067 and 1068 belong to the comparison-error dialog.
constexpr int IDC_PROGRESS_PHASE = 1069;   // the stop dialog's progress
constexpr int IDC_PROGRESS_BAR = 1070;
constexpr int IDC_PROGRESS_LEFT = 1071;

// Commands.
constexpr int ID_SCALE_FACTOR = 32773;
constexpr int ID_RESIZE_TO_FIT = 32778;
constexpr int ID_VIEW_DETAILS = 32801;     // the details window
constexpr int ID_FILE_COMPARE = 32790;    // 比较运行: two to eight documents in one chart
constexpr int ID_VIEW_HISTORY = 32791;    // 历史记录: the recorded runs
constexpr int ID_LANGUAGE_CHINESE = 32802;   // 语言: the interface's language from the next start
constexpr int ID_LANGUAGE_ENGLISH = 32803;
constexpr int ID_LANGUAGE_SYSTEM = 32804;    // as the locale chooses
constexpr int ID_FILE_EXPORT = 32779;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_CLOSE = 57602;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_MRU_FILE1 = 57616;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_HELP_INDEX = 57666;
constexpr int ID_HELP_FINDER = 57667;
constexpr int ID_HELP_USING = 57668;
constexpr int ID_CONTEXT_HELP = 57669;
constexpr int ID_HELP = 57670;
constexpr int ID_DEFAULT_HELP = 57671;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
