// Counting this process's kernel handles (files, threads, events, registry
// keys), for leak checks.
#pragma once

// GetProcessHandleCount, or where that says 0 (Wine) the entries of the
// system's handle list that this process owns; -1 when neither works.
int KernelHandleCount();
