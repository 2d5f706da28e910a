#pragma once

#include <cstdio>

namespace vzt {

// Makes the console show the program's UTF-8 output as it is (Windows consoles use an OEM
// code page otherwise); nothing to do elsewhere.
void UseUtf8Console();

// Whether the stream goes to a terminal (a console window) rather than a file or a pipe.
bool IsTerminal(std::FILE* stream);

// The terminal's width in columns, or 0 when it does not say.
int TerminalColumns(std::FILE* stream);

}  // namespace vzt
