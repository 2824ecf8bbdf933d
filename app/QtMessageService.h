#pragma once
#include "platform/MessageService.h"

// Message boxes for a person at the screen: a modal QMessageBox titled "Quorvex".
class QtMessageService : public MessageService {
public:
    void Show(std::string_view text, MessageIcon icon) override;
};
