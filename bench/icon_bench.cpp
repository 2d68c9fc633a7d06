// Making the icon file from a picture, against decoding that picture: the
// icon must cost at most twice the decode. Both as the program works: a
// fresh picture and a fresh icon file for every round, nothing kept.
//   icon/decode/FILE  the file's bytes to a decoded picture
//   icon/make/FILE    the decoded picture to the icon file's bytes
//   icon/whole/FILE   the file's bytes to the icon file (both, as Add does)
// Items are the picture's pixels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "picture/area_scale.h"
#include "picture/bgra_picture.h"
#include "picture/icon_from_picture.h"
#include "picture/icon_writer.h"
#include "picture/recognize.h"
#include "picture/still_picture.h"

namespace {

struct Sample {
  const char* file;
  bench::Bytes bytes;
  picture::Picture decoded;
};

Sample g_samples[] = {{"big.jpg", {}, {}}, {"big.bmp", {}, {}}, {"big.png", {}, {}}};

int64_t Pixels(const Sample& s) { return int64_t{s.decoded.width} * s.decoded.height; }

const uint8_t* DecodedRow(const void* context, int y, uint8_t* scratch) {
  picture::PictureRowToBgra(*static_cast<const picture::Picture*>(context), y, scratch);
  return scratch;
}

void Decode(benchmark::State& state, const Sample* s) {
  const picture::PictureKind kind = picture::RecognizePicture(s->bytes.data(), s->bytes.size());
  for (auto _ : state) {
    picture::Picture decoded;
    if (!picture::DecodeStillPicture(kind, s->bytes.data(), s->bytes.size(), &decoded)) {
      state.SkipWithError("no picture");
      return;
    }
    benchmark::DoNotOptimize(decoded.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * Pixels(*s));
}

void Make(benchmark::State& state, const Sample* s) {
  const picture::BgraRows rows{s->decoded.width, s->decoded.height, true, DecodedRow, &s->decoded};
  for (auto _ : state) {
    std::vector<uint8_t> ico;
    if (!picture::WriteIconFile(rows, &ico)) {
      state.SkipWithError("no icon");
      return;
    }
    benchmark::DoNotOptimize(ico.data());
  }
  state.SetItemsProcessed(state.iterations() * Pixels(*s));
}

void Whole(benchmark::State& state, const Sample* s) {
  for (auto _ : state) {
    std::vector<uint8_t> ico;
    if (picture::MakeIconFromPicture(s->bytes.data(), s->bytes.size(), &ico) != picture::IconMaking::kMade) {
      state.SkipWithError("no icon");
      return;
    }
    benchmark::DoNotOptimize(ico.data());
  }
  state.SetItemsProcessed(state.iterations() * Pixels(*s));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (Sample& s : g_samples) {
    picture::PictureKind kind;
    if (!bench::ReadDecoded(s.file, &s.bytes, &kind, &s.decoded)) return 1;
    const std::string name = std::string("/") + s.file;
    benchmark::RegisterBenchmark(("icon/decode" + name).c_str(), Decode, &s)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("icon/make" + name).c_str(), Make, &s)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("icon/whole" + name).c_str(), Whole, &s)->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
