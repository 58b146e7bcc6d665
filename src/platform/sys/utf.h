#pragma once
// UTF-16 <-> UTF-8 for the system calls and files that speak UTF-8. Unpaired
// surrogates and malformed bytes become U+FFFD; nothing is ever refused.
#include <string>
#include <string_view>

namespace zplat {

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace zplat
