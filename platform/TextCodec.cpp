#include "platform/TextCodec.h"

#include <cerrno>
#include <iconv.h>
#include <optional>

namespace {

enum class Source { Cp936, Utf8, Utf16Le };

bool InRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// How many bytes at the front of the source form the one sequence that iconv refused: a
// character the target cannot hold, or an invalid or cut-off sequence. Only those bytes
// are replaced; whatever valid text follows them is converted.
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

// The user-defined areas of code page 936, which the code page's own tables map onto the
// private use area from U+E000 in this order; iconv's CP936 knows none of them. Kept
// so that such a character survives an edit of the text around it.
struct UserArea {
    unsigned char byLeadFirst, byLeadLast, byTrailFirst, byTrailLast;
    char32_t chFirst;
};
constexpr UserArea USER_AREAS[] = {
    {0xAA, 0xAF, 0xA1, 0xFE, 0xE000},
    {0xF8, 0xFE, 0xA1, 0xFE, 0xE234},
    {0xA1, 0xA7, 0x40, 0xA0, 0xE4C6},   // trail bytes skip 0x7F
};

// A trail byte's place in its row of the area; 0x7F is never a trail byte.
int TrailIndex(const UserArea& area, unsigned char byTrail)
{
    return byTrail - area.byTrailFirst - (area.byTrailFirst < 0x7F && byTrail > 0x7F);
}

std::optional<char32_t> UserCharacter(unsigned char byLead, unsigned char byTrail)
{
    for (const UserArea& area : USER_AREAS)
        if (InRange(byLead, area.byLeadFirst, area.byLeadLast) &&
            InRange(byTrail, area.byTrailFirst, area.byTrailLast) && byTrail != 0x7F)
            return area.chFirst + char32_t((byLead - area.byLeadFirst) * (TrailIndex(area, area.byTrailLast) + 1) +
                                           TrailIndex(area, byTrail));
    return std::nullopt;
}

// The pair of a user-defined character; empty for any other character.
std::string UserBytes(char32_t ch)
{
    for (const UserArea& area : USER_AREAS) {
        const char32_t nTrails = char32_t(TrailIndex(area, area.byTrailLast) + 1);
        if (ch < area.chFirst || ch >= area.chFirst + (area.byLeadLast - area.byLeadFirst + 1) * nTrails)
            continue;
        const char32_t nIndex = ch - area.chFirst;
        int nTrail = area.byTrailFirst + int(nIndex % nTrails);
        if (area.byTrailFirst < 0x7F && nTrail >= 0x7F)
            ++nTrail;
        return {char(area.byLeadFirst + nIndex / nTrails), char(nTrail)};
    }
    return {};
}

std::string Utf8Of(char32_t ch)
{
    return {char(0xE0 | (ch >> 12)), char(0x80 | ((ch >> 6) & 0x3F)), char(0x80 | (ch & 0x3F))};
}

// What a refused sequence becomes: a user-defined character in the other encoding, or "?".
std::string Replacement(Source source, std::string_view seq)
{
    const auto byte = [seq](size_t i) { return static_cast<unsigned char>(seq[i]); };
    std::string strOut;
    switch (source) {
    case Source::Cp936:
        if (seq.size() == 2)
            if (const std::optional<char32_t> ch = UserCharacter(byte(0), byte(1)))
                strOut = Utf8Of(*ch);
        break;
    case Source::Utf8:
        if (seq.size() == 3 && InRange(byte(0), 0xE0, 0xEF))
            strOut = UserBytes(char32_t((byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F)));
        break;
    case Source::Utf16Le:
        if (seq.size() == 2)
            strOut = UserBytes(char32_t(byte(0) | byte(1) << 8));
        break;
    }
    return strOut.empty() ? std::string("?") : strOut;
}

// Converts with iconv; each refused sequence is replaced (Replacement) and the conversion goes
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
            out += Replacement(source, std::string_view(src, skip));
            src += skip;
            left -= skip;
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
