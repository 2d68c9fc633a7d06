// The association read back without writing: which scope each value sits
// in, and whether a record of ours vouches for it; and a read that fails
// never passes for an association that is different from what is there.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "association/association.h"
#include "association/association_state.h"
#include "association/registry_calls.h"
#include "support/registry_fixture.h"

namespace {

class AssociationStateTest : public RegistryTest {};

std::string Read(const std::string& ext, AssociationState* state) {
  const LONG result = ReadAssociationState(ext, state);
  return result == ERROR_SUCCESS ? "" : "error " + std::to_string(result);
}

TEST_F(AssociationStateTest, OursOthersAndTheUsersOwn) {
  const std::string ext = FreshExtension();
  CleanupPerUser(ext);
  AssociationState state;
  ASSERT_EQ(Read(ext, &state), "");
  EXPECT_FALSE(state.present());

  ASSERT_EQ(AddAssociationResult(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico").outcome, ActionOutcome::kDone);
  ASSERT_EQ(Read(ext, &state), "");
  EXPECT_EQ(state.typeName, Wide(ext + "file"));
  EXPECT_FALSE(state.type.fromUser());
  EXPECT_TRUE(state.type.machine.ours);
  EXPECT_TRUE(state.command.effective().ours);
  EXPECT_EQ(state.command.effective().text, L"C:\\Tools\\view.exe  \"%1\"");
  EXPECT_TRUE(state.icon.effective().ours);
  EXPECT_EQ(state.icon.effective().text, L"C:\\Icons\\t.ico");

  // Another program rewrites the command: the record no longer vouches for it.
  SetWide(HKEY_CLASSES_ROOT, Wide(ext + "file\\shell\\open\\command"), L"", REG_SZ, WideSz(L"other.exe \"%1\""));
  // And the user's own classes tie the extension to another type.
  SetWide(HKEY_CURRENT_USER, Wide("Software\\Classes\\." + ext), L"", REG_SZ, WideSz(L"User.Type"));
  ASSERT_EQ(Read(ext, &state), "");
  EXPECT_TRUE(state.type.fromUser());
  EXPECT_EQ(state.typeName, L"User.Type");
  EXPECT_FALSE(state.type.effective().ours);
  EXPECT_TRUE(state.type.machine.ours);
  EXPECT_FALSE(state.command.user.exists);  // User.Type has no keys at all
  EXPECT_FALSE(state.command.machine.exists);
}

// ---- Every read failing in turn ---------------------------------------------

int calls = 0, failAt = 0;

LONG WINAPI OpenKey(HKEY parent, LPCSTR path, DWORD options, REGSAM access, PHKEY result) {
  if (++calls == failAt) return *result = nullptr, ERROR_ACCESS_DENIED;
  return RealRegistryCalls().openKey(parent, path, options, access, result);
}
LONG WINAPI QueryValue(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (++calls == failAt) return ERROR_ACCESS_DENIED;
  return RealRegistryCalls().queryValue(key, name, reserved, type, data, size);
}

bool SameState(const AssociationState& a, const AssociationState& b) {
  const auto same = [](const ItemState& x, const ItemState& y) {
    return x.exists == y.exists && x.text == y.text && x.ours == y.ours;
  };
  const auto sameLayers = [&](const LayeredItem& x, const LayeredItem& y) {
    return same(x.user, y.user) && same(x.machine, y.machine);
  };
  return a.typeName == b.typeName && sameLayers(a.type, b.type) && sameLayers(a.command, b.command) &&
         sameLayers(a.icon, b.icon);
}

TEST_F(AssociationStateTest, AFailedReadIsAnErrorNeverAnotherAssociation) {
  const std::string ext = FreshExtension();
  ASSERT_EQ(AddAssociationResult(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico").outcome, ActionOutcome::kDone);
  AssociationState expected;
  ASSERT_EQ(Read(ext, &expected), "");

  RegistryCalls faulty = RealRegistryCalls();
  faulty.openKey = OpenKey;
  faulty.queryValue = QueryValue;
  UseRegistryCalls(&faulty);
  calls = 0;
  failAt = 0;
  AssociationState state;
  EXPECT_EQ(ReadAssociationState(ext, &state), ERROR_SUCCESS);
  const int total = calls;
  int errors = 0;
  for (failAt = 1; failAt <= total; ++failAt) {
    calls = 0;
    const LONG result = ReadAssociationState(ext, &state);
    errors += result != ERROR_SUCCESS;
    // Windows' own choice is a note only; a read of it that fails says
    // nothing. Every other read that fails is an error.
    if (result == ERROR_SUCCESS) EXPECT_TRUE(SameState(state, expected)) << "call " << failAt << " of " << total;
  }
  UseRegistryCalls(nullptr);
  EXPECT_GE(errors, 8) << "of " << total << " calls";
}

}  // namespace
