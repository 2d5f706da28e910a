/*
 * Tests that the job details travel with a saved configuration file in a [JOB] section. The
 * fixture gives each test its own temporary folder and a freshly reset module. Its helpers decrypt
 * a saved container to text, encrypt plain text into a container, and save a job and then load it
 * back. The tests check that awkward texts survive the round trip, that the section is plain ASCII
 * placed after the parameters, that an empty job writes no section, that the section leaves the
 * parameters alone, and that hand-edited values are fitted to the fields.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DataModuleFixture.h"
#include "components/storage/MemIniData.h"
#include "configfile/Container.h"
#include "datamodule/OwnFileKeys.h"
#include "fixtures/AwkwardJobTexts.h"
#include "job/JobFields.h"

using namespace vzt;
using vzt::test::AwkwardJobTexts;
using vzt::test::DataModuleTest;
using vzt::test::JobOfText;
namespace fs = std::filesystem;

namespace {

// Discards every message, so that encrypt can run without showing anything.
struct NoMessages : MessageSink {
  void ShowMessage(std::u16string_view, std::u16string_view) override {}
};

class JobSectionTest : public DataModuleTest {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and separate tests from sharing files;
    // TearDown removes the folder.
    folder = fs::temp_directory_path() / ("vzt_job_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
    module->ResetAll();
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string Decrypted(const fs::path& file) {
    TextBuffer buffer;
    EXPECT_TRUE(decrypt(file, buffer));
    return std::string(buffer.Text());
  }

  fs::path Encrypted(const std::string& text) {
    const fs::path plain = folder / "plain.ini", container = folder / "input.qcf";
    // Binary mode keeps the text's \r\n line ends exactly as given.
    std::ofstream(plain, std::ios::binary) << text;
    NoMessages quiet;
    EXPECT_TRUE(encrypt(plain, container, quiet));
    fs::remove(plain);
    return container;
  }

  // A file saved with `job`, read back into a module whose job was something else.
  JobDetails SavedAndLoaded(const JobDetails& job) {
    const fs::path file = folder / "job.qcf";
    module->SetJob(job);
    EXPECT_TRUE(module->Save(file.string()));
    // Another customer is set before loading, so an equal result can only have come from the file.
    module->SetJob({"someone else", "", "", "", ""});
    EXPECT_TRUE(module->Load(file.string()));
    return module->Job();
  }

  fs::path folder;
};

TEST_F(JobSectionTest, EveryAwkwardTextComesBackFromTheFile) {
  for (const auto& awkward : AwkwardJobTexts()) {
    SCOPED_TRACE(awkward.what);
    const JobDetails job = JobOfText(awkward.text);
    EXPECT_EQ(SavedAndLoaded(job), job);
    // A set LastLoad().job shows that the file really held a section.
    ASSERT_TRUE(module->LastLoad().job);
    EXPECT_EQ(*module->LastLoad().job, job);
  }
}

TEST_F(JobSectionTest, TheSectionIsPlainAsciiAfterTheParameters) {
  module->SetJob({"Łukasz \"Ł\"", "AB 123", "", "", "line\n[CONFIGURAZIONE]"});
  const fs::path file = folder / "job.qcf";
  ASSERT_TRUE(module->Save(file.string()));
  const std::string text = Decrypted(file);
  const std::size_t section = text.find("[JOB]\r\n");
  ASSERT_NE(section, std::string::npos);
  EXPECT_GT(section, text.find("[COMANDI]"));
  // The notes contain a newline followed by "[CONFIGURAZIONE]", yet no such header appears after
  // [JOB], so the line break was written escaped.
  EXPECT_EQ(text.find("[CONFIGURAZIONE]", section), std::string::npos);
  // Every byte after the header is below 0x80, so characters such as Ł must have been escaped.
  for (unsigned char c : text.substr(section)) EXPECT_LT(c, 0x80);
  EXPECT_NE(text.find("\r\nplate=AB 123\r\n", section), std::string::npos);
}

TEST_F(JobSectionTest, AnEmptyJobWritesNoSection) {
  const fs::path file = folder / "plain.qcf";
  ASSERT_TRUE(module->Save(file.string()));
  EXPECT_EQ(Decrypted(file).find("[JOB]"), std::string::npos);
  module->SetJob({"kept", "", "", "", ""});
  ASSERT_TRUE(module->Load(file.string()));
  // With no section in the file, LastLoad().job stays empty and the job set before loading is
  // kept.
  EXPECT_FALSE(module->LastLoad().job);
  EXPECT_EQ(module->Job().customer, "kept");
}

TEST_F(JobSectionTest, TheSectionChangesNoParameterOfTheLoad) {
  const fs::path file = folder / "job.qcf";
  module->SetJob({"Rossi", "AB 123", "Panda", "Bianchi", "a=1\n[CONFIGURAZIONE]\nTIPO CAMBIO=0"});
  ASSERT_TRUE(module->Save(file.string()));
  std::string withoutJob;
  // The export holds no [JOB], so comparing it with the export after loading shows what the
  // section did to the parameters.
  ASSERT_TRUE(module->ExportConfigurationText(withoutJob));
  EXPECT_EQ(withoutJob.find("[JOB]"), std::string::npos);
  ASSERT_TRUE(module->Load(file.string()));
  std::string after;
  ASSERT_TRUE(module->ExportConfigurationText(after));
  EXPECT_EQ(after, withoutJob);
  // What a reader of the original format sees: the parameters' section as it was.
  TextBuffer buffer;
  ASSERT_TRUE(decrypt(file, buffer));
  auto held = std::make_unique<TextBuffer>(std::move(buffer));
  TMemIniData ini(&held);
  // A plain ini reader still sees the value "1", so the notes' line TIPO CAMBIO=0 never reached
  // the parameters' section.
  EXPECT_EQ(ini.ReadString("CONFIGURAZIONE", "TIPO CAMBIO", "?"), "1");
}

TEST_F(JobSectionTest, AnEditedSectionIsFittedToTheFields) {
  const std::string longName(JobFieldLimit(JobField::Customer) + 10, 'x');
  std::string text;
  ASSERT_TRUE(module->ExportConfigurationText(text));
  // The customer is 10 characters over its limit, the plate holds hex escapes, the vehicle has an
  // unknown escape and a trailing backslash, and the key "unknown" is extra.
  text += "[JOB]\r\ncustomer=" + longName + "\r\nplate=\\xFF\\x41\r\nvehicle=\\q\\\r\nunknown=1\r\n";
  ASSERT_TRUE(module->Load(Encrypted(text).string()));
  const JobDetails& job = module->Job();
  EXPECT_EQ(job.customer, longName.substr(0, JobFieldLimit(JobField::Customer)));
  // \xFF alone is not valid UTF-8 and becomes U+FFFD (EF BF BD), while \x41 becomes "A".
  EXPECT_EQ(job.plate, "\xEF\xBF\xBD" "A");
  EXPECT_EQ(job.vehicle, "\\q\\");
  EXPECT_EQ(job.installer, "");
}

}  // namespace
