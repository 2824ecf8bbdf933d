#pragma once
#include <string>
#include <string_view>

// Text measured and cut as a terminal shows it, in display columns: two for the wide characters
// of the East Asian scripts (Chinese, Japanese, Korean, fullwidth forms), none for combining
// marks, one for every other character. Texts are UTF-8.
int TerminalColumns(std::string_view text);
// At most nColumns columns of the text, its middle taken out and marked "...", so that its start
// and its end stay; a text that fits comes back as it is.
std::string CutMiddle(std::string_view text, int nColumns);
// The text's start, of at most nColumns columns.
std::string CutEnd(std::string_view text, int nColumns);
