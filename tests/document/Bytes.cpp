/*
 * Turns hex text into bytes and back for the tests, and holds the bytes of a new document in that
 * form.
 */
#include "tests/document/Bytes.h"

#include <cstdio>
#include <stdexcept>

std::string Hex(std::string_view digits)
{
    std::string bytes;
    std::string pair;
    for (char ch : digits) {
        if (ch == ' ')
            continue;
        pair.push_back(ch);
        if (pair.size() == 2) {
            bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
            pair.clear();
        }
    }
    if (!pair.empty())
        throw std::invalid_argument("odd number of hex digits");
    return bytes;
}

std::string ToHex(std::string_view bytes)
{
    std::string text;
    char buf[4];
    for (char ch : bytes) {
        // Without the cast a char such as C3 could be negative and print as FFFFFFC3, cut to FFF
        // by the buffer.
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(ch));
        if (!text.empty())
            text.push_back(' ');
        text += buf;
    }
    return text;
}

std::string NewNtDocumentFile()
{
    // The first line is section A, 24 bytes; the second is section B with version 2.34, 27 bytes.
    return Hex("63 0100 0008 00004000 1304 0A3C3C20C3E8CAF6203E3E 0000"
               "00000000 00 00 02000000 22000000 023330 0100 0040 00000010 0000");
}
