#pragma once

#include <string>
#include <vector>

namespace vzt {

// The program's arguments after its name, in UTF-8. Windows hands main() its arguments in
// the ANSI code page, where a file name's letters outside it are lost (ł becomes l), so
// they are taken from the system's UTF-16 command line there.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace vzt
