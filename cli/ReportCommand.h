#pragma once

#include <string>

namespace vzt {

class CliTexts;
class TSerialDataModule;

// Writes the service report as a PDF, with the lambda chart of `recording` when one was
// made in this run. A failure leaves no file behind. Returns the tool's exit status.
int WriteReport(TSerialDataModule& module, const CliTexts& texts, const std::string& file,
                const std::string& recording);

}  // namespace vzt
