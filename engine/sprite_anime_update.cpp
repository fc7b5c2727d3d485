// The animation command interpreter: once a tick every instance advances its tick, runs its
// commands up to the next show and places that pattern's cells as its sprites.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/debug_messages.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "platform/message_box.h"

namespace {

void ReportInvalidCommand(int32_t i, const SprAnimeRecord& a) {
  char text[160];
  std::snprintf(text, sizeof text, "無効なアニメーションコマンドです。\nj:%d no:%d ano:%d\n", i,
                a.DataSlot, a.AnimeNo);
  platform::ShowMessageBox("警告", text, platform::TextEncoding::Utf8);
}

void ReportStackError() { DebugMessage("STACK ERROR (SPRITE ANIME)"); }

// The tick carried the step past the last command: the end mode of the flags decides.
void ApplyEndAfterTick(int32_t i, SprAnimeRecord& a, int32_t n) {
  // Stop hides the instance, and the other modes except loop park Step on the last command. Loop
  // keeps the ticks left over from the last wait, so repeated cycles do not drift.
  switch (a.Flags & kAnimeEndMask) {
    case kAnimeEndStop:
      a.Visible = 0;
      SPR_FreeSpriteAnime(i);
      a.Step = static_cast<int16_t>(n - 1);
      a.Tick = 0;
      break;
    case kAnimeEndLoop:
      a.Step = 0;
      break;
    default:  // hold the last command (end mode 2, and the undefined end mode 0)
      a.Step = static_cast<int16_t>(n - 1);
      a.Tick = 0;
      break;
  }
  a.LoopDepth = 0;
}

// Replaces the instance's sprites with the cells of pattern cmd.B. Cell k goes to sprite
// kPartsPerAnime * i + k, the same block that SPR_DrawSpriteAnime walks.
void PlacePattern(int32_t i, SprAnimeRecord& a, const AnimeCommand& cmd) {
  const AnimeSlot& slot = Anime[a.DataSlot];
  int32_t base = kPartsPerAnime * i;
  int32_t old = std::clamp<int32_t>(a.SpriteCount, 0, kPartsPerAnime);
  for (int32_t k = 0; k < old; ++k) SPR_FreeSprite(base + k);
  int32_t cells = slot.CellsPerPattern[cmd.B];
  int32_t first = static_cast<int32_t>(slot.FirstCell) + slot.PatternStart[cmd.B];
  // A shadow sets one sprite at most, from the pattern's first cell, and leaves out cmd.Dy, so it
  // stays at the instance's own Y when the pattern is raised.
  bool shadow = (a.DrawMode & 0x2000) != 0;
  int32_t placed = shadow ? std::min(cells, 1) : cells;
  int32_t x = a.X + cmd.Dx;
  int32_t y = shadow ? a.Y : a.Y + cmd.Dy;
  uint32_t mode = static_cast<uint32_t>(static_cast<int32_t>(a.DrawMode));
  for (int32_t k = 0; k < placed; ++k) {
    int32_t s = base + k;
    int32_t q = first + k;
    SPR_SetSprite2(s, x, y, a.Z, q, 1);
    SpriteRecord& r = Sprite[s];
    r.Priority = a.Priority[k];
    r.Layer = a.Layer;
    r.Red = a.Red;
    r.Green = a.Green;
    r.Blue = a.Blue;
    r.DrawMode = mode;
    // Scale factors are fixed point with 256 as full size: a cell 40 wide with ScaleX 128 gets (40
    // * 128) >> 8 = 20.
    if (a.DrawMode == 2) {
      const GraphicCell& g = GraphicTable[q];
      SPR_SetSpriteDraw(s, mode, (g.Width * a.ScaleX) >> 8, (g.Height * a.ScaleY) >> 8, 0);
    }
  }
  a.SpriteCount = static_cast<int16_t>(cells);
}

// Time comes first: the tick may carry Step forward by one command. Then commands run from Step
// until a show, an end or a halt. Step stays on the show, whose A is the wait that the next update
// compares with Tick.
void UpdateInstance(int32_t i, SprAnimeRecord& a) {
  int32_t n = 0;
  const AnimeCommand* cmds = AnimeCommandsOf(a.DataSlot, a.AnimeNo, &n);
  if (!cmds || n == 0) return;
  a.Flags &= static_cast<uint16_t>(~kAnimeReachedEnd);
  if (a.Step < 0 || a.Step >= n) a.Step = static_cast<int16_t>(n - 1);

  if (a.Flags != 0) {
    if (!(a.Flags & kAnimePaused)) a.Tick = static_cast<int16_t>(a.Tick + ((a.Flags & kAnimeDoubleSpeed) ? 2 : 1));
    int32_t wait = cmds[a.Step].A;
    // Marks the last tick before the end: with a wait of 5 on the last command the flag is set at
    // Tick 4, and Tick 5 carries the step past it.
    if ((wait < 2 && a.Tick == 1 && a.Step == n - 2) || (a.Tick == wait - 1 && a.Step == n - 1))
      a.Flags |= kAnimeReachedEnd;
    if (a.Tick >= wait) {
      // The remainder is kept: at double speed Tick can reach 5 on a wait of 4, and the next
      // command then starts at 1.
      a.Tick = static_cast<int16_t>(a.Tick - wait);
      a.Step = static_cast<int16_t>(a.Step + 1);
      if (a.Step >= n) ApplyEndAfterTick(i, a, n);
    }
  }
  if (!a.Visible) return;

  // The budget bounds the commands run in one update; an endless loop with no show inside would
  // otherwise never leave this function.
  for (int32_t budget = kAnimeCommandBudget; budget > 0; --budget) {
    if (a.Step < 0 || a.Step >= n) return;
    const AnimeCommand& cmd = cmds[a.Step];
    switch (cmd.Op) {
      case kAnimeOpEnd:
      case kAnimeOpEnd2:
        return;
      case kAnimeOpShow:
        PlacePattern(i, a, cmd);
        return;
      case kAnimeOpLoop:
        if (a.LoopDepth < 0 || a.LoopDepth >= kAnimeLoopDepth) {
          // A seventeenth open loop has no room on the stack: the animation stops here.
          ReportStackError();
          a.Halted = 1;
          return;
        }
        a.LoopReturn[a.LoopDepth] = static_cast<int16_t>(a.Step + 1);
        a.LoopCount[a.LoopDepth] = static_cast<int16_t>(cmd.A);
        ++a.LoopDepth;
        ++a.Step;
        break;
      case kAnimeOpLoopEnd: {
        if (a.LoopDepth <= 0 || a.LoopDepth > kAnimeLoopDepth) {
          // A loop end with no loop open: nothing to return to, the animation stops here.
          ReportStackError();
          a.Halted = 1;
          return;
        }
        int32_t top = a.LoopDepth - 1;
        int32_t r = a.LoopReturn[top];
        if (r < 1 || r > n) {
          a.Halted = 1;
          return;
        }
        // LoopReturn is the step after the loop command, so r - 1 is that command; a count of 0
        // there repeats without end.
        if (cmds[r - 1].A == 0) {
          a.Tick = 0;
          a.Step = static_cast<int16_t>(r);
          break;
        }
        // With A = 3 the counter goes to 2, 1 and 0, so the body runs three times.
        a.LoopCount[top] = static_cast<int16_t>(a.LoopCount[top] - 1);
        if (a.LoopCount[top] >= 1) {
          a.Tick = 0;
          a.Step = static_cast<int16_t>(r);
          a.Flags &= static_cast<uint16_t>(~kAnimeReachedEnd);
          break;
        }
        ++a.Step;
        --a.LoopDepth;
        if (a.Step < n) break;
        a.Tick = 0;
        if (a.LoopDepth > 0) ReportStackError();
        switch (a.Flags & kAnimeEndMask) {
          case kAnimeEndStop:
            a.Visible = 0;
            SPR_FreeSpriteAnime(i);
            return;
          // Steps back to the command before the loop end with one loop open and a count of 1.
          // When that command's wait is over, the loop end takes the count to 0 and arrives here
          // again, which holds the pattern.
          case kAnimeEndHold:
            a.LoopCount[0] = 1;
            a.LoopDepth = 1;
            a.Step = static_cast<int16_t>(n - 2);
            break;
          case kAnimeEndLoop:
            a.Step = 0;
            break;
          default:  // end mode 0: hold on the last command without running it again
            a.Step = static_cast<int16_t>(n - 1);
            return;
        }
        break;
      }
      default:
        ReportInvalidCommand(i, a);
        a.Halted = 1;
        return;
    }
  }
}

}  // namespace

void SPR_UpdateSpriteAnime() {
  for (int32_t i = 0; i < kSprAnimeCount; ++i) {
    SprAnimeRecord& a = SprAnime[i];
    if (!a.Used || !a.Visible || a.Halted) continue;
    UpdateInstance(i, a);
  }
}
