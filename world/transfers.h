// Leaving a field map (the transfer request that field mode, the world map, loading a save and
// game over fill in), and the bodies of the script commands for music, sound and voice, the
// party's stats, healing, joining and leaving, money and items, the yes/no box, the weather and
// the ending.
#pragma once

#include <cstdint>

// The pending exit from field mode. kind: 0 dungeon, 1 field map, 2 world-map screen, 3 title,
// 4 ending. origin_kind: 1 a field script, 2 the world map, 3 loading a save (0 when cleared).
// x and y are field positions in 8-pixel units.
struct TransferRequestRecord {
  int32_t origin_kind = 0;
  int32_t origin_map = 0;
  int32_t origin_param = 0;
  int32_t kind = 0;
  int32_t map = 0;
  int32_t param1 = 0;
  int32_t param2 = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t direction = 0;
};
extern TransferRequestRecord TransferRequest;
// 1 when field mode is to leave by the request (field mode clears it).
extern uint32_t TransferPending;

constexpr int32_t kTransferDungeon = 0, kTransferFieldMap = 1, kTransferWorldMap = 2,
                  kTransferTitle = 3, kTransferEnding = 4;

// Clears the origin and sets the rest; parameter 2 keeps its value.
void SetTransfer(int32_t kind, int32_t map, int32_t param1, int32_t x, int32_t y,
                 int32_t direction);
void SetTransferToMap(int32_t origin_kind, int32_t origin_map, int32_t origin_param, int32_t map,
                      int32_t x, int32_t y, int32_t direction);
// Also makes the location the world map's current one.
void SetTransferToWorldMap(int32_t origin_kind, int32_t origin_map, int32_t origin_param,
                           int32_t location);
void SetTransferToDungeon(int32_t origin_kind, int32_t origin_map, int32_t origin_param,
                          int32_t dungeon, int32_t param1, int32_t param2);

// Script commands: leave for the world-map screen or a dungeon, or the ending.
void TransferToMoveScreen(int32_t location);
void TransferToDungeon(int32_t dungeon, int32_t parameter1, int32_t parameter2);
void GoToEnding(int32_t flag);

// Music, sound and voice.
void PlayBgmCmd(int32_t number, int32_t loop);
void StopBgmCmd();
void FadeBgmCmd(int32_t volume, int32_t frames);
int32_t GetBgmFadeFramesCmd();
// 1 to wait (the message window is still opening), 0 to go on.
int32_t PlayVoiceCmd(const char* name);
void ReleaseSoundChannel0Cmd();
int32_t PlaySoundOnChannelCmd(int32_t channel, const char* name, int32_t loop);
void ReleaseSoundChannelCmd(int32_t channel);
void ReleaseAllSoundChannels();
// Frames above 255 fade over 255.
void FadeSoundChannelCmd(int32_t channel, int32_t volume, int32_t frames);
int32_t GetSoundFadeFramesCmd(int32_t channel);
void StepVolumeFadesCmd();

// Screen: the life bar, the weather (0 stops it, 1-3 start kinds 2, 1, 3) and the yes/no box.
void SetLifeBarVisibleCmd(int32_t flag);
void SetFieldEffect(int32_t n);
// 1 once the box has opened; the answer is taken by a following choice command.
int32_t AskYesNo(int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height, int32_t style,
                 const char* text);
void CloseYesNo();

// The party: member 0-7 (255 all eight for healing).
void AddCharacterStat(int32_t member, int32_t value);
// Cure 1 raises the down with 1 HP and clears conditions 200-206, 2 only clears them, 3 also
// clears 207 first; then the HP and the MP change.
void HealCharacter(int32_t member, int32_t hp, int32_t mp, int32_t cure);
// Join (non-zero; level 255 keeps a stored record, 254 the roster's average level) or leave.
void SetPartyMember(int32_t member, int32_t level, int32_t join);

// Money and items of the party bag.
void SetMoneyCmd(int32_t amount);
void AddMoneyCmd(int32_t amount);
int32_t GetMoneyCmd();
void AddItemCmd(int32_t item, int32_t count);
int32_t CountItemAllCmd(int32_t item);

// Back to a fresh game: no request pending, the yes/no mark cleared.
void ResetTransfers();
