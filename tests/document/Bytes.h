#pragma once
#include <string>
#include <string_view>

// Bytes from hex digits, spaces ignored: Hex("FF 2C 01").
std::string Hex(std::string_view digits);
// Hex digits of bytes, two a byte, space-separated, for readable failures.
std::string ToHex(std::string_view bytes);

// The 51 bytes of a new document of the NT family saved before any run.
std::string NewNtDocumentFile();
