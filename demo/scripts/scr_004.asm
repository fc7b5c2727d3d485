; The house in the village (field map 4): Rain, the hero's friend, who joins the party, and a
; chest before the north wall with the smith's tools the base's smithy needs. The doorway in
; the south wall leads back out to the village (map 63).
; Positions are in 8-pixel units, two to a map cell; directions 0 down, 2 left, 4 up, 6 right.
; Story variables: 20 set to 5 on the way out (the village places the party before the door),
;                  24 Rain has joined. Chest flag 10: the chest has been emptied.
; A member who joins waits in reserve; Rain tells how the party overview (F2) puts him on the
; map (his panel, then button 3, C), and the meadow keeps the hero from its monsters until a
; companion walks beside her.
block 0
  ChangeMap 4
  LoadUnitAnime 0, 1, 3, 'a'        ; NPC animation 0: char030a.msa, Rain
  GetGameVar 24, v0
  OpJumpIfImm v0, !=, 0, furnished
  RegisterNpc 0, 0, 1, "雷恩", 3
  SetUnitPos 0, 79, 48, 0, 0
  SetNpcTalkBox 0, 10
furnished:
  SetChest 10, 79, 40, 0, 461       ; the smith's tools
  SetEventArea 0, 76, 62, 0, 83, 65, 1, 20, 1   ; the doorway out
  JumpViewTo 79, 58, 0, 4           ; just inside the door
  OpEnd

block 10                            ; Rain joins
  ShowUnitMessage 0, 0, 1, 0
  SetTextFace 0, 0, "村長都跟我說了。\n<c2赤炎火山>的事，我也要一起去！"
  WaitMessage
  SetTextFace 0, 0, "對了，爐子後面的箱子裡\n有我爹留下的<c3鍛冶工具>，帶著吧。"
  WaitMessage
  SetTextFace 0, 0, "要我跟你一起走的話，\n按<c3Ｆ２>打開隊伍一覽，\n用方向鍵選我的面板，\n再按<c3Ｃ>讓我<c3出戰>。"
  WaitMessage
  HideMessageWindow
  SetPartyMember 1, 20, 1           ; at level 20: she has walked the cave before
  SetGameVar 24, 1
  ClearNpcTalkBox 0                 ; goes to get ready while the party hears the news
  SetUnitDel 0, 16
  ShowNarrationWindow 0
  SetNarrationText "<c3雷恩>加入了隊伍。"
  WaitMessage
  HideMessageWindow
  UnregisterUnit 0                  ; gone when the news has been read
  OpEnd

block 20                            ; out through the door: the village
  SetGameVar 20, 5
  RunScriptFile "scr_063"
  OpEnd
