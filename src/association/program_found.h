// Whether the program of a stored open command exists, as Windows would
// look for it when the command runs. A program that is not there yet is
// still written (it may be installed later); the user is only told.
#pragma once

#include <string>

// The program the command names, as shown to the user, when Windows would
// find no file for it; empty when it finds one. command: an open command as
// OpenCommand makes it (program part, two spaces, "%1" in quotes).
std::string MissingProgramOf(const std::string& command);
