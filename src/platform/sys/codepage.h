#pragma once
// Conversion of 8-bit text in a Windows code page to UTF-16 (iconv underneath).
#include <string>

namespace zplat {

// Decodes bytes of the given Windows code page; a byte sequence that does not
// convert becomes U+FFFD. Code page 0 (or an unknown one) widens byte by byte.
std::u16string DecodeCodePage(const char* bytes, std::size_t length, int codePage);

// Encodes UTF-16 into the code page; characters that do not convert become '?'.
std::string EncodeCodePage(const std::u16string& text, int codePage);

}  // namespace zplat
