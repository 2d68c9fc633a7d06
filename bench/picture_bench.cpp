// Still-picture decoding, ours against the limits and the peers on the same
// files held in memory:
// - memcpy: copying as many bytes as the decoded picture holds from a buffer
//   kept between iterations into fresh memory: no decoder that writes its
//   picture can be faster;
// - stb_image where it reads the format (BMP, JPEG; it has no PCX), asked
//   for three channels;
// - for PCX, which stb_image does not read, FreeImage and SDL2_image: each
//   makes its own palette picture, an index a pixel, as ours does;
// - for JPEG, a bare libjpeg-turbo loop: the library's default output, one
//   scan line at a time, straight into the rows of a fresh picture buffer.
//   The difference to ours is our overhead.
// Ours decodes into a fresh picture every iteration, as the preview gets one
// for each file, and memcpy copies into fresh memory the same way. Items are
// pixels, so the rates compare directly. Ours and memcpy also count the
// decoded picture's bytes: three a pixel for 24- and 32-bit BMP and JPEG,
// one (an index) for 8-bit BMP and PCX, whose memcpy therefore copies a
// third as much for the same number of pixels.
#include <benchmark/benchmark.h>

#include <FreeImage.h>
#include <SDL_image.h>
#include <stb/stb_image.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>

#include "bare_jpeg.h"
#include "bench_pictures.h"
#include "picture/recognize.h"
#include "picture/still_picture.h"

namespace {

using bench::Bytes;

struct Sample {
  const char* file;
  bool stb_reads_it;
  picture::Picture decoded;  // what ours makes of it, once
  Bytes bytes;
};

Sample g_samples[] = {
    {"bmp8.bmp", true, {}, {}},
    {"bmp24.bmp", true, {}, {}},
    {"bmp32.bmp", true, {}, {}},
    {"pcx8.pcx", false, {}, {}},
    {"photo.jpg", true, {}, {}},
};

int64_t Pixels(const Sample& s) { return int64_t{s.decoded.width} * s.decoded.height; }

int64_t DecodedBytes(const Sample& s) { return static_cast<int64_t>(s.decoded.pixels.size()); }

void Ours(benchmark::State& state, const Sample* s) {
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
  state.SetBytesProcessed(state.iterations() * DecodedBytes(*s));
}

void Memcpy(benchmark::State& state, const Sample* s) {
  const size_t n = s->decoded.pixels.size();
  const Bytes from(s->decoded.pixels.begin(), s->decoded.pixels.end());
  for (auto _ : state) {
    picture::PixelBytes to(n);
    std::memcpy(to.data(), from.data(), n);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Pixels(*s));
  state.SetBytesProcessed(state.iterations() * DecodedBytes(*s));
}

void StbImage(benchmark::State& state, const Sample* s) {
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(s->bytes.data(), static_cast<int>(s->bytes.size()), &width, &height,
                                            &channels, 3);
    if (!pixels) {
      state.SkipWithError("stb_image failed");
      return;
    }
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
  state.SetItemsProcessed(state.iterations() * Pixels(*s));
}

// A peer's picture that is not the size ours decoded is not the same work;
// the row then carries an error instead of a figure.
bool SameSize(benchmark::State& state, const Sample* s, int width, int height, const char* peer) {
  if (width == s->decoded.width && height == s->decoded.height) return true;
  state.SkipWithError((std::string(peer) + " decoded a picture of another size").c_str());
  return false;
}

void FreeImagePcx(benchmark::State& state, const Sample* s) {
  // FreeImage only reads its memory streams; the cast is its interface's.
  BYTE* file = const_cast<BYTE*>(s->bytes.data());
  const DWORD size = static_cast<DWORD>(s->bytes.size());
  for (auto _ : state) {
    FIMEMORY* memory = FreeImage_OpenMemory(file, size);
    FIBITMAP* picture = memory ? FreeImage_LoadFromMemory(FIF_PCX, memory, 0) : nullptr;
    const int width = picture ? static_cast<int>(FreeImage_GetWidth(picture)) : -1;
    const int height = picture ? static_cast<int>(FreeImage_GetHeight(picture)) : -1;
    if (picture) benchmark::DoNotOptimize(FreeImage_GetBits(picture));
    if (picture) FreeImage_Unload(picture);
    if (memory) FreeImage_CloseMemory(memory);
    if (!SameSize(state, s, width, height, "FreeImage")) return;
  }
  state.SetItemsProcessed(state.iterations() * Pixels(*s));
}

void Sdl2ImagePcx(benchmark::State& state, const Sample* s) {
  for (auto _ : state) {
    SDL_RWops* stream = SDL_RWFromConstMem(s->bytes.data(), static_cast<int>(s->bytes.size()));
    SDL_Surface* picture = stream ? IMG_LoadPCX_RW(stream) : nullptr;
    const int width = picture ? picture->w : -1;
    const int height = picture ? picture->h : -1;
    if (picture) benchmark::DoNotOptimize(picture->pixels);
    if (picture) SDL_FreeSurface(picture);
    if (stream) SDL_RWclose(stream);
    if (!SameSize(state, s, width, height, "SDL2_image")) return;
  }
  state.SetItemsProcessed(state.iterations() * Pixels(*s));
}

void BareLibjpeg(benchmark::State& state, const Sample* s) {
  BareJpeg j;
  for (auto _ : state) {
    picture::PixelBytes rows;  // fresh, as ours decodes into a fresh picture
    if (!DecodeBare(&j, s->bytes, 1, &rows)) {
      state.SkipWithError("libjpeg failed");
      return;
    }
    benchmark::DoNotOptimize(rows.data());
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
    const bool jpeg = kind == picture::PictureKind::kJpeg;
    const std::string kind_name = jpeg ? "jpeg" : kind == picture::PictureKind::kBmp ? "bmp" : "pcx";
    benchmark::RegisterBenchmark((kind_name + "/ours" + name).c_str(), Ours, &s)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((kind_name + "/memcpy" + name).c_str(), Memcpy, &s)->Unit(benchmark::kMillisecond);
    if (s.stb_reads_it) {
      benchmark::RegisterBenchmark((kind_name + "/stb_image" + name).c_str(), StbImage, &s)
          ->Unit(benchmark::kMillisecond);
    }
    if (jpeg) {
      benchmark::RegisterBenchmark((kind_name + "/libjpeg" + name).c_str(), BareLibjpeg, &s)
          ->Unit(benchmark::kMillisecond);
    }
    if (kind_name == "pcx") {
      benchmark::RegisterBenchmark((kind_name + "/freeimage" + name).c_str(), FreeImagePcx, &s)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((kind_name + "/sdl2_image" + name).c_str(), Sdl2ImagePcx, &s)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
