// The DefaultIcon value that names a program's own icon.
#pragma once

#include <string>

// The shell's form for the first icon group of a program or library:
// "path,0". The shell reads the icon from the file itself, so no icon file
// is made; the path is written as the user picked it (the shell splits at
// the last comma, so commas inside the path are safe).
std::string ProgramIconValue(const std::string& path);
