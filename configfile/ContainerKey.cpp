/*
 * Turns the 144 key bytes into the password, and draws new key bytes from the C library's
 * generator.
 */
#include "configfile/ContainerKey.h"

#include <cstdlib>

namespace vzt {

std::vector<unsigned char> ContainerPassword(const ContainerKey& key) {
  std::vector<unsigned char> password;
  for (std::size_t selector = 0; selector < kContainerSelectorCount; ++selector) {
    // Selector s owns the candidates at 16 + 8s through 23 + 8s. A first byte of 0x05 sets bits 0
    // and 2, so bytes 16 and 18 are taken.
    const std::size_t firstCandidate =
        kContainerSelectorCount + selector * kContainerCandidatesPerSelector;
    for (std::size_t bit = 0; bit < kContainerCandidatesPerSelector; ++bit) {
      if ((key[selector] >> bit) & 1u) password.push_back(key[firstCandidate + bit]);
    }
  }
  return password;
}

ContainerKey DrawContainerKey(unsigned seed) {
  ContainerKey key{};
  // srand reseeds the generator that the whole process shares.
  std::srand(seed);
  for (unsigned char& byte : key) byte = static_cast<unsigned char>(std::rand() & 0xFF);
  return key;
}

}  // namespace vzt
