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

}  // namespace bench
