// Techniques that sweep the whole view: meteors or bombs fall from the sky, glowing orbiters
// spiral round the middle of the view or blasts burst on open floor, while the screen takes the
// technique's colour and the targets are struck one after another at an even pace. The falling
// sprites live in a small pool of their own, which the final abilities share.
#pragma once

#include <cstdint>
#include <vector>

struct SweepParticle {
  uint32_t used = 0;
  int16_t x = 0, y = 0, z = 0;  // z is the height above y
  int16_t vx = 0, vy = 0, vz = 0;
  uint32_t set_offset = 0;  // the sprite set is 32 + this
  uint32_t animation = 0;
  uint32_t birth_frame = 0;  // the technique's step frames at the spawn
};
// Particle i drives effect sprite instance 227 + i.
extern std::vector<SweepParticle> SweepParticles;

// A fresh block of n free particles (the old block is released first).
void AllocSweepParticles(int32_t n);
void FreeSweepParticles();
// Only a free particle is spawned; it starts still.
void SpawnSweepParticle(int32_t i, int32_t x, int32_t y, int32_t z, uint32_t set_offset,
                        uint32_t animation);
void FreeSweepParticle(int32_t i);
// Mask bits 1, 2 and 4 pick vx, vy and vz.
void SetSweepParticleVelocity(int32_t i, int32_t mask, int32_t vx, int32_t vy, int32_t vz);
// False for a particle out of the block (the outputs are left alone).
bool GetSweepParticlePos(int32_t i, int32_t* x, int32_t* y, int32_t* z);
void UpdateSweepParticles();

void RunSweepTechniqueEffect();
