// Any bytes as a REG_BINARY record value: ParseRecord either refuses them or
// reads a record whose stored form is exactly those bytes, so that no two
// byte strings stand for one record and nothing is read past the end.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "association/previous_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const StoredValue value{true, kRegBinary, std::string(reinterpret_cast<const char*>(data), size)};
  Record record;
  if (ParseRecord(value, &record)) {
    if (RecordValue(record) != value) std::abort();
    if (!record.written.exists) std::abort();
  }
  if (IsCreatedKeyMarker(value) && ParseRecord(value, &record)) std::abort();
  return 0;
}
