#include "association/previous_value.h"

namespace {

// REG_NONE with no bytes: there was no value. A value of that very shape
// that existed before reads the same; such a value carries nothing anyway.
bool IsAbsenceMarker(const StoredValue& record) { return record.type == kRegNone && record.bytes.empty(); }

}  // namespace

StoredValue StoredValue::Text(std::string_view text) {
  StoredValue v;
  v.exists = true;
  v.type = kRegSz;
  v.bytes.assign(text);
  v.bytes.push_back('\0');
  return v;
}

std::string PreviousItem(std::string_view defaultValueItem) {
  std::string item(defaultValueItem);
  item += kPreviousValueName;
  return item;
}

StoredValue RecordBeforeWrite(const StoredValue& current, const StoredValue& record, const StoredValue& written) {
  if (record.exists || current == written) return StoredValue{};
  if (current.exists) return current;
  StoredValue marker;
  marker.exists = true;
  marker.type = kRegNone;
  return marker;
}

RestoreStep RestoreStepFor(const StoredValue& record, bool takenByOthers) {
  if (!record.exists) return RestoreStep::kLeave;
  if (takenByOthers) return RestoreStep::kForgetRecord;
  return IsAbsenceMarker(record) ? RestoreStep::kDeleteValue : RestoreStep::kPutBack;
}

bool StoredText(const StoredValue& value, std::string* text) {
  if (!value.exists || (value.type != kRegSz && value.type != kRegExpandSz)) return false;
  text->assign(value.bytes.c_str());
  return true;
}
