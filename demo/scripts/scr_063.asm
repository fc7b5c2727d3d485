; The village (field map 63, where a new game begins): the elder, Mei who asks a question and
; remembers the answer, the guard at the gap in the east fence and Afu, a boy who runs about the
; south pond. The road east leads to the meadow (map 2); the path north leaves through the gap
; in the north fence onto the world map; the door of the house north of the road opens its room
; (map 4).
; Positions are in 8-pixel units, two to a map cell; directions 0 down, 2 left, 4 up, 6 right.
; Story variables: 20 where the party arrives from (0 a new start, 1 the meadow, 4 the world
;                  map, 5 the house), 21 Mei's question (0 not asked, 1 likes flowers, 2 does
;                  not), 50 the elder's greeting on a new game (1 once given; a debug start
;                  marks it given).
block 0
  ChangeMap 63
  LoadUnitAnime 0, 1, 1, 'a'        ; NPC animation 0: char010a.msa, the elder
  LoadUnitAnime 1, 1, 2, 'a'        ; NPC animation 1: char020a.msa, Mei
  LoadUnitAnime 2, 1, 3, 'a'        ; NPC animation 2: char030a.msa, the guard
  LoadUnitAnime 3, 1, 4, 'a'        ; NPC animation 3: char040a.msa, Afu
  RegisterNpc 0, 0, 14, "村長", 3
  SetUnitPos 0, 56, 42, 0, 0
  SetNpcTalkBox 0, 10
  RegisterNpc 1, 1, 15, "小梅", 5
  SetUnitPos 1, 80, 60, 0, 0
  SetUnitRandom 1, 6, 40, 72, 56, 100, 68, 2
  SetNpcTalkBox 1, 11
  RegisterNpc 2, 2, 255, "守衛", 2
  SetUnitPos 2, 114, 44, 0, 0
  SetNpcTalkBox 2, 12
  RegisterNpc 3, 3, 255, "阿福", 4
  SetUnitPos 3, 84, 74, 0, 0
  SetUnitRandom 3, 4, 10, 70, 70, 110, 74, 4
  SetNpcTalkBox 3, 13
  SetEventArea 0, 116, 48, 0, 120, 54, 1, 20, 1  ; the road at the gap in the east fence
  SetEventArea 1, 62, 26, 0, 68, 30, 1, 21, 1   ; the north end of the path: the world map
  SetEventArea 2, 84, 44, 0, 91, 47, 1, 22, 1   ; the house's door
  GetGameVar 20, v0
  OpJumpIfImm v0, ==, 1, back
  OpJumpIfImm v0, ==, 4, from_world
  OpJumpIfImm v0, ==, 5, from_house
  JumpViewTo 60, 51, 0, 0           ; a new start: on the main road
  GetGameVar 50, v1
  OpJumpIfImm v1, ==, 0, greeting
  OpEnd
back:
  JumpViewTo 108, 51, 0, 2          ; back from the meadow, near the gap
  OpEnd
from_world:
  JumpViewTo 65, 34, 0, 0           ; in from the world map, on the path north
  OpEnd
from_house:
  JumpViewTo 87, 50, 0, 0           ; out of the house, before its door
  OpEnd
greeting:                           ; a new game: the elder comes down to wake the hero
  SetGameVar 50, 1
  SetUnitMove 0, 68, 48, 0, 2, 2
  WaitUnitMove 0
  ShowUnitMessage 0, 0, 1, 0
  SetTextFace 0, 0, "<c3艾琳>，你總算醒了！\n昨夜西南方的天空<g燒得一片通紅>……"
  WaitMessage
  SetTextFace 0, 0, "是<c2赤炎火山>又醒過來了。\n這些盤纏你拿著，\n順著北邊的路去河畔鎮打聽看看。"
  WaitMessage
  HideMessageWindow
  AddMoney 1000
  AddItem 42, 1                     ; and his old chain mail, for the road
  ShowNarrationWindow 0
  SetNarrationText "從村長那裡收下了<c3<d1000>Ｇ>和<c3鎖子甲>。"
  WaitMessage
  HideMessageWindow
  SetUnitMove 0, 56, 42, 0, 2, 2    ; and goes back to his place,
  SetUnitMove 1, 70, 52, 0, 2, 2    ; and Mei runs up with her question
  WaitUnitMove 1
  OpCall 14
  SetUnitMove 1, 80, 60, 0, 2, 2    ; then she goes back off the road to her flowers
  WaitUnitMove 1
  SetUnitRandom 1, 6, 40, 72, 56, 100, 68, 2
  OpEnd

block 10                            ; the elder
  ShowUnitMessage 0, 0, 1, 0
  SetTextFace 0, 0, "歡迎來到塔倫村。\n往北走是大路，往東走是草原。"
  WaitMessage
  HideMessageWindow
  OpEnd

block 11                            ; Mei
  OpCall 14
  OpEnd

block 14                            ; Mei asks once, then answers by what was chosen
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
  OpReturn

block 12                            ; the guard
  ShowUnitMessage 2, 0, 1, 0
  SetTextFace 2, 0, "出了東邊的柵欄就是草原。\n小心別掉進池塘裡。"
  WaitMessage
  HideMessageWindow
  OpEnd

block 13                            ; Afu
  ShowUnitMessage 3, 0, 1, 0
  SetTextFace 3, 0, "<w1我要跑得比風還快！>\n雷恩哥哥在家裡等你喔。"
  WaitMessage
  HideMessageWindow
  OpEnd

block 20                            ; through the gap: the meadow
  RunScriptFile "scr_002"
  OpEnd

block 21                            ; up the path north: out onto the world map at the village
  SetGameVar 20, 4
  TransferToMoveScreen 0
  OpEnd

block 22                            ; through the door: the house
  RunScriptFile "scr_004"
  OpEnd
