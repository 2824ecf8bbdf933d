#include "platform/TextCodec.h"

#include <cerrno>
#include <iconv.h>

namespace {

enum class Source { Cp936, Utf8, Utf16Le };

bool InRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// How many bytes at the front of the source form the one sequence that iconv refused: a
// character the target cannot hold, or an invalid or cut-off sequence. Only those bytes
// become "?"; whatever valid text follows them is converted.
size_t RefusedLength(Source source, const char* src, size_t left)
{
    const auto byte = [src](size_t i) { return static_cast<unsigned char>(src[i]); };
    switch (source) {
    case Source::Cp936:
        // A lead byte and a byte that may trail it are one pair, mapped or not; any other
        // byte stands alone.
        return left >= 2 && InRange(byte(0), 0x81, 0xFE) && InRange(byte(1), 0x40, 0xFE) && byte(1) != 0x7F ? 2 : 1;
    case Source::Utf8: {
        const unsigned char c = byte(0);
        const size_t nLength = InRange(c, 0xC2, 0xDF) ? 2 : InRange(c, 0xE0, 0xEF) ? 3 : InRange(c, 0xF0, 0xF4) ? 4 : 1;
        size_t n = 1;
        while (n < nLength && n < left && InRange(byte(n), 0x80, 0xBF))
            ++n;
        return n;
    }
    case Source::Utf16Le:
        return left >= 2 ? 2 : left;
    }
    return 1;
}

// Converts with iconv; each refused sequence is replaced by one "?" and the conversion goes
// on after it.
std::string Convert(const char* to, const char* from, Source source, std::string_view in)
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
            // EILSEQ, or EINVAL for a sequence cut off by the end.
            const size_t skip = RefusedLength(source, src, left);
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

}  // namespace

std::string Cp936ToUtf8(std::string_view cp936) { return Convert("UTF-8", "CP936", Source::Cp936, cp936); }
std::string Utf8ToCp936(std::string_view utf8) { return Convert("CP936", "UTF-8", Source::Utf8, utf8); }
std::string Utf16LeToCp936(std::string_view utf16le) { return Convert("CP936", "UTF-16LE", Source::Utf16Le, utf16le); }
