#pragma once
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/RunProgress.h"
#include "platform/MessageService.h"

// A script's progress on standard error, for when nobody watches a window. On a terminal one
// status line (item k of n, the phase, its rate, the time left) is rewritten in place at most
// once an interval, cut to the terminal's width; elsewhere nothing is rewritten, and each phase
// that ends gets a line of its own. Either way each item that ran ends with one plain line.
// Messages pass through to the next service on a line of their own, below the status line,
// which is ended first.
class CConsoleProgress : public RunProgressSink, public MessageService {
public:
    CConsoleProgress(std::FILE* pOut, MessageService& next,
                     std::chrono::milliseconds interval = std::chrono::seconds(1));

    void BeginItem(int nItem, int nItems, const std::string& strName);
    // "quick.bmk: 4.0-64.0 KB, 写入 51.3 MB/s, 读取 60.2 MB/s".
    void FinishItem(const std::string& strSummary);

    void ShowProgress(const RunProgressState& state) override;
    void EndProgress() override {}
    void Show(std::string_view text, MessageIcon icon) override;

private:
    // The status line for a terminal of nColumns columns, 0 when its width is unknown.
    std::string StatusLine(const RunProgressState& state, int nColumns) const;
    // Ends the status line, if one is shown, with "\n" to keep it or "\r\033[K" to clear it.
    void LeaveStatus(const char* pszEnd);

    std::FILE* m_pOut;
    MessageService& m_next;
    bool m_bTerminal;
    std::chrono::milliseconds m_interval;
    std::string m_strCounter;  // "[2/3]"
    std::string m_strName;
    bool m_bStatusShown = false;
    std::chrono::steady_clock::time_point m_tLastStatus{};
};
