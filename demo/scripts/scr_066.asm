; The inn of the riverside town, 穴熊亭 (field map 66), entered through its door in the town
; (map 68): the innkeeper (a night for 30 G and the save rows) and the keeper of the save point
; stand at the north wall. The doorway in the south wall leads back out to the town. A game
; saved here is loaded here, so a loaded game starts just inside the door.
; Positions are in 8-pixel units, two to a map cell; directions 0 down, 2 left, 4 up, 6 right.
; Story variables: 20 set to 6 on the way out (the town places the party before the inn's door);
;                  10 is set by a stay at the inn.
block 0
  ChangeMap 66
  LoadUnitAnime 0, 1, 1, 'a'        ; NPC animation 0: char010a.msa
  LoadUnitAnime 1, 1, 4, 'a'        ; NPC animation 1: char040a.msa
  RegisterNpc 0, 0, 255, "旅館", 2
  SetUnitPos 0, 74, 44, 0, 0
  SetNpcTalkBox 0, 10
  RegisterNpc 1, 1, 255, "儲存點", 2
  SetUnitPos 1, 86, 44, 0, 0
  SetNpcTalkBox 1, 11
  SetEventArea 0, 76, 62, 0, 83, 65, 1, 20, 1   ; the doorway out
  JumpViewTo 79, 58, 0, 4           ; just inside the door
  OpEnd

block 10                            ; the inn: after a night the room comes back out of the dark
  RunFacility 3, 0
  GetGameVar 10, v0
  OpJumpIfImm v0, ==, 0, awake
  SetGameVar 10, 0
  FadeBgm 255, 30
  FadeFieldToNormal 30
  WaitFieldFade
awake:
  OpEnd

block 11                            ; the save point
  RunFacility 3, 2
  OpEnd

block 20                            ; out through the door: the town
  SetGameVar 20, 6
  RunScriptFile "scr_068"
  OpEnd
