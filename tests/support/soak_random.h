// The soak's one source of chance: a small generator (splitmix64) whose whole
// state is its seed, so that a case drawn again from its seed is the same case.
#pragma once

#include <cstdint>

class SoakRandom {
 public:
  explicit SoakRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1 (n above 0).
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // True `perMille` times in a thousand.
  bool Chance(int perMille) { return Below(1000) < perMille; }

 private:
  std::uint64_t state_;
};
