// Two-dimensional gradient noise (Perlin's improved noise on a fixed permutation), returning
// values of about 0 to 1. Smooth: nearby inputs give nearby outputs; integer lattice points give 0.5.
#pragma once

namespace platform {

float PerlinNoise(float x, float y);

}  // namespace platform
