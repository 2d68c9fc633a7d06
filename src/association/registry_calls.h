// The registry functions that the association code calls, reached through
// one table so that a test can put its own in between (to make a chosen call
// fail). The real ADVAPI32 functions unless a test says otherwise.
//
// Keys are named with the ANSI calls (the program's own names); values are
// read and written with the wide ones, which move a value's bytes as they
// are, so that a value holding text outside the ANSI code page, or a string
// of odd length, comes back exactly as it was.
#pragma once

#include <windows.h>

struct RegistryCalls {
  decltype(&::RegOpenKeyExA) openKey;
  decltype(&::RegCreateKeyExA) createKey;
  decltype(&::RegCloseKey) closeKey;
  decltype(&::RegQueryValueExW) queryValue;
  decltype(&::RegQueryInfoKeyA) queryInfoKey;
  decltype(&::RegSetValueExW) setValue;
  decltype(&::RegDeleteValueW) deleteValue;
  decltype(&::RegDeleteKeyA) deleteKey;
};

// The table in use.
const RegistryCalls& Registry();

// The real functions.
const RegistryCalls& RealRegistryCalls();

// Makes calls the table in use (nullptr: the real one again). Only for tests,
// while no other thread is inside the association code; calls must outlive
// its use.
void UseRegistryCalls(const RegistryCalls* calls);
