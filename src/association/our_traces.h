// Whether a scope holds anything an Add of ours left for an extension: a
// record beside one of its values, or the marker of a key it created, each
// as Remove would trust it.
// Remove tells "nothing of ours" apart from "cleared" by it.
#pragma once

#include <string>

#include "association/scope.h"

bool HoldsTracesOfOurs(const Scope& scope, const std::string& ext);
