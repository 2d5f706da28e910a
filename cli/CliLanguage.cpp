/*
 * Decides which language the tool uses and loads it. A language given by the caller is used as it
 * is. Otherwise the saved setting is read, with the locale's language as its default. The
 * translator then loads its library from the program folder and switches to that language.
 */
#include "cli/CliLanguage.h"

#include "components/storage/ProgramSettings.h"
#include "components/storage/QorRegistryData.h"
#include "components/translator/InitialLanguage.h"
#include "components/translator/Translator.h"
#include "platform/Library.h"

namespace vzt {

int ChosenLanguage(std::optional<int> asked) {
  // A language asked for on the command line wins without the settings being opened at all.
  if (asked) return *asked;
  TQorRegistryData settings;
  settings.SetKeyName(kSettingsKey);
  settings.SetIntData(kLanguageSetting, InitialLanguage());  // none saved yet: the locale's
  settings.LoadData();
  const int saved = settings.GetIntData(kLanguageSetting);
  settings.SetKeyName("");  // reading only: nothing to write back
  return saved;
}

void LoadLanguage(TTranslator& translator, int language) {
  translator.SetDllName(ProgramFolder() + "/Dizionario/Languages.dll");
  translator.LoadLanguageLibrary();
  translator.SetLanguage(language);
}

}  // namespace vzt
