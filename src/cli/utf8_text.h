// Between the command line's texts and the program's. Arguments arrive in
// UTF-16 and profiles are read as UTF-8; the association core takes texts in
// the ANSI code page (936), as the window does.
#pragma once

#include <string>
#include <string_view>

std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text);

// False when the text holds a character the ANSI code page lacks: the
// window could not take it either, and a stand-in character would write a
// different path into the registry.
bool AnsiFromUtf8(std::string_view utf8, std::string* ansi);

// Code page 936 bytes as UTF-8, for profiles saved as ANSI text; false for
// bytes that are no text in it.
bool Utf8FromCp936(std::string_view bytes, std::string* utf8);
