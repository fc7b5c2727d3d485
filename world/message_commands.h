// The bodies of the script commands that talk to the player through the message window and the
// choice list: a speaking unit's window with its name, name colour and face, the text and the
// wait for the reader, and the yes/no box.
#pragma once

#include <cstdint>

#include "core/game_text.h"
#include "world/choice_list.h"
#include "world/message_window.h"

// Unit 128 and above: the narrator (no face, no speaker line, the window at the top left).
void ShowUnitMessage(int32_t unit, int32_t expression, int32_t curve, int32_t show, int32_t frame);
// Member 255 is the leader's character.
void ShowMessageAt(int32_t member, int32_t expression, int32_t curve, Big5View name,
                   int32_t colour);
void ChangeFace(int32_t unit, int32_t expression);
void SetText(int32_t unit, Big5View text);
void SetNoSpeakerCmd();
void SetMessageFrameCmd(int32_t frame);
// 1 while the script must keep waiting for the reader, 0 when it may go on.
int32_t IsMessageWaiting();
// The shims other modes call by the commands' names: they pass their arguments on and return
// the results of the window and choice operations.
void MoveMessageWindowCmd(int32_t x, int32_t y);
int32_t ShakeMessageWindowCmd(int32_t direction);
int32_t StepMessageFaceCmd(int32_t target);
int32_t ShowMessageFaceCmd(int32_t face, int32_t expression);
void AppendMessageTextCmd(Big5View text);
void AddChoiceCmd(Big5View text);
// The chosen line, or -1 while none is chosen.
int32_t ChoiceInputCmd();

// The yes/no box of scripts.
// 1 once the box has opened; the answer is taken by a following choice command.
int32_t AskYesNo(int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height, int32_t style,
                 Big5View text);
void CloseYesNo();
// Back to a fresh game: no yes/no box opening.
void ResetYesNo();
