// Long run-length streams, made up at random, against a plain byte-by-byte
// reading of the same stream. The decoder takes its data in blocks of 64
// bytes while a line has 128 bytes of room, and byte by byte near line ends
// and the end of the data; the line widths and cut points below sit on
// either side of those edges, and the streams hold the awkward tokens:
// counts whose value is itself above C0, runs of every length up to 63,
// runs across line ends, literal stretches longer than 16 and than a block.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "picture/pcx.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Header(unsigned bits, int width, int height, size_t bytes_per_line) {
  Bytes h(128, 0);
  h[0] = 0x0A;
  h[1] = 5;  // version
  h[2] = 1;  // run-length coded
  h[3] = static_cast<uint8_t>(bits);
  const unsigned xmax = static_cast<unsigned>(width - 1), ymax = static_cast<unsigned>(height - 1);
  h[8] = static_cast<uint8_t>(xmax), h[9] = static_cast<uint8_t>(xmax >> 8);
  h[10] = static_cast<uint8_t>(ymax), h[11] = static_cast<uint8_t>(ymax >> 8);
  h[65] = 1;  // planes
  h[66] = static_cast<uint8_t>(bytes_per_line), h[67] = static_cast<uint8_t>(bytes_per_line >> 8);
  return h;
}

enum class Mix {
  kPhotoLike,   // mostly literals and runs of 1 to 4, values above C0 often
  kLongRuns,    // runs of every length up to 63
  kHighBytes,   // nearly every byte above C0: long stretches of count, value, count, value
  kLiterals,    // long stretches of literals, now and then a run
};

// A stream of tokens standing for at least line_bytes line bytes.
Bytes MakeStream(Mix mix, size_t line_bytes, uint32_t seed) {
  std::mt19937 random(seed);
  auto below = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
  Bytes stream;
  size_t made = 0;
  while (made < line_bytes) {
    const unsigned roll = below(100);
    const bool run = mix == Mix::kLongRuns    ? roll < 60
                     : mix == Mix::kHighBytes ? roll < 95
                     : mix == Mix::kLiterals  ? roll < 3
                                              : roll < 40;
    const bool high = mix == Mix::kHighBytes || below(mix == Mix::kLiterals ? 100 : 3) == 0;
    const unsigned value = high ? 0xC1 + below(63) : below(0xC1);
    if (!run && value <= 0xC0) {
      stream.push_back(static_cast<uint8_t>(value));
      made += 1;
      continue;
    }
    const unsigned count = run ? (mix == Mix::kLongRuns ? 1 + below(63) : 1 + below(4)) : 1;
    stream.push_back(static_cast<uint8_t>(0xC0 + count));
    stream.push_back(static_cast<uint8_t>(value));
    made += count;
  }
  return stream;
}

// The stream read the simplest way: all its line bytes, one after another,
// up to the end of the data or a count without its value.
Bytes LineBytes(const Bytes& stream) {
  Bytes lines;
  for (size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] <= 0xC0) {
      lines.push_back(stream[i]);
    } else if (i + 1 < stream.size()) {
      lines.insert(lines.end(), stream[i] - 0xC0u, stream[i + 1]);
      ++i;
    }
  }
  return lines;
}

// What the picture must be: each line's first bytes (8-bit) or bits (mono),
// and 0 for whatever the data did not reach.
Bytes ExpectedPixels(const Bytes& lines, unsigned bits, size_t width, size_t height, size_t bytes_per_line) {
  Bytes pixels(width * height, 0);
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) {
      const size_t at = y * bytes_per_line + (bits == 8 ? x : x / 8);
      if (at >= lines.size()) continue;
      pixels[y * width + x] = bits == 8 ? lines[at] : (lines[at] >> (7 - x % 8)) & 1;
    }
  }
  return pixels;
}

struct StreamCase {
  unsigned bits;
  int width;
  size_t padding;  // bytes-per-line beyond what the width needs
  Mix mix;
};

TEST(PcxStreams, MatchPlainReading) {
  const StreamCase cases[] = {
      {8, 1, 0, Mix::kPhotoLike},     {8, 7, 1, Mix::kPhotoLike},     {8, 63, 0, Mix::kPhotoLike},
      {8, 64, 0, Mix::kPhotoLike},    {8, 65, 0, Mix::kPhotoLike},    {8, 71, 1, Mix::kPhotoLike},
      {8, 72, 0, Mix::kPhotoLike},    {8, 127, 1, Mix::kPhotoLike},   {8, 128, 0, Mix::kPhotoLike},
      {8, 129, 3, Mix::kPhotoLike},   {8, 1000, 0, Mix::kPhotoLike},  {8, 1001, 1, Mix::kPhotoLike},
      {8, 64, 0, Mix::kLongRuns},     {8, 65, 2, Mix::kLongRuns},     {8, 129, 0, Mix::kLongRuns},
      {8, 300, 1, Mix::kLongRuns},    {8, 64, 0, Mix::kHighBytes},    {8, 130, 0, Mix::kHighBytes},
      {8, 1000, 1, Mix::kHighBytes},  {8, 191, 0, Mix::kPhotoLike},   {8, 192, 0, Mix::kLongRuns},
      {8, 193, 1, Mix::kPhotoLike},   {8, 256, 0, Mix::kLiterals},    {8, 257, 0, Mix::kLongRuns},
      {8, 1000, 0, Mix::kLiterals},   {8, 129, 0, Mix::kLiterals},    {1, 513, 0, Mix::kPhotoLike},
      {1, 1024, 0, Mix::kLongRuns},   {1, 1031, 2, Mix::kHighBytes},  {1, 2048, 0, Mix::kLiterals},
  };
  const size_t kHeight = 7;
  uint32_t seed = 1;
  for (const StreamCase& c : cases) {
    const size_t width = static_cast<size_t>(c.width);
    const size_t bytes_per_line = (c.bits == 8 ? width : (width + 7) / 8) + c.padding;
    const Bytes stream = MakeStream(c.mix, bytes_per_line * kHeight, seed++);
    const Bytes lines = LineBytes(stream);
    // The whole stream, and the stream cut on either side of block edges
    // and mid-line (the rest of the picture is index 0).
    for (size_t size : {stream.size(), size_t{1}, size_t{64}, size_t{65}, size_t{66}, size_t{129},
                        stream.size() / 2, stream.size() - 1, stream.size() - 64, stream.size() - 65}) {
      if (size > stream.size() || size == 0) continue;
      SCOPED_TRACE(::testing::Message() << "bits " << c.bits << ", width " << c.width << ", padding "
                                        << c.padding << ", mix " << static_cast<int>(c.mix) << ", "
                                        << size << " of " << stream.size() << " data bytes");
      const Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(size));
      Bytes file = Header(c.bits, c.width, kHeight, bytes_per_line);
      file.insert(file.end(), cut.begin(), cut.end());
      picture::Picture decoded;
      const bool ok = c.bits == 8 ? picture::DecodePcx8(file.data(), file.size(), &decoded)
                                  : picture::DecodePcxMono(file.data(), file.size(), &decoded);
      // A header whose lines would need more than 63 line bytes per data
      // byte is refused outright.
      ASSERT_EQ(ok, kHeight <= size * 63 / bytes_per_line);
      if (!ok) continue;
      const Bytes expected = ExpectedPixels(LineBytes(cut), c.bits, width, kHeight, bytes_per_line);
      ASSERT_EQ(decoded.pixels.size(), expected.size());
      size_t first_difference = 0;
      while (first_difference < expected.size() && decoded.pixels[first_difference] == expected[first_difference]) {
        ++first_difference;
      }
      EXPECT_EQ(first_difference, expected.size()) << "first difference at pixel " << first_difference;
    }
    EXPECT_GE(lines.size(), bytes_per_line * kHeight);
  }
}

// The most a stretch of a stream can stand for, 63 literals and then a run
// of 63, over and over, in one line ending at every distance from such a
// stretch: the line has exactly the room the decoder needs for whatever
// it writes at once, or it writes outside the picture (the address
// sanitizer's finding on the last line).
TEST(PcxStreams, WidestStretchesAtTheLineEnd) {
  Bytes stream;
  for (int stretch = 0; stretch < 6; ++stretch) {
    for (int i = 0; i < 63; ++i) stream.push_back(static_cast<uint8_t>((stretch * 63 + i) * 7 % 0xC1));
    stream.push_back(0xC0 + 63);
    stream.push_back(static_cast<uint8_t>(0xC1 + stretch));
  }
  const Bytes lines = LineBytes(stream);
  for (unsigned bits : {8u, 1u}) {
    for (size_t width = 1; width <= 400; ++width) {
      SCOPED_TRACE(::testing::Message() << "bits " << bits << ", width " << width);
      const size_t bytes_per_line = bits == 8 ? width : (width + 7) / 8;
      Bytes file = Header(bits, static_cast<int>(width), 1, bytes_per_line);
      file.insert(file.end(), stream.begin(), stream.end());
      picture::Picture decoded;
      ASSERT_TRUE(bits == 8 ? picture::DecodePcx8(file.data(), file.size(), &decoded)
                            : picture::DecodePcxMono(file.data(), file.size(), &decoded));
      ASSERT_EQ(Bytes(decoded.pixels.begin(), decoded.pixels.end()),
                ExpectedPixels(lines, bits, width, 1, bytes_per_line));
    }
  }
}

}  // namespace
