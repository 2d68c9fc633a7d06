// Counting this process's kernel handles (files, threads, events, registry
// keys) and threads, for leak checks.
#pragma once

#include <windows.h>

#include <set>

// GetProcessHandleCount, or where that says 0 (Wine) the entries of the
// system's handle list that this process owns; -1 when neither works.
int KernelHandleCount();

// The ids of this process's threads.
std::set<DWORD> ThreadIds();
