#include "cli/CliLanguage.h"

#include "components/storage/QorRegistryData.h"
#include "components/translator/InitialLanguage.h"
#include "components/translator/Translator.h"
#include "platform/Library.h"

namespace vzt {

int ChosenLanguage(std::optional<int> asked) {
  if (asked) return *asked;
  TQorRegistryData settings;
  settings.SetKeyName("software\\qor srl\\VZT905");
  settings.SetIntData("Language", InitialLanguage());  // none saved yet: the locale's
  settings.LoadData();
  const int saved = settings.GetIntData("Language");
  settings.SetKeyName("");  // reading only: nothing to write back
  return saved;
}

void LoadLanguage(TTranslator& translator, int language) {
  translator.SetDllName(ProgramFolder() + "/Dizionario/Languages.dll");
  translator.LoadLanguageLibrary();
  translator.SetLanguage(language);
}

}  // namespace vzt
