#pragma once

#include <QString>
#include <QTranslator>
#include <memory>

namespace vzt {

// The toolkit's own texts (standard buttons, the file dialogs) in the interface language,
// from Qt's translations (Debian's qt6-translations-l10n).
class ToolkitTranslation {
 public:
  ToolkitTranslation() = default;
  ~ToolkitTranslation();
  ToolkitTranslation(const ToolkitTranslation&) = delete;
  ToolkitTranslation& operator=(const ToolkitTranslation&) = delete;

  // Puts the translation of the interface language in place of the one before: index 0
  // Italian, 1 English, 2 Polish, 3 Spanish. English, any other index and a language whose
  // translation is not installed leave the toolkit in English. True when one is in place.
  bool Apply(int languageIndex);

  // "it", "en", "pl", "es"; empty for any other index.
  static QString LanguageCode(int languageIndex);
  // Where the toolkit's translations are installed.
  static QString TranslationsFolder();

 private:
  void Remove();

  std::unique_ptr<QTranslator> translator_;
  bool applied_ = false;
  int language_ = 0;
};

}  // namespace vzt
