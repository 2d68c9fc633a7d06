/*
 * Keeps the real registry function table and a pointer to the table in use, which a test may swap.
 */
#include "association/registry_calls.h"

namespace {

const RegistryCalls kReal = {
    &::RegOpenKeyExA,    &::RegCreateKeyExA, &::RegCloseKey,      &::RegQueryValueExW,
    &::RegQueryInfoKeyA, &::RegSetValueExW,  &::RegDeleteValueW,  &::RegDeleteKeyA,
};

const RegistryCalls* inUse = &kReal;

}  // namespace

const RegistryCalls& Registry() { return *inUse; }

const RegistryCalls& RealRegistryCalls() { return kReal; }

// Null restores the real table.
void UseRegistryCalls(const RegistryCalls* calls) { inUse = calls ? calls : &kReal; }
