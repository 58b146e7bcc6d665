#pragma once
// Paths handed over as UTF-16 the Windows way become system paths here.
#include <string>

namespace zplat::ds {

// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD).
std::string Utf8FromUtf16(const std::u16string& text);
std::u16string Utf16FromUtf8(const std::string& text);
// A path for the system calls: separators and case resolved by the path module.
std::string SystemPathFromUtf16(const std::u16string& path);

}  // namespace zplat::ds
