// Other extensions tied to the same program type: Add's open command and
// icon are the type's, so they change for those extensions too.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct SharedType {
  std::vector<std::string> extensions;  // with their dots, at most the limit asked for
  bool more = false;                    // others beyond those
};

// The ".x" keys other than ".ext" directly under each of roots whose default
// value names ext + "file" (letter case aside), each named once. None when
// the type's key in every root is one an Add of ours created (it had no
// other extension before).
SharedType ExtensionsSharingTypeOf(const std::string& ext, const std::vector<HKEY>& roots, size_t limit);
