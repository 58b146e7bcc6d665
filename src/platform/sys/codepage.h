#pragma once
// Conversion of 8-bit text in a Windows code page to UTF-16 (iconv underneath).
#include <string>

namespace zplat {

// Decodes bytes of the given Windows code page; a byte sequence that does not
// convert becomes U+FFFD. Code page 0 (or an unknown one) widens byte by byte.
std::u16string DecodeCodePage(const char* bytes, std::size_t length, int codePage);

// Encodes UTF-16 into the code page; characters that do not convert become '?'.
std::string EncodeCodePage(const std::u16string& text, int codePage);

// True when the byte starts a two-byte character in a double-byte code page
// (932, 936, 949, 950, 1361); false for every other code page.
bool IsLeadByte(int codePage, unsigned char byte);

}  // namespace zplat
