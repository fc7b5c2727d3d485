/*
 * Exercises the event picture system from its script commands down to single 16-bit pixels.
 * Pictures go into numbered slots, from an archive or written straight into the records; layers
 * name a slot or a plain colour, and drawing composes them into a pixel buffer or a surface. A
 * transition is stepped by repeated calls until it returns nonzero, so several tests count calls
 * and derive edge positions from the count. Slots, layers, mode and tint are globals shared by the
 * tests, so the fixture sets them up and resets them around each one.
 */
#include "world/event_pictures.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/bmp_picture.h"
#include "engine/pad_tests.h"
#include "engine/raster_indexed.h"
#include "tests/world/script_fixture.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/field_map_loader.h"
#include "world/field_state.h"

namespace {

using script_testing::ScriptTest;

constexpr BmpRgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// A 640x480 palette picture of one colour (index 1; index 0 is black).
std::vector<uint8_t> FullPicture(BmpRgb colour) {
  std::vector<uint8_t> pixels(640 * 480, 1);
  const BmpRgb palette[2] = {BmpRgb{}, colour};
  return BuildBmp8(640, 480, pixels, palette);
}

// Holds a 640x480 screen buffer for tests that draw with DrawEventLayers. Tests that need the
// black margins, the view window or the capture use a platform surface and DrawEventPictures
// instead.
class EventPicturesTest : public ScriptTest {
 protected:
  // The pixel format is chosen before a test builds any colour, because expected values and drawn
  // pixels are compared as raw 16-bit words. A default tint leaves unfixed layer colours as given.
  void SetUp() override {
    ScriptTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    FieldTint = FieldTintRecord{};
    SetFieldSubMode(kFieldPlay);
    screen_.assign(640 * 480, 0);
  }
  // Picture slots and layers outlive the fixture object, so they are emptied here, before the base
  // class takes down what it set up.
  void TearDown() override {
    ResetEventPictures();
    FieldTint = FieldTintRecord{};
    SetFieldSubMode(kFieldPlay);
    ScriptTest::TearDown();
  }

  // Writes under the one name grpdata.pac, so a test must call this before its first load, with
  // every member it needs in a single list.
  void WriteArchive(const std::vector<PacMemberSource>& members) {
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
  }

  // Row-major lookup with a fixed pitch of 640. Nothing checks the range: x = 650 would read pixel
  // 10 of the next row, so callers keep x within 0-639 and y within 0-479.
  uint16_t At(int32_t x, int32_t y) const { return screen_[static_cast<size_t>(y * 640 + x)]; }
  static uint16_t Colour(BmpRgb c) { return MakeColour16(c.r, c.g, c.b); }

  std::vector<uint16_t> screen_;
};

// The number and letter select the member: 3 and 'a' give visu03a.bmp, and 12 gives visuh12.bmp in
// the high-colour form. Slots run from 0 to 15, so 15 is the last that loads and 16 the first
// refused.
TEST_F(EventPicturesTest, PicturesLoadByNumberAndLetterIntoValidSlotsOnly) {
  const uint8_t pixels[8] = {0, 1, 1, 0, 1, 1, 1, 1};
  const BmpRgb palette[2] = {BmpRgb{}, kRed};
  const BmpRgb rgb[6] = {kRed, kGreen, kBlue, kWhite, kRed, kGreen};
  WriteArchive(
      {{"visu03a.bmp", BuildBmp8(4, 2, pixels, palette)}, {"visuh12.bmp", BuildBmp24(3, 2, rgb)}});
  LoadEventPicture(1, 3, 'a');
  EXPECT_EQ(EventPicture8[1].width, 4);
  EXPECT_EQ(EventPicture8[1].pixels.size(), 8u);
  LoadEventPictureHiColour(15, 12);
  EXPECT_EQ(EventPicture16[15].width, 3);
  // Index 2 ends the top row of the 3x2 picture, blue in the source array. With the rows upside
  // down it would be the green of the last entry, so this also checks row order.
  EXPECT_EQ(EventPicture16[15].pixels16[2], Colour(kBlue));
  for (int32_t bad : {-1, 16, 255}) {  // reported and ignored
    LoadEventPicture(bad, 3, 'a');
    LoadEventPictureHiColour(bad, 12);
    MakeEventPictureWorkBuffer(bad);
    FreeEventPicture(bad);
  }
  FreeEventPicture(1);
  EXPECT_TRUE(EventPicture8[1].Empty());
  EXPECT_FALSE(EventPicture16[15].Empty());
}

// Mode 0 is closed, 1 the view window and 2 full screen. Only mode 1 holds the field in the event
// picture sub mode; switching to full screen or closing puts it back to play.
TEST_F(EventPicturesTest, OpeningClosingAndTheFieldSubMode) {
  // Pixels put straight into the record stand for a loaded picture, so no archive is needed to see
  // that opening clears it.
  EventPicture8[2].pixels.assign(4, 1);
  OpenEventPictures(0);
  EXPECT_EQ(GetEventPictureMode(), 1);
  EXPECT_EQ(GetFieldSubMode(), kFieldEventPictures);
  EXPECT_TRUE(EventPicture8[2].Empty());  // the records are cleared
  SetEventPictureFullScreen(1);
  EXPECT_EQ(GetEventPictureMode(), 2);
  EXPECT_EQ(GetFieldSubMode(), kFieldPlay);
  EventPicture16[4].pixels16.assign(4, 1);
  CloseEventPictures();
  EXPECT_EQ(GetEventPictureMode(), 0);
  EXPECT_EQ(GetFieldSubMode(), kFieldPlay);
  EXPECT_TRUE(EventPicture16[4].Empty());
  OpenEventPictures(1);
  EXPECT_EQ(GetEventPictureMode(), 2);
  EXPECT_EQ(GetFieldSubMode(), kFieldPlay);
}

// Four overlapping layers are peeled off one at a time, the topmost first, so that each redraw
// shows which layer comes next in the drawing order.
TEST_F(EventPicturesTest, LayersDrawByOrderThenIndexAndOrderEightNever) {
  OpenEventPictures(1);
  // A colour layer takes its screen position from the source rectangle, here (100, 100); the
  // destination position stays (0, 0). The square covers 100-149 both ways, which is why 99 and
  // 150 are read as untouched below.
  auto colour_layer = [](int32_t layer, int32_t order, BmpRgb c) {
    SetEventColourLayer(layer, order, 1, 0, 0, c.r, c.g, c.b);
    SetEventLayerRects(layer, 100, 100, 0, 0, 50, 50, 50, 50);
  };
  colour_layer(5, 3, kRed);
  colour_layer(2, 3, kGreen);
  colour_layer(1, 2, kBlue);
  colour_layer(0, 8, kWhite);
  DrawEventLayers(screen_.data());
  EXPECT_EQ(At(120, 120), Colour(kRed));  // order 3, the later index, over the rest
  // The call changes the layer's order field, here from 3 to 8.
  SetEventLayerBlend(5, 8);               // now never drawn
  // Drawing does not clear the buffer first, so it is wiped by hand to keep the previous result
  // out of the next reading.
  screen_.assign(screen_.size(), 0);
  DrawEventLayers(screen_.data());
  EXPECT_EQ(At(120, 120), Colour(kGreen));
  ShowEventLayer(2, 0);
  screen_.assign(screen_.size(), 0);
  DrawEventLayers(screen_.data());
  EXPECT_EQ(At(120, 120), Colour(kBlue));
  EXPECT_EQ(At(99, 120), 0);
  EXPECT_EQ(At(150, 120), 0);
  // Layers outside the scripts' 64 are refused, not written.
  SetEventColourLayer(64, 0, 1, 0, 0, 1, 2, 3);
  // Record 64 exists, as the table goes on to at least 127 for the transitions, so the check below
  // reads a real record. Number 300 is far beyond those.
  SetEventColourLayer(300, 0, 1, 0, 0, 1, 2, 3);
  EXPECT_EQ(EventPictureLayer[64].used, 0);
}

// Fills layer 0 by hand and draws it without opening event pictures first, so each row tests the
// choice of blitter from kind, operation and scaling alone. A combination that has no blitter must
// leave the grey screen as it was.
TEST_F(EventPicturesTest, EachKindAndOperationDrawsThroughItsOwnBlitter) {
  // A 16x16 red picture in both forms on a grey screen; the layer covers (100,100) 16x16, or
  // 32x32 when scaled.
  EventPicture8[0].width = EventPicture8[0].height = 16;
  EventPicture8[0].pixels.assign(256, 1);
  EventPicture8[0].palette.assign(256, 0);
  EventPicture8[0].palette[1] = Colour(kRed);
  EventPicture16[0].width = EventPicture16[0].height = 16;
  EventPicture16[0].pixels16.assign(256, Colour(kRed));
  const uint16_t grey = MakeColour16(128, 128, 128);
  // Blended results are only required to differ from the background; an exact value is demanded
  // only where plain red must come through.
  enum Expect { kUnchanged, kChanged, kRedExact };
  struct Case {
    uint8_t kind, operation;
    bool scaled;
    uint8_t level;
    Expect expect;
  };
  // The columns are kind, operation, scaled, level and expectation. Scaling narrows the choice:
  // kind 0 with operation 3 draws at 1:1 but does nothing at 32x32. Level matters to operation 2:
  // at 0 the red arrives unmixed, at 16 it is mixed.
  const Case cases[] = {
      {0, 0, false, 0, kRedExact}, {0, 1, false, 0, kChanged},  {0, 3, false, 0, kChanged},
      {0, 4, false, 0, kChanged},  {0, 2, false, 0, kRedExact}, {0, 2, false, 16, kChanged},
      {0, 5, false, 0, kUnchanged}, {0, 0, true, 0, kRedExact}, {0, 1, true, 0, kChanged},
      {0, 2, true, 16, kChanged},  {0, 3, true, 0, kUnchanged}, {0, 4, true, 0, kUnchanged},
      {1, 0, false, 0, kRedExact}, {1, 1, false, 0, kChanged},  {1, 2, false, 0, kUnchanged},
      {1, 0, true, 0, kRedExact},  {1, 4, true, 0, kChanged},   {1, 1, true, 0, kUnchanged},
      {1, 3, true, 0, kUnchanged}, {2, 0, false, 0, kRedExact}, {2, 1, false, 0, kChanged},
      {2, 3, false, 0, kChanged},  {2, 2, false, 0, kUnchanged}, {2, 4, false, 0, kUnchanged},
  };
  for (const Case& c : cases) {
    screen_.assign(screen_.size(), grey);
    EventPictureLayerRecord& l = EventPictureLayer[0];
    // Starting from a fresh record keeps fields of the previous case from leaking into this one.
    l = EventPictureLayerRecord{};
    l.used = l.visible = 1;
    l.kind = c.kind;
    l.operation = c.operation;
    l.level = c.level;
    l.draw_mode = 0;  // index 0 (colour 0) transparent: the adding blits draw only so
    // For the pictures 128 is the neutral colour value, which lets red come out exact; kind 2 has
    // no picture, so its own colour must be the red. The fixed flag keeps the field tint out of
    // both.
    l.r = c.kind == 2 ? 255 : 128;
    l.g = l.b = c.kind == 2 ? 0 : 128;
    l.fixed = 1;
    // Kind 2 reads its screen position from the source fields, while a picture reads its offset
    // within the slot from them and its position from the destination.
    l.src_x = l.src_y = c.kind == 2 ? 100 : 0;
    l.src_width = l.src_height = 16;
    l.dst_x = l.dst_y = 100;
    l.dst_width = l.dst_height = c.scaled ? 32 : 16;
    DrawEventLayers(screen_.data());
    // Six pixels in from the corner lies inside both the 16x16 and the 32x32 rectangle.
    const uint16_t inside = At(106, 106);
    const std::string what = std::to_string(c.kind) + "/" + std::to_string(c.operation) +
                             (c.scaled ? " scaled" : "");
    switch (c.expect) {
      case kUnchanged: EXPECT_EQ(inside, grey) << what; break;
      case kChanged: EXPECT_NE(inside, grey) << what; break;
      case kRedExact: EXPECT_EQ(inside, Colour(kRed)) << what; break;
    }
    EXPECT_EQ(At(99, 106), grey) << what;  // nothing left of the rectangle
  }
}

// Up to 128 the tint scales the value: 100 * 64 / 128 = 50. Above 128 it moves the value toward
// 255 by (255 - v) * (t - 128) / 128, rounded down: 60 with tint 192 gains 97 and gives 157, and 0
// with tint 255 gives 253.
TEST_F(EventPicturesTest, AColourNotFixedFollowsTheFieldTint) {
  struct Case {
    uint8_t v, t, expected;
  };
  const Case cases[] = {
      {100, 64, 50}, {200, 128, 200}, {0, 255, 253}, {255, 200, 255}, {60, 192, 157}};
  OpenEventPictures(1);
  for (const Case& c : cases) {
    FieldTint = FieldTintRecord{c.t, 128, 128};
    SetEventColourLayer(0, 0, 1, 0, 0, c.v, 0, 0);
    SetEventLayerRects(0, 0, 0, 0, 0, 4, 4, 4, 4);
    DrawEventLayers(screen_.data());
    EXPECT_EQ(At(1, 1), MakeColour16(c.expected, 0, 0)) << int{c.v} << " " << int{c.t};
    // The last argument sets the fixed flag, so the same value is now drawn without the tint that
    // is still in force.
    SetEventLayerColour(0, 0, 0, c.v, 0, 0, 1);  // fixed: as it is
    DrawEventLayers(screen_.data());
    EXPECT_EQ(At(1, 1), MakeColour16(c.v, 0, 0));
  }
}

// A step moves the edge 8 pixels times the speed, starting from 0 on the first call. Kind 0 ends
// once the distance reaches 696: speed 8 gives 640 on call 11 and 704 on call 12. Kind 1 ends at
// 384, so speed 8 needs 7 calls. Speed 0 counts as 1 (87 * 8 = 696 on call 88), and the unknown
// kind 7 ends at once.
TEST_F(EventPicturesTest, TransitionsFinishOnTheirCall) {
  struct Case {
    int32_t kind, speed, calls;
  };
  const Case cases[] = {{0, 8, 12}, {1, 1, 49}, {0, 0, 88}, {1, 8, 7}, {7, 3, 1}};
  for (const Case& c : cases) {
    OpenEventPictures(1);
    // The layer starts with slot 0 and a transparent colour key. At the end it must hold slot 5
    // and be opaque, with its order and visibility kept.
    SetEventPictureLayer(3, 0, 2, 1, 1);
    int32_t calls = 0;
    // The limit of 200 calls turns a transition that never ends into a failed count instead of a
    // hang.
    while (calls < 200) {
      ++calls;
      if (EventPictureTransition(3, 5, c.kind, c.speed)) break;
      EXPECT_EQ(EventPictures.transition_running, 1);
    }
    EXPECT_EQ(calls, c.calls) << c.kind << " " << c.speed;
    const EventPictureLayerRecord& l = EventPictureLayer[3];
    EXPECT_EQ(l.slot, 5);
    EXPECT_EQ(l.order, 2);
    EXPECT_EQ(l.visible, 1);
    EXPECT_EQ(l.draw_mode, BlitOpaque);
    EXPECT_EQ(EventPictures.transition_running, 0);
    // Records 64-127 lie above those open to scripts; none may stay visible after the end, or
    // leftovers of the transition would go on being drawn over the layer.
    for (int32_t i = 64; i < 128; ++i)
      EXPECT_EQ(EventPictureLayer[static_cast<size_t>(i)].visible, 0) << i;
  }
}

// Returning 1 at once matters to a script that waits on the result: with nothing on screen to
// change, it must not be held up. Neither the free record nor the hidden layer's slot is altered.
TEST_F(EventPicturesTest, ATransitionOnAFreeOrHiddenLayerFinishesAtOnceUnchanged) {
  OpenEventPictures(1);
  EXPECT_EQ(EventPictureTransition(4, 1, 0, 8), 1);
  EXPECT_EQ(EventPictureLayer[4].used, 0);
  SetEventPictureLayer(4, 2, 1, 0, 0);
  EXPECT_EQ(EventPictureTransition(4, 1, 0, 8), 1);
  EXPECT_EQ(EventPictureLayer[4].slot, 2);
  EXPECT_EQ(EventPictures.transition_running, 0);
}

TEST_F(EventPicturesTest, AWipeShowsTheNewPictureLeftOfItsEdge) {
  WriteArchive({{"visu01a.bmp", FullPicture(kRed)}, {"visu01b.bmp", FullPicture(kBlue)}});
  OpenEventPictures(1);
  LoadEventPicture(0, 1, 'a');
  LoadEventPicture(1, 1, 'b');
  SetEventPictureLayer(0, 0, 0, 1, 0);
  DrawEventLayers(screen_.data());
  EXPECT_EQ(At(10, 10), Colour(kRed));
  // Samples three places around the edge at d. On call 5, d = 256: x = 266 is still the old red, x
  // = 156 already the new blue, and x = 226 lies in the soft edge between them.
  for (int32_t call = 1; call <= 11; ++call) {
    ASSERT_EQ(EventPictureTransition(0, 1, 0, 8), 0);
    const int32_t d = (call - 1) * 64;
    // Clearing to 0 makes a gap between the strips visible, since an undrawn pixel in the soft
    // edge would then read 0 and fail.
    screen_.assign(screen_.size(), 0);
    DrawEventLayers(screen_.data());
    // On call 11 d is 640, so d + 10 would fall off the right of the screen; the old picture is
    // gone by then.
    if (d + 10 < 640) {
      EXPECT_EQ(At(d + 10, 200), Colour(kRed)) << call;
    }
    if (d - 100 >= 0) {
      EXPECT_EQ(At(d - 100, 200), Colour(kBlue)) << call;
    }
    // Inside the soft edge the old picture fades out toward the new one.
    if (d - 30 >= 0) {
      const uint16_t edge = At(d - 30, 200);
      EXPECT_NE(edge, Colour(kRed)) << call;
      EXPECT_NE(edge, 0) << call;
    }
  }
  // The twelfth call would put d at 704, past the 696 needed for the soft edge to leave the
  // screen, so the layer is now simply the new picture.
  ASSERT_EQ(EventPictureTransition(0, 1, 0, 8), 1);
  screen_.assign(screen_.size(), 0);
  DrawEventLayers(screen_.data());
  EXPECT_EQ(At(0, 0), Colour(kBlue));
  EXPECT_EQ(At(639, 479), Colour(kBlue));
}

TEST_F(EventPicturesTest, ASplitOpensFromTheCentre) {
  WriteArchive({{"visu02a.bmp", FullPicture(kRed)}, {"visu02b.bmp", FullPicture(kGreen)}});
  OpenEventPictures(1);
  LoadEventPicture(0, 2, 'a');
  LoadEventPicture(1, 2, 'b');
  SetEventPictureLayer(7, 0, 0, 1, 0);
  // The first call draws distance 0, so 21 calls at speed 1 give 20 * 8 = 160. All of them must
  // report unfinished, since the split runs to 384.
  for (int32_t call = 1; call <= 21; ++call) ASSERT_EQ(EventPictureTransition(7, 1, 1, 1), 0);
  // d = 160: the old picture left of 160 and right of 480, the new one in the middle.
  DrawEventLayers(screen_.data());
  EXPECT_EQ(At(100, 50), Colour(kRed));
  EXPECT_EQ(At(540, 50), Colour(kRed));
  EXPECT_EQ(At(320, 50), Colour(kGreen));
}

// In mode 1 the view window is 576x448 at (32, 16), covering x 32-607 and y 16-463. The surface is
// prefilled with a pattern that is nonzero at the margin points read, so a 0 there proves the
// black fill.
TEST_F(EventPicturesTest, DrawingFillsTheMarginsAndTakesTheCaptureOnce) {
  auto surface = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  for (size_t i = 0; i < surface->pixels.size(); ++i)
    surface->pixels[i] = static_cast<uint16_t>(i * 7 + 1);
  OpenEventPictures(0);
  SetEventColourLayer(0, 0, 1, 0, 0, 255, 255, 255);
  SetEventLayerRects(0, 40, 20, 0, 0, 8, 8, 8, 8);
  // Requests a capture into slot 3; the pixels are taken by the next DrawEventPictures, not here.
  MakeEventPictureWorkBuffer(3);
  const auto before = surface->pixels;
  DrawEventPictures(surface.get());
  EXPECT_EQ(surface->pixels[0], 0);
  EXPECT_EQ(surface->pixels[479 * 640 + 639], 0);
  EXPECT_EQ(surface->pixels[5 * 640 + 300], 0);    // above the view window
  EXPECT_EQ(surface->pixels[470 * 640 + 300], 0);  // below it
  EXPECT_EQ(surface->pixels[200 * 640 + 300], before[200 * 640 + 300]);
  // A reference to the slot itself, so the later checks see whether a second drawing has changed
  // it.
  const ImageBuf& capture = EventPicture16[3];
  ASSERT_EQ(capture.width, 576);
  ASSERT_EQ(capture.pixels16.size(), 576u * 448u);
  // The capture holds what was on screen, the layers included.
  EXPECT_EQ(capture.pixels16[(20 - 16) * 576 + (40 - 32)], MakeColour16(255, 255, 255));
  // Capture coordinates are screen coordinates less the window's corner: (132, 116) on the surface
  // is (100, 100) in the capture.
  EXPECT_EQ(capture.pixels16[100 * 576 + 100], surface->pixels[116 * 640 + 132]);
  EXPECT_EQ(EventPictures.capture_pending, 0);
  // Flipping every bit guarantees a difference from the captured pixel. If the second drawing took
  // a capture again, the two would match once more.
  surface->pixels[116 * 640 + 132] ^= 0xFFFF;
  DrawEventPictures(surface.get());
  EXPECT_NE(capture.pixels16[100 * 576 + 100], surface->pixels[116 * 640 + 132]);
  CloseEventPictures();
  surface->pixels[200 * 640 + 300] = 1234;
  DrawEventPictures(surface.get());  // closed: nothing drawn
  EXPECT_EQ(surface->pixels[200 * 640 + 300], 1234);
}

// The script's picture commands reach their operations with the operands in order: what each
// stores is read back from the picture slots and layer records.
TEST_F(EventPicturesTest, TheScriptCommandsFillTheSlotsAndLayers) {
  const uint8_t pixels[6] = {1, 1, 1, 1, 1, 1};
  const BmpRgb palette[2] = {BmpRgb{}, kRed};
  const BmpRgb rgb[2] = {kGreen, kBlue};
  WriteArchive(
      {{"visu02c.bmp", BuildBmp8(3, 2, pixels, palette)}, {"visuh07.bmp", BuildBmp24(1, 2, rgb)}});
  RunLines("OpenEventPictures 1");
  EXPECT_EQ(GetEventPictureMode(), 2);
  RunLines("SetEventPictureFullScreen 0");
  EXPECT_EQ(GetEventPictureMode(), 1);
  // Slot 1 the palette picture 02c (3x2), slot 2 the high-colour picture 07 (1x2).
  RunLines("LoadEventPicture 1, 2, 'c'\n LoadEventPictureHiColour 2, 7");
  EXPECT_EQ(EventPicture8[1].width, 3);
  EXPECT_EQ(EventPicture16[2].height, 2);
  // Number 255 makes slot 3 the view-sized work buffer that the next drawing fills.
  RunLines("LoadEventPictureHiColour 3, 255");
  EXPECT_EQ(EventPicture16[3].width, 576);
  EXPECT_EQ(EventPicture16[3].height, 448);
  EXPECT_EQ(EventPictures.capture_pending, 1);
  EXPECT_EQ(EventPictures.capture_slot, 3);

  // Layer 4: slot 1, order 5, shown 6, transparent (colour key 0); its rectangles the picture's.
  RunLines("SetEventPictureLayer 4, 1, 5, 6, 1");
  // The reference stays bound to the record, so checks after later commands read the new values
  // without fetching it again.
  const EventPictureLayerRecord& picture = EventPictureLayer[4];
  EXPECT_EQ((std::vector<int32_t>{picture.used, picture.kind, picture.slot, picture.order,
                                  picture.visible, static_cast<int32_t>(picture.draw_mode),
                                  picture.src_width, picture.dst_height}),
            (std::vector<int32_t>{1, kEventLayerPalette, 1, 5, 6, 0, 3, 2}));
  RunLines("SetEventPictureLayer 4, 1, 5, 6, 0");
  EXPECT_EQ(picture.draw_mode, BlitOpaque);
  // Layer 5: the high-colour slot 2, order 3, shown 1, always opaque.
  RunLines("SetEventPictureLayerHiColour 5, 2, 3, 1");
  const EventPictureLayerRecord& hi = EventPictureLayer[5];
  EXPECT_EQ((std::vector<int32_t>{hi.kind, hi.slot, hi.order, hi.visible,
                                  static_cast<int32_t>(hi.draw_mode), hi.src_width,
                                  hi.src_height}),
            (std::vector<int32_t>{kEventLayerHiColour, 2, 3, 1, BlitOpaque, 1, 2}));

  // Layer 6: a colour layer, order 2, shown 3, operation 4, level 5, colour (6, 7, 8).
  RunLines("SetEventColourLayer 6, 2, 3, 4, 5, 6, 7, 8");
  const EventPictureLayerRecord& colour = EventPictureLayer[6];
  // Builds a new list on each call, so the same lambda can show which fields a command changed and
  // that the others kept their values.
  auto colour_fields = [&] {
    return std::vector<int32_t>{colour.kind, colour.order, colour.visible, colour.operation,
                                colour.level, colour.r, colour.g, colour.b, colour.fixed};
  };
  EXPECT_EQ(colour_fields(), (std::vector<int32_t>{kEventLayerColour, 2, 3, 4, 5, 6, 7, 8, 0}));
  // Two commands run from one script text: the first takes visible from 3 to 0, the second order
  // from 2 to 7. The remaining fields must stay as they were.
  RunLines("ShowEventLayer 6, 0\n SetEventLayerBlend 6, 7");
  EXPECT_EQ(colour_fields(), (std::vector<int32_t>{kEventLayerColour, 7, 0, 4, 5, 6, 7, 8, 0}));
  // Operation 1, level 2, colour (3, 4, 5), fixed 6.
  RunLines("SetEventLayerColour 6, 1, 2, 3, 4, 5, 6");
  EXPECT_EQ(colour_fields(), (std::vector<int32_t>{kEventLayerColour, 7, 0, 1, 2, 3, 4, 5, 6}));
  // Source (1, 2), destination (3, 4), source size 5x6, destination size 7x8.
  RunLines("SetEventLayerRects 6, 1, 2, 3, 4, 5, 6, 7, 8");
  EXPECT_EQ((std::vector<int32_t>{colour.src_x, colour.src_y, colour.dst_x, colour.dst_y,
                                  colour.src_width, colour.src_height, colour.dst_width,
                                  colour.dst_height}),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));

  // The two forms have separate free commands. Slot 3, the work buffer, is not named by either and
  // must survive.
  RunLines("FreeEventPicture 1\n FreeEventPictureHiColour 2");
  EXPECT_TRUE(EventPicture8[1].Empty());
  EXPECT_TRUE(EventPicture16[2].Empty());
  EXPECT_FALSE(EventPicture16[3].Empty());
}

TEST_F(EventPicturesTest, TheTransitionCommandWaitsUntilItFinishes) {
  // Layer 0 must be in use and shown, otherwise the transition would finish on its first call and
  // there would be no wait to measure. Kind 1 at speed 8 takes 7 calls, and variable 9 is set only
  // after the last.
  Start(
      "block 0\n OpenEventPictures 1\n SetEventColourLayer 0, 0, 1, 0, 0, 1, 2, 3\n"
      " EventPictureTransition 0, 2, 1, 8\n SetGameVar 9, 1\n OpEnd\n");
  // Six unfinished calls, the finishing one ends its tick; the next tick goes on.
  EXPECT_EQ(TicksUntilVar(9), 8);
}

}  // namespace

namespace {

// 640x480 palette pictures with patterns, so that a wrong source position shows.
std::vector<uint8_t> PatternPicture(bool stripes) {
  // Colour indices run 1-4 and repeat every 160 pixels across or 120 down. For example x = 360 is
  // stripe 9, and 9 % 4 = 1 gives index 2, yellow; y = 200 is band 6, giving index 3, green.
  std::vector<uint8_t> pixels(640 * 480);
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x)
      pixels[static_cast<size_t>(y * 640 + x)] =
          static_cast<uint8_t>(1 + (stripes ? (x / 40) % 4 : (y / 30) % 4));
  const BmpRgb palette[5] = {BmpRgb{}, {220, 60, 40}, {240, 200, 60}, {60, 160, 80}, {40, 80, 200}};
  return BuildBmp8(640, 480, pixels, palette);
}

// Combines a wipe, a darkening band and a scaled picture in one frame. The golden image covers the
// whole frame, while the single pixels below pin the edges so that a mismatch can be traced to one
// layer.
TEST_F(EventPicturesTest, AWipeHalfWayInTheViewWindowMatchesItsReferenceFrame) {
  WriteArchive({{"visu05a.bmp", PatternPicture(true)}, {"visu05b.bmp", PatternPicture(false)}});
  auto surface = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  std::fill(surface->pixels.begin(), surface->pixels.end(), MakeColour16(128, 128, 128));
  OpenEventPictures(0);
  LoadEventPicture(0, 5, 'a');
  LoadEventPicture(1, 5, 'b');
  SetEventPictureLayer(0, 0, 0, 1, 0);
  // A half-dark band over the top and a scaled copy of the new picture in a corner.
  SetEventColourLayer(1, 1, 1, 1, 0, 0, 0, 0);
  SetEventLayerRects(1, 32, 16, 0, 0, 576, 60, 576, 60);
  SetEventPictureLayer(2, 1, 2, 1, 0);
  // The whole 640x480 picture is squeezed into 160x120 at (440, 300), a quarter each way. Order 2
  // puts it above the wipe and the band.
  SetEventLayerRects(2, 0, 0, 440, 300, 640, 480, 160, 120);
  for (int32_t call = 1; call <= 6; ++call) ASSERT_EQ(EventPictureTransition(0, 1, 0, 8), 0);
  DrawEventPictures(surface.get());
  EXPECT_TRUE(testing_support::MatchesGolden(*surface, "event_pictures_wipe"));
  // After five steps of 8 x 8 pixels the old picture (40-pixel stripes) shows from x = d = 320
  // on, its first 4-pixel strip darkened (120 / 128); the new one (30-pixel bands) up to
  // 320 - 696 + 640 = 264, where the soft edge's last strip begins.
  auto at = [&](int32_t x, int32_t y) {
    // Uses the surface's own pitch, which need not equal its visible width.
    return surface->pixels[static_cast<size_t>(y * surface->pitch_pixels + x)];
  };
  const uint16_t red = MakeColour16(220, 60, 40), yellow = MakeColour16(240, 200, 60);
  const uint16_t green = MakeColour16(60, 160, 80);
  EXPECT_NE(at(323, 200), red);      // the darkened strip
  EXPECT_EQ(at(324, 200), red);      // stripe 8: colour 1
  EXPECT_EQ(at(359, 200), red);
  EXPECT_EQ(at(360, 200), yellow);   // stripe 9
  EXPECT_EQ(at(100, 200), green);    // band 6: colour 3
  EXPECT_EQ(at(263, 10), red);       // band 0
  // The colour layer darkens (32, 16)-(608, 76) only.
  EXPECT_EQ(at(400, 80), green);     // stripe 10
  EXPECT_NE(at(400, 40), green);
  // The quarter-size copy of the new picture at (440, 300): its band 0 is 30 / 4 rows high.
  EXPECT_EQ(at(440, 300), red);
  // Ten rows down the copy is row 40 of the picture, in band 1 and so yellow.
  EXPECT_EQ(at(440, 310), yellow);
  EXPECT_EQ(at(439, 300), green);    // left of it the old picture's stripe 10
}

}  // namespace
