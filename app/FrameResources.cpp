/*
 * Holds the frame's fixed command data as constant tables and hands them out as spans, with a
 * lookup for the prompts. CMainFrame reads them while it is built: the menu table first gives the
 * actions, then the accelerators and tool bar buttons refer to those actions by command number.
 * The texts are only marked for translation here and are translated where they are used. The
 * tables have static storage, so the spans and pointers stay valid for the whole run.
 */
#include "app/FrameResources.h"

#include "view/Resource.h"

namespace {

// New must stay the first item, because CMainFrame::CreateMenus recognises the file menu by it.
// The text after a tab is only what the menu displays; the working key comes from g_aAccelerators,
// so a change of key belongs in both tables. The ID_FILE_MRU_FILE1 item marks the place before
// which the recent files are inserted, and shows itself only while there are none.
constexpr MENU_ITEM g_aFileMenu[] = {
    {ID_FILE_NEW, QT_TRANSLATE_NOOP("CMainFrame", "新建(&N)\tCtrl+N")},
    {ID_FILE_OPEN, QT_TRANSLATE_NOOP("CMainFrame", "打开(&O)...\tCtrl+O")},
    {ID_FILE_SAVE, QT_TRANSLATE_NOOP("CMainFrame", "保存(&S)\tCtrl+S")},
    {ID_FILE_SAVE_AS, QT_TRANSLATE_NOOP("CMainFrame", "另存为(&A)...")},
    {ID_FILE_COMPARE, QT_TRANSLATE_NOOP("CMainFrame", "比较运行(&M)...")},
    {ID_FILE_EXPORT, QT_TRANSLATE_NOOP("CMainFrame", "导出(&E)...")},
    {0, nullptr},
    {ID_RESIZE_TO_FIT, QT_TRANSLATE_NOOP("CMainFrame", "重设大小(&R)\tCtrl+R")},
    {ID_FILE_PRINT, QT_TRANSLATE_NOOP("CMainFrame", "打印(&P)...\tCtrl+P")},
    {ID_FILE_PRINT_PREVIEW, QT_TRANSLATE_NOOP("CMainFrame", "打印预览(&V)")},
    {ID_FILE_PRINT_SETUP, QT_TRANSLATE_NOOP("CMainFrame", "打印设置(&R)")},
    {0, nullptr},
    {ID_FILE_MRU_FILE1, QT_TRANSLATE_NOOP("CMainFrame", "最近文件")},
    {0, nullptr},
    {ID_APP_EXIT, QT_TRANSLATE_NOOP("CMainFrame", "退出(&X)")},
};

// Stands before the view menu, which refers to it. Each number here also needs its row in
// LANGUAGE_CHOICES of the main frame, where OnLanguage looks it up without a check for a missing
// one.
constexpr MENU_ITEM g_aLanguageMenu[] = {
    {ID_LANGUAGE_CHINESE, QT_TRANSLATE_NOOP("CMainFrame", "中文(&C)")},
    {ID_LANGUAGE_ENGLISH, QT_TRANSLATE_NOOP("CMainFrame", "English(&E)")},
    {ID_LANGUAGE_SYSTEM, QT_TRANSLATE_NOOP("CMainFrame", "跟随系统(&S)")},
};

constexpr MENU_ITEM g_aViewMenu[] = {
    {ID_VIEW_TOOLBAR, QT_TRANSLATE_NOOP("CMainFrame", "工具栏(&T)")},
    {ID_VIEW_STATUS_BAR, QT_TRANSLATE_NOOP("CMainFrame", "状态栏(&S)")},
    {ID_SCALE_FACTOR, QT_TRANSLATE_NOOP("CMainFrame", "标度系数(&F)...")},
    {ID_VIEW_DETAILS, QT_TRANSLATE_NOOP("CMainFrame", "详细数据(&D)...")},
    {ID_VIEW_HISTORY, QT_TRANSLATE_NOOP("CMainFrame", "历史记录(&I)...")},
    {0, nullptr},
    // Named in English too, for whoever cannot read the Chinese around it.
    {0, QT_TRANSLATE_NOOP("CMainFrame", "语言/Language(&L)"), g_aLanguageMenu},
};

constexpr MENU_ITEM g_aHelpMenu[] = {
    {ID_HELP_FINDER, QT_TRANSLATE_NOOP("CMainFrame", "帮助主题(&H)")},
    {0, nullptr},
    {ID_APP_ABOUT, QT_TRANSLATE_NOOP("CMainFrame", "关于 Quorvex(&A)...")},
};

constexpr MENU_POPUP g_aMainMenu[] = {
    {QT_TRANSLATE_NOOP("CMainFrame", "文件(&F)"), g_aFileMenu},
    {QT_TRANSLATE_NOOP("CMainFrame", "查看(&V)"), g_aViewMenu},
    {QT_TRANSLATE_NOOP("CMainFrame", "帮助(&H)"), g_aHelpMenu},
};

// Each number needs an action from CMainFrame::CreateActions, which sets the key without testing
// for null. ID_HELP, ID_CONTEXT_HELP and ID_EDIT_COPY are in no menu and get their actions there
// by hand.
constexpr ACCELERATOR g_aAccelerators[] = {
    {"Ctrl+N", ID_FILE_NEW},     {"Ctrl+O", ID_FILE_OPEN}, {"Ctrl+P", ID_FILE_PRINT},
    {"Ctrl+R", ID_RESIZE_TO_FIT}, {"Ctrl+S", ID_FILE_SAVE}, {"F1", ID_HELP},
    {"Shift+F1", ID_CONTEXT_HELP}, {"Ctrl+C", ID_EDIT_COPY},
};

// As with the accelerators, each number other than 0 must have an action before the tool bar is
// made.
constexpr int g_aToolBarButtons[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
    ID_RESIZE_TO_FIT, ID_APP_ABOUT, ID_CONTEXT_HELP,
};

struct PROMPT {
    int nID;
    const char* pszText;
};

// The line break divides the status text from the tool tip: ID_FILE_NEW gives "清空测试结果" for the
// status bar and "新建" for the tip. A translation has to keep the break, since the text is split
// after it is translated.
constexpr PROMPT g_aPrompts[] = {
    {ID_RESIZE_TO_FIT, QT_TRANSLATE_NOOP("CMainFrame", "重设窗口大小以适合对话框\n重设大小")},
    {ID_FILE_NEW, QT_TRANSLATE_NOOP("CMainFrame", "清空测试结果\n新建")},
    {ID_FILE_OPEN, QT_TRANSLATE_NOOP("CMainFrame", "打开一个现有的测试结果\n打开")},
    {ID_FILE_CLOSE, QT_TRANSLATE_NOOP("CMainFrame", "关闭当前文档\n关闭")},
    {ID_FILE_SAVE, QT_TRANSLATE_NOOP("CMainFrame", "保存显示的测试结果\n保存")},
    {ID_FILE_SAVE_AS, QT_TRANSLATE_NOOP("CMainFrame", "用一个新名称来保存显示的测试结果\n另存为")},
    {ID_FILE_EXPORT, QT_TRANSLATE_NOOP("CMainFrame", "把测试结果导出为 CSV 或 JSON, 把图表导出为 PNG 或 SVG\n导出")},
    {ID_EDIT_COPY, QT_TRANSLATE_NOOP("CMainFrame", "把结果表格复制到剪贴板\n复制")},
    {ID_FILE_PRINT_SETUP, QT_TRANSLATE_NOOP("CMainFrame", "更改打印机和打印选项\n打印设置")},
    {ID_FILE_PRINT, QT_TRANSLATE_NOOP("CMainFrame", "打印测试结果\n打印")},
    {ID_FILE_PRINT_PREVIEW, QT_TRANSLATE_NOOP("CMainFrame", "查看一个打印页面的图像\n打印预览")},
    {ID_APP_ABOUT, QT_TRANSLATE_NOOP("CMainFrame", "显示程序信息, 版本号和版权\n关于")},
    {ID_APP_EXIT, QT_TRANSLATE_NOOP("CMainFrame", "退出 benchmark 程序\n退出")},
    {ID_HELP_INDEX, QT_TRANSLATE_NOOP("CMainFrame", "打开帮助\n帮助主题")},
    {ID_HELP_FINDER, QT_TRANSLATE_NOOP("CMainFrame", "显示帮助内容和索引\n帮助内容和索引")},
    {ID_HELP_USING, QT_TRANSLATE_NOOP("CMainFrame", "显示如何使用帮助\n帮助")},
    {ID_CONTEXT_HELP, QT_TRANSLATE_NOOP("CMainFrame", "显示单击按钮,菜单和窗口的帮助\n帮助")},
    {ID_HELP, QT_TRANSLATE_NOOP("CMainFrame", "显示当前任务或命令的帮助\n帮助")},
    {ID_VIEW_TOOLBAR, QT_TRANSLATE_NOOP("CMainFrame", "显示或隐藏工具栏\n切换工具栏")},
    {ID_VIEW_STATUS_BAR, QT_TRANSLATE_NOOP("CMainFrame", "显示或隐藏状态栏\n切换状态栏")},
    {ID_VIEW_DETAILS, QT_TRANSLATE_NOOP("CMainFrame", "显示每个传输大小的速率, IOPS 和延迟\n详细数据")},
    {ID_FILE_COMPARE, QT_TRANSLATE_NOOP("CMainFrame", "在一个图表中比较两到八个测试结果\n比较运行")},
    {ID_VIEW_HISTORY, QT_TRANSLATE_NOOP("CMainFrame", "显示记录下来的所有运行\n历史记录")},
    {ID_LANGUAGE_CHINESE, QT_TRANSLATE_NOOP("CMainFrame", "下次启动时界面使用中文\n中文")},
    {ID_LANGUAGE_ENGLISH, QT_TRANSLATE_NOOP("CMainFrame", "下次启动时界面使用英文\n英文")},
    {ID_LANGUAGE_SYSTEM, QT_TRANSLATE_NOOP("CMainFrame", "下次启动时按系统的区域设置选择界面语言\n跟随系统")},
};

}

std::span<const MENU_POPUP> MainMenu() { return g_aMainMenu; }
std::span<const ACCELERATOR> Accelerators() { return g_aAccelerators; }
std::span<const int> ToolBarButtons() { return g_aToolBarButtons; }

const char* CommandPrompt(int nID)
{
    // A plain search is enough for a short table that is read once for each action; the first
    // match wins. ID_SCALE_FACTOR, for one, has no row and gives null, which callers must test
    // for.
    for (const PROMPT& prompt : g_aPrompts)
        if (prompt.nID == nID)
            return prompt.pszText;
    return nullptr;
}
