/*
 * Builds the DefaultIcon value that points at a program's first icon group.
 */
#include "association/program_icon_value.h"

std::string ProgramIconValue(const std::string& path) { return path + ",0"; }
