#pragma once

// The few POSIX calls the portable tests use to set up their scene, for their Windows
// build; force-included there, never part of the program.

#include <direct.h>
#include <io.h>
#include <stdlib.h>

#include <cstring>

// The temporary folder is TMPDIR to the tests and TMP to Windows.
inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && getenv(name)) return 0;
  if (std::strcmp(name, "TMPDIR") == 0) _putenv_s("TMP", value);
  return _putenv_s(name, value);
}

inline int unsetenv(const char* name) {
  if (std::strcmp(name, "TMPDIR") == 0) _putenv_s("TMP", "");
  return _putenv_s(name, "");
}

// Makes a folder of a fresh name from a pattern ending in XXXXXX.
inline char* mkdtemp(char* pattern) {
  if (!_mktemp(pattern) || _mkdir(pattern) != 0) return nullptr;
  return pattern;
}
