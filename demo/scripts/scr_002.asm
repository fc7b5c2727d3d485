; The meadow (field map 2): a shepherd who remembers what Mei was told. The road west leads back
; to the village (map 1); the path north-east ends at the mouth of the cave (dungeon 0).
; Positions are in 8-pixel units, two to a map cell.
; Story variables: 20 where the party arrives from (0 the village, 2 the cave), 21 Mei's question,
;                  22 the ambush in the south-east corner (1 once it has been sprung),
;                  40 the cave cleared (1 once the party has come up from below its third floor
;                  and knows that the flame lord waits at the volcano),
;                  51 the hero may meet the meadow's monsters alone (never in a new game; a
;                  debug start marks it), 52 the battle keys told (1 once a companion has told
;                  them before the first fight; a debug start marks them told), 53 the cave's
;                  way told (its stairs, chests and switches; likewise).
; In a new game the hero does not go into the tall grass or the cave alone: unless a companion
; walks the map beside her (unit 126, the second member on the map) she stops and says how the
; party overview puts one there.
; The cave (dungeon 0) is entered below its stairs down; both its ways out lead back here. Out
; above its first floor the leader faces down (0); up from the depths below the third floor,
; the way the cave is cleared, the leader faces up (4).
block 0
  ChangeMap 2
  LoadUnitAnime 0, 1, 4, 'a'        ; NPC animation 0: char040a.msa, the shepherd
  RegisterNpc 0, 0, 255, "牧羊人", 4
  SetUnitPos 0, 88, 44, 0, 0
  SetUnitRandom 0, 8, 60, 70, 36, 110, 46, 2
  SetNpcTalkBox 0, 10
  SetEventArea 0, 36, 48, 0, 40, 54, 1, 20, 1    ; the road at the gap in the west fence
  SetEventArea 1, 110, 28, 0, 116, 32, 1, 30, 1  ; the mouth of the cave
  SetEventArea 2, 108, 64, 0, 120, 72, 1, 40, 1  ; the tall grass in the south-east corner
  GetGameVar 20, v0
  OpJumpIfImm v0, ==, 2, cave
  JumpViewTo 48, 51, 0, 6           ; in from the village, near the gap
  OpEnd
cave:
  ; The spring at the cave's mouth: whoever comes out rests by it, the fallen get up again.
  HealCharacter 255, 999, 999, 3
  GetUnitPos 125, v1, v2, v3, v4    ; the leader's facing tells which way out it took
  JumpViewTo 113, 37, 0, 0          ; out of the cave, on the path below its mouth
  OpJumpIfImm v4, ==, 4, cleared
  OpEnd
cleared:                            ; up from the cave's depths: the way to the volcano
  SetGameVar 40, 1
  ShowNarrationWindow 0
  SetNarrationText "洞窟最深處的石壁上刻著一行字：\n「炎魔在赤炎火山等著你們。」"
  WaitMessage
  ShowUnitMessage 125, 0, 1, 0
  SetTextFace 125, 0, "原來洞窟裡的魔物都是炎魔派來的。\n從塔倫村往西南，去赤炎火山吧！"
  WaitMessage
  HideMessageWindow
  OpEnd

block 10                            ; the shepherd
  ShowUnitMessage 0, 0, 1, 0
  GetGameVar 21, v0
  OpJumpIfImm v0, ==, 1, flowers
  SetTextFace 0, 0, "羊兒最愛吃這裡的草。"
  OpJump said
flowers:
  SetTextFace 0, 0, "小梅說你喜歡花？\n池塘邊的花開得最好。"
said:
  WaitMessage
  HideMessageWindow
  OpEnd

block 20                            ; through the gap: back to the village
  SetGameVar 20, 1
  RunScriptFile "scr_063"
  OpEnd

block 30                            ; into the cave: its first floor, below its stairs down
  OpCall 60
  OpJumpIfImm v0, ==, 0, stay
  OpCall 50
  OpCall 51
  SetGameVar 20, 2
  ; A game begun from the title has heard Mei's question (21) by now and meets the cave as the
  ; story's party does (dungeon 2); one begun from a debug start meets dungeon 0.
  GetGameVar 21, v0
  OpJumpIfImm v0, ==, 0, debug_start_cave
  TransferToDungeon 2, 1, 1
  OpEnd
debug_start_cave:
  TransferToDungeon 0, 1, 1
stay:
  OpEnd

block 40                            ; monsters spring from the grass, once
  GetGameVar 22, v0
  OpJumpIfImm v0, !=, 0, over
  OpCall 60
  OpJumpIfImm v0, ==, 0, over
  SetGameVar 22, 1
  LoadMonsterKinds 0, 1, 2, 3, -1   ; type slots 0-3: the slime, the archer, the mage, the summoner
  RegisterNpcMonster 10, 0, 2
  SetUnitPos 10, 100, 62, 0, 6
  RegisterNpcMonster 11, 0, 2
  SetUnitPos 11, 100, 70, 0, 6
  RegisterNpcMonster 12, 1, 2
  SetUnitPos 12, 108, 58, 0, 0
  RegisterNpcMonster 13, 2, 2
  SetUnitPos 13, 92, 66, 0, 6
  RegisterNpcMonster 14, 3, 2
  SetUnitPos 14, 118, 72, 0, 2
  OpCall 50                         ; the companion tells the battle keys first
  BossBattle                        ; the battle on this map; the script goes on after it
over:
  OpEnd

block 50                            ; the battle keys, told once by the companion beside the hero
  GetGameVar 52, v0
  OpJumpIfImm v0, !=, 0, keys_told
  SetGameVar 52, 1
  ShowUnitMessage 126, 0, 1, 0
  SetTextFace 126, 0, "小心，要打起來了！\n我們和魔物輪流行動，\n輪到我們時，\n每個人可以行動一次。"
  WaitMessage
  SetTextFace 126, 0, "<c3方向鍵>走動，\n朝魔物按就會轉身面向牠。\n按<c3Ｚ>（或Ｅｎｔｅｒ）\n攻擊面前的魔物。"
  WaitMessage
  SetTextFace 126, 0, "面前沒有魔物時按<c3Ｚ>，\n就是這次不動，換下一個人。"
  WaitMessage
  SetTextFace 126, 0, "按<c3Ｃ>施放裝備的魔法，\n按<c3空白鍵>打開選單，\n使用招式和魔法。"
  WaitMessage
  HideMessageWindow
keys_told:
  OpReturn

block 51                            ; the cave's way, told once at its mouth
  GetGameVar 53, v0
  OpJumpIfImm v0, !=, 0, way_told
  SetGameVar 53, 1
  ShowUnitMessage 126, 0, 1, 0
  SetTextFace 126, 0, "洞窟有三層。\n每層都有往下的<c3樓梯>，\n從樓梯下方往上走，\n就能下到下一層。"
  WaitMessage
  SetTextFace 126, 0, "面向<c3寶箱>按<c3Ｚ>就能打開。\n地上的<c3機關>踩上去，\n有時會回復，有時會受傷。"
  WaitMessage
  SetTextFace 126, 0, "撐不住就退出洞口，\n在泉水邊歇一歇，\n倒下的人也會醒過來，\n再按<c3Ｆ２>讓他<c3出戰>吧。"
  WaitMessage
  HideMessageWindow
way_told:
  OpReturn

block 60                            ; v0 = 1 when the hero does not stand alone, else she says so
  GetGameVar 51, v0
  OpJumpIfImm v0, !=, 0, not_alone
  IsUnitRegistered 126, v0
  OpJumpIfImm v0, !=, 0, not_alone
  ShowUnitMessage 125, 0, 1, 0
  GetGameVar 24, v1
  OpJumpIfImm v1, !=, 0, has_companions
  SetTextFace 125, 0, "前面好像有魔物……\n一個人去太危險了。\n先回村裡找<c3雷恩>一起來吧。"
  OpJump alone_said
has_companions:
  SetTextFace 125, 0, "前面好像有魔物……\n一個人去太危險了。"
  WaitMessage
  SetTextFace 125, 0, "按<c3Ｆ２>打開隊伍一覽，\n用方向鍵選夥伴的面板，\n按<c3Ｃ>讓夥伴<c3出戰>吧。"
alone_said:
  WaitMessage
  HideMessageWindow
  OpMovImm v0, 0
not_alone:
  OpReturn
