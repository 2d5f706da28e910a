/*
 * Loads interface texts from a language library whose string table holds one block of
 * strings_per_language_ ids per language, and the first string of each block is that language's
 * name. LoadLanguageLibrary reads both counts from the library's exports and keeps the library
 * only if they are sane. GetString and GetLanguageName turn a language and an id into a table id,
 * and LoadText fetches that text through the wide loader or the narrow one. Any text that cannot
 * be had goes through MissingString, which lets the OnMissingString handler supply it.
 */
#include "Translator.h"

#include <algorithm>

namespace vzt {

namespace {

constexpr char kCompatibilityLibrary[] = "Unicows.dll";
constexpr char kCompatibilityWideLoader[] = "LoadStringW";

void AddProblem(std::string& problems, const std::string& problem) {
  if (!problems.empty()) problems += "; ";
  problems += problem;
}

}  // namespace

TTranslator::TTranslator(Component* owner) : Component(owner) { SetIsUnicode(true); }

TTranslator::~TTranslator() {
  FreeLanguageLibrary();
  DropWideLoader();
}

bool TTranslator::LoadLanguageLibrary() {
  // The counts go back to one language of one string first, so a failed load leaves the selected
  // language clamped to 0 below.
  FreeLanguageLibrary();
  library_problem_.clear();
  if (library_.Load(dll_name_)) {
    ReadCounts();
    if (!KeepOnlyUsableLibrary()) FreeLanguageLibrary();
  } else {
    library_problem_ = library_.Error();
  }
  if (language_count_ <= language_) language_ = language_count_ - 1;
  return library_.IsLoaded();
}

void TTranslator::FreeLanguageLibrary() {
  library_.Free();
  language_count_ = 1;
  strings_per_language_ = 1;
}

// Each count is read into a zeroed scratch larger than the count itself, so that a library
// storing a wider integer than it should cannot overwrite anything of ours.
void TTranslator::ReadCounts() {
  if (auto max_languages = library_.Function<MaxLanguagesFn>(kMaxLanguagesExport)) {
    alignas(8) std::array<std::int8_t, 8> scratch{};
    max_languages(scratch.data());
    // Only the first byte is taken, as a signed 8-bit value, so a count above 127 reads negative
    // and KeepOnlyUsableLibrary refuses it.
    language_count_ = scratch[0];
  } else {
    language_count_ = 1;
    AddProblem(library_problem_,
               std::string("no ") + kMaxLanguagesExport + " export, one language assumed");
  }
  if (auto max_strings = library_.Function<MaxStringsFn>(kMaxStringsExport)) {
    alignas(8) std::array<std::int32_t, 2> scratch{};
    max_strings(scratch.data());
    strings_per_language_ = scratch[0];
  } else {
    strings_per_language_ = 1;
    AddProblem(library_problem_,
               std::string("no ") + kMaxStringsExport + " export, one string per language assumed");
  }
}

bool TTranslator::KeepOnlyUsableLibrary() {
  auto refuse = [this](const std::string& why) {
    AddProblem(library_problem_, dll_name_ + ": " + why);
    return false;
  };
  if (language_count_ < 1)
    return refuse("reports " + std::to_string(language_count_) + " languages");
  if (strings_per_language_ < 1)
    return refuse("reports " + std::to_string(strings_per_language_) + " strings per language");
  // The product is computed in long long so it cannot overflow int; every table id from 0 to ids-1
  // must fit within kMaxStringId.
  const long long ids = static_cast<long long>(language_count_) * strings_per_language_;
  if (ids > static_cast<long long>(kMaxStringId) + 1)
    return refuse(std::to_string(language_count_) + " languages of " +
                  std::to_string(strings_per_language_) +
                  " strings do not fit the 16-bit string ids");
  if (std::string strings = CheckModuleStrings(library_); !strings.empty()) return refuse(strings);
  return true;
}

void TTranslator::SetLanguage(int index) {
  if (index >= 0 && index < language_count_) language_ = index;
}

std::u16string TTranslator::GetString(int id, int maxLength) {
  // The language's block starts at language_ * strings_per_language_, so with 500 strings per
  // language, id 7 in language 2 is table id 1007. The handler is told the caller's id, not the
  // table id.
  std::u16string text =
      LoadText(id + static_cast<long long>(language_) * strings_per_language_, id);
  if (maxLength > 0 && text.size() > static_cast<std::size_t>(maxLength)) text.resize(maxLength);
  return text;
}

std::u16string TTranslator::GetLanguageName(int index) {
  if (index < 0 || index >= language_count_) return MissingString(0);
  return LoadText(static_cast<long long>(index) * strings_per_language_, 0);
}

std::u16string TTranslator::LoadText(long long stringId, int missingId) {
  if (!library_.IsLoaded() || stringId < 0 || stringId > kMaxStringId)
    return MissingString(missingId);
  const auto id = static_cast<unsigned>(stringId);
  if (is_unicode_ && wide_loader_) {
    int length = wide_loader_(library_, id, wide_buffer_.data(), kBufferLength);
    // A loader that reports more than the buffer holds, or a negative count, is kept inside the
    // buffer; a length of 0 counts as missing.
    length = std::clamp(length, 0, kBufferLength - 1);
    if (length > 0) return std::u16string(wide_buffer_.data(), static_cast<std::size_t>(length));
  } else {
    int length = LoadNarrowString(library_, id, narrow_buffer_.data(), kBufferLength);
    if (length > 0)
      return AnsiToWide(std::string_view(narrow_buffer_.data(), static_cast<std::size_t>(length)));
  }
  return MissingString(missingId);
}

std::u16string TTranslator::MissingString(int stringId) {
  std::u16string text;
  if (OnMissingString) OnMissingString(this, stringId, text);
  return text;
}

void TTranslator::SetDllName(const std::string& name) {
  if (name == dll_name_) return;
  dll_name_ = name;
  // While no library is loaded, the new name is only stored and takes effect at the next
  // LoadLanguageLibrary.
  if (!IsDesigning() && library_.IsLoaded()) LoadLanguageLibrary();
}

void TTranslator::SetIsUnicode(bool value) {
  if (value == is_unicode_) return;
  is_unicode_ = value;
  if (IsDesigning()) return;
  if (value)
    PickWideLoader();
  else
    DropWideLoader();
}

void TTranslator::PickWideLoader() {
  wide_loader_ = SystemWideStringLoader();
  // The compatibility library is loaded only when the system has no wide loader. It is freed again
  // if it lacks the export, which leaves wide_loader_ null and sends LoadText down the narrow
  // path.
  if (wide_loader_ || !unicows_.Load(kCompatibilityLibrary)) return;
  wide_loader_ = unicows_.Function<WideStringLoader>(kCompatibilityWideLoader);
  if (!wide_loader_) unicows_.Free();
}

void TTranslator::DropWideLoader() {
  wide_loader_ = nullptr;
  unicows_.Free();
}

bool TTranslator::SetProperty(std::string_view name, const PropertyValue& value) {
  using T = TTranslator;
  static const PropertyTable<T> properties = {
      {"IsUnicode", BoolProperty(&T::SetIsUnicode)},
      {"DllName", StringProperty(&T::SetDllName)},
      {"OnMissingString", EventProperty(&T::OnMissingString)},
  };
  if (auto taken = properties.Apply(*this, name, value)) return *taken;
  return Component::SetProperty(name, value);
}

}  // namespace vzt
