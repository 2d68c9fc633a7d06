// The benchmarks' picture files, written beforehand by make_pictures.sh into
// the folder that TARNOVA_BENCH_PICTURES names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "picture/recognize.h"
#include "picture/still_picture.h"

namespace bench {

using Bytes = std::vector<uint8_t>;

// The whole file, or empty (with a note on stderr) when it cannot be read.
inline Bytes ReadPicture(const std::string& name) {
  const char* dir = std::getenv("TARNOVA_BENCH_PICTURES");
  const std::string path = std::string(dir ? dir : ".") + "/" + name;
  std::ifstream in(path, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) std::fprintf(stderr, "no picture %s (run bench/make_pictures.sh)\n", path.c_str());
  return bytes;
}

// A still picture file read and decoded once, before the rounds. False, with
// a note on stderr, when it cannot be.
inline bool ReadDecoded(const char* file, Bytes* bytes, picture::PictureKind* kind, picture::Picture* decoded) {
  *bytes = ReadPicture(file);
  if (bytes->empty()) return false;
  *kind = picture::RecognizePicture(bytes->data(), bytes->size());
  if (!picture::DecodeStillPicture(*kind, bytes->data(), bytes->size(), decoded)) {
    std::fprintf(stderr, "no picture in %s\n", file);
    return false;
  }
  return true;
}

}  // namespace bench
