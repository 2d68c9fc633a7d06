// The signature table, first match wins.
#include <gtest/gtest.h>

#include <string>

#include "picture/recognize.h"

namespace {

using picture::PictureKind;

// Each row pairs a six-byte header with the kind RecognizePicture must return. Many kNone rows
// differ by a single byte from a matching row, so each rule's boundary is fixed exactly. For
// example, PCX version 5 with encoding 1 is kPcx8, but version 6, or encoding 0, is not.
TEST(RecognizePicture, SignatureTable) {
  struct Case {
    // The rows use the (pointer, length) constructor so that embedded NUL bytes stay in the data.
    // A string built from a plain literal alone would stop at its first NUL.
    std::string bytes;
    PictureKind kind;
  } cases[] = {
      {std::string("BM\0\0\0\0", 6), PictureKind::kBmp},
      {std::string("\xFF\xD8\xFF\xE0\0\x10", 6), PictureKind::kJpeg},
      // Reserved 0, type 1 / 2, count 1.
      {std::string("\0\0\1\0\1\0", 6), PictureKind::kIcon},
      {std::string("\0\0\2\0\1\0", 6), PictureKind::kCursor},
      {std::string("\0\0\1\0\xFF\xFF", 6), PictureKind::kIcon},
      // A count of 0 is neither.
      {std::string("\0\0\1\0\0\0", 6), PictureKind::kNone},
      {std::string("\0\0\2\0\0\0", 6), PictureKind::kNone},
      {std::string("\0\0\3\0\1\0", 6), PictureKind::kNone},
      {std::string("\1\0\1\0\1\0", 6), PictureKind::kNone},
      {"GIF87a", PictureKind::kGif},
      {"GIF89a", PictureKind::kGif},
      {"GIF88a", PictureKind::kNone},
      {"gif89a", PictureKind::kNone},
      // PCX: manufacturer 0A, version, encoding 1, bits per pixel.
      {std::string("\x0A\5\1\x08\0\0", 6), PictureKind::kPcx8},
      {std::string("\x0A\0\1\x08\0\0", 6), PictureKind::kPcx8},
      {std::string("\x0A\3\1\x08\0\0", 6), PictureKind::kPcx8},
      {std::string("\x0A\6\1\x08\0\0", 6), PictureKind::kNone},
      {std::string("\x0A\5\0\x08\0\0", 6), PictureKind::kNone},
      {std::string("\x0A\3\1\x01\0\0", 6), PictureKind::kPcxMono},
      // Monochrome only as version 3.
      {std::string("\x0A\5\1\x01\0\0", 6), PictureKind::kNone},
      {std::string("\x0A\2\1\x01\0\0", 6), PictureKind::kNone},
      {std::string("\x0A\3\1\x04\0\0", 6), PictureKind::kNone},
      {std::string("\x89PNG\r\n", 6), PictureKind::kPng},
      {std::string("\x89PNG\r\r", 6), PictureKind::kNone},
      {std::string("MZ\x90\0\3\0", 6), PictureKind::kProgram},
      // Only the first six bytes count, and there must be six.
      {"BM", PictureKind::kNone},
      {"GIF89", PictureKind::kNone},
      {std::string("\xFF\xD8\xFF\xE0\0", 5), PictureKind::kNone},
      {"", PictureKind::kNone},
  };
  for (const Case& c : cases) {
    // The cast hands bytes above 0x7F over as unsigned values. For the empty row, data() still
    // returns a valid pointer, paired with size 0.
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    // The size is printed first so that the short rows, which stop at 2, 5 or 0 bytes, can be told
    // apart in a failure message.
    EXPECT_EQ(picture::RecognizePicture(data, c.bytes.size()), c.kind) << "bytes of size " << c.bytes.size()
                                                                       << ": " << c.bytes;
  }
  // A null pointer with size 0 is a separate path from the empty-string row, because that row's
  // pointer is not null. It must also give kNone without any byte being read.
  EXPECT_EQ(picture::RecognizePicture(nullptr, 0), PictureKind::kNone);
}

}  // namespace
