#pragma once

#include <string>

namespace vzt {

class CliTexts;
class TSerialDataModule;

// Records live data into a CSV file for `seconds` (0: until SIGINT or SIGTERM), then
// closes the file whole. Returns the tool's exit status.
int RecordLive(TSerialDataModule& module, const CliTexts& texts, const std::string& file, int seconds,
               bool offline);

}  // namespace vzt
