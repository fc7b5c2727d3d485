// The ability played as a close-up duel between the actor and its first target: the two slide
// across the darkened battle, swing round each other while the backdrop fades in, the view
// zooms in, the actor's technique animation lands the damage on its hit frames, and everything
// fades back. The strike scenes and the instant-kill steps branch off it.
#pragma once

#include <cstdint>

// One tick of the running ability while the technique is in its effect phase.
void RunAbilityEffect();
// The voice of the member (0-7) for ability `id`, 99 for none.
int32_t AbilityVoice(int32_t id, int32_t member);
// The damage factor of ability `id` on monster `monster`, as numerator over 10.
int32_t AbilityDamageFactor(int32_t id, int32_t monster);
