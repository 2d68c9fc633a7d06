// The program text that, given to Add, makes an open command again: the
// stored command without its document argument. Pure code (UTF-8 texts).
#pragma once

#include <string>
#include <string_view>

// Cuts a trailing "%1" or "%L" argument (in quotes or not) and the blanks
// before it. `"C:\V\v.exe"  "%1"` gives `"C:\V\v.exe"`, which Add turns into
// the same command; a command without such an argument stays whole.
std::string ProgramOfCommand(std::string_view command);
