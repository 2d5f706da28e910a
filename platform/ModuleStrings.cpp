/*
 * Reads a library's strings from the string table it exports under kStringTableExport, found
 * through ModuleStringTable; the check and both loaders hand that table to the shared table code.
 */
#include "platform/StringResources.h"

#include "platform/Library.h"

namespace vzt {

std::string CheckModuleStrings(const Library& module) {
  // An unloaded library finds no symbol either.
  if (!module.Symbol(kStringTableExport)) return std::string("no ") + kStringTableExport + " export";
  return CheckStringTable(ModuleStringTable(module));
}

int LoadWideString(const Library& module, unsigned id, char16_t* buffer, int buffer_max) {
  return LoadStringFromTable(ModuleStringTable(module), id, buffer, buffer_max);
}

int LoadNarrowString(const Library& module, unsigned id, char* buffer, int buffer_max) {
  return LoadNarrowStringFromTable(ModuleStringTable(module), id, buffer, buffer_max);
}

WideStringLoader SystemWideStringLoader() { return &LoadWideString; }

}  // namespace vzt
