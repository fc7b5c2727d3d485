/*
 * The call order numbers the answers: title first, then play on.
 */
#include "modes/return_to_title_choice.h"

#include "core/game_text.h"
#include "world/message_commands.h"

void AddReturnToTitleChoices() {
  AddChoiceCmd(ToBig5(" 回到標題畫面 "));
  AddChoiceCmd(ToBig5("   繼續遊戲   "));
}
