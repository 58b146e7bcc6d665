/*
 * Converts between 8-bit code page text and UTF-16, a whole string per call. Both directions turn
 * the page number into an iconv name and then loop over a 1024-byte buffer until no input is left.
 * Without a name or a converter they map values below 256 one to one. A piece that does not
 * convert yields one replacement and is skipped, so the loop always moves on and no error reaches
 * the caller.
 */
#include "platform/sys/codepage.h"

#include <cerrno>
#include <iconv.h>

namespace zplat {
namespace {

// Null for a page not listed, 0 among them; the callers then do without iconv.
const char* IconvName(int codePage)
{
    switch (codePage) {
    case 1: return "CP437";  // the OEM code page
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

std::u16string Widen(const char* bytes, std::size_t length)
{
    std::u16string out;
    out.reserve(length);
    // The cast to unsigned char prevents sign extension: 0xE9 becomes U+00E9, not U+FFE9.
    for (std::size_t i = 0; i < length; ++i)
        out.push_back(static_cast<unsigned char>(bytes[i]));
    return out;
}

}  // namespace

std::u16string DecodeCodePage(const char* bytes, std::size_t length, int codePage)
{
    const char* name = IconvName(codePage);
    if (!name)
        return Widen(bytes, length);
    // Naming the byte order keeps iconv from writing a byte order mark, and fixes how the pairs
    // below are joined.
    iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return Widen(bytes, length);

    std::u16string out;
    char* in = const_cast<char*>(bytes);
    std::size_t inLeft = length;
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        std::size_t produced = sizeof buffer - outLeft;
        // Low byte first: 0x42 0x30 becomes U+3042. This comes before the error check because
        // iconv may have converted good characters ahead of a bad one.
        for (std::size_t i = 0; i + 1 < produced; i += 2)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[i]) |
                                                (static_cast<unsigned char>(buffer[i + 1]) << 8)));
        if (rc == static_cast<std::size_t>(-1)) {
            // Only the buffer is full. iconv has moved `in` and `inLeft` on, so the next round
            // continues with an empty buffer.
            if (errno == E2BIG)
                continue;
            // An invalid or truncated sequence: one replacement character per bad byte.
            out.push_back(u'\uFFFD');
            ++in;
            --inLeft;
            // Puts the converter back in its initial state, so the bad sequence does not affect
            // what follows.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

// Judges the one byte alone and not the byte after it. In page 932, 0x82 is a lead byte, while
// 0xB1 stands for a character by itself.
bool IsLeadByte(int codePage, unsigned char b)
{
    switch (codePage) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    case 1361: return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
    default: return false;
    }
}

std::string EncodeCodePage(const std::u16string& text, int codePage)
{
    const char* name = IconvName(codePage);
    std::string out;
    if (!name) {
        // Without a converter U+00E9 becomes the byte 0xE9 and U+20AC becomes '?'.
        for (char16_t c : text)
            out.push_back(c < 256 ? static_cast<char>(c) : '?');
        return out;
    }
    iconv_t cd = iconv_open(name, "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (char16_t c : text)
            out.push_back(c < 256 ? static_cast<char>(c) : '?');
        return out;
    }
    std::string input;
    // Written out low byte first to match the "UTF-16LE" above whatever the machine's byte order:
    // U+0041 gives 0x41 0x00.
    for (char16_t c : text) {
        input.push_back(static_cast<char>(c & 0xFF));
        input.push_back(static_cast<char>(c >> 8));
    }
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            out.push_back('?');
            // Skips one whole UTF-16 unit; a single byte would shift all later pairs.
            std::size_t skip = inLeft >= 2 ? 2 : inLeft;
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace zplat
