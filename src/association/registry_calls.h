// The registry functions that the association code calls, reached through
// one table so that a test can put its own in between (to make a chosen call
// fail). The real ADVAPI32 functions unless a test says otherwise.
#pragma once

#include <windows.h>

struct RegistryCalls {
  decltype(&::RegOpenKeyExA) openKey;
  decltype(&::RegCreateKeyA) createKey;
  decltype(&::RegCloseKey) closeKey;
  decltype(&::RegQueryValueExA) queryValue;
  decltype(&::RegQueryInfoKeyA) queryInfoKey;
  decltype(&::RegSetValueExA) setValue;
  decltype(&::RegDeleteValueA) deleteValue;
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
