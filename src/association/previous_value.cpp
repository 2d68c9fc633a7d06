#include "association/previous_value.h"

namespace {

// Layout of a record: the tag, then for the previous value a presence byte,
// its type and its length (little-endian 32-bit) and its bytes, then the
// written value's type, length and bytes; with the second tag the also
// written value's type, length and bytes follow; nothing after. A record
// without an also written value keeps the first tag, as older versions
// wrote it.
constexpr std::string_view kRecordTag = "TarnovaRecord1";
constexpr std::string_view kTwoWrittenTag = "TarnovaRecord2";
constexpr std::string_view kMarkerTag = "TarnovaCreatedKey1";

void PutUint32(std::string* out, uint32_t n) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

void PutValue(std::string* out, const StoredValue& value) {
  PutUint32(out, value.type);
  PutUint32(out, static_cast<uint32_t>(value.bytes.size()));
  out->append(value.bytes);
}

// Reads from the front of *in; every read checks the room left.
bool TakeUint32(std::string_view* in, uint32_t* n) {
  if (in->size() < 4) return false;
  *n = 0;
  for (int i = 0; i < 4; ++i) *n |= uint32_t(static_cast<unsigned char>((*in)[i])) << (8 * i);
  in->remove_prefix(4);
  return true;
}

bool TakeValue(std::string_view* in, StoredValue* value) {
  uint32_t length = 0;
  if (!TakeUint32(in, &value->type) || !TakeUint32(in, &length) || length > in->size()) return false;
  value->exists = true;
  value->bytes.assign(in->substr(0, length));
  in->remove_prefix(length);
  return true;
}

}  // namespace

StoredValue RecordValue(const Record& record) {
  const bool two = record.alsoWritten.exists;
  StoredValue value{true, kRegBinary, std::string(two ? kTwoWrittenTag : kRecordTag)};
  value.bytes.push_back(record.previous.exists ? 1 : 0);
  if (record.previous.exists) PutValue(&value.bytes, record.previous);
  PutValue(&value.bytes, record.written);
  if (two) PutValue(&value.bytes, record.alsoWritten);
  return value;
}

bool ParseRecord(const StoredValue& value, Record* record) {
  if (!value.exists || value.type != kRegBinary) return false;
  std::string_view in = value.bytes;
  static_assert(kRecordTag.size() == kTwoWrittenTag.size());
  const std::string_view tag = in.substr(0, kRecordTag.size());
  if (tag != kRecordTag && tag != kTwoWrittenTag) return false;
  in.remove_prefix(kRecordTag.size());
  if (in.empty() || static_cast<unsigned char>(in[0]) > 1) return false;
  bool hadValue = in[0] == 1;
  in.remove_prefix(1);
  Record parsed;
  if (hadValue && !TakeValue(&in, &parsed.previous)) return false;
  if (!TakeValue(&in, &parsed.written)) return false;
  if (tag == kTwoWrittenTag && !TakeValue(&in, &parsed.alsoWritten)) return false;
  if (!in.empty()) return false;
  *record = parsed;
  return true;
}

StoredValue CreatedKeyMarker() { return {true, kRegBinary, std::string(kMarkerTag)}; }

bool IsCreatedKeyMarker(const StoredValue& value) { return value == CreatedKeyMarker(); }

std::string PreviousValueName(std::string_view valueName) {
  std::string name = kPreviousValueName;
  if (!valueName.empty()) name.append(" ").append(valueName);
  return name;
}

bool RecordBeforeWrite(const StoredValue& current, const Record* earlier, bool stillAsWritten,
                       const StoredValue& written, Record* next) {
  if (!earlier && current == written) return false;
  const bool ours = earlier && stillAsWritten;
  next->previous = ours ? earlier->previous : current;
  next->written = written;
  // Until written takes its place, the value holds current: still ours.
  next->alsoWritten = ours && current != written ? current : StoredValue();
  return true;
}

RestoreStep RestoreStepFor(const Record* record, bool stillAsWritten) {
  if (!record) return RestoreStep::kLeave;
  if (!stillAsWritten) return RestoreStep::kForgetRecord;
  return record->previous.exists ? RestoreStep::kPutBack : RestoreStep::kDeleteValue;
}
