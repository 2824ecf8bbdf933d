#pragma once
#include <string>
#include <string_view>

// The record and the files keep texts in code page 936 (GBK); the window and the
// program's own literals use UTF-8. The user-defined characters of code page 936 are the
// private use area's U+E000 to U+E765, as on the code page's own platform; any other
// character that the target cannot hold becomes "?".
std::string Cp936ToUtf8(std::string_view cp936);
std::string Utf8ToCp936(std::string_view utf8);
// UTF-16 little-endian bytes (2 per unit) to code page 936.
std::string Utf16LeToCp936(std::string_view utf16le);
