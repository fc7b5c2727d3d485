// What a member's stored bases become once its class and equipment count (maximum HP and MP,
// STR, DUR, MGC, attack, defence, magic power), every change of HP, MP and spirit, experience
// and level-up, class experience and the spells and techniques class levels teach.
// A member is named by its member id unless a function says field slot or roster slot.
#pragma once

#include <array>
#include <cstdint>

struct UnitStats;
struct ClassDataRecord;

constexpr int32_t kStatCap = 999;
constexpr int32_t kSpiritMax = 200;
constexpr int32_t kClassLevelMax = 9;
constexpr int32_t kClassExpPerLevel = 1000;

// The class row of member m's current class, nullptr when there is none.
const ClassDataRecord* CurrentClassRow(int32_t member);
// Caps the two bases (unsigned) and the three stats (signed) at 999 after growth.
void CapGrownStats(UnitStats& stats);

int32_t GetMemberMaxHP(int32_t member);
int32_t GetMemberMaxMP(int32_t member);
int32_t GetMemberAttackStat(int32_t member);
int32_t GetMemberDefenceStat(int32_t member);
int32_t GetMemberMagicStat(int32_t member);
int32_t GetMemberAttack(int32_t member);
int32_t GetMemberDefence(int32_t member);
int32_t GetMemberMagicPower(int32_t member);
// Item ids: >= 0 that item, -1 the item now equipped, any other negative value none.
int32_t GetMemberAttackWith(int32_t member, int32_t weapon, int32_t armour, int32_t accessory);
int32_t GetMemberDefenceWith(int32_t member, int32_t weapon, int32_t armour, int32_t accessory);
int32_t GetMemberMagicPowerWith(int32_t member, int32_t weapon, int32_t armour,
                                int32_t accessory);
// Previews for a class (the current-class byte's value; -1 the current class).
int32_t GetMemberMaxHPForClass(int32_t member, int32_t class_index);
int32_t GetMemberMaxMPForClass(int32_t member, int32_t class_index);
int32_t GetMemberAttackStatForClass(int32_t member, int32_t class_index);
int32_t GetMemberDefenceStatForClass(int32_t member, int32_t class_index);
int32_t GetMemberMagicStatForClass(int32_t member, int32_t class_index);
int32_t ExpToNextLevel(int32_t member);
// The bonus of one equipped item to attack (0), defence (1) or magic (2); its forge level goes
// into *forge_sum where it counts.
int32_t GetEquipmentStatBonus(int32_t stat, int32_t item, int32_t* forge_sum);

// Spirit, 0-200; member -1 means every roster member.
void AddMemberSpirit(int32_t member, int32_t n);
void AddMemberSpiritBelow(int32_t member, int32_t bound, int32_t n);
void SubtractMemberSpirit(int32_t member, int32_t n);

int32_t DamageFieldMember(int32_t field_slot, int32_t amount);
int32_t DamageRosterMember(int32_t roster_slot, int32_t amount);
int32_t UseFieldMemberMP(int32_t field_slot, int32_t amount);
int32_t UseRosterMemberMP(int32_t roster_slot, int32_t amount);
int32_t UseMemberMP(int32_t member, int32_t amount);
int32_t RecoverFieldMemberHP(int32_t field_slot, int32_t amount);
int32_t RecoverMemberHP(int32_t member, int32_t amount);
int32_t RecoverFieldMemberMP(int32_t field_slot, int32_t amount);
int32_t RecoverMemberMP(int32_t member, int32_t amount);
int32_t CheckPartyWiped();

int32_t ShareExpAll(int32_t amount);
int32_t ShareExpWithOwner(int32_t killer, int32_t amount);
// flags[m] is 1 for each member id that rose a level in this call.
int32_t CheckLevelUp(std::array<int32_t, 8>& flags);
void LevelUpGrowth(int32_t member);
int32_t GainClassExp(int32_t amount);
void ApplyClassLevelMagic(int32_t member);
void ApplyClassLevelTechnique(int32_t member);
int32_t LearnMagicEntry(int32_t member, int32_t row);
int32_t LearnTechniqueEntry(int32_t member, int32_t row);
