/*
 * Helpers that run ImageMagick's convert through the shell inside a scratch folder, read back its
 * PPM or raw RGBA output, and turn a decoded picture into the same RGB or RGBA byte layout so the
 * two can be compared byte by byte. RunConvert changes into WorkDir() before each command, so file
 * names given to the ImageMagick decoders are relative to that folder, while the reads put
 * WorkDir() in front. ComparePixels reports the first byte beyond the tolerance and the largest
 * difference.
 */
#include "picture_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

namespace picture_test {

namespace {

constexpr const char* kConvert = "/usr/bin/convert";

// An unset variable gives an empty string, so without TARNOVA_SOURCE_DIR SeedDir yields a path
// starting at "/tests".
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Runs a shell command, collecting stdout and stderr together.
int RunCommand(const std::string& command, std::string* output) {
  output->clear();
  // Sending stderr into the same pipe puts the tool's own messages into the output.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  // pclose gives the command's wait status, and callers treat only 0 as success; -1 comes back
  // when popen fails.
  return pclose(pipe);
}

}  // namespace

std::string WorkDir() {
  std::string base = Env("TARNOVA_WORK_DIR");
  if (base.empty()) base = std::filesystem::temp_directory_path().string() + "/tarnova_test_work";
  const std::string dir = base + "/picture";
  // This runs on every call, and an existing folder is no error.
  std::filesystem::create_directories(dir);
  return dir;
}

std::string SeedDir() {
  return Env("TARNOVA_SOURCE_DIR") + "/tests/fuzz/picture/seeds";
}

bool ReadFileBytes(const std::string& path, Bytes* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool HaveConvert() {
  // Only this fixed path is checked, never PATH.
  return access(kConvert, X_OK) == 0;
}

bool RunConvert(const std::string& arguments, std::string* error) {
  // The folder is single-quoted, but the arguments go in as shell words, so callers quote file
  // names themselves.
  const std::string command = "cd '" + WorkDir() + "' && " + kConvert + " " + arguments;
  std::string output;
  if (RunCommand(command, &output) == 0) return true;
  *error = command + "\n" + output;
  return false;
}

bool DecodeWithImageMagick(const std::string& file, int* width, int* height, Bytes* rgb,
                           std::string* error) {
  // PPM carries the size with the pixels, so one run gives both.
  const std::string ppm = file + ".reference.ppm";
  // -depth 8 makes the maximum value 255, which the header check below requires.
  if (!RunConvert("'" + file + "' -depth 8 ppm:'" + ppm + "'", error)) return false;
  Bytes bytes;
  if (!ReadFileBytes(WorkDir() + "/" + ppm, &bytes)) {
    *error = "cannot read " + ppm;
    return false;
  }
  // Only the first 64 bytes are parsed as text, so the header must end within them.
  std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 64));
  std::istringstream in(head);
  std::string magic;
  int max_value = 0;
  in >> magic >> *width >> *height >> max_value;
  if (!in || magic != "P6" || max_value != 255) {
    *error = "unexpected PPM header in " + ppm;
    return false;
  }
  // One whitespace byte follows the maximum value.
  const size_t offset = static_cast<size_t>(in.tellg()) + 1;
  const size_t count = static_cast<size_t>(*width) * static_cast<size_t>(*height) * 3;
  // The pixel bytes must match exactly, for example 13 x 9 x 3 = 351.
  if (bytes.size() < offset || bytes.size() - offset != count) {
    *error = "PPM " + ppm + " has the wrong size";
    return false;
  }
  rgb->assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end());
  return true;
}

// Palette index of pixel x in a packed row of bits-wide indexes, the
// leftmost pixel in the highest bits.
size_t PackedIndex(const uint8_t* row, size_t x, unsigned bits) {
  const size_t bit = x * bits;
  // For 4 bits and x = 3: bit 12, byte 1, shift 0, the low nibble; for 1 bit and x = 10: byte 1,
  // shift 5.
  return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

Bytes ToRgb(const picture::Picture& picture) {
  const size_t width = static_cast<size_t>(picture.width);
  const size_t count = width * static_cast<size_t>(picture.height);
  // Packed formats are reached by row stride; the byte formats below are indexed by i times the
  // pixel size, with no stride.
  const size_t row_bytes = picture::RowBytes(picture.format, width);
  Bytes rgb(count * 3);
  for (size_t i = 0; i < count; ++i) {
    uint8_t* dst = &rgb[i * 3];
    switch (picture.format) {
      case picture::PixelFormat::kIndexed4:
      case picture::PixelFormat::kIndexed1: {
        const unsigned bits = picture::BitsPerPixel(picture.format);
        const size_t index = PackedIndex(picture.pixels.data() + i / width * row_bytes, i % width, bits);
        dst[0] = picture.palette[index * 3];
        dst[1] = picture.palette[index * 3 + 1];
        dst[2] = picture.palette[index * 3 + 2];
        break;
      }
      case picture::PixelFormat::kBgra32:
        // Stored blue first, so the first and third bytes swap for RGB.
        dst[0] = picture.pixels[i * 4 + 2];
        dst[1] = picture.pixels[i * 4 + 1];
        dst[2] = picture.pixels[i * 4];
        break;
      case picture::PixelFormat::kBgr24:
        dst[0] = picture.pixels[i * 3 + 2];
        dst[1] = picture.pixels[i * 3 + 1];
        dst[2] = picture.pixels[i * 3];
        break;
      case picture::PixelFormat::kIndexed8: {
        const size_t index = picture.pixels[i];
        dst[0] = picture.palette[index * 3];
        dst[1] = picture.palette[index * 3 + 1];
        dst[2] = picture.palette[index * 3 + 2];
        break;
      }
      case picture::PixelFormat::kMono:
        // Any nonzero mono value counts as white.
        dst[0] = dst[1] = dst[2] = picture.pixels[i] ? 255 : 0;
        break;
    }
  }
  return rgb;
}

bool DecodeRgbaWithImageMagick(const std::string& file, int* width, int* height, Bytes* rgba, std::string* error) {
  Bytes rgb;
  if (!DecodeWithImageMagick(file, width, height, &rgb, error)) return false;
  const std::string raw = file + ".reference.rgba";
  if (!RunConvert("'" + file + "' -depth 8 -alpha on rgba:'" + raw + "'", error)) return false;
  // The raw file must hold four bytes for each pixel the PPM run found.
  if (!ReadFileBytes(WorkDir() + "/" + raw, rgba) || rgba->size() != rgb.size() / 3 * 4) {
    *error = "cannot read " + raw + " or it has the wrong size";
    return false;
  }
  return true;
}

Bytes ToRgba(const picture::Picture& picture) {
  const Bytes rgb = ToRgb(picture);
  Bytes rgba(rgb.size() / 3 * 4);
  for (size_t i = 0; i < rgb.size() / 3; ++i) {
    rgba[i * 4] = rgb[i * 3];
    rgba[i * 4 + 1] = rgb[i * 3 + 1];
    rgba[i * 4 + 2] = rgb[i * 3 + 2];
    // Only kBgra32 has its own alpha.
    rgba[i * 4 + 3] = picture.format == picture::PixelFormat::kBgra32 ? picture.pixels[i * 4 + 3] : 255;
  }
  return rgba;
}

std::string CompareRgb(const Bytes& expected, const Bytes& actual, int width, int tolerance) {
  return ComparePixels(expected, actual, width, 3, tolerance);
}

std::string ComparePixels(const Bytes& expected, const Bytes& actual, int width, int channels, int tolerance) {
  if (expected.size() != actual.size()) {
    return "sizes differ: expected " + std::to_string(expected.size()) + " bytes, got " +
           std::to_string(actual.size());
  }
  int largest = 0;
  std::string first;
  for (size_t i = 0; i < expected.size(); ++i) {
    // Promoting to int keeps the subtraction from wrapping.
    const int difference = std::abs(int{expected[i]} - int{actual[i]});
    if (difference > largest) largest = difference;
    if (difference > tolerance && first.empty()) {
      // With 4 channels and width 13, byte 22 is pixel 5, reported as (5, 0) channel 2.
      const size_t pixel = i / static_cast<size_t>(channels);
      first = "pixel (" + std::to_string(pixel % width) + ", " + std::to_string(pixel / width) +
              ") channel " + std::to_string(i % static_cast<size_t>(channels)) + ": expected " + std::to_string(expected[i]) +
              ", got " + std::to_string(actual[i]);
    }
  }
  // An empty string means every byte is within tolerance; largest covers all bytes, including
  // those within it.
  if (first.empty()) return "";
  return first + "; largest difference " + std::to_string(largest);
}

}  // namespace picture_test
