#pragma once

#include <string>
#include <string_view>

// Conversions between the 8-bit encoding of text files (UTF-8) and UTF-16.
// A byte sequence that is not UTF-8, and a lone surrogate, become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
