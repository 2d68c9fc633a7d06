// What Add keeps of a value before writing over it, and what Remove does with
// each kind of record.
#include <gtest/gtest.h>

#include "association/previous_value.h"

namespace {

const StoredValue kAbsent{};
const StoredValue kAbsenceMarker{true, kRegNone, ""};
StoredValue Expand(const std::string& text) { return {true, kRegExpandSz, text + '\0'}; }

TEST(RecordBeforeWrite, KeepsWhatWasThereOnlyTheFirstTime) {
  const StoredValue written = StoredValue::Text("txtfile");
  struct Case { const char* what; StoredValue current, record, expected; } cases[] = {
      {"a text that differs", StoredValue::Text("notepad.exe %1"), kAbsent, StoredValue::Text("notepad.exe %1")},
      {"another type, bytes as they are", Expand("%SystemRoot%\\a.exe %1"), kAbsent, Expand("%SystemRoot%\\a.exe %1")},
      {"the same text as another type", Expand("txtfile"), kAbsent, Expand("txtfile")},
      {"an empty text", StoredValue::Text(""), kAbsent, StoredValue::Text("")},
      {"no value", kAbsent, kAbsent, kAbsenceMarker},
      // The system's own .txt already names txtfile: nothing is replaced,
      // and without a record Remove leaves it as it is.
      {"the value Add writes", written, kAbsent, kAbsent},
      // A second Add keeps the first record, whatever it finds.
      {"second Add over a kept text", StoredValue::Text("ours"), StoredValue::Text("theirs"), kAbsent},
      {"second Add over a kept absence", StoredValue::Text("ours"), kAbsenceMarker, kAbsent},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordBeforeWrite(c.current, c.record, written), c.expected) << c.what;
  }
}

TEST(RestoreStepFor, ActsOnlyOnRecords) {
  struct Case { const char* what; StoredValue record; bool takenByOthers; RestoreStep expected; } cases[] = {
      {"no record: not ours", kAbsent, false, RestoreStep::kLeave},
      {"no record, whoever holds it", kAbsent, true, RestoreStep::kLeave},
      {"kept text", StoredValue::Text("txtfile"), false, RestoreStep::kPutBack},
      {"kept empty text", StoredValue::Text(""), false, RestoreStep::kPutBack},
      {"kept value of another type", Expand("%1"), false, RestoreStep::kPutBack},
      {"kept absence", kAbsenceMarker, false, RestoreStep::kDeleteValue},
      {"taken since, text kept", StoredValue::Text("txtfile"), true, RestoreStep::kForgetRecord},
      {"taken since, absence kept", kAbsenceMarker, true, RestoreStep::kForgetRecord},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RestoreStepFor(c.record, c.takenByOthers), c.expected) << c.what;
  }
}

TEST(PreviousItem, SitsBesideTheDefaultValue) {
  EXPECT_EQ(PreviousItem(".txt\\"), ".txt\\TarnovaV1.0.Previous");
  EXPECT_EQ(PreviousItem("txtfile\\shell\\open\\command\\"), "txtfile\\shell\\open\\command\\TarnovaV1.0.Previous");
}

TEST(StoredText, ReadsStringsUpToTheirFirstNul) {
  std::string text = "unchanged";
  EXPECT_FALSE(StoredText(kAbsent, &text));
  EXPECT_FALSE(StoredText(kAbsenceMarker, &text));
  EXPECT_FALSE(StoredText(StoredValue{true, 4, std::string("\1\0\0\0", 4)}, &text));  // REG_DWORD
  EXPECT_EQ(text, "unchanged");
  EXPECT_TRUE(StoredText(StoredValue::Text("txtfile"), &text));
  EXPECT_EQ(text, "txtfile");
  EXPECT_TRUE(StoredText(Expand("a"), &text));
  EXPECT_EQ(text, "a");
  // Written by another program without its NUL, or with bytes after it.
  EXPECT_TRUE(StoredText(StoredValue{true, kRegSz, "abc"}, &text));
  EXPECT_EQ(text, "abc");
  EXPECT_TRUE(StoredText(StoredValue{true, kRegSz, std::string("ab\0cd", 5)}, &text));
  EXPECT_EQ(text, "ab");
}

}  // namespace
