#pragma once
#include <QtGlobal>
#include <span>

// Resource 128 of the main frame: the menu, the accelerators, the tool bar, the command
// prompts and the frame's fixed texts. The texts are the program's own Chinese ones; CMainFrame::tr gives
// them in the interface's language.

constexpr const char* MAIN_TITLE = "KIVO Disk Benchmark";
constexpr const char* APP_TITLE = "Quorvex";
constexpr const char* IDLE_PROMPT = QT_TRANSLATE_NOOP("CMainFrame", "要获得帮助, 请按 F1");
constexpr const char* CONTEXT_HELP_PROMPT = QT_TRANSLATE_NOOP("CMainFrame", "选择需要得到帮助的对象");
constexpr const char* ABOUT_TEXT = "KIVO Disk Benchmark v2.46";
constexpr int RECENT_FILE_COUNT = 4;

// One item of a popup menu; nID 0 is a separator, or the title of a submenu of the items.
struct MENU_ITEM {
    int nID;
    const char* pszText;
    std::span<const MENU_ITEM> submenu = {};
};

struct MENU_POPUP {
    const char* pszText;
    std::span<const MENU_ITEM> items;
};

struct ACCELERATOR {
    const char* pszKey;   // QKeySequence portable text
    int nID;
};

std::span<const MENU_POPUP> MainMenu();
std::span<const ACCELERATOR> Accelerators();
// The tool bar's buttons in order; 0 is a separator.
std::span<const int> ToolBarButtons();

// The command's prompt: the status-bar text, then after "\n" the tool tip; null when the
// command has none.
const char* CommandPrompt(int nID);
