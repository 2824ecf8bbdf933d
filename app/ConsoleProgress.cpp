#include "app/ConsoleProgress.h"

#include <unistd.h>

namespace {
constexpr auto STATUS_INTERVAL = std::chrono::seconds(1);
}

CConsoleProgress::CConsoleProgress(std::FILE* pOut, MessageService& next)
    : m_pOut(pOut), m_next(next), m_bTerminal(isatty(fileno(pOut)) == 1)
{
}

void CConsoleProgress::BeginItem(int nItem, int nItems, const std::string& strName)
{
    m_strName = TerminalText(strName);
    m_strItem = "[" + std::to_string(nItem) + "/" + std::to_string(nItems) + "] " + m_strName;
}

void CConsoleProgress::FinishItem(const std::string& strSummary)
{
    LeaveStatus("\r\033[K");
    std::fprintf(m_pOut, "%s: %s\n", m_strName.c_str(), strSummary.c_str());
    std::fflush(m_pOut);
}

void CConsoleProgress::ShowProgress(const RunProgressState& state)
{
    if (!m_bTerminal)
        return;
    const auto tNow = std::chrono::steady_clock::now();
    if (tNow - m_tLastStatus < STATUS_INTERVAL)
        return;
    m_tLastStatus = tNow;
    // Back to the line's start, the new text, and away with what is left of a longer old one.
    std::fprintf(m_pOut, "\r%s: %s\033[K", m_strItem.c_str(), ProgressLine(state).c_str());
    std::fflush(m_pOut);
    m_bStatusShown = true;
}

void CConsoleProgress::Show(std::string_view text, MessageIcon icon)
{
    // The status line stays above the message, ended: it tells where the run was.
    LeaveStatus("\n");
    m_next.Show(text, icon);
}

void CConsoleProgress::LeaveStatus(const char* pszEnd)
{
    if (!m_bStatusShown)
        return;
    std::fputs(pszEnd, m_pOut);
    std::fflush(m_pOut);
    m_bStatusShown = false;
}
