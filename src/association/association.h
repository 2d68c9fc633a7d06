// The two actions behind "添加关联" and "解除关联". Each writes or deletes
// the registry items of one association and returns the text that tells the
// user how it went; the click wiring shows it.
#pragma once

#include <string>

#include "association/action_result.h"

// ext: typed without the dot; program: the open command's program text;
// icon: IconPath, empty while no icon was loaded.
ActionResult AddAssociationResult(const std::string& ext, const std::string& program, const std::string& icon);
ActionResult RemoveAssociationResult(const std::string& ext);

// The refusal text for an extension that cannot make a working association,
// or null when the extension is usable.
const char* ExtensionRefusal(const std::string& ext);

// The same, for callers that only show the text.
inline std::string AddAssociation(const std::string& ext, const std::string& program, const std::string& icon) {
  return AddAssociationResult(ext, program, icon).message;
}
inline std::string RemoveAssociation(const std::string& ext) { return RemoveAssociationResult(ext).message; }
