// Whether the shell can show the icon file the user picked, as it is or
// through the icon file this program makes from it. The one place that
// says which files count; it asks the picture code, not the file's name.
#pragma once

#include <string>

// False for a file that cannot be read, or whose contents are no icon,
// cursor or picture the program turns into an icon.
bool IsIconSource(const std::string& path);
