// What Add keeps of a value before writing over it, what Remove does with
// each kind of record, and that only records in the program's own layout
// are trusted.
#include <gtest/gtest.h>

#include "association/previous_value.h"

namespace {

const StoredValue kAbsent{};
StoredValue Sz(const std::string& bytes) { return {true, kRegSz, bytes}; }
StoredValue Expand(const std::string& bytes) { return {true, kRegExpandSz, bytes}; }

TEST(RecordBeforeWrite, KeepsWhatWasThereUnlessOurOwnIsStillThere) {
  const StoredValue written = Sz("t\0x\0\0\0");
  const Record earlierOverText{Sz("theirs"), Sz("ours")};
  const Record earlierOverNothing{kAbsent, Sz("ours")};
  struct Case {
    const char* what;
    StoredValue current;
    const Record* earlier;
    bool stillAsWritten;
    bool needed;
    StoredValue previous;
    StoredValue alsoWritten;  // ours until the new value is in place
  } cases[] = {
      {"a text that differs", Sz("notepad"), nullptr, false, true, Sz("notepad"), kAbsent},
      {"another type, bytes as they are", Expand("%1"), nullptr, false, true, Expand("%1"), kAbsent},
      {"an odd-length string", Sz(std::string("a\0b", 3)), nullptr, false, true, Sz(std::string("a\0b", 3)),
       kAbsent},
      {"a zero-length REG_NONE", {true, kRegNone, ""}, nullptr, false, true, {true, kRegNone, ""}, kAbsent},
      {"no value", kAbsent, nullptr, false, true, kAbsent, kAbsent},
      // The system's own .txt already names txtfile: nothing to put back.
      {"the very value Add writes", written, nullptr, false, false, kAbsent, kAbsent},
      // A second Add cut off before its value is written leaves the first
      // one's value: the record still knows it as ours.
      {"second Add, ours still there: the first record's previous", Sz("ours"), &earlierOverText, true, true,
       Sz("theirs"), Sz("ours")},
      {"second Add, ours still there over nothing", Sz("ours"), &earlierOverNothing, true, true, kAbsent, Sz("ours")},
      {"second Add, ours is the very value it writes", written, &earlierOverText, true, true, Sz("theirs"), kAbsent},
      {"second Add, changed since: the current value", Sz("changed"), &earlierOverText, false, true, Sz("changed"),
       kAbsent},
  };
  for (const Case& c : cases) {
    Record next;
    EXPECT_EQ(RecordBeforeWrite(c.current, c.earlier, c.stillAsWritten, written, &next), c.needed) << c.what;
    if (c.needed) {
      EXPECT_EQ(next.previous, c.previous) << c.what;
      EXPECT_EQ(next.written, written) << c.what;
      EXPECT_EQ(next.alsoWritten, c.alsoWritten) << c.what;
    }
  }
}

TEST(RestoreStepFor, PutsBackOnlyWhileOurValueIsThere) {
  const Record keptText{Sz("txtfile"), Sz("ours")};
  const Record keptNothing{kAbsent, Sz("ours")};
  struct Case { const char* what; const Record* record; bool still; RestoreStep expected; } cases[] = {
      {"no record: not ours", nullptr, true, RestoreStep::kLeave},
      {"kept text", &keptText, true, RestoreStep::kPutBack},
      {"kept nothing", &keptNothing, true, RestoreStep::kDeleteValue},
      {"changed since, text kept", &keptText, false, RestoreStep::kForgetRecord},
      {"changed since, nothing kept", &keptNothing, false, RestoreStep::kForgetRecord},
  };
  for (const Case& c : cases) EXPECT_EQ(RestoreStepFor(c.record, c.still), c.expected) << c.what;
}

TEST(Record, RoundTripsAndTrustsOnlyItsOwnLayout) {
  const Record records[] = {
      {kAbsent, Sz(std::string("a\0", 2))},
      {{true, kRegNone, ""}, {true, kRegNone, ""}},
      {Expand(std::string("\xFF\xFE\0\0", 4)), Sz(std::string(300, 'x'))},
      {Sz("theirs"), Sz("second"), Sz("first")},
      {kAbsent, Sz("second"), {true, kRegNone, ""}},
  };
  for (const Record& r : records) {
    StoredValue stored = RecordValue(r);
    EXPECT_EQ(stored.type, kRegBinary);
    Record back;
    ASSERT_TRUE(ParseRecord(stored, &back));
    EXPECT_EQ(back.previous, r.previous);
    EXPECT_EQ(back.written, r.written);
    EXPECT_EQ(back.alsoWritten, r.alsoWritten);
    // Every shorter prefix, and one byte more, are not records.
    for (size_t n = 0; n < stored.bytes.size(); ++n) {
      EXPECT_FALSE(ParseRecord({true, kRegBinary, stored.bytes.substr(0, n)}, &back)) << n;
    }
    EXPECT_FALSE(ParseRecord({true, kRegBinary, stored.bytes + "x"}, &back));
    EXPECT_FALSE(ParseRecord({true, kRegSz, stored.bytes}, &back)) << "another type";
  }
  // What older versions and planters leave under the record's name.
  Record back;
  EXPECT_FALSE(ParseRecord({true, kRegNone, ""}, &back));
  EXPECT_FALSE(ParseRecord(Sz("Planted.Type"), &back));
  EXPECT_FALSE(ParseRecord(kAbsent, &back));
  // The marker is told apart from a record and from any other value.
  EXPECT_TRUE(IsCreatedKeyMarker(CreatedKeyMarker()));
  EXPECT_FALSE(IsCreatedKeyMarker({true, kRegNone, ""}));
  EXPECT_FALSE(ParseRecord(CreatedKeyMarker(), &back));
}

TEST(PreviousValueName, SitsBesideTheValue) {
  EXPECT_EQ(PreviousValueName(""), "TarnovaV1.0.Previous");
  EXPECT_EQ(PreviousValueName("txtfile"), "TarnovaV1.0.Previous txtfile");
}

}  // namespace
