; The volcano (field map 1): the world map's "赤炎火山". A road from the west edge climbs the ash
; slopes to the crater; its keeper stands by the road.
; Positions are in 8-pixel units, two to a map cell.
; Story variables: 40 the cave cleared (set on the meadow when the party comes up from the
;                  cave's depths), 41 the flame lord beaten, 42 the keeper's spear given.
; Before the cave is cleared the keeper turns the party back down the road; after it the flame
; lord waits in the crater, and beating him on this very map ends the game in the ending.
block 0
  ChangeMap 1
  FadeFieldTint 160, 104, 88, 1     ; the lava's red glow over the whole mountain
  LoadUnitAnime 0, 1, 3, 'a'        ; NPC animation 0: char030a.msa, the keeper
  RegisterNpc 0, 0, 255, "守山人", 2
  SetUnitPos 0, 48, 60, 0, 0
  SetNpcTalkBox 0, 10
  SetEventArea 0, 36, 62, 0, 40, 68, 1, 20, 1    ; the road at the west edge: the world map
  GetGameVar 40, v0
  OpJumpIfImm v0, !=, 0, open
  SetEventArea 1, 52, 60, 0, 55, 68, 1, 21, 1    ; the road past the keeper
  OpJump placed
open:
  GetGameVar 41, v1
  OpJumpIfImm v1, !=, 0, placed
  GetGameVar 42, v2
  OpJumpIfImm v2, !=, 0, armed
  SetEventArea 3, 52, 60, 0, 55, 68, 1, 22, 1    ; the road past the keeper: his spear
armed:
  SetEventArea 2, 84, 44, 0, 93, 52, 1, 30, 1    ; the top of the climb at the opening in the crater's rim
placed:
  JumpViewTo 44, 64, 0, 6            ; in from the world map, on the road near the west edge
  OpEnd

block 10                             ; the keeper
  ShowUnitMessage 0, 0, 1, 0
  GetGameVar 40, v0
  OpJumpIfImm v0, !=, 0, cleared
  SetTextFace 0, 0, "山上住著兇惡的炎魔。\n先去草原東北的洞窟看看吧。"
  OpJump said
cleared:
  SetTextFace 0, 0, "炎魔就在火山口。\n小心牠的火環！"
said:
  WaitMessage
  HideMessageWindow
  OpEnd

block 20                             ; down the road: back to the world map
  FadeFieldToNormal 1                ; the glow stays on the mountain (the tint outlives a map)
  TransferToMoveScreen 5
  OpEnd

block 21                             ; the keeper bars the road until the cave is cleared
  ShowUnitMessage 0, 0, 1, 0
  SetTextFace 0, 0, "站住！前面是炎魔的地盤。\n連草原東北那個洞窟的魔物\n都打不過的人，不准上山。"
  WaitMessage
  HideMessageWindow
  JumpViewTo 46, 64, 0, 2            ; back down the road
  OpEnd

block 22                             ; the keeper hands over his spear, once
  ClearEventArea 3
  SetGameVar 42, 1
  ShowUnitMessage 0, 0, 1, 0
  SetTextFace 0, 0, "你們打倒了洞窟的魔物？\n那就帶上這把獵槍，去火山口找炎魔吧！"
  WaitMessage
  AddItem 22, 1
  ShowNarrationWindow 0
  SetNarrationText "得到了獵槍。"
  WaitMessage
  HideMessageWindow
  OpEnd

block 30                             ; the flame lord rises from the crater with two fire newts
  ClearEventArea 2
  ShowNarrationWindow 0
  SetNarrationText "炎魔：「竟敢闖進我的火山……\n就讓烈焰吞沒你們吧！」"
  WaitMessage
  HideMessageWindow
  LoadMonsterKinds 6, 5, -1, -1, -1  ; type slots 0-1: the flame lord, the fire newt
  RegisterNpcMonster 10, 0, 4        ; the flame lord in the crater
  SetUnitPos 10, 106, 48, 0, 2
  RegisterNpcMonster 11, 1, 3
  SetUnitPos 11, 100, 40, 0, 2
  RegisterNpcMonster 12, 1, 3
  SetUnitPos 12, 100, 56, 0, 2
  BossBattle                         ; the battle on this map; the script goes on after it
  SetGameVar 41, 1
  ShowNarrationWindow 0
  SetNarrationText "炎魔倒下了。\n火山的怒吼漸漸平息，塔倫的天空又亮了起來。"
  WaitMessage
  HideMessageWindow
  GoToEnding
  OpEnd
