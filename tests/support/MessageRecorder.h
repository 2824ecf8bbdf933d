#pragma once
#include <string>
#include <vector>

#include "platform/MessageService.h"

// Records every message instead of showing it; installed for the lifetime of the object.
class MessageRecorder : public MessageService {
public:
    struct Entry {
        std::string strText;
        MessageIcon icon;
    };
    MessageRecorder() { SetMessageService(this); }
    ~MessageRecorder() override { SetMessageService(nullptr); }
    void Show(std::string_view text, MessageIcon icon) override { m_aEntries.push_back({std::string(text), icon}); }

    std::vector<std::string> Texts() const;
    std::vector<Entry> m_aEntries;
};
