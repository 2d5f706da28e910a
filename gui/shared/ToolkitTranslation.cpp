#include "gui/shared/ToolkitTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <iterator>

namespace vzt {

namespace {

// The language library's order of languages.
const char* const kLanguageCodes[] = {"it", "en", "pl", "es"};

// The toolkit speaks English without a translation.
constexpr int kEnglish = 1;

}  // namespace

ToolkitTranslation::~ToolkitTranslation() { Remove(); }

QString ToolkitTranslation::LanguageCode(int languageIndex) {
  if (languageIndex < 0 || languageIndex >= static_cast<int>(std::size(kLanguageCodes))) return {};
  return kLanguageCodes[languageIndex];
}

QString ToolkitTranslation::TranslationsFolder() {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool ToolkitTranslation::Apply(int languageIndex) {
  // Installing one sends every window a language change: only when it does change.
  if (applied_ && languageIndex == language_) return translator_ != nullptr;
  applied_ = true;
  language_ = languageIndex;
  Remove();
  const QString code = LanguageCode(languageIndex);
  if (code.isEmpty() || languageIndex == kEnglish) return false;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load("qtbase_" + code, TranslationsFolder())) return false;
  if (!QCoreApplication::installTranslator(translator.get())) return false;
  translator_ = std::move(translator);
  return true;
}

void ToolkitTranslation::Remove() {
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
  translator_.reset();
}

}  // namespace vzt
