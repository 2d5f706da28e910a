// Writes the interface language into the program's key as the windows do, so that the
// end-to-end test can read it back with the system's own tool (`reg query`).
#include <cstdio>
#include <cstdlib>

#include "platform/Registry.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: win_registry_writer LANGUAGE\n", stderr);
    return 2;
  }
  vzt::Registry registry;
  if (!registry.OpenKey("software\\qor srl\\VZT905", true) ||
      !registry.WriteInteger("Language", std::atoi(argv[1]))) {
    std::fprintf(stderr, "win_registry_writer: %s\n", registry.LastError().c_str());
    return 1;
  }
  return 0;
}
