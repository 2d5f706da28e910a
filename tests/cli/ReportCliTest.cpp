// vzt905-cli's report command against the simulator: the PDF it leaves, read back with
// poppler's pdftotext.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ecusim/ProgramRun.h"
#include "ecusim/SimulatorProcess.h"
#include "platform/Library.h"
#include "report/PdfText.h"

using namespace vzt;
using vzt::test::ProgramRun;
using vzt::test::RunToEnd;
namespace fs = std::filesystem;

namespace {

// Fixture for each test: a fresh temporary folder serves as the tool's config and data home, and a
// simulator is started on its own memory file with seed 7; TearDown stops the simulator before
// deleting the folder.
class ReportCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = SimulatorProcess::MakeTemporaryFolder();
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);  // restore points stay in the test's folder
    // LC_ALL would override LC_MESSAGES, so it is cleared first; the tool then writes English,
    // which the PDF text checks below depend on.
    unsetenv("LC_ALL");
    setenv("LC_MESSAGES", "en_US.UTF-8", 1);
    ASSERT_TRUE(simulator.Start({"--eeprom", simulator.EepromPath(), "--seed", "7"}));
  }
  void TearDown() override {
    simulator.Stop();
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    fs::remove_all(folder);
  }

  // Prepends the tool's path, the device and -q to the arguments and runs it to the end with a 120
  // s limit. An empty device means the simulator's link, so a test cannot pass an empty device
  // through.
  ProgramRun Cli(std::vector<std::string> args, const std::string& device = "") const {
    args.insert(args.begin(),
                {ProgramFolder() + "/vzt905-cli", "--device", device.empty() ? simulator.LinkPath() : device, "-q"});
    return RunToEnd(args, 120000);
  }

  std::string folder;
  SimulatorProcess simulator;
};

TEST_F(ReportCliTest, ReportsTheControllerItsChangesAndTheRecordingOfTheRun) {
  const std::string pdf = folder + "/report.pdf";
  // One run chains two sets, a three-second record and the report, so the report must show that
  // run's changes ("3000 RPM"), the restore-point differences and the lambda chart from the
  // recording.
  const ProgramRun run = Cli({"set", "FlagConfigurazione", "4", "set", "GiriCutOff", "3000", "record",
                              folder + "/trace.csv", "--seconds", "3", "report", pdf});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string text = test::Squeezed(test::PdfText(pdf));
  for (const char* expected : {"Service report", "kind 8, identification 36/24, serial 0", simulator.LinkPath().c_str(),
                               "Vehicle Configuration", "Actuator", "Optional Settings", "Cut-Off RPM", "3000 RPM",
                               "Differences from the restore point of", "Lambda sensor, last minute of the recording",
                               "Installer's signature"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(ReportCliTest, SpeaksTheChosenLanguageAndLeavesOutAChartWithoutARecording) {
  const std::string pdf = folder + "/rapporto.pdf";
  const ProgramRun run = Cli({"--language", "it", "report", pdf});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string text = test::Squeezed(test::PdfText(pdf));
  for (const char* expected : {"Rapporto di assistenza", "Configurazione Vettura", "Firma dell'installatore"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // No record command ran, so the chart's Italian heading must be absent.
  EXPECT_EQ(text.find("Sonda lambda, ultimo minuto"), std::string::npos);
}

// The job given on the command line is the one the report prints.
TEST_F(ReportCliTest, PrintsTheJobOfTheRun) {
  const std::string pdf = folder + "/job.pdf";
  const ProgramRun run = Cli({"--customer", "Anna \"Łódź\" Nowak", "--plate", "WX 12345", "--vehicle", "Fiat Punto",
                              "report", pdf});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string text = test::Squeezed(test::PdfText(pdf));
  for (const char* expected : {"Anna \"Łódź\" Nowak", "WX 12345", "Fiat Punto"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// Nothing half written is left where the report should be, and the failure is the exit status.
TEST_F(ReportCliTest, AFailedReportLeavesNoFile) {
  // A folder with content where the report would go, so writing the report there must fail and the
  // folder must survive.
  fs::create_directories(folder + "/taken.pdf/inside");
  struct Case {
    const char* what;
    std::string file;
    std::string device;
  };
  const Case cases[] = {
      {"missing folder", folder + "/missing/report.pdf", ""},
      {"a folder in the way", folder + "/taken.pdf", ""},
      {"no controller", folder + "/nobody.pdf", folder + "/no-such-device"},
  };
  // Each case must exit 1 and leave no regular file at the report's path, whether the failure is
  // the file system or the missing controller.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun run = Cli({"report", c.file}, c.device);
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_FALSE(fs::is_regular_file(c.file));
  }
  EXPECT_TRUE(fs::is_directory(folder + "/taken.pdf/inside"));
  // Afterwards the only .pdf entry in the folder is the taken.pdf directory, so no failed run left
  // a report under any other name ending in .pdf.
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().extension() == ".pdf", entry.path().filename() == "taken.pdf") << entry.path();
}

}  // namespace
