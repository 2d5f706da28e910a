#pragma once

#include <string>
#include <vector>

namespace vzt::test {

// Where a program's standard error goes: a pipe, or a pseudo-terminal (output processing
// off, so that what the program writes arrives unchanged).
enum class ErrorSink { Pipe, Terminal };

struct SplitRun {
  int exit_code = -1;  // -1 when it did not end normally in time
  std::string out;     // standard output (always a pipe)
  std::string err;     // standard error
};

// Runs a program (argv[0] is its path) to its end, at most timeout_ms. A terminal is
// `columns` wide.
SplitRun RunSplit(const std::vector<std::string>& argv, ErrorSink sink, int timeout_ms,
                  int columns = 80);

// A pseudo-terminal pair of `columns` columns with output processing off; false on failure.
bool OpenTerminal(int& master, int& slave, int columns);

}  // namespace vzt::test
