#pragma once
#include <string>

#include "platform/MessageService.h"

// No display, or --unattended: no message waits for a click. Each goes to the next service
// (standard error) and, while a script item runs, to that item's log as well.
class CUnattendedMessages : public MessageService {
public:
    explicit CUnattendedMessages(MessageService& next) : m_next(next) {}

    // The log of the script item under way and the item's title; an empty path: none.
    void SetItemLog(std::string strPath, std::string strTitle);
    void Show(std::string_view text, MessageIcon icon) override;

private:
    MessageService& m_next;
    std::string m_strLogPath;
    std::string m_strTitle;
};
