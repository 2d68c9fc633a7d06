// The program run with arguments: no window, one command, an exit code.
#pragma once

// True when the program was started with arguments after its own name.
bool HasCommandLineArguments();

// Runs the command the arguments name and returns the exit code
// (cli/exit_code.h).
int RunCommandLine();
