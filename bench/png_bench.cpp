// PNG decoding: ours (libpng's simplified reader behind DecodeStillPicture)
// against libpng's simplified reader called directly, each into fresh
// memory every round, as the program works. Our overhead should stay
// within 5 %.
//   png/ours/FILE    DecodeStillPicture
//   png/libpng/FILE  png_image_begin_read_from_memory + png_image_finish_read
// Items are the picture's pixels.
#include <benchmark/benchmark.h>
#include <png.h>

#include <string>
#include <vector>

#include "bench_pictures.h"

namespace {

// Each file's bytes are read once before the rounds; pixels is the width times height of our own
// decode, and both benchmarks use it as their item count.
struct Sample {
  const char* file;
  bench::Bytes bytes;
  int64_t pixels = 0;
};

Sample g_samples[] = {{"photo.png", {}, 0}, {"big.png", {}, 0}};

// The kind is fixed to PNG rather than recognized each round, so only the decode itself is timed.
void Ours(benchmark::State& state, const Sample* s) {
  for (auto _ : state) {
    picture::Picture decoded;
    if (!picture::DecodeStillPicture(picture::PictureKind::kPng, s->bytes.data(), s->bytes.size(), &decoded)) {
      state.SkipWithError("no picture");
      return;
    }
    benchmark::DoNotOptimize(decoded.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * s->pixels);
}

void Libpng(benchmark::State& state, const Sample* s) {
  for (auto _ : state) {
    // The simplified reader needs a zeroed struct with its version set before begin_read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, s->bytes.data(), s->bytes.size())) {
      state.SkipWithError("no picture");
      return;
    }
    // Four channels are kept only when the file has alpha, otherwise three.
    image.format = (image.format & PNG_FORMAT_FLAG_ALPHA) ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    // PNG_IMAGE_SIZE follows the chosen format: a 100 x 50 picture as BGR needs 100 * 3 * 50 =
    // 15000 bytes.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed back to back; no background and no colormap are passed.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
      state.SkipWithError("no picture");
      return;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * s->pixels);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (Sample& s : g_samples) {
    picture::PictureKind kind;
    picture::Picture decoded;
    if (!bench::ReadDecoded(s.file, &s.bytes, &kind, &decoded)) return 1;
    // Widened before multiplying so that large pictures cannot overflow int.
    s.pixels = int64_t{decoded.width} * decoded.height;
    const std::string name = std::string("/") + s.file;
    benchmark::RegisterBenchmark(("png/ours" + name).c_str(), Ours, &s)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("png/libpng" + name).c_str(), Libpng, &s)->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
