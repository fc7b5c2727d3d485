// The effect scripts of spells 0-4 and 37: the two bolts (0 and 3) that fly the caster's way
// and strike the first unit in it, the turning rings over a place (1), the meteor that sweeps
// the blocks around the caster (2), the ice shards over a place (4) and the ward that switches
// the damage floors off (37). Each runs once a tick while its cast is in the effect phase.
#pragma once

void RunSpellScript00();
void RunSpellScript01();
void RunSpellScript02();
void RunSpellScript03();
void RunSpellScript04();
void RunSpellScript37();
