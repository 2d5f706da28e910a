#include "datamodule/SerialDataModule.h"
#include "platform/StringResources.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// The message for each device problem: its text (with %1 for the device's path) and the
// code a support call can ask for.
struct ProblemRow {
  DeviceProblem problem;
  int textId;
  const char16_t* code;
};
constexpr ProblemRow kProblemTexts[] = {
    {DeviceProblem::NoPermission, Id(TextId::DevicePermission), u"C02"},
    {DeviceProblem::Busy, Id(TextId::DeviceBusy), u"C03"},
    {DeviceProblem::Missing, Id(TextId::DeviceMissing), u"C04"},
    {DeviceProblem::NoneFound, Id(TextId::NoAdapterFound), u"C05"},
    {DeviceProblem::NotSerial, Id(TextId::NotASerialPort), u"C06"},
    {DeviceProblem::NotOpened, Id(TextId::DeviceNotOpened), u"C07"},
};

std::u16string ErrorCodeLine(const char16_t* code) { return u"\n(ERR.CODE: " + std::u16string(code) + u")"; }

std::u16string WithDevice(std::u16string text, const std::u16string& device) {
  const auto at = text.find(u"%1");
  if (at != std::u16string::npos) text.replace(at, 2, device);
  return text;
}

}  // namespace

std::u16string TSerialDataModule::ConnectFailureText(int result) {
  if (result == kConnectWrongKind) return texts_.TextWrongEcu;
  if (result != kConnectNoAnswer) return {};
  const std::u16string noAnswer = texts_.TextConnectFailed1 + u"\n" + texts_.TextConnectFailed2;
  const std::u16string device = AnsiToWide(device_failure_.device);
  for (const ProblemRow& row : kProblemTexts) {
    if (row.problem != device_failure_.problem) continue;
    const std::u16string text = Text(row.textId);
    // A language library without the text still says which device it was.
    if (text.empty()) return noAnswer + u"\n" + device + ErrorCodeLine(row.code);
    return WithDevice(text, device) + ErrorCodeLine(row.code);
  }
  return noAnswer + ErrorCodeLine(u"C01");
}

}  // namespace vzt
