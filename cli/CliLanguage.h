#pragma once

#include <optional>

namespace vzt {

class TTranslator;

// The language the tool speaks: the one asked for, else the one the program saved, else
// the locale's (Italian when the program does not speak it).
int ChosenLanguage(std::optional<int> asked);

// Loads the language library beside the program and picks the language; a missing library
// leaves the translator without texts.
void LoadLanguage(TTranslator& translator, int language);

}  // namespace vzt
