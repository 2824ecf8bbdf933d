#include "app/UnattendedMessages.h"

#include <ctime>

#include "errors/LogFile.h"

void CUnattendedMessages::SetItemLog(std::string strPath, std::string strTitle)
{
    m_strLogPath = std::move(strPath);
    m_strTitle = std::move(strTitle);
}

void CUnattendedMessages::Show(std::string_view text, MessageIcon icon)
{
    m_next.Show(text, icon);
    // The message is on standard error already; a log that cannot be written is not a second one.
    if (!m_strLogPath.empty())
        AppendLogEntry(m_strLogPath, LogMessageEntry(std::time(nullptr), m_strTitle, text));
}
