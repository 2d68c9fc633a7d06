// Frames as the box shows them: the canvas shrunk by area, and the frames of
// a pass kept and replayed only when every pass is bound to look the same.
#include <gtest/gtest.h>

#include <vector>

#include "gif/frame_replay.h"
#include "gif/gif_reader.h"
#include "gif/shrink.h"
#include "gif_fixtures.h"
#include "gif_test_support.h"

namespace {

using gif_test::Bytes;
using gif_test::Canvas;

Canvas Grey(int width, int height, const std::vector<uint8_t>& levels) {
  Canvas c = gif_test::WhiteCanvas(width, height);
  for (size_t i = 0; i < levels.size(); ++i) c.bits[i * 4] = c.bits[i * 4 + 1] = c.bits[i * 4 + 2] = levels[i];
  return c;
}

struct ShrinkCase {
  const char* name;
  int from_width, from_height;
  std::vector<uint8_t> from;  // grey levels, row by row
  int to_width, to_height;
  std::vector<uint8_t> expected;
};

TEST(ShrinkCanvas, AveragesTheAreaEachPixelCovers) {
  const ShrinkCase cases[] = {
      {"same size: a copy", 2, 1, {10, 200}, 2, 1, {10, 200}},
      {"2 x 2 into one pixel", 2, 2, {0, 100, 200, 100}, 1, 1, {100}},
      // 3 into 2: the middle source pixel is split half and half.
      {"3 into 2, fractions", 3, 1, {0, 90, 180}, 2, 1, {30, 150}},
      {"rounded to nearest", 3, 1, {0, 0, 1}, 1, 1, {0}},
      {"rounded up from a half", 2, 1, {0, 1}, 1, 1, {1}},
      {"one colour stays exactly that colour", 5, 3, std::vector<uint8_t>(15, 77), 2, 2, {77, 77, 77, 77}},
  };
  for (const ShrinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas from = Grey(c.from_width, c.from_height, c.from);
    Canvas to = gif_test::WhiteCanvas(c.to_width, c.to_height);
    gif::ShrinkCanvas(from.View(), to.View());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(to.bits[i * 4], c.expected[i]) << "pixel " << i;
      EXPECT_EQ(to.bits[i * 4 + 1], c.expected[i]) << "pixel " << i;
      EXPECT_EQ(to.bits[i * 4 + 2], c.expected[i]) << "pixel " << i;
      EXPECT_EQ(to.bits[i * 4 + 3], 0) << "pixel " << i;
    }
  }
}

TEST(ShrinkCanvas, LeavesATargetLargerThanTheSourceAlone) {
  Canvas from = Grey(1, 1, {0});
  Canvas to = gif_test::WhiteCanvas(2, 1);
  gif::ShrinkCanvas(from.View(), to.View());
  EXPECT_EQ(gif_test::PixelHex(to, 0, 0), "FFFFFF");
}

// The player's loop over a GIF: compose, shrink to 1 x 1 (the mean) and,
// with replay, keep; the colours shown, step by step, with the step where
// replay took over. Without replay every step is composed.
struct Played {
  std::vector<std::string> shown;
  int replay_from = -1;
};

Played Play(const Bytes& file, int steps, bool replay_allowed) {
  Played played;
  gif::GifReader reader;
  if (!gif::OpenGif(file.data(), file.size(), &reader)) return played;
  Canvas canvas = gif_test::WhiteCanvas(reader.header.screen_width, reader.header.screen_height);
  Canvas shown = gif_test::WhiteCanvas(1, 1);
  gif::Compositor compositor;
  gif::StartCompositor(&compositor);
  gif::FrameReplay replay;
  gif::StartReplay(&replay, 1 << 20);
  for (int i = 0; i < steps; ++i) {
    if (replay.phase == gif::FrameReplay::Phase::kReplaying) {
      unsigned delay = 0;
      Canvas kept{1, 1, gif::NextKeptFrame(replay, &delay)};
      played.shown.push_back(gif_test::PixelHex(kept, 0, 0));
      continue;
    }
    const unsigned passes = reader.passes;
    const gif::FrameStep step = gif::ComposeNextFrame(reader, compositor, canvas.View());
    const bool pass_start = i == 0 || reader.passes != passes;
    const bool repeating = gif::StepStartsRepeatingPass(reader, compositor, step, canvas.View(), passes, i == 0);
    gif::ShrinkCanvas(canvas.View(), shown.View());
    played.shown.push_back(gif_test::PixelHex(shown, 0, 0));
    if (replay_allowed && gif::KeepFrame(replay, step, pass_start, repeating, shown.View())) {
      played.replay_from = i + 1;
    }
  }
  return played;
}

using namespace gif_test;

// A 2 x 1 screen; images of one pixel coded as roots.
Bytes Image(int left, int width, const std::vector<uint8_t>& pixels) {
  return Cat({Descriptor(left, 0, width, 1, 0), RootsOnly(2, pixels)});
}

struct ReplayCase {
  const char* name;
  Bytes file;
  bool replays;  // after its first pass
};

TEST(FrameReplay, ReplaysOnlyPassesThatRepeatExactly) {
  const ReplayCase cases[] = {
      {"first image covers the screen", Cat({Header(2, 1), GraphicControl(1, false, 5, 0), Image(0, 2, {0, 0}),
                                              GraphicControl(1, false, 5, 0), Image(1, 1, {1}), kTrailer}),
       true},
      // The first pass starts on white, the next on the last frame: the
      // first image covers only half, so the passes differ.
      {"first image covers half", Cat({Header(2, 1), GraphicControl(1, false, 5, 0), Image(0, 1, {0}),
                                       GraphicControl(1, false, 5, 0), Image(1, 1, {0}), kTrailer}),
       false},
      {"first image transparent", Cat({Header(2, 1), GraphicControl(1, true, 5, 1), Image(0, 2, {0, 1}),
                                        GraphicControl(1, false, 5, 0), Image(1, 1, {0}), kTrailer}),
       false},
      // Without its own control values the first image takes the last
      // ones of the pass before (here a longer delay).
      {"no control before the first image", Cat({Header(2, 1), Image(0, 2, {0, 0}), GraphicControl(1, false, 9, 0),
                                                 Image(1, 1, {1}), kTrailer}),
       false},
      {"first image restored afterwards", Cat({Header(2, 1), GraphicControl(2, false, 5, 0), Image(0, 2, {0, 0}),
                                               GraphicControl(1, false, 5, 0), Image(1, 1, {1}), kTrailer}),
       false},
  };
  for (const ReplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Played played = Play(c.file, 9, true);
    EXPECT_EQ(played.shown, Play(c.file, 9, false).shown);
    if (c.replays) {
      EXPECT_EQ(played.replay_from, 3) << "after one pass of two frames and the next pass's first";
    } else {
      EXPECT_EQ(played.replay_from, -1);
    }
  }
}

TEST(FrameReplay, GivesUpBeyondItsMemory) {
  const Bytes file = Cat({Header(2, 1), GraphicControl(1, false, 5, 0), Image(0, 2, {0, 0}),
                          GraphicControl(1, false, 5, 0), Image(1, 1, {1}), kTrailer});
  gif::FrameReplay replay;
  gif::StartReplay(&replay, 4);  // one 1 x 1 frame
  Canvas shown = gif_test::WhiteCanvas(1, 1);
  const gif::FrameStep step{true, 50};
  EXPECT_FALSE(gif::KeepFrame(replay, step, true, true, shown.View()));
  EXPECT_FALSE(gif::KeepFrame(replay, step, false, false, shown.View()));
  EXPECT_EQ(replay.phase, gif::FrameReplay::Phase::kOff);
  EXPECT_FALSE(gif::KeepFrame(replay, step, true, true, shown.View()));
  EXPECT_TRUE(replay.frames.empty());
}

}  // namespace
