/*
 * Gives fuzz targets one temporary folder, made on first use and removed at exit, plus whole-file
 * writes and reads that abort on failure, so a target never runs on a file it could not set up.
 */
#include "fuzz/FuzzFiles.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vzt::fuzz {

namespace {

// A function-local static, so the path exists on first use; it stays empty until ScratchFolder
// makes the folder.
std::string& FolderPath() {
  static std::string path;
  return path;
}

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FolderPath(), ignored);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace

const std::string& ScratchFolder() {
  std::string& path = FolderPath();
  if (path.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vzt-fuzz-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so pattern then holds the new folder's name.
    if (!::mkdtemp(pattern.data())) Fail("cannot make a temporary folder");
    path = pattern;
    std::atexit(RemoveFolder);
  }
  return path;
}

void WriteWholeFile(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  // close flushes first, so a failed flush is caught too.
  if (!out) Fail("cannot write " + path);
}

std::string ReadWholeFileOrAbort(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vzt::fuzz
