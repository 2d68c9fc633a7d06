// The bytes of a profile file as UTF-8 text. Users write profiles in
// Notepad, which saves UTF-8 with or without a BOM, UTF-16 with a BOM
// ("Unicode"), or the ANSI code page (936 here); each is read.
//
// Pure code: the code page 936 conversion is handed in, since its tables
// belong to the platform (MultiByteToWideChar on Windows, iconv natively).
#pragma once

#include <functional>
#include <string>
#include <string_view>

enum class ProfileEncoding { kUtf8, kUtf8Bom, kUtf16LeBom, kUtf16BeBom, kCp936 };

// Converts code page 936 bytes to UTF-8; false for bytes that are no such text.
using Cp936ToUtf8 = std::function<bool(std::string_view bytes, std::string* utf8)>;

enum class TextCheck { kText, kNotText };

// The text in UTF-8, without its BOM. A file with a BOM is read in that
// encoding; one without is UTF-8 when it is valid UTF-8 throughout, else
// code page 936. kNotText, *utf8 empty, for bytes that are not text in the
// encoding chosen (an odd UTF-16 length, a lone surrogate, invalid bytes) or
// that hold control characters other than tab, CR and LF (a NUL above all:
// a binary file).
TextCheck DecodeProfileText(std::string_view bytes, const Cp936ToUtf8& cp936, std::string* utf8,
                            ProfileEncoding* encoding);

// True when s is valid UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view s);

// UTF-16 code units to UTF-8; false for a lone surrogate.
bool Utf8FromUtf16(std::u16string_view units, std::string* utf8);
