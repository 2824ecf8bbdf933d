#include "app/ConsoleProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "app/TerminalColumns.h"

namespace {

// Fewer columns of a name than this tell nothing: the numbers are shortened first.
constexpr int MIN_NAME_COLUMNS = 8;

// The terminal's width now, so that a resized window is followed; 0 when it tells none.
int TerminalWidth(std::FILE* pOut)
{
    winsize size{};
    return ioctl(fileno(pOut), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// The numbers of the status line without their words: the phase, its rate, the phases done and
// the time left.
std::string ShortProgressLine(const RunProgressState& state)
{
    const std::string strPass = state.bContinuous ? ProgressPassText(state)
                                                  : std::to_string(state.nPhasesDone) + "/" +
                                                        std::to_string(state.nPhasesPlanned);
    return ProgressRateText(state) + " | " + strPass + " | " + ProgressTimeLeftClock(state);
}

}  // namespace

CConsoleProgress::CConsoleProgress(std::FILE* pOut, MessageService& next, std::chrono::milliseconds interval)
    : m_pOut(pOut), m_next(next), m_bTerminal(isatty(fileno(pOut)) == 1), m_interval(interval)
{
}

void CConsoleProgress::BeginItem(int nItem, int nItems, const std::string& strName)
{
    m_strName = TerminalText(strName);
    m_strCounter = "[" + std::to_string(nItem) + "/" + std::to_string(nItems) + "]";
}

void CConsoleProgress::FinishItem(const std::string& strSummary)
{
    LeaveStatus("\r\033[K");
    std::fprintf(m_pOut, "%s: %s\n", m_strName.c_str(), strSummary.c_str());
    std::fflush(m_pOut);
}

void CConsoleProgress::ShowProgress(const RunProgressState& state)
{
    if (!m_bTerminal) {
        // A pipe or a file keeps every line: one for each phase as it ends.
        if (state.bPhaseEnded) {
            std::fprintf(m_pOut, "%s %s: %s\n", m_strCounter.c_str(), m_strName.c_str(),
                         ProgressRateText(state).c_str());
            std::fflush(m_pOut);
        }
        return;
    }
    const auto tNow = std::chrono::steady_clock::now();
    if (tNow - m_tLastStatus < m_interval)
        return;
    m_tLastStatus = tNow;
    // Back to the line's start, the new text, and away with what is left of a longer old one.
    std::fprintf(m_pOut, "\r%s\033[K", StatusLine(state, TerminalWidth(m_pOut)).c_str());
    std::fflush(m_pOut);
    m_bStatusShown = true;
}

std::string CConsoleProgress::StatusLine(const RunProgressState& state, int nColumns) const
{
    const std::string strLine = ProgressLine(state);
    if (nColumns <= 0)
        return m_strCounter + " " + m_strName + ": " + strLine;
    // Text in the last column leaves the cursor waiting to wrap, where erasing the rest of the
    // line would take that column's character with it.
    const int nRoom = nColumns - 1;
    const std::string strShort = ShortProgressLine(state);
    for (const std::string& strNumbers : {strLine, strShort}) {
        const int nNameRoom = nRoom - TerminalColumns(m_strCounter + " : " + strNumbers);
        if (TerminalColumns(m_strName) <= nNameRoom || nNameRoom >= MIN_NAME_COLUMNS)
            return m_strCounter + " " + CutMiddle(m_strName, nNameRoom) + ": " + strNumbers;
    }
    // Then the item's number, then the numbers alone, then as much of them as there is room for.
    if (const std::string strCounted = m_strCounter + " " + strShort; TerminalColumns(strCounted) <= nRoom)
        return strCounted;
    return CutEnd(strShort, nRoom);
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
