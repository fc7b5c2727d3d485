; The riverside town (河畔鎮, field map 68), reached from the world map: the item shop, the
; weapon shop, the bank and the class-change hall, each opened by the keeper standing at its
; door; the inn 穴熊亭 (map 66, with its save point), entered through its door; the casino
; (coin exchange, slot machine, monster bet) and the smithy along the cross road; Aoi, on the road in from the gate, who joins the party. The
; road south through the gap in the fence leads back out onto the world map.
; Positions are in 8-pixel units, two to a map cell; directions 0 down, 2 left, 4 up, 6 right.
; Story variables: 20 where the party arrives from (4 the world map, 6 the inn, else a new
;                  start in the square); 21 Mei's question in the village
;                  (1 likes flowers); 25 Aoi has joined.
block 0
  ChangeMap 68
  LoadUnitAnime 0, 1, 1, 'a'        ; NPC animation 0: char010a.msa
  LoadUnitAnime 1, 1, 2, 'a'        ; NPC animation 1: char020a.msa
  LoadUnitAnime 2, 1, 3, 'a'        ; NPC animation 2: char030a.msa
  LoadUnitAnime 3, 1, 4, 'a'        ; NPC animation 3: char040a.msa
  RegisterNpc 0, 1, 255, "道具店", 2
  SetUnitPos 0, 48, 46, 0, 0
  SetNpcTalkBox 0, 10
  RegisterNpc 1, 2, 255, "武器店", 2
  SetUnitPos 1, 66, 46, 0, 0
  SetNpcTalkBox 1, 11
  RegisterNpc 4, 1, 255, "銀行", 6
  SetUnitPos 4, 48, 56, 0, 0
  SetNpcTalkBox 4, 14
  RegisterNpc 5, 2, 255, "轉職所", 6
  SetUnitPos 5, 90, 56, 0, 0
  SetNpcTalkBox 5, 15
  ; The casino's keepers stand just south of the cross road, each talked to from the road: the
  ; coin exchange and the slot machine in the east, the monster-bet window and the smithy in the
  ; west.
  RegisterNpc 6, 3, 255, "兌換所", 2
  SetUnitPos 6, 104, 54, 0, 0
  SetNpcTalkBox 6, 30
  RegisterNpc 7, 0, 255, "拉霸機", 2
  SetUnitPos 7, 118, 54, 0, 0
  SetNpcTalkBox 7, 31
  RegisterNpc 8, 1, 255, "怪物賽", 2
  SetUnitPos 8, 60, 54, 0, 0
  SetNpcTalkBox 8, 32
  RegisterNpc 9, 2, 255, "鍛冶店", 2
  SetUnitPos 9, 46, 54, 0, 0
  SetNpcTalkBox 9, 33
  LoadUnitAnime 4, 1, 2, 'a'        ; NPC animation 4: char020a.msa, Aoi
  GetGameVar 25, v0
  OpJumpIfImm v0, !=, 0, joined
  RegisterNpc 10, 4, 2, "小葵", 5
  SetUnitPos 10, 77, 56, 0, 0
  SetNpcTalkBox 10, 16
joined:
  SetEventArea 0, 74, 72, 0, 81, 78, 1, 20, 1    ; the road down to the gap in the south fence
  SetEventArea 1, 88, 42, 0, 95, 43, 1, 12, 1    ; the inn's door
  GetGameVar 20, v0
  OpJumpIfImm v0, ==, 4, from_world
  OpJumpIfImm v0, ==, 6, from_inn
  SetMoney 500                      ; a new start: a purse to shop with,
  JumpViewTo 48, 50, 0, 4           ; before the item shop
  OpEnd
from_world:
  JumpViewTo 77, 66, 0, 4           ; in from the world map, up the road from the gap
  OpEnd
from_inn:
  JumpViewTo 92, 48, 0, 0           ; out of the inn, a step below its door
  OpEnd

block 10                            ; the item shop
  RunFacility 0, 0
  OpEnd

block 11                            ; the weapon shop
  RunFacility 1, 0
  OpEnd

block 12                            ; through the inn's door: 穴熊亭
  RunScriptFile "scr_066"
  OpEnd

block 14                            ; the bank
  RunFacility 8, 0
  OpEnd

block 15                            ; the class-change hall
  RunFacility 6, 0
  OpEnd

block 16                            ; Aoi joins; she has heard what Mei was told
  ShowUnitMessage 10, 0, 1, 0
  GetGameVar 21, v0
  OpJumpIfImm v0, ==, 1, flowers
  SetTextFace 10, 0, "你是從塔倫村來的吧？\n西邊的火山在冒煙，我想去看看。"
  OpJump asked
flowers:
  SetTextFace 10, 0, "小梅說你喜歡花？我也是！\n火山腳下開著<c2火焰花>喔。"
asked:
  WaitMessage
  SetTextFace 10, 0, "帶我一起去吧！"
  WaitMessage
  HideMessageWindow
  SetPartyMember 2, 20, 1           ; at level 20, a seasoned mage
  SetGameVar 25, 1
  ClearNpcTalkBox 10                 ; goes to get ready while the party hears the news
  SetUnitDel 10, 16
  ShowNarrationWindow 0
  SetNarrationText "<c3小葵>加入了隊伍。\n按<c3Ｆ２>打開隊伍一覽，選她的面板按<c3Ｃ>，\n她就會<c3出戰>，走上地圖。"
  WaitMessage
  HideMessageWindow
  UnregisterUnit 10                  ; gone when the news has been read
  OpEnd

block 20                            ; through the gap: out onto the world map at the town
  SetGameVar 20, 4
  TransferToMoveScreen 7
  OpEnd

block 30                            ; the coin exchange: gold for coins, coins for prizes
  RunFacility 9, 0
  OpEnd

block 31                            ; the slot machine: machine 0, one coin a line
  RunSlotMachine 0, 1
  OpEnd

block 32                            ; the monster-bet window; the arena opens elsewhere, so a
  RunFacility 10, 0                 ; placed bet waits for its fight
  SetGameVar 11, 0
  OpEnd

block 33                            ; the smithy (its forge cap follows the base's smithy)
  RunFacility 11, 0
  OpEnd
