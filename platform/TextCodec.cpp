#include "platform/TextCodec.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Converts with iconv; an input sequence the target cannot hold, or an invalid one,
// is replaced by one "?" and the conversion goes on after it.
std::string Convert(const char* to, const char* from, std::string_view in, size_t unit)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(in);
    std::string out;
    out.reserve(in.size() * 2 + 4);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[1024];
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip one character of the source.
            size_t skip = unit;
            if (unit == 1 && errno == EILSEQ) {
                // Skip a whole UTF-8 sequence or a two-byte GBK pair where it looks like one.
                unsigned char c = static_cast<unsigned char>(*src);
                if (c >= 0xF0) skip = 4;
                else if (c >= 0xE0) skip = 3;
                else if (c >= 0x80) skip = 2;
            }
            if (skip > left) skip = left;
            src += skip;
            left -= skip;
            out.push_back('?');
        }
    }
    char* dst = buf;
    size_t room = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    iconv_close(cd);
    return out;
}

}

std::string Cp936ToUtf8(std::string_view cp936) { return Convert("UTF-8", "CP936", cp936, 1); }
std::string Utf8ToCp936(std::string_view utf8) { return Convert("CP936", "UTF-8", utf8, 1); }
std::string Utf16LeToCp936(std::string_view utf16le) { return Convert("CP936", "UTF-16LE", utf16le, 2); }
