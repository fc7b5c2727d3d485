; The village (field map 63, where a new game begins): the elder, Mei who asks a question and
; remembers the answer, and the guard at the gap in the east fence. The road east leads to the meadow (map 2).
; Positions are in 8-pixel units, two to a map cell.
; The path north ends at the road to the town (map 68).
; Story variables: 20 where the party arrives from (0 the start, 1 the meadow, 2 the town),
;                  21 Mei's question (0 not asked, 1 likes flowers, 2 does not).
block 0
  ChangeMap 63
  LoadUnitAnime 0, 1, 1, 'a'        ; NPC animation 0: char010a.msa, the elder
  LoadUnitAnime 1, 1, 2, 'a'        ; NPC animation 1: char020a.msa, Mei
  LoadUnitAnime 2, 1, 3, 'a'        ; NPC animation 2: char030a.msa, the guard
  RegisterNpc 0, 0, 255, "村長", 3
  SetUnitPos 0, 56, 42, 0, 0
  SetNpcTalkBox 0, 10
  RegisterNpc 1, 1, 255, "小梅", 5
  SetUnitPos 1, 80, 60, 0, 0
  SetUnitRandom 1, 6, 40, 72, 56, 100, 68, 2
  SetNpcTalkBox 1, 11
  RegisterNpc 2, 2, 255, "守衛", 2
  SetUnitPos 2, 114, 44, 0, 0
  SetNpcTalkBox 2, 12
  SetEventArea 0, 116, 48, 0, 120, 54, 1, 20, 1  ; the road at the gap in the east fence
  SetEventArea 1, 62, 26, 0, 68, 30, 1, 21, 1   ; the north end of the path: the town road
  GetGameVar 20, v0
  OpJumpIfImm v0, ==, 1, back
  OpJumpIfImm v0, ==, 2, from_town
  JumpViewTo 60, 51, 0, 0           ; a new start: on the main road
  OpEnd
back:
  JumpViewTo 108, 51, 0, 2          ; back from the meadow, near the gap
  OpEnd
from_town:
  JumpViewTo 65, 34, 0, 0           ; back from the town, on the path north
  OpEnd

block 10                            ; the elder
  ShowUnitMessage 0, 0, 1, 0
  SetTextFace 0, 0, "歡迎來到塔倫村。\n順著大路往東走，就是草原。"
  WaitMessage
  HideMessageWindow
  OpEnd

block 11                            ; Mei asks once, then answers by what was chosen
  GetGameVar 21, v0
  OpJumpIfImm v0, !=, 0, answered
  ShowUnitMessage 1, 0, 1, 0
  SetTextFace 1, 0, "你好！你喜歡花嗎？"
  WaitMessage
  AddChoice "喜歡"
  AddChoice "不太喜歡"
  ChoiceInput v1
  OpAddImm v1, 1
  SetGameVar 21, v1
  OpMovVar v0, v1
answered:
  ShowUnitMessage 1, 0, 1, 0
  OpJumpIfImm v0, ==, 2, dislikes
  SetTextFace 1, 0, "草原上開滿了花，\n去看看吧！"
  OpJump said
dislikes:
  SetTextFace 1, 0, "是嗎……\n草原上只有草喔。"
said:
  WaitMessage
  HideMessageWindow
  OpEnd

block 12                            ; the guard
  ShowUnitMessage 2, 0, 1, 0
  SetTextFace 2, 0, "出了東邊的柵欄就是草原。\n小心別掉進池塘裡。"
  WaitMessage
  HideMessageWindow
  OpEnd

block 20                            ; through the gap: the meadow
  RunScriptFile "scr_002"
  OpEnd

block 21                            ; up the path north: the town
  SetGameVar 20, 3
  RunScriptFile "scr_068"
  OpEnd
