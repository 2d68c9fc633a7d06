// A big picture made small, as the preview box and the icon file need it,
// against the best peer for that job and the limits of the decoder itself,
// all on the same files held in memory:
//   thumb/ours_box/FILE       the file's bytes to the box's picture (fitted
//                             into 54 x 46, DecodeFittedPicture)
//   thumb/vips_box/FILE       libvips's thumbnail of the same size
//   thumb/ours_icon/FILE      the file's bytes to the icon file (16 to 256)
//   thumb/vips_icon/FILE      libvips's thumbnail to 256 pixels
//   thumb/libjpeg_full/FILE   a bare libjpeg-turbo decode at full size
//   thumb/libjpeg_eighth/FILE the same at 1/8 scale: the floor for JPEG
// libvips runs on one thread, its operation cache off (it would hand back
// the last result), and every result is written to memory: its pipeline is
// lazy, and only that makes it compute. Everything writes fresh memory each
// iteration, and the CPU time is the whole process's (libvips works on a
// thread of its own even with one). Items are the source's pixels.
//
//   thumb_bench --peak NAME FILE   one run of NAME on FILE and nothing else,
//                                  for its peak memory read from outside
#include <benchmark/benchmark.h>

#include <vips/vips.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bare_jpeg.h"
#include "bench_pictures.h"
#include "picture/fitted_picture.h"
#include "picture/icon_from_picture.h"
#include "picture/recognize.h"

namespace {

using bench::Bytes;

const picture::WantedSize kBox{picture::WantedSize::Fit::kInBox, 54, 46};
constexpr int kIconSide = 256;

struct Sample {
  const char* file;
  Bytes bytes;
  int width = 0, height = 0;
};

Sample g_samples[] = {{"big.jpg", {}}, {"big_420.jpg", {}}, {"big_progressive.jpg", {}}, {"bmp24.bmp", {}}};

int64_t Pixels(const Sample& s) { return int64_t{s.width} * s.height; }

bool OursBox(const Sample& s) {
  picture::FittedPicture fitted;
  const picture::PictureKind kind = picture::RecognizePicture(s.bytes.data(), s.bytes.size());
  if (!picture::DecodeFittedPicture(kind, s.bytes.data(), s.bytes.size(), kBox, &fitted)) return false;
  benchmark::DoNotOptimize(fitted.picture.pixels.data());
  return true;
}

bool OursIcon(const Sample& s) {
  std::vector<uint8_t> ico;
  if (picture::MakeIconFromPicture(s.bytes.data(), s.bytes.size(), &ico) != picture::IconMaking::kMade) return false;
  benchmark::DoNotOptimize(ico.data());
  return true;
}

bool VipsThumbnail(const Sample& s, int width, int height) {
  VipsImage* out = nullptr;
  if (vips_thumbnail_buffer(const_cast<uint8_t*>(s.bytes.data()), s.bytes.size(), &out, width, "height", height,
                            nullptr) != 0) {
    return false;
  }
  size_t size = 0;
  void* memory = vips_image_write_to_memory(out, &size);
  g_object_unref(out);
  if (!memory) return false;
  benchmark::DoNotOptimize(memory);
  g_free(memory);
  return true;
}

bool VipsBox(const Sample& s) { return VipsThumbnail(s, kBox.width, kBox.height); }
bool VipsIcon(const Sample& s) { return VipsThumbnail(s, kIconSide, kIconSide); }

bool Libjpeg(const Sample& s, unsigned denominator) {
  BareJpeg j;
  picture::PixelBytes rows;
  if (!DecodeBare(&j, s.bytes, denominator, &rows)) return false;
  benchmark::DoNotOptimize(rows.data());
  return true;
}

bool LibjpegFull(const Sample& s) { return Libjpeg(s, 1); }
bool LibjpegEighth(const Sample& s) { return Libjpeg(s, 8); }

struct Way {
  const char* name;
  bool (*run)(const Sample&);
  bool jpeg_only;
};

const Way kWays[] = {
    {"ours_box", OursBox, false},         {"vips_box", VipsBox, false},
    {"ours_icon", OursIcon, false},       {"vips_icon", VipsIcon, false},
    {"libjpeg_full", LibjpegFull, true},  {"libjpeg_eighth", LibjpegEighth, true},
};

void Run(benchmark::State& state, const Way* way, const Sample* s) {
  for (auto _ : state) {
    if (!way->run(*s)) {
      state.SkipWithError("no picture");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * Pixels(*s));
}

bool ReadSample(Sample* s) {
  picture::Picture decoded;
  picture::PictureKind kind;
  if (!bench::ReadDecoded(s->file, &s->bytes, &kind, &decoded)) return false;
  s->width = decoded.width;
  s->height = decoded.height;
  return true;
}

int Peak(const std::string& way_name, const char* file) {
  Sample s{file, bench::ReadPicture(file)};
  if (s.bytes.empty()) return 1;
  for (const Way& way : kWays) {
    if (way_name == way.name) return way.run(s) ? 0 : 1;
  }
  std::fprintf(stderr, "no way %s\n", way_name.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (VIPS_INIT(argv[0]) != 0) return 1;
  vips_concurrency_set(1);
  vips_cache_set_max(0);
  if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) return Peak(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  for (Sample& s : g_samples) {
    if (!ReadSample(&s)) return 1;
    const bool jpeg = picture::RecognizePicture(s.bytes.data(), s.bytes.size()) == picture::PictureKind::kJpeg;
    for (const Way& way : kWays) {
      if (way.jpeg_only && !jpeg) continue;
      benchmark::RegisterBenchmark((std::string("thumb/") + way.name + "/" + s.file).c_str(), Run, &way, &s)
          ->Unit(benchmark::kMillisecond)
          ->MeasureProcessCPUTime();
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
