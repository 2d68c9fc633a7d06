// What an extension's association is now, read without changing anything:
// in which scope each of its values sits, whether a record of ours says we
// wrote it, and what else decides for this user. For callers that show or
// compare associations (a status or a check), beside the two actions.
#pragma once

#include <windows.h>

#include <string>

// One value of the association in one scope.
struct ItemState {
  bool exists = false;
  std::wstring text;  // the text of a REG_SZ or REG_EXPAND_SZ value; empty for other types
  bool ours = false;  // a record of ours sits beside it and it still holds what Add wrote there
};

// The same item in the user's classes and the machine's. On Windows the
// user's value, where there is one, is the one the shell sees for this user.
struct LayeredItem {
  ItemState user;
  ItemState machine;

  const ItemState& effective() const { return user.exists ? user : machine; }
  bool fromUser() const { return user.exists; }
};

struct AssociationState {
  LayeredItem type;     // the extension key's default value: the type it names
  std::wstring typeName;  // the effective type; empty when none
  LayeredItem command;  // typeName\shell\open\command
  LayeredItem icon;     // typeName\DefaultIcon
  // Windows' own default-app choice, when it names a type other than ext's own.
  std::string windowsChoice;

  bool present() const { return !typeName.empty(); }
};

// Reads the association of ext (typed without the dot). ERROR_SUCCESS, or
// the error of a read that failed for another reason than a missing key or
// value: what is there then cannot be known.
LONG ReadAssociationState(const std::string& ext, AssociationState* state);
