// Between the program's ANSI texts and the registry's own UTF-16 values.
#pragma once

#include <string>
#include <string_view>

#include "association/previous_value.h"

std::wstring WideFromAnsi(std::string_view text);
// Characters the ANSI code page lacks come out as the system's default
// character: for showing, never for writing back.
std::string AnsiFromWide(std::wstring_view text);

// An ANSI text as a REG_SZ value holds it: converted with the ANSI code page,
// as RegSetValueExA would, with its NUL.
StoredValue AnsiTextValue(std::string_view text);

// The text of a REG_SZ or REG_EXPAND_SZ value up to its first NUL. False,
// *text untouched, for an absent value or one of another type.
bool StoredWideText(const StoredValue& value, std::wstring* text);
bool StoredText(const StoredValue& value, std::string* text);

// Whether two texts name the same key, as the registry compares key names:
// ordinal, letter case aside in every script (Greek, Cyrillic, full-width).
bool NamesSameKey(std::wstring_view a, std::wstring_view b);

// Both are texts that name the same program type.
bool NameSameProgramType(const StoredValue& a, const StoredValue& b);
