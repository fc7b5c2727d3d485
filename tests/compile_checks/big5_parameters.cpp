// Compiled by CTest, never linked: each BIG5_SINK_* names one function that wants Big5 text.
// With BIG5_PASS_UTF8 it is handed a UTF-8 literal, which must not compile; without, the same
// text through ToBig5, which must.
#include "core/game_text.h"
#include "engine/font_engine.h"
#include "facilities/facility_widgets.h"
#include "world/choice_list.h"
#include "world/message_commands.h"
#include "world/message_window.h"
#include "world/tag_text.h"

#ifdef BIG5_PASS_UTF8
#define GAME_TEXT(utf8) utf8
#else
#define GAME_TEXT(utf8) ToBig5(utf8)
#endif

void PassText(uint16_t* pixels) {
  (void)pixels;
#if defined(BIG5_SINK_AddChoiceCmd)
  AddChoiceCmd(GAME_TEXT("漢字"));
#elif defined(BIG5_SINK_SetText)
  SetText(128, GAME_TEXT("漢字"));
#elif defined(BIG5_SINK_DrawFontString)
  DrawFontString(pixels, 0, 0, 640, 480, 0, GAME_TEXT("漢字"));
#elif defined(BIG5_SINK_DrawTagText)
  DrawTagText(pixels, 0, 0, 640, 480, GAME_TEXT("漢字"));
#elif defined(BIG5_SINK_SetMessageText)
  SetMessageText(GAME_TEXT("漢字"));
#elif defined(BIG5_SINK_AddChoiceBar)
  AddChoiceBar(GAME_TEXT("漢字"));
#elif defined(BIG5_SINK_FacilityMessage)
  FacilityMessage(4, 0, 0, GAME_TEXT("漢字"), 0, 0);
#elif defined(BIG5_SINK_ShowGameMessageBox)
  ShowGameMessageBox(GAME_TEXT("情報"), GAME_TEXT("漢字"));
#else
#error "name a sink"
#endif
}
