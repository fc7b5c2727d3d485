/*
 * Draws the running technique's layers onto the dungeon surface in a fixed order: prompt with
 * marker, unit hit numbers, ability picture, ray lines. Later layers cover earlier ones, so an
 * opaque picture hides the prompt where they overlap. Phase and prompt flag decide whether a
 * prompt appears, and the technique id picks its text. The picture depends on AbilityBackdrop
 * alone, whose image, faded palette and mode are shared with the ability effects.
 */
#include "techniques/technique_overlays.h"

#include "core/state_registry.h"
#include "combat/battle_numbers.h"
#include "engine/font_engine.h"
#include "engine/raster_blend.h"
#include "magic/effect_runtime.h"
#include "magic/spell_targets.h"
#include "monsters/monster_data.h"
#include "techniques/technique_machine.h"

AbilityBackdropRecord AbilityBackdrop{};
[[maybe_unused]] const bool kStateListed = ListGameState(AbilityBackdrop);

namespace {

constexpr int32_t kPromptX = 32, kPromptY = 448;
constexpr int32_t kPartX = 160, kPartY = 128, kPartWidth = 256, kPartHeight = 192;

// Big5 texts of the member-choice prompts.
constexpr char kCoverPrompt[] = "\xbd\xd0\xbf\xef\xbe\xdc\xad\x6e\xb1\xbb\xc5\x40\xbd\xd6\xa1\x43";
constexpr char kCurePrompt[] =
    "\xbd\xd0\xbf\xef\xbe\xdc\xad\x6e\xa6\x5e\xb4\x5f\xaa\xac\xba\x41\xaa\xba\xa8\xa4\xa6\xe2\xa1\x43";
constexpr char kHealCurePrompt[] =
    "\xbd\xd0\xbf\xef\xbe\xdc\xad\x6e\xa6\x5e\xb4\x5f\xa2\xd6\xa2\xde\xa1\x45\xaa\xac\xba\x41\xaa\xba\xa8\xa4\xa6\xe2\xa1\x43";

// The backdrop's part from (src_x, src_y) into the view window with its faded palette: opaque,
// or added with saturation.
void Blit(platform::Surface* surface, int32_t src_x, int32_t src_y, int32_t width, int32_t height,
          bool added) {
  const ImageBuf& p = AbilityBackdrop.image;
  if (p.pixels.empty()) return;
  // A part that reaches past the image is refused whole, not clipped: mode 2 needs an image of at
  // least 416 x 320 (160 + 256 by 128 + 192).
  if (src_x + width > p.width || src_y + height > p.height) return;
  uint16_t* pixels = nullptr;
  int32_t pitch = 0;
  if (platform::SurfaceLock(surface, &pixels, &pitch) != 0 || !pixels) return;
  // Both blitters count rows in 16-bit pixels, hence the halved byte pitch.
  if (added)
    AddBlitIndexed(pixels, kFieldViewLeft, kFieldViewTop, pitch / 2, surface->height, width, height,
                   p.pixels.data(), src_x, src_y, p.width, AbilityBackdrop.faded.data(), 0,
                   nullptr);
  else
    BlitIndexed(pixels, kFieldViewLeft, kFieldViewTop, pitch / 2, surface->height, width, height,
                p.pixels.data(), src_x, src_y, p.width, AbilityBackdrop.faded.data(), BlitOpaque,
                nullptr);
  platform::SurfaceUnlock(surface);
}

}  // namespace

const char* TechniquePromptText(int32_t id) {
  switch (id) {
    case 9: return kCoverPrompt;
    case 15: case 16: case 17: case 18: case 20: return kCurePrompt;
    case 62: return kHealCurePrompt;
    default: return nullptr;
  }
}

void DrawTechniqueOverlay(platform::Surface* surface) {
  if (GetTechniquePhase() == kTechniqueNone) return;
  DrawTechniquePrompt(surface);
  DrawUnitHitNumbers(surface);
  DrawTechniquePicture(surface);
  DrawRayLines(surface);
}

void DrawTechniquePrompt(platform::Surface* surface) {
  const int32_t phase = GetTechniquePhase();
  // Phases 4 and 6 fail this test even with the flag set, so the ability choices get no text or
  // marker from here.
  if (!TechniquePromptFlag || (phase != kTechniqueChooseSquare && phase != kTechniqueChooseMember)) return;
  DrawTechniquePromptText(surface);
  DrawCastMarker(surface, TechniqueState.marker_x, TechniqueState.marker_y);
}

void DrawTechniquePromptText(platform::Surface* surface) {
  const char* text = TechniquePromptText(GetTechniqueId());
  // Ids without a text leave before the font colours are changed.
  if (!text) return;
  SetFontColor(1, PackRayColour(10, 80, 31));
  SetFontEdgeColor(1, PackRayColour(31, 255, 31));
  DrawFontTextOnSurface(surface, kPromptX, kPromptY, 1, "%s", text);
}

void DrawTechniquePicture(platform::Surface* surface) {
  if (AbilityBackdrop.mode == 0 || IsGiantMonsterFloor() || !surface) return;
  switch (AbilityBackdrop.mode) {
    case 1: Blit(surface, 0, 0, kFieldViewWidth, kFieldViewHeight, false); break;
    // The part is cut from (160, 128) of the image but lands at the view's top-left corner, since
    // Blit takes no destination.
    case 2: Blit(surface, kPartX, kPartY, kPartWidth, kPartHeight, false); break;
    case 3: Blit(surface, 0, 0, kFieldViewWidth, kFieldViewHeight, true); break;
    default: break;
  }
}

void CaptureScreenEffect(platform::Surface*) {}

void FreeTechniquePicture() {
  FreeImageBuf(&AbilityBackdrop.image);
  // Mode 0 makes DrawTechniquePicture return at its first test; the faded palette keeps its last
  // values.
  AbilityBackdrop.mode = 0;
}
