// Why no controller answered, in words: the library's status bits and device become the
// connect command's message, in every language of the language library, with the path.

#include <gtest/gtest.h>

#include "DataModuleFixture.h"
#include "components/translator/Translator.h"
#include "platform/Library.h"

using namespace vzt;
using vzt::test::DataModuleTest;
using vzt::test::FakeLink;

namespace {

// Each reason case ORs its LINK_STATUS_ bit onto kNotOpen, and the Silent case uses kTimeout
// alone, with no reason bit.
constexpr int kNotOpen = 0x10, kTimeout = 0x01;

// One row per reason: the status and device the library reports, the DeviceProblem the module
// should record, the text the message should use, and the three-character code that ends it.
struct FailureCase {
  const char* what;
  int status;
  const char* device;
  DeviceProblem problem;
  int textId;  // 0: the old words, texts 16 and 17
  const char* code;
};

// Lets gtest name a failing row by its what field instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class ConnectFailureFixture : public DataModuleTest {
 protected:
  // Needs at least four languages so the message loop covers several. Identification is made to
  // fail, so every connect in these tests ends with no answer.
  void SetUp() override {
    TTranslator* translator = module->Translator();
    translator->SetDllName(ProgramFolder() + "/Dizionario/Languages.dll");
    ASSERT_TRUE(translator->LoadLanguageLibrary());
    ASSERT_GE(translator->LanguageCount(), 4);
    link.identification_succeeds = false;
  }

  // A connect on which nobody answers, the library telling status and device.
  int FailedConnect(int status, const std::string& device) {
    link.status = status;
    link.device = device;
    // Attaching with the DeviceQuery handler is what lets the module ask the library which device
    // failed and why. LibraryWithoutTheQuerySaysTheOldWords attaches without it and gets no
    // reason.
    module->QorConnection()->AttachLink(&link, &FakeLink::DeviceQuery);
    return module->Connect(4, 0);
  }

  // Called after SetLanguage and LoadSharedTexts, so the expected text comes in the same language
  // as the message it is compared with.
  std::u16string Text(int id) { return module->Translator()->GetString(id, 0); }
};

class ConnectFailureTest : public ConnectFailureFixture,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConnectFailureTest, MessageSaysWhyWithTheDeviceInEveryLanguage) {
  const FailureCase& c = GetParam();
  const int result = FailedConnect(c.status, c.device);
  ASSERT_EQ(result, kConnectNoAnswer);
  EXPECT_FALSE(module->QorConnection()->LibraryLoaded()) << "a failed connect unloads the library";
  // Only problems that point at one device keep its path. None and NoneFound record an empty
  // device; e.g. ReasonWithoutAPath reports a permission bit with "" and so records None.
  const bool named = c.problem != DeviceProblem::None && c.problem != DeviceProblem::NoneFound;
  EXPECT_EQ(module->LastDeviceFailure(), (DeviceFailure{c.problem, named ? c.device : ""}));

  const std::u16string device(c.device, c.device + std::char_traits<char>::length(c.device));
  // The code is always three characters, so "C02" gives "\n(ERR.CODE: C02)".
  const std::u16string codeLine = u"\n(ERR.CODE: " + std::u16string(c.code, c.code + 3) + u")";
  for (int language = 0; language < module->Translator()->LanguageCount(); ++language) {
    SCOPED_TRACE(language);
    module->Translator()->SetLanguage(language);
    // The shared texts are reloaded after each language switch so ConnectFailureText builds its
    // message in that language.
    module->LoadSharedTexts();
    const std::u16string message = module->ConnectFailureText(result);
    std::u16string expected;
    // Rows without a named reason expect texts 16 and 17 with no path. The others expect their own
    // text with %1 replaced by the path.
    if (c.textId == 0) {
      expected = Text(16) + u"\n" + Text(17);
    } else {
      expected = Text(c.textId);
      const auto at = expected.find(u"%1");
      // A text with a path must hold %1 and one without must not; e.g. NoneFound's text 163 has no
      // place for a path.
      ASSERT_EQ(at != std::u16string::npos, named) << "the text has a place for the path";
      if (named) expected.replace(at, 2, device);
    }
    EXPECT_EQ(message, expected + codeLine);
    // find of an empty string succeeds at position 0, hence the device.empty() alternative for
    // rows with no path.
    EXPECT_EQ(message.find(device) != std::u16string::npos, named || device.empty());
    const bool toldWhatToDo = message.find(u"dialout") != std::u16string::npos;
    // Only the permission message, in every language, tells the user about dialout.
    EXPECT_EQ(toldWhatToDo, c.problem == DeviceProblem::NoPermission);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ConnectFailureTest,
    ::testing::Values(
        FailureCase{"Permission", kNotOpen | LINK_STATUS_NO_PERMISSION, "/dev/ttyUSB0",
                    DeviceProblem::NoPermission, 160, "C02"},
        FailureCase{"Busy", kNotOpen | LINK_STATUS_DEVICE_BUSY, "/dev/ttyACM1", DeviceProblem::Busy,
                    161, "C03"},
        FailureCase{"Missing", kNotOpen | LINK_STATUS_NO_DEVICE, "/nonexistent", DeviceProblem::Missing,
                    162, "C04"},
        FailureCase{"NoneFound", kNotOpen | LINK_STATUS_NO_DEVICE, "", DeviceProblem::NoneFound, 163,
                    "C05"},
        FailureCase{"NotSerial", kNotOpen | LINK_STATUS_NOT_SERIAL, "/home/me/notes.txt",
                    DeviceProblem::NotSerial, 164, "C06"},
        FailureCase{"NotOpened", kNotOpen, "/dev/ttyS3", DeviceProblem::NotOpened, 165, "C07"},
        FailureCase{"Silent", kTimeout, "", DeviceProblem::None, 0, "C01"},
        FailureCase{"ReasonWithoutAPath", kNotOpen | LINK_STATUS_NO_PERMISSION, "",
                    DeviceProblem::None, 0, "C01"}),
    [](const auto& info) { return std::string(info.param.what); });

// Without the DeviceQuery handler the module cannot learn the reason, so even a permission status
// with a path gives the C01 fallback words.
TEST_F(ConnectFailureFixture, LibraryWithoutTheQuerySaysTheOldWords) {
  link.status = kNotOpen | LINK_STATUS_NO_PERMISSION;
  link.device = "/dev/ttyUSB0";
  module->QorConnection()->AttachLink(&link);
  const int result = module->Connect(4, 0);
  module->LoadSharedTexts();
  EXPECT_EQ(module->LastDeviceFailure().problem, DeviceProblem::None);
  EXPECT_EQ(module->ConnectFailureText(result), Text(16) + u"\n" + Text(17) + u"\n(ERR.CODE: C01)");
}

// The second FailedConnect call succeeds, because identification was switched on and the status
// zeroed first. It must clear the failure recorded by the first.
TEST_F(ConnectFailureFixture, ConnectThatWorksForgetsTheEarlierFailure) {
  FailedConnect(kNotOpen | LINK_STATUS_DEVICE_BUSY, "/dev/ttyUSB0");
  ASSERT_EQ(module->LastDeviceFailure().problem, DeviceProblem::Busy);
  link.identification_succeeds = true;
  link.status = 0;
  EXPECT_EQ(FailedConnect(0, ""), kConnectDone);
  EXPECT_EQ(module->LastDeviceFailure(), DeviceFailure{});
  EXPECT_EQ(module->ConnectFailureText(kConnectDone), u"");
}

// A wrong kind keeps text 104, and results that are no failure give an empty message.
TEST_F(ConnectFailureFixture, OtherResultsKeepTheirMessages) {
  module->LoadSharedTexts();
  EXPECT_EQ(module->ConnectFailureText(kConnectWrongKind), Text(104));
  EXPECT_EQ(module->ConnectFailureText(kConnectAlreadyOpen), u"");
  EXPECT_EQ(module->ConnectFailureText(kConnectDone), u"");
}

}  // namespace
