#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

// The interface's language for the layers below the window. The shell installs Qt's
// translators; Translate looks a text up in them and gives the text itself where there is no
// translation, so without a translator every text is the program's own. Texts are UTF-8.
std::string Translate(const char* pszContext, const char* pszText);

// The C library's reason for a system error code (errno), in the language of the locale that
// SetSystemReasonLocale chose; in English until then.
std::string SystemReason(int nError);
// Takes the reasons from the translations of the named locale, whose code set must be UTF-8
// ("zh_CN.UTF-8"); an empty name, or a locale the system lacks, gives English. False when the
// system lacks it.
bool SetSystemReasonLocale(const std::string& strLocale);

// The text with %1 to %9 replaced by the arguments in order, in one pass, so that an argument
// that holds "%2" stays as it is.
std::string FillIn(std::string_view text, std::initializer_list<std::string_view> args);

// Marks a text for the translation tools where it is kept in a table or passed on, to be
// translated where it is shown. Message-box and log texts use the context "Messages": the
// message services and the log translate them.
#define TEXT_NOOP(context, text) text
