// GIF decoding, ours against the reference decoders on the same files held
// in memory: giflib (DGifSlurp: every image's palette indexes, as ours
// gives them) and stb_image (every frame composed into RGBA). Each
// iteration decodes the whole file, all its images; items are pixels
// decoded, so the rates compare directly. Compose/ours composes every frame
// of the animation on a canvas of the screen's size (decode, save, restore,
// draw), the player's work for one pass; its items are the images' pixels
// too, so it compares with the decoders' rates. Every iteration decodes into
// fresh memory, as the preview gets it for each picture.
#include <benchmark/benchmark.h>

#include <gif_lib.h>
#include <stb/stb_image.h>

#include <cstring>
#include <string>

#include "bench_pictures.h"
#include "gif/gif_compositor.h"
#include "gif/gif_reader.h"

namespace {

using bench::Bytes;

const char* const kFiles[] = {"still.gif", "interlaced.gif", "animation.gif"};

// Images and pixels of a file as our reader counts them, once per file.
struct GifCounts {
  int images = 0;
  int64_t pixels = 0;
};

GifCounts CountImages(const Bytes& file) {
  GifCounts counts;
  gif::GifReader reader;
  if (!gif::OpenGif(file.data(), file.size(), &reader)) return counts;
  gif::GifImage image;
  // The reader wraps at the trailer: one pass is until the position is back
  // at the start.
  while (gif::ReadNextImage(reader, &image)) {
    ++counts.images;
    counts.pixels += int64_t{image.width} * image.height;
    if (reader.data.size() - reader.position <= 1 || counts.images > 10000) break;
  }
  return counts;
}

void Ours(benchmark::State& state, const Bytes& file, GifCounts counts) {
  for (auto _ : state) {
    gif::GifReader reader;
    gif::GifImage image;
    if (!gif::OpenGif(file.data(), file.size(), &reader)) {
      state.SkipWithError("not a GIF");
      return;
    }
    for (int i = 0; i < counts.images; ++i) gif::ReadNextImage(reader, &image);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * counts.pixels);
}

struct MemoryInput {
  const Bytes* file;
  size_t position;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  MemoryInput* in = static_cast<MemoryInput*>(gif->UserData);
  const size_t left = in->file->size() - in->position;
  const size_t n = static_cast<size_t>(length) < left ? static_cast<size_t>(length) : left;
  std::memcpy(buffer, in->file->data() + in->position, n);
  in->position += n;
  return static_cast<int>(n);
}

void Giflib(benchmark::State& state, const Bytes& file, GifCounts counts) {
  for (auto _ : state) {
    MemoryInput in{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&in, ReadFromMemory, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
      state.SkipWithError("giflib failed");
      if (gif) DGifCloseFile(gif, &error);
      return;
    }
    benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
    DGifCloseFile(gif, &error);
  }
  state.SetItemsProcessed(state.iterations() * counts.pixels);
}

void StbImage(benchmark::State& state, const Bytes& file, GifCounts counts) {
  for (auto _ : state) {
    int* delays = nullptr;
    int width = 0, height = 0, frames = 0, channels = 0;
    stbi_uc* pixels = stbi_load_gif_from_memory(file.data(), static_cast<int>(file.size()), &delays, &width,
                                                &height, &frames, &channels, 0);
    if (!pixels) {
      state.SkipWithError("stb_image failed");
      return;
    }
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
    stbi_image_free(delays);
  }
  state.SetItemsProcessed(state.iterations() * counts.pixels);
}

// Every frame of one pass composed per iteration, on a fresh canvas.
void Compose(benchmark::State& state, const Bytes& file, GifCounts counts) {
  for (auto _ : state) {
    gif::GifReader reader;
    if (!gif::OpenGif(file.data(), file.size(), &reader)) {
      state.SkipWithError("not a GIF");
      return;
    }
    const int width = reader.header.screen_width, height = reader.header.screen_height;
    std::vector<uint8_t> bits(gif::CanvasByteCount(width, height));
    const gif::CanvasView canvas{bits.data(), width, height};
    gif::FillCanvasWhite(canvas);
    gif::Compositor compositor;
    gif::StartCompositor(&compositor);
    for (int i = 0; i < counts.images; ++i) benchmark::DoNotOptimize(gif::ComposeNextFrame(reader, compositor, canvas));
    benchmark::DoNotOptimize(bits.data());
  }
  state.SetItemsProcessed(state.iterations() * counts.pixels);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  static Bytes files[3];
  GifCounts animation_counts;
  for (int i = 0; i < 3; ++i) {
    files[i] = bench::ReadPicture(kFiles[i]);
    if (files[i].empty()) return 1;
    const GifCounts counts = CountImages(files[i]);
    if (i == 2) animation_counts = counts;
    const std::string name = kFiles[i];
    benchmark::RegisterBenchmark(("gif/ours/" + name).c_str(), Ours, files[i], counts)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("gif/giflib/" + name).c_str(), Giflib, files[i], counts)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("gif/stb_image/" + name).c_str(), StbImage, files[i], counts)->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("compose/ours/animation.gif", Compose, files[2], animation_counts)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
