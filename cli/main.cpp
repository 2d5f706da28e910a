// vzt905-cli: the service tool's core on the command line.

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliLanguage.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "components/translator/Translator.h"
#include "datamodule/SerialDataModule.h"
#include "platform/Console.h"
#include "platform/ProgramArguments.h"

namespace {
vzt::TSerialDataModule* current_module = nullptr;
}

#ifdef _WIN32
#define VZT_PROGRAM_EXPORT extern "C" __declspec(dllexport)
#else
#define VZT_PROGRAM_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The communication library reports progress and link state through this hook.
VZT_PROGRAM_EXPORT void SerQorHostMessage(unsigned msg, vzt::WParam wparam, vzt::LParam lparam) {
  if (current_module) current_module->LinkMessage(msg, wparam, lparam);
}

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  vzt::UseUtf8Console();
  const std::vector<std::string> args = vzt::ProgramArguments(argc, argv);
  vzt::CliOptions options;
  vzt::CliMessage error;
  const bool parsed = vzt::ParseCommandLine(args, options, error);
  if (!parsed || options.help) {
    // No session yet: the texts come from a translator of their own.
    vzt::TTranslator translator;
    vzt::LoadLanguage(translator, vzt::ChosenLanguage(options.language));
    const vzt::CliTexts texts(&translator);
    if (!parsed) {
      // A mistake is said in two lines; the whole usage would scroll it away.
      std::fprintf(stderr, "vzt905-cli: %s\n%s\n", texts.Get(error).c_str(),
                   texts.Get(vzt::CliText::SeeHelp).c_str());
      return vzt::kExitUsage;
    }
    std::fputs(vzt::UsageText(texts).c_str(), stdout);
    return vzt::kExitOk;
  }
  vzt::CliSession session(options);
  current_module = &session.Module();
  const int status = session.Run();
  current_module = nullptr;
  return status;
}
