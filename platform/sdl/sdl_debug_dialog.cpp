/*
 * Runs a dialog in a second SDL window, redrawn from a DialogModel the caller owns. A timer pushes
 * a private SDL event; when the event loop hands it to TakeDialogWindowEvent, one frame is drawn
 * from the model's controls. Clicks found while drawing go into a queue, and one command leaves it
 * per redraw event. Other events of this window are fed to ImGui, to take effect at the next
 * redraw. OpenDialogWindow must have succeeded before a frame can be drawn, and the model must
 * live until CloseDialogWindow.
 */
#include "platform/sdl/sdl_debug_dialog.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_stdlib.h>

#include <atomic>
#include <cstdio>
#include <deque>

#include "platform/glyph_raster.h"

namespace platform::sdl {
namespace {

// Model units to pixels: a control at x = 7 is drawn 14 pixels from the window's left edge.
constexpr float kPixelsPerUnit = 2.0f;
constexpr float kFontPixels = 14.0f;
// About 30 frames a second.
constexpr Uint32 kRedrawMs = 33;
// The face for the dialog's Chinese labels; ImGui's own font has only Latin letters.
constexpr const char* kLabelFace = "AR PL UMing TW";

struct DialogWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ImGuiContext* context = nullptr;
  // Borrowed, never freed here; read again at each frame, so a change to a control shows at the
  // next redraw.
  DialogModel* model = nullptr;
  // Registered once and kept when the window closes, so a redraw still queued then is recognised
  // and swallowed.
  Uint32 redraw_event = 0;
  SDL_TimerID timer = 0;
  std::deque<int32_t> commands;
  // The font atlas keeps a pointer to these ranges until it is built, so they can't be local to
  // LoadLabelFont.
  ImVector<ImWchar> glyph_ranges;
};

DialogWindow d;
// Atomic because SDL runs timer callbacks on a thread of its own.
std::atomic<bool> g_redraw_queued{false};

// Queues at most one redraw: if the event loop stalls for a second, some 30 ticks leave a single
// event, not 30. Returning the interval keeps the timer running; 0 would cancel it.
Uint32 QueueRedraw(Uint32 interval, void*) {
  if (!g_redraw_queued.exchange(true)) {
    SDL_Event e{};
    e.type = d.redraw_event;
    SDL_PushEvent(&e);
  }
  return interval;
}

float Px(int16_t units) { return static_cast<float>(units) * kPixelsPerUnit; }

void LoadLabelFont() {
  ImGuiIO& io = ImGui::GetIO();
  auto face = FindFontFace(kLabelFace);
  if (!face) return;  // ImGui's own font: the Chinese labels show as '?'
  // Only the default range and the characters the caption and labels use now are loaded, which
  // keeps the atlas small. Characters that enter a label later have no glyph.
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
  builder.AddText(d.model->caption.c_str());
  for (const auto& c : d.model->controls) builder.AddText(c.label.c_str());
  d.glyph_ranges.clear();
  builder.BuildRanges(&d.glyph_ranges);
  ImFontConfig config;
  config.FontNo = face->index;
  io.Fonts->AddFontFromFileTTF(face->file.c_str(), kFontPixels, &config, d.glyph_ranges.Data);
}

void DrawControl(DialogControl& c) {
  ImVec2 origin = ImGui::GetWindowPos();
  ImVec2 at(Px(c.x), Px(c.y));
  ImVec2 size(Px(c.width), Px(c.height));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // ImGui hides what follows "##" but counts it in the widget's identity, so equal labels, or
  // equal ids at different places, stay apart: id 5 at (10, 20) gives "##5_10_20".
  std::string id =
      "##" + std::to_string(c.id) + "_" + std::to_string(c.x) + "_" + std::to_string(c.y);
  ImGui::BeginDisabled(!c.enabled);
  switch (c.kind) {
    case DialogControlKind::GroupBox: {
      // The frame's top edge runs through the middle of the caption, which then covers it with a
      // filled patch. The draw list takes screen coordinates, hence the added origin; SetCursorPos
      // below takes window ones.
      float line = ImGui::GetFontSize() / 2;
      ImU32 colour = ImGui::GetColorU32(ImGuiCol_Border);
      draw->AddRect(ImVec2(origin.x + at.x, origin.y + at.y + line),
                    ImVec2(origin.x + at.x + size.x, origin.y + at.y + size.y), colour);
      ImVec2 text = ImGui::CalcTextSize(c.label.c_str());
      ImVec2 label(origin.x + at.x + 8, origin.y + at.y);
      draw->AddRectFilled(ImVec2(label.x - 2, label.y),
                          ImVec2(label.x + text.x + 2, label.y + text.y),
                          ImGui::GetColorU32(ImGuiCol_WindowBg));
      draw->AddText(label, ImGui::GetColorU32(ImGuiCol_Text), c.label.c_str());
      break;
    }
    case DialogControlKind::Label:
    case DialogControlKind::CentredLabel: {
      ImGui::PushClipRect(ImVec2(origin.x + at.x, origin.y + at.y),
                          ImVec2(origin.x + at.x + size.x, origin.y + at.y + size.y), true);
      float width = ImGui::CalcTextSize(c.label.c_str()).x;
      // A 60-pixel text in a 100-pixel box starts 20 pixels in; one wider than its box starts at
      // the left edge and is clipped on the right.
      float dx = c.kind == DialogControlKind::CentredLabel ? (size.x - width) / 2 : 0;
      ImGui::SetCursorPos(ImVec2(at.x + (dx > 0 ? dx : 0), at.y));
      ImGui::TextUnformatted(c.label.c_str());
      ImGui::PopClipRect();
      break;
    }
    case DialogControlKind::RadioButton:
      ImGui::SetCursorPos(at);
      if (ImGui::RadioButton((c.label + id).c_str(), c.checked)) d.commands.push_back(c.id);
      break;
    case DialogControlKind::CheckBox: {
      ImGui::SetCursorPos(at);
      // ImGui toggles this copy, which is then dropped: the click is reported as a command and
      // c.checked itself isn't changed here.
      bool value = c.checked;
      // A box narrower than its label shows the box alone, as a narrow control would.
      bool room = ImGui::CalcTextSize(c.label.c_str()).x + ImGui::GetFrameHeight() <= size.x + 4;
      if (ImGui::Checkbox(((room ? c.label : std::string()) + id).c_str(), &value))
        d.commands.push_back(c.id);
      break;
    }
    case DialogControlKind::Edit:
      ImGui::SetCursorPos(at);
      ImGui::SetNextItemWidth(size.x);
      // Typing goes straight into the model's text, without a command.
      ImGui::InputText(id.c_str(), &c.text);
      break;
    case DialogControlKind::PushButton:
      ImGui::SetCursorPos(at);
      if (ImGui::Button((c.label + id).c_str(), size)) d.commands.push_back(c.id);
      break;
  }
  ImGui::EndDisabled();
}

void DrawFrame() {
  ImGui::SetCurrentContext(d.context);
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
  ImGui::Begin("dialog", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
  for (auto& c : d.model->controls) DrawControl(c);
  // Enter presses the default button, as in any dialog.
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false))
    d.commands.push_back(1);
  ImGui::End();
  ImGui::Render();
  SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
  SDL_RenderClear(d.renderer);
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  SDL_RenderPresent(d.renderer);
}

Uint32 WindowIdOf(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.windowID;
    case SDL_TEXTINPUT:
      return e.text.windowID;
    case SDL_TEXTEDITING:
      return e.edit.windowID;
    case SDL_MOUSEMOTION:
      return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID;
    case SDL_MOUSEWHEEL:
      return e.wheel.windowID;
    default:
      // SDL numbers windows from 1, so 0 means the event belongs to no window.
      return 0;
  }
}

}  // namespace

bool OpenDialogWindow(DialogModel* model, int x, int y) {
  if (d.window) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return false;
  d.model = model;
  int width = static_cast<int>(Px(model->width)), height = static_cast<int>(Px(model->height));
  d.window = SDL_CreateWindow(model->caption.c_str(), x, y, width, height, SDL_WINDOW_SHOWN);
  if (!d.window) {
    std::fprintf(stderr, "vostrim: cannot open the dialog window: %s\n", SDL_GetError());
    return false;
  }
  d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED);
  if (!d.renderer) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
  if (!d.renderer) {
    CloseDialogWindow();
    return false;
  }
  // ImGui's current context is global, so one that was current before is put back after the
  // set-up.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  d.context = ImGui::CreateContext();
  ImGui::SetCurrentContext(d.context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing is written into the data folder
  ImGui::StyleColorsClassic();
  ImGuiStyle& style = ImGui::GetStyle();
  style.FramePadding = ImVec2(3, 2);
  style.ItemInnerSpacing = ImVec2(3, 2);
  style.WindowPadding = ImVec2(0, 0);
  LoadLabelFont();
  ImGui_ImplSDL2_InitForSDLRenderer(d.window);
  ImGui_ImplSDLRenderer_Init(d.renderer);
  if (previous) ImGui::SetCurrentContext(previous);
  if (d.redraw_event == 0) d.redraw_event = SDL_RegisterEvents(1);
  g_redraw_queued = false;
  d.timer = SDL_AddTimer(kRedrawMs, QueueRedraw, nullptr);
  // Draws the first frame without waiting for the timer's first tick.
  QueueRedraw(0, nullptr);
  return true;
}

void CloseDialogWindow() {
  // The timer stops first, then the ImGui backends shut down while their context and renderer
  // still exist. Each step tests its handle, so a half-opened dialog can be closed too.
  if (d.timer) SDL_RemoveTimer(d.timer);
  d.timer = 0;
  if (d.context) {
    ImGui::SetCurrentContext(d.context);
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(d.context);
    d.context = nullptr;
  }
  if (d.renderer) SDL_DestroyRenderer(d.renderer);
  if (d.window) SDL_DestroyWindow(d.window);
  d.renderer = nullptr;
  d.window = nullptr;
  d.model = nullptr;
  d.commands.clear();
}

bool DialogWindowIsOpen() { return d.window != nullptr; }

int TakeDialogWindowEvent(const SDL_Event& e, Event& out) {
  if (d.redraw_event != 0 && e.type == d.redraw_event) {
    // Cleared before drawing, so a tick during the frame can queue the next one.
    g_redraw_queued = false;
    if (!d.window) return 1;
    DrawFrame();
    if (d.commands.empty()) return 1;
    // One event out per call: if a frame yields two commands, the second waits for the next
    // redraw.
    out = Event{EventKind::DialogCommand, d.commands.front()};
    d.commands.pop_front();
    return 2;
  }
  if (!d.window) return 0;
  Uint32 id = WindowIdOf(e);
  if (id == 0 || id != SDL_GetWindowID(d.window)) return 0;
  ImGui::SetCurrentContext(d.context);
  ImGui_ImplSDL2_ProcessEvent(&e);
  return 1;  // the close box and everything else stay the dialog's
}

}  // namespace platform::sdl
