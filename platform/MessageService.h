#pragma once
#include <string>
#include <string_view>

// The icons a message box can carry.
enum class MessageIcon { None, Stop, Information, Exclamation };

// Where the program's message boxes go: a dialog for a person, standard error when
// headless, a recorder in tests. Texts are UTF-8; the dialog and standard error show them
// translated in the context "Messages", and a text without a translation as it is.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void Show(std::string_view text, MessageIcon icon) = 0;
};

// The service in force; standard error until the window or a test installs another.
MessageService& Messages();
// Installs a service (not owned); nullptr restores the standard-error service.
void SetMessageService(MessageService* service);

// Text as a terminal may show it: a control character that could steer the terminal (escape
// sequences in a file name) becomes \xNN, or \u00NN for the 8-bit ones; line breaks and tabs stay.
std::string TerminalText(std::string_view text);

// Writes "quorvex: <text>" to standard error.
class StderrMessageService : public MessageService {
public:
    void Show(std::string_view text, MessageIcon icon) override;
};
