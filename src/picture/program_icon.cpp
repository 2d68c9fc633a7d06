#include "picture/program_icon.h"

#include <cstring>
#include <new>

#include "picture/byte_order.h"

namespace picture {

namespace {

constexpr uint32_t kGroupIcon = 14;  // RT_GROUP_ICON
constexpr uint32_t kIcon = 3;        // RT_ICON
constexpr uint32_t kSubdirectory = 0x80000000u;
constexpr uint32_t kNamed = 0x80000000u;
constexpr size_t kGroupHeader = 6;
constexpr size_t kGroupEntry = 14;
constexpr size_t kIconDirectoryEntry = 16;

// The file, its sections, and where the resource tree starts. Every read
// is checked against the file's size first.
struct PeFile {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t sections = 0;  // file offset of the section table
  size_t section_count = 0;
  size_t resources = 0;  // file offset of the resource tree's root
};

bool Has(const PeFile& pe, size_t offset, size_t n) { return offset <= pe.size && n <= pe.size - offset; }

// File offset of n bytes at rva, when a section's raw data holds them all.
bool RvaToOffset(const PeFile& pe, uint32_t rva, size_t n, size_t* offset) {
  for (size_t i = 0; i < pe.section_count; ++i) {
    const uint8_t* s = pe.data + pe.sections + 40 * i;
    const uint32_t address = ReadU32Le(s + 12), raw_size = ReadU32Le(s + 16), raw_at = ReadU32Le(s + 20);
    if (rva < address || rva - address >= raw_size) continue;
    const uint32_t into = rva - address;
    if (n > raw_size - into) return false;
    *offset = size_t{raw_at} + into;
    return Has(pe, *offset, n);
  }
  return false;
}

bool OpenPe(const uint8_t* data, size_t size, PeFile* pe) {
  pe->data = data;
  pe->size = size;
  if (!LooksLikeProgram(data, size) || !Has(*pe, 0x3C, 4)) return false;
  const size_t header = ReadU32Le(data + 0x3C);
  if (!Has(*pe, header, 24) || std::memcmp(data + header, "PE\0\0", 4) != 0) return false;
  const size_t section_count = ReadU16Le(data + header + 6);
  const size_t optional_size = ReadU16Le(data + header + 20);
  const size_t optional = header + 24;
  if (!Has(*pe, optional, optional_size) || optional_size < 2) return false;
  const uint16_t magic = ReadU16Le(data + optional);
  // Where the count of data directories and the directories are: PE32 or PE32+.
  size_t count_at = 0;
  if (magic == 0x10B) count_at = 92;
  else if (magic == 0x20B) count_at = 108;
  else return false;
  // The resource directory is the third (index 2), 8 bytes each.
  const size_t resource_entry = count_at + 4 + 2 * 8;
  if (optional_size < resource_entry + 8 || ReadU32Le(data + optional + count_at) < 3) return false;
  pe->sections = optional + optional_size;
  pe->section_count = section_count;
  if (section_count > (size - pe->sections) / 40) return false;
  const uint32_t rva = ReadU32Le(data + optional + resource_entry);
  return rva != 0 && RvaToOffset(*pe, rva, 16, &pe->resources);
}

// An entry of the resource directory at tree offset `directory`: the first
// one whose id is `id`, or with id 0xFFFFFFFF the first of all (named ones
// come first, as the file stores them). Gives its offset field.
bool FindEntry(const PeFile& pe, uint32_t directory, uint32_t id, uint32_t* target) {
  const size_t at = pe.resources + directory;
  if (!Has(pe, at, 16)) return false;
  const size_t count = size_t{ReadU16Le(pe.data + at + 12)} + ReadU16Le(pe.data + at + 14);
  if (count == 0 || !Has(pe, at + 16, count * 8)) return false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = pe.data + at + 16 + 8 * i;
    const uint32_t name = ReadU32Le(entry);
    if (id == 0xFFFFFFFF || ((name & kNamed) == 0 && name == id)) {
      *target = ReadU32Le(entry + 4);
      return true;
    }
  }
  return false;
}

// The data of resource type/id (first of its languages), as file offset
// and size. id 0xFFFFFFFF: the type's first resource.
bool FindResource(const PeFile& pe, uint32_t type, uint32_t id, size_t* offset, size_t* size) {
  uint32_t names = 0, languages = 0, data_entry = 0;
  if (!FindEntry(pe, 0, type, &names) || (names & kSubdirectory) == 0) return false;
  if (!FindEntry(pe, names & ~kSubdirectory, id, &languages) || (languages & kSubdirectory) == 0) return false;
  if (!FindEntry(pe, languages & ~kSubdirectory, 0xFFFFFFFF, &data_entry) || (data_entry & kSubdirectory) != 0) {
    return false;
  }
  const size_t at = pe.resources + data_entry;
  if (!Has(pe, at, 16)) return false;
  *size = ReadU32Le(pe.data + at + 4);
  return RvaToOffset(pe, ReadU32Le(pe.data + at), *size, offset);
}

void Put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
  Put16(at, v);
  Put16(at + 2, v >> 16);
}

bool Make(const uint8_t* data, size_t size, std::vector<uint8_t>* ico) {
  PeFile pe;
  if (!OpenPe(data, size, &pe)) return false;
  size_t group_at = 0, group_size = 0;
  if (!FindResource(pe, kGroupIcon, 0xFFFFFFFF, &group_at, &group_size)) return false;
  if (group_size < kGroupHeader) return false;
  const uint8_t* group = data + group_at;
  if (ReadU16Le(group) != 0 || ReadU16Le(group + 2) != 1) return false;
  size_t count = ReadU16Le(group + 4);
  if (count > (group_size - kGroupHeader) / kGroupEntry) count = (group_size - kGroupHeader) / kGroupEntry;

  struct Image {
    const uint8_t* entry;
    size_t offset, size;
  };
  std::vector<Image> images;
  size_t total = kGroupHeader;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = group + kGroupHeader + kGroupEntry * i;
    size_t at = 0, bytes = 0;
    if (!FindResource(pe, kIcon, ReadU16Le(entry + 12), &at, &bytes) || bytes == 0) continue;
    if (bytes > kMaxProgramIconBytes - total - kIconDirectoryEntry) return false;
    total += kIconDirectoryEntry + bytes;
    images.push_back(Image{entry, at, bytes});
  }
  if (images.empty()) return false;

  ico->assign(total, 0);
  uint8_t* out = ico->data();
  Put16(out + 2, 1);
  Put16(out + 4, static_cast<uint32_t>(images.size()));
  size_t offset = kGroupHeader + kIconDirectoryEntry * images.size();
  for (size_t i = 0; i < images.size(); ++i) {
    uint8_t* e = out + kGroupHeader + kIconDirectoryEntry * i;
    // Width, height, colours, reserved, planes, bits: as the group says.
    std::memcpy(e, images[i].entry, 8);
    Put32(e + 8, static_cast<uint32_t>(images[i].size));
    Put32(e + 12, static_cast<uint32_t>(offset));
    std::memcpy(out + offset, data + images[i].offset, images[i].size);
    offset += images[i].size;
  }
  return true;
}

}  // namespace

bool LooksLikeProgram(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 2 && data[0] == 'M' && data[1] == 'Z';
}

bool IconFileFromProgram(const uint8_t* data, size_t size, std::vector<uint8_t>* ico) {
  ico->clear();
  bool ok = false;
  try {
    ok = Make(data, size, ico);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) ico->clear();
  return ok;
}

}  // namespace picture
