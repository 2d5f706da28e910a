/*
 * Backs Registry with the Windows registry under HKEY_CURRENT_USER. OpenKey opens or creates one
 * key and keeps its handle in key_, and every read, write and delete goes straight to the system
 * through that handle, converting names and texts between UTF-8 and UTF-16. Nothing is cached
 * between calls. Each failure records its reason with Fail and returns false, and a successful
 * OpenKey clears the last reason.
 */
#include "platform/Registry.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/WinText.h"

namespace vzt {

namespace {

HKEY Handle(void* key) { return static_cast<HKEY>(key); }

// Registry texts carry their terminator; a value without one is still read whole.
std::wstring TextOf(const std::vector<BYTE>& data) {
  // Only whole wchar_t units are kept, so a 7-byte value gives 3 units and its seventh byte is
  // ignored; every trailing terminator is then stripped.
  std::wstring text(data.size() / sizeof(wchar_t), L'\0');
  std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(text.size() * sizeof(wchar_t)),
            reinterpret_cast<BYTE*>(text.data()));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

}  // namespace

Registry::Registry(RegistryRoot root) : root_(root) {}

Registry::~Registry() { CloseKey(); }

void Registry::SetRootKey(RegistryRoot root) {
  CloseKey();
  root_ = root;
}

std::string Registry::KeyFileName(std::string_view) { return {}; }

bool Registry::OpenKey(std::string_view keyPath, bool canCreate) {
  // Closing first means a failed open leaves no key open, so IsOpen is false after any failure.
  CloseKey();
  // An empty path or one with an embedded NUL fails here, before the system is asked.
  if (keyPath.empty() || keyPath.find('\0') != std::string_view::npos)
    return Fail("no key for the path \"" + std::string(keyPath) + "\"");
  const std::wstring path = WideFromUtf8(keyPath);
  HKEY key = nullptr;
  // Both calls ask for read and write access; with canCreate a missing key is created, and an
  // existing one is simply opened.
  const LSTATUS status =
      canCreate ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                  KEY_READ | KEY_WRITE, nullptr, &key, nullptr)
                : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WRITE, &key);
  if (status != ERROR_SUCCESS)
    return Fail("cannot open HKEY_CURRENT_USER\\" + std::string(keyPath) + ": " +
                SystemErrorText(static_cast<unsigned long>(status)));
  // State changes only after success, and clearing error_ makes LastError empty after a good open.
  key_ = key;
  open_ = true;
  key_path_ = keyPath;
  error_.clear();
  return true;
}

void Registry::CloseKey() {
  if (key_) RegCloseKey(Handle(key_));
  key_ = nullptr;
  open_ = false;
  key_path_.clear();
}

bool Registry::Fail(std::string error) const {
  error_ = std::move(error);
  return false;
}

// A closed key or a failed query gives None; REG_EXPAND_SZ counts as a string and is returned as
// stored, and any other system type reads as None.
RegistryDataType Registry::GetDataType(std::string_view name) const {
  if (!open_) return RegistryDataType::None;
  DWORD type = REG_NONE;
  if (RegQueryValueExW(Handle(key_), WideFromUtf8(name).c_str(), nullptr, &type, nullptr, nullptr) !=
      ERROR_SUCCESS)
    return RegistryDataType::None;
  if (type == REG_DWORD) return RegistryDataType::Integer;
  if (type == REG_SZ || type == REG_EXPAND_SZ) return RegistryDataType::String;
  return RegistryDataType::None;
}

// Any type counts, so a value that GetDataType reports as None may still exist.
bool Registry::ValueExists(std::string_view name) const {
  if (!open_) return false;
  return RegQueryValueExW(Handle(key_), WideFromUtf8(name).c_str(), nullptr, nullptr, nullptr,
                          nullptr) == ERROR_SUCCESS;
}

bool Registry::ReadString(std::string_view name, std::string& value) const {
  const std::string missing = "no text value \"" + std::string(name) + "\"";
  // This also covers a closed key, since GetDataType then reports None; every failure below reuses
  // the same message.
  if (GetDataType(name) != RegistryDataType::String) return Fail(missing);
  const std::wstring wide_name = WideFromUtf8(name);
  // Two queries: the first learns the size in bytes, the second fills a buffer of that size; if
  // the value grew in between, the second fails and so does the read.
  DWORD size = 0;
  if (RegQueryValueExW(Handle(key_), wide_name.c_str(), nullptr, nullptr, nullptr, &size) !=
      ERROR_SUCCESS)
    return Fail(missing);
  std::vector<BYTE> data(size);
  if (RegQueryValueExW(Handle(key_), wide_name.c_str(), nullptr, nullptr, data.data(), &size) !=
      ERROR_SUCCESS)
    return Fail(missing);
  // The system may report fewer bytes than first measured, so the buffer is cut to what was
  // written.
  data.resize(size);
  value = Utf8FromWide(TextOf(data));
  return true;
}

bool Registry::ReadInteger(std::string_view name, std::int32_t& value) const {
  if (GetDataType(name) != RegistryDataType::Integer)
    return Fail("no integer value \"" + std::string(name) + "\"");
  DWORD number = 0;
  DWORD size = sizeof number;
  // A REG_DWORD value whose stored size is not four bytes is refused.
  if (RegQueryValueExW(Handle(key_), WideFromUtf8(name).c_str(), nullptr, nullptr,
                       reinterpret_cast<BYTE*>(&number), &size) != ERROR_SUCCESS ||
      size != sizeof number)
    return Fail("no integer value \"" + std::string(name) + "\"");
  // The bits are kept, so 0xFFFFFFFF reads as -1, matching what WriteInteger stores for -1.
  value = static_cast<std::int32_t>(number);
  return true;
}

bool Registry::WriteString(std::string_view name, std::string_view value) {
  if (!open_) return Fail("no key is open");
  const std::wstring text = WideFromUtf8(value);
  // The size counts the terminator: "ab" is stored as three units, six bytes.
  const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  const LSTATUS status = RegSetValueExW(Handle(key_), WideFromUtf8(name).c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(text.c_str()), bytes);
  if (status != ERROR_SUCCESS)
    return Fail("cannot write \"" + std::string(name) + "\": " +
                SystemErrorText(static_cast<unsigned long>(status)));
  return true;
}

bool Registry::WriteInteger(std::string_view name, std::int32_t value) {
  if (!open_) return Fail("no key is open");
  // The bits are reinterpreted, so -1 is stored as 0xFFFFFFFF.
  const auto number = static_cast<DWORD>(value);
  const LSTATUS status = RegSetValueExW(Handle(key_), WideFromUtf8(name).c_str(), 0, REG_DWORD,
                                        reinterpret_cast<const BYTE*>(&number), sizeof number);
  if (status != ERROR_SUCCESS)
    return Fail("cannot write \"" + std::string(name) + "\": " +
                SystemErrorText(static_cast<unsigned long>(status)));
  return true;
}

bool Registry::DeleteValue(std::string_view name) {
  if (!open_) return Fail("no key is open");
  // Every failure, a missing value included, is reported as no value of that name.
  if (RegDeleteValueW(Handle(key_), WideFromUtf8(name).c_str()) != ERROR_SUCCESS)
    return Fail("no value \"" + std::string(name) + "\"");
  return true;
}

}  // namespace vzt
