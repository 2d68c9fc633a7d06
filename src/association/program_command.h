// The open command's text for what the user gave as the program, with the
// file system asked where the program's file is.
#pragma once

#include <string>

// Sets *command to the open command for program (see OpenCommand in
// association_rules.h) and returns null; or returns the refusal text and
// leaves *command as it was. Relative texts resolve against the current folder.
const char* BuildOpenCommand(const std::string& program, std::string* command);
