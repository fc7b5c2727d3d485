// The sprites and shadows of the party members and of the NPC and monster objects (least version
// until the party's sprites are built: loads only tell the observer, shadows keep their flag).
#pragma once

#include <cstdint>

void ShowMonsterShadow(int32_t mode, int32_t slot);
void LoadFieldMemberSpriteArmed(int32_t member, int32_t field_slot, int32_t a, int32_t b,
                                int32_t facing, int32_t sprite_base);
void LoadMemberAnimeSet(int32_t member, int32_t set);
// Frees data slot 2 x bank and loads character member's sprite file into it at first cell
// 320 x bank.
void LoadMemberSpriteAt(int32_t bank, int32_t member);

// The shadow flag of monster (NPC) shadow slot 0-63; clearing it also frees the shadow sprite.
void SetMonsterShadow(int32_t slot, int32_t shown);
int32_t GetMonsterShadow(int32_t slot);

// Shows or hides the shadow of roster member 0-7 (instance 3 + slot).
void SetMemberShadow(int32_t roster_slot, int32_t shown);
int32_t GetMemberShadow(int32_t roster_slot);

// All shown flags of the member and monster shadows back to 0.
void ClearShadowFlags();
// Frees the shadow sprites of the members (instances 3-10) and of the other units (11-106) and
// clears their shown flags.
void FreeShadowSprites();

// Once a tick: the shadows placed under their owners.
void UpdateMemberShadows();
void UpdateMonsterShadows(int32_t field);
// Loads the battle set of field slot s's member into data slot 2 x s + 1 (least version: the
// observer is told).
void LoadMemberBattleAnime(int32_t field_slot);
