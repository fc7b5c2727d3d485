; The two empty places of the world map (西郊墓地 and 沙丘古墓 share field map 0): a clearing of
; old stones with a signpost at the north end of the path, which sends the party back onto
; the world map at the village, where every road meets.
; Positions are in 8-pixel units, two to a map cell; directions 0 down, 2 left, 4 up, 6 right.
; Story variables: 20 set to 4 on the way out.
block 0
  ChangeMap 0
  SetEventArea 0, 78, 42, 0, 81, 43, 1, 10, 3   ; the signpost, read facing it
  JumpViewTo 79, 62, 0, 4           ; at the south end of the path
  OpEnd

block 10                            ; the signpost
  ShowNarrationWindow 0
  SetNarrationText "路標：往<c3塔倫村>。\n這裡只剩下無名的古老墓碑。"
  WaitMessage
  AddChoice "回到大地圖"
  AddChoice "留下來"
  ChoiceInput v0
  HideMessageWindow
  OpJumpIfImm v0, !=, 0, stay
  SetGameVar 20, 4
  TransferToMoveScreen 0
stay:
  OpEnd
