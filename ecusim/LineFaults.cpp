/*
 * Decides line faults from one seeded 64-bit generator, so every decision consumes draws from the
 * same sequence. Changing one rate above zero therefore shifts the draws seen by the other.
 */
#include "ecusim/LineFaults.h"

namespace vzt {

LineFaults::LineFaults(double drop_rate, double corrupt_rate, std::uint64_t seed)
    : drop_rate_(drop_rate), corrupt_rate_(corrupt_rate), random_(seed) {}

bool LineFaults::Chance(double probability) {
  // A zero rate consumes no draw.
  if (probability <= 0) return false;
  // The generator's raw output, so the sequence is the same with every standard library.
  const double draw = static_cast<double>(random_() >> 11) * 0x1.0p-53;
  return draw < probability;
}

bool LineFaults::DropFrame() { return Chance(drop_rate_); }

bool LineFaults::MaybeCorrupt(std::vector<std::uint8_t>& frame) {
  if (frame.empty() || !Chance(corrupt_rate_)) return false;
  // A second draw picks the place: the whole draw modulo the frame size picks the byte, and bits
  // 32 and up modulo 8 pick the bit.
  const std::uint64_t draw = random_();
  const std::size_t index = static_cast<std::size_t>(draw % frame.size());
  const unsigned bit = static_cast<unsigned>((draw >> 32) % 8);
  frame[index] ^= static_cast<std::uint8_t>(1u << bit);
  return true;
}

}  // namespace vzt
