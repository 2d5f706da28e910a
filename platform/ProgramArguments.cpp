/*
 * Copies every argument but the program's name unchanged, taking them as UTF-8 already.
 */
#include "platform/ProgramArguments.h"

namespace vzt {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  if (argc < 1 || !argv) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace vzt
