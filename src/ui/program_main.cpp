#include <windows.h>

#include "cli/command_line.h"
#include "ui/program.h"

// With arguments the program is a command for scripts and runs no window.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return HasCommandLineArguments() ? RunCommandLine() : StartProgram();
}
