; The watchers' base (守望者基地, field map 72), reached from the world map: the keeper, who
; opens the base building screen (one room can be built with the gold and the smith's tools of
; the village), and Drew, who joins the party. The gate in the south wall leads back out onto
; the world map.
; Positions are in 8-pixel units, two to a map cell; directions 0 down, 2 left, 4 up, 6 right.
; Story variables: 20 set to 4 on the way out, 26 Drew has joined.
block 0
  ChangeMap 72
  LoadUnitAnime 0, 1, 4, 'a'        ; NPC animation 0: char040a.msa, the keeper
  LoadUnitAnime 1, 1, 2, 'a'        ; NPC animation 1: char020a.msa, Drew
  RegisterNpc 0, 0, 20, "基地管家", 2
  SetUnitPos 0, 79, 44, 0, 0
  SetNpcTalkBox 0, 10
  GetGameVar 26, v0
  OpJumpIfImm v0, !=, 0, manned
  RegisterNpc 1, 1, 3, "德魯", 3
  SetUnitPos 1, 79, 56, 0, 0
  SetNpcTalkBox 1, 11
manned:
  SetEventArea 0, 76, 72, 0, 83, 75, 1, 20, 1   ; the gate
  JumpViewTo 79, 68, 0, 4           ; inside the gate
  OpEnd

block 10                            ; the keeper: the base building screen
  ShowUnitMessage 0, 0, 1, 0
  SetTextFace 0, 0, "這裡是<c3守望者基地>。\n空著的房間，要蓋些什麼嗎？"
  WaitMessage
  HideMessageWindow
  RunFacility 7, 0
  OpEnd

block 11                            ; Drew joins
  ShowUnitMessage 1, 0, 1, 0
  SetTextFace 1, 0, "要去<c2赤炎火山>？\n<g哈哈哈>！算我一個！"
  WaitMessage
  HideMessageWindow
  SetPartyMember 3, 20, 1           ; at level 20, a watcher of the base
  SetGameVar 26, 1
  ClearNpcTalkBox 1                 ; goes to get ready while the party hears the news
  SetUnitDel 1, 16
  ShowNarrationWindow 0
  SetNarrationText "<c3德魯>加入了隊伍。\n按<c3Ｆ２>打開隊伍一覽，選他的面板按<c3Ｃ>，\n他就會<c3出戰>，走上地圖。"
  WaitMessage
  HideMessageWindow
  UnregisterUnit 1                  ; gone when the news has been read
  OpEnd

block 20                            ; out of the gate: the world map at the base
  SetGameVar 20, 4
  TransferToMoveScreen 1
  OpEnd
