// The box an action ends with: OK alone, or, when Windows' own choice names
// another program, 是/否 with the offer to open Windows' Default apps
// settings. The shell call goes through a seam that writes it down, so
// pressing 是 opens nothing on the test machine. Wine has no handler for
// ms-settings: at all, so what the page shows on Windows is not seen here;
// that its failure stays silent is (the seam answers FALSE too).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "association/messages.h"
#include "support/message_box_watcher.h"
#include "ui/default_apps.h"
#include "ui/information_box.h"

namespace {

struct ShellCall {
  std::string verb, file;
  ULONG mask;
};
std::vector<ShellCall> calls;
BOOL succeeds = TRUE;

BOOL WINAPI RecordShellExecute(SHELLEXECUTEINFOA* info) {
  calls.push_back({info->lpVerb ? info->lpVerb : "", info->lpFile ? info->lpFile : "", info->fMask});
  return succeeds;
}

class InformationBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    UseShellExecute(RecordShellExecute);
  }
  void TearDown() override { UseShellExecute(nullptr); }
};

TEST_F(InformationBoxTest, YesOpensDefaultAppsOnceNoOpensNothing) {
  const std::string text = std::string(messages::kAddSucceeded) + "\n" + messages::WindowsChoiceNote("tnv", "Other.App");
  const ActionResult elsewhere{ActionOutcome::kDone, text, true};
  struct Case {
    const char* what;
    ActionResult result;
    int press;
    bool yesNo;
    std::string shown;
    size_t calls;
  } cases[] = {
      {"是", elsewhere, IDYES, true, text + "\n\n" + messages::kOpenDefaultAppsQuestion, 1},
      {"否", elsewhere, IDNO, true, text + "\n\n" + messages::kOpenDefaultAppsQuestion, 0},
      {"no choice elsewhere: OK alone", {ActionOutcome::kDone, messages::kAddSucceeded, false}, IDOK, false,
       messages::kAddSucceeded, 0},
  };
  for (BOOL shellResult : {TRUE, FALSE}) {
    succeeds = shellResult;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (shellResult ? ", the shell opens it" : ", the shell fails"));
      calls.clear();
      const DismissedBox box = RunAnsweringBox(kInformationCaption, c.press, [&] { ShowActionResult(c.result); });
      ASSERT_TRUE(box.seen);
      EXPECT_EQ(box.text, c.shown);
      EXPECT_EQ(box.yesNo, c.yesNo);
      EXPECT_FALSE(box.hasIcon);
      EXPECT_EQ(box.owner, nullptr);
      ASSERT_EQ(calls.size(), c.calls);
      if (!calls.empty()) {
        EXPECT_EQ(calls[0].verb, "open");
        EXPECT_EQ(calls[0].file, kDefaultAppsSettings);
        EXPECT_TRUE(calls[0].mask & SEE_MASK_FLAG_NO_UI) << "a failure must not put up a box of its own";
      }
      // A failed shell call puts up nothing more: the action is over.
      EXPECT_EQ(FindTopLevelWindow(kInformationCaption, "#32770"), nullptr);
    }
  }
}

}  // namespace
