// The link object against a scripted line: the in-process controller model where a
// well-behaved controller will do, a rogue one where the library must defend itself.

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "ecusim/EcuController.h"
#include "serlink/LinkStatus.h"
#include "serlink/QorSerialLink.h"
#include "serlink/ScriptedPort.h"
#include "serlink/WireFrame.h"

namespace vzt {
namespace {

using test::ReplyTo;
using wire::Bytes;

// The only device in the default candidate list, and where the constructor puts the controller
// model, so Connect works without further setup.
constexpr const char* kDevice = "/dev/ecu";

// One notify call from the link, kept in order in messages_ so tests can check both which messages
// came and their sequence.
struct Message {
  unsigned msg;
  WParam wparam;
  LParam lparam;
};

// Each service reads a fixture member when called, so a test may change candidates_, adapters_ or
// port_->devices between calls and the link sees it on its next search. make_port gives the link
// ownership of the ScriptedPort but keeps a raw pointer in port_. UseController dereferences that
// pointer at once, so it relies on the link having asked for its port while being built.
class QorSerialLinkTest : public ::testing::Test {
 protected:
  QorSerialLinkTest() {
    LinkServices services;
    services.make_port = [this] {
      auto port = std::make_unique<test::ScriptedPort>(clock_);
      port_ = port.get();
      return port;
    };
    services.candidates = [this](int) { return candidates_; };
    services.adapters = [this] { return adapters_; };
    services.notify = [this](unsigned msg, WParam w, LParam l) { messages_.push_back({msg, w, l}); };
    services.clock = [this] { return clock_; };
    link_ = std::make_unique<QorSerialLink>(std::move(services));
    UseController(kDevice);
  }

  // The simulator's controller answers on the device.
  void UseController(const std::string& device) {
    // The controller model answers every request on this path with a proper frame. A path mapped
    // to nullptr opens but never answers, while /dev/missing, absent from the map, is reported as
    // no device.
    port_->devices[device] = [this](const WireFrame& r) {
      return EncodeFrame(controller_.Handle(r, 0));
    };
  }
  // Only identification and session commands reach the real controller, so Connect still succeeds.
  // Every other request on kDevice gets whatever bytes the rogue builds, well formed or not.
  void UseRogue(std::function<Bytes(const WireFrame&)> rogue) {
    port_->devices[kDevice] = [this, rogue](const WireFrame& r) {
      // Identification and sessions work; the rest is the rogue's.
      if (r.command == wire::kIdentify || r.command == wire::kOpenSession ||
          r.command == wire::kCloseSession)
        return EncodeFrame(controller_.Handle(r, 0));
      return rogue(r);
    };
  }
  // Runs the setup in the program's order: port 4 starts the USB search, the mode chooses the
  // baud, and identification must succeed before Open starts a session. Open returns nonzero on
  // success.
  void Connect(bool alternate_mode = false) {
    link_->SetupBegin(0);
    link_->SelectPort(4);
    if (alternate_mode)
      link_->UseAlternateMode();
    else
      link_->UseDefaultMode();
    link_->SetupEnd(0);
    std::array<unsigned char, LINK_IDENTIFICATION_SIZE> record{};
    ASSERT_TRUE(link_->ReadIdentification(record.data()));
    ASSERT_NE(link_->Open(), 0);
  }
  // Counts MSG_LINK_STATE messages with the given lparam; in these tests 1 follows an opened
  // session and 0 a link that was closed or lost.
  int LinkStates(LParam state) const {
    return static_cast<int>(std::count_if(messages_.begin(), messages_.end(), [state](const Message& m) {
      return m.msg == MSG_LINK_STATE && m.lparam == state;
    }));
  }

  std::uint64_t clock_ = 0;
  test::ScriptedPort* port_ = nullptr;
  std::vector<std::string> candidates_{kDevice};
  std::vector<SerialAdapter> adapters_;
  std::vector<Message> messages_;
  // Declared before controller_, which is built from it, because members are constructed in
  // declaration order.
  EcuMemory memory_;
  EcuController controller_{EcuIdentity{}, memory_};
  // Declared last so it is destroyed first, while the members its service callbacks reach are
  // still alive.
  std::unique_ptr<QorSerialLink> link_;
};

// A connect begins with a progress message, passes the opened progress step with lparam 0, and
// ends with a state message of 1. The value 101 is what the controller model holds at address 216,
// and a good read leaves status 0.
TEST_F(QorSerialLinkTest, ConnectReportsProgressAndTheOpenLink) {
  Connect();
  EXPECT_EQ(link_->IsOpen(), 1);
  EXPECT_EQ(link_->GetPort(), 4);
  EXPECT_EQ(port_->baud, QorSerialLink::kDefaultBaud);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.front().msg, MSG_LINK_PROGRESS);
  EXPECT_EQ(messages_.back().msg, MSG_LINK_STATE);
  EXPECT_EQ(messages_.back().lparam, 1);
  const bool reached_opened = std::any_of(messages_.begin(), messages_.end(), [](const Message& m) {
    return m.msg == MSG_LINK_PROGRESS && m.wparam == QorSerialLink::kOpenedProgress && m.lparam == 0;
  });
  EXPECT_TRUE(reached_opened);
  int value = 0;
  EXPECT_TRUE(link_->ReadByAddress(0, 216, &value));
  EXPECT_EQ(value, 101);
  EXPECT_EQ(link_->GetStatus(), 0);
}

TEST_F(QorSerialLinkTest, AlternateModeUsesTheSlowerLine) {
  Connect(true);
  EXPECT_EQ(port_->baud, QorSerialLink::kAlternateBaud);
}

// The search stops at the first device that answers. /dev/missing fails to open and /dev/silent
// times out; /dev/ecu answers, so /dev/another is never opened although it would answer too.
TEST_F(QorSerialLinkTest, UsbSearchTakesTheFirstDeviceThatAnswers) {
  candidates_ = {"/dev/missing", "/dev/silent", "/dev/ecu", "/dev/another"};
  port_->devices["/dev/silent"] = nullptr;
  UseController("/dev/another");
  Connect();
  EXPECT_EQ(port_->open_attempts,
            (std::vector<std::string>{"/dev/missing", "/dev/silent", "/dev/ecu"}));
}

// A device not yet known as the controller gets only identification requests, whatever it sends
// back. The GPS sentence forms no valid frame, so that device is passed over like the silent one.
TEST_F(QorSerialLinkTest, SearchSendsOtherDevicesNothingButTheIdentificationRequest) {
  candidates_ = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"};
  std::map<std::string, std::vector<std::uint8_t>> commands;
  // A modem that keeps silent and a GPS receiver that talks its own language.
  port_->devices["/dev/ttyUSB0"] = [&commands](const WireFrame& r) {
    commands["/dev/ttyUSB0"].push_back(r.command);
    return Bytes{};
  };
  port_->devices["/dev/ttyUSB1"] = [&commands](const WireFrame& r) {
    commands["/dev/ttyUSB1"].push_back(r.command);
    const std::string sentence = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    return Bytes(sentence.begin(), sentence.end());
  };
  UseController("/dev/ttyUSB2");
  Connect();
  EXPECT_EQ(link_->Device(), "/dev/ttyUSB2");
  for (const std::string device : {"/dev/ttyUSB0", "/dev/ttyUSB1"}) {
    ASSERT_FALSE(commands[device].empty()) << device;
    for (std::uint8_t command : commands[device]) EXPECT_EQ(command, wire::kIdentify) << device;
  }
}

// The serial number A1 seen on the first connect lets the second search follow the adapter to
// ttyUSB1. This works although candidates_ still names only ttyUSB0, which stops answering once
// the map is cleared.
TEST_F(QorSerialLinkTest, AdapterThatCameBackUnderAnotherNameIsFollowed) {
  // SERQOR_DEVICE named ttyUSB0; the adapter was pulled while ttyUSB0 was still held and
  // came back as ttyUSB1.
  const SerialAdapter before{"/dev/ttyUSB0", "", "0403:6001", "FTDI", "FT232R USB UART", "A1", "ftdi_sio"};
  SerialAdapter after = before;
  after.device = "/dev/ttyUSB1";
  candidates_ = {"/dev/ttyUSB0"};
  adapters_ = {before};
  UseController("/dev/ttyUSB0");
  Connect();
  link_->Close();

  port_->devices.clear();
  UseController("/dev/ttyUSB1");
  adapters_ = {after};
  Connect();
  EXPECT_EQ(link_->Device(), "/dev/ttyUSB1");
  EXPECT_EQ(port_->open_attempts.back(), "/dev/ttyUSB1");
}

// PreferDevice names the adapter by its by-id path, which the adapter list ties to ttyUSB1. That
// device is tried first and answers, so the search ends before ttyUSB0 is opened.
TEST_F(QorSerialLinkTest, RememberedAdapterIsTriedFirst) {
  candidates_ = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
  adapters_ = {{"/dev/ttyUSB0", "", "1546:01a7", "u-blox", "GPS", "", "cdc_acm"},
               {"/dev/ttyUSB1", "/dev/serial/by-id/usb-FTDI-A1", "0403:6001", "FTDI", "FT232R", "A1", "ftdi_sio"}};
  port_->devices["/dev/ttyUSB0"] = nullptr;
  UseController("/dev/ttyUSB1");
  link_->PreferDevice("/dev/serial/by-id/usb-FTDI-A1");
  Connect();
  EXPECT_EQ(port_->open_attempts, std::vector<std::string>{"/dev/ttyUSB1"}) << "the GPS receiver is never opened";
}

// The user picked one adapter: the search tries it alone, by its node or its by-id name, and
// goes back to every candidate once the choice is cleared.
TEST_F(QorSerialLinkTest, ChosenDeviceIsTheOnlyOneTried) {
  const std::string by_id = "/dev/serial/by-id/usb-FTDI-A1";
  SerialAdapter chosen{"/dev/ttyUSB1", by_id, "0403:6001", "FTDI", "FT232R", "A1", "ftdi_sio"};
  candidates_ = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
  adapters_ = {{"/dev/ttyUSB0", "", "0403:6001", "FTDI", "FT232R", "B2", "ftdi_sio"}, chosen};
  UseController("/dev/ttyUSB0");
  port_->devices["/dev/ttyUSB1"] = nullptr;
  // With a device chosen, ttyUSB1 alone is opened. It stays silent, so identification fails even
  // though the controller answers on ttyUSB0. Only SelectPort(4) is called here, without
  // SetupBegin or SetupEnd.
  link_->UseDevice("/dev/ttyUSB1");
  std::array<unsigned char, LINK_IDENTIFICATION_SIZE> record{};
  link_->SelectPort(4);
  EXPECT_FALSE(link_->ReadIdentification(record.data())) << "the controller on the other adapter is not taken";
  EXPECT_EQ(port_->open_attempts, std::vector<std::string>{"/dev/ttyUSB1"});

  // Replugged while ttyUSB1 was held: udev points the by-id name at the new node.
  port_->open_attempts.clear();
  chosen.device = "/dev/ttyUSB2";
  adapters_ = {adapters_.front(), chosen};
  // The by-id path itself is registered as the answering device, and the search opens it by that
  // name.
  UseController(by_id);
  link_->UseDevice(by_id);
  EXPECT_TRUE(link_->ReadIdentification(record.data()));
  EXPECT_EQ(port_->open_attempts, std::vector<std::string>{by_id});
  link_->Close();

  port_->open_attempts.clear();
  // An empty name clears the choice, and the search over candidates_ finds the controller on
  // ttyUSB0 first.
  link_->UseDevice("");
  EXPECT_TRUE(link_->ReadIdentification(record.data()));
  EXPECT_EQ(port_->open_attempts, std::vector<std::string>{"/dev/ttyUSB0"}) << "the automatic search again";
}

// The remembered adapter is held by another program (a terminal that took it without a lock
// file): the search goes on to the next one and never writes to it.
TEST_F(QorSerialLinkTest, BusyDeviceIsPassedOverEvenWhenRemembered) {
  candidates_ = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
  adapters_ = {{"/dev/ttyUSB0", "", "0403:6001", "FTDI", "FT232R", "B2", "ftdi_sio"},
               {"/dev/ttyUSB1", "", "0403:6001", "FTDI", "FT232R", "A1", "ftdi_sio"}};
  // ttyUSB0 is preferred but refuses to open with EBUSY, so it is recorded as tried and the search
  // moves on to ttyUSB1.
  port_->open_errors["/dev/ttyUSB0"] = EBUSY;
  UseController("/dev/ttyUSB1");
  link_->PreferDevice("/dev/ttyUSB0");
  Connect();
  EXPECT_EQ(port_->open_attempts, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
  EXPECT_EQ(link_->Device(), "/dev/ttyUSB1");
}

TEST_F(QorSerialLinkTest, NoAnsweringDeviceFailsIdentification) {
  // The first search fails to open /dev/missing and reports NO_DEVICE. The second opens kDevice,
  // which stays silent, so only TIMEOUT is left and no link stays open.
  candidates_ = {"/dev/missing"};
  std::array<unsigned char, LINK_IDENTIFICATION_SIZE> record{};
  EXPECT_FALSE(link_->ReadIdentification(record.data()));
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_NOT_OPEN | LINK_STATUS_NO_DEVICE);
  EXPECT_EQ(link_->Device(), "/dev/missing");
  candidates_ = {kDevice};
  port_->devices[kDevice] = nullptr;
  EXPECT_FALSE(link_->ReadIdentification(record.data()));
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_TIMEOUT);
  EXPECT_EQ(link_->Device(), "") << "a device that opened and kept silent is no open failure";
  EXPECT_EQ(link_->IsOpen(), 0);
}

TEST_F(QorSerialLinkTest, DeviceThatDoesNotOpenIsNamedWithTheReason) {
  struct Case {
    int error;
    int status;
  };
  // Each errno in this table maps to NOT_OPEN plus at most one reason bit. EIO has no reason bit
  // and leaves NOT_OPEN alone.
  const Case cases[] = {
      {EACCES, LINK_STATUS_NOT_OPEN | LINK_STATUS_NO_PERMISSION},
      {EPERM, LINK_STATUS_NOT_OPEN | LINK_STATUS_NO_PERMISSION},
      {EBUSY, LINK_STATUS_NOT_OPEN | LINK_STATUS_DEVICE_BUSY},
      {ENOENT, LINK_STATUS_NOT_OPEN | LINK_STATUS_NO_DEVICE},
      {ENXIO, LINK_STATUS_NOT_OPEN | LINK_STATUS_NO_DEVICE},
      {ENOTTY, LINK_STATUS_NOT_OPEN | LINK_STATUS_NOT_SERIAL},
      {EISDIR, LINK_STATUS_NOT_OPEN | LINK_STATUS_NOT_SERIAL},
      {EIO, LINK_STATUS_NOT_OPEN},
  };
  const std::string device = "/dev/ttyUSB0";
  candidates_ = {device};
  std::array<unsigned char, LINK_IDENTIFICATION_SIZE> record{};
  for (const Case& c : cases) {
    port_->open_errors[device] = c.error;
    EXPECT_FALSE(link_->ReadIdentification(record.data())) << std::strerror(c.error);
    EXPECT_EQ(link_->GetStatus(), c.status) << std::strerror(c.error);
    EXPECT_EQ(link_->Device(), device) << std::strerror(c.error);
    // Open looks for the device itself when identification did not: the same answer.
    EXPECT_EQ(link_->Open(), 0);
    EXPECT_EQ(link_->GetStatus(), c.status) << std::strerror(c.error);
  }
  // No device ever opened, so no request frame was written.
  EXPECT_TRUE(port_->requests.empty());
}

TEST_F(QorSerialLinkTest, NoDeviceToTryIsReportedWithoutAPath) {
  // An empty candidate list still reports NO_DEVICE, but leaves no path to name.
  candidates_ = {};
  std::array<unsigned char, LINK_IDENTIFICATION_SIZE> record{};
  EXPECT_FALSE(link_->ReadIdentification(record.data()));
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_NOT_OPEN | LINK_STATUS_NO_DEVICE);
  EXPECT_EQ(link_->Device(), "");
}

// Where no controller answers, the device that would not open is the likelier home of the
// controller than one that opened and kept silent; of several, the first tried.
TEST_F(QorSerialLinkTest, FirstDeviceThatDidNotOpenOutranksSilentOnes) {
  // The silent device is tried first, yet the status and name come from ttyUSB0's EBUSY. ttyUSB1's
  // later EACCES does not replace them.
  candidates_ = {"/dev/silent", "/dev/ttyUSB0", "/dev/ttyUSB1"};
  port_->devices["/dev/silent"] = nullptr;
  port_->open_errors["/dev/ttyUSB0"] = EBUSY;
  port_->open_errors["/dev/ttyUSB1"] = EACCES;
  std::array<unsigned char, LINK_IDENTIFICATION_SIZE> record{};
  EXPECT_FALSE(link_->ReadIdentification(record.data()));
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_NOT_OPEN | LINK_STATUS_DEVICE_BUSY);
  EXPECT_EQ(link_->Device(), "/dev/ttyUSB0");
}

TEST_F(QorSerialLinkTest, AnsweringDeviceLeavesNoFailureBehind) {
  candidates_ = {"/dev/ttyUSB0", kDevice};
  // The refused open of ttyUSB0 is forgotten once kDevice answers, and Close clears the device
  // name.
  port_->open_errors["/dev/ttyUSB0"] = EACCES;
  Connect();
  EXPECT_EQ(link_->GetStatus(), 0);
  EXPECT_EQ(link_->Device(), kDevice);
  link_->Close();
  EXPECT_EQ(link_->Device(), "");
}

TEST_F(QorSerialLinkTest, SelectPortTakesOnlyKnownPorts) {
  link_->SelectPort(2);
  EXPECT_EQ(link_->GetPort(), 2);
  // Port 7 is rejected: the earlier choice of 2 stays and the status becomes BAD_ARGUMENT.
  link_->SelectPort(7);
  EXPECT_EQ(link_->GetPort(), 2);
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_BAD_ARGUMENT);
}

TEST_F(QorSerialLinkTest, RefusedSessionLeavesTheLinkClosedAndSilent) {
  // The controller answers identification but refuses the session, so Open fails with REFUSED. The
  // link sends neither an opened nor a closed state message.
  controller_.SetRefuseSessions(true);
  link_->SetupBegin(0);
  link_->SetupEnd(0);
  std::array<unsigned char, LINK_IDENTIFICATION_SIZE> record{};
  ASSERT_TRUE(link_->ReadIdentification(record.data()));
  EXPECT_EQ(link_->Open(), 0);
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_REFUSED);
  EXPECT_EQ(link_->IsOpen(), 0);
  EXPECT_EQ(LinkStates(1) + LinkStates(0), 0);
}

TEST_F(QorSerialLinkTest, TransfersNeedAnOpenSession) {
  // Without Open, reads and writes fail with NOT_OPEN before anything goes to the port.
  int value = 0;
  EXPECT_FALSE(link_->ReadByAddress(0, 216, &value));
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_NOT_OPEN);
  EXPECT_FALSE(link_->WriteByAddress(0, 216, 1));
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_NOT_OPEN);
  EXPECT_TRUE(port_->requests.empty());
}

// Arguments the library refuses before anything goes on the wire.
TEST_F(QorSerialLinkTest, BadArgumentsSendNothing) {
  Connect();
  const std::size_t sent = port_->requests.size();
  int value = 0;
  int size = 64;
  std::array<unsigned char, 252> buffer{};
  // Each call is rejected on its arguments alone. Address 65535 lies beyond what the wire carries,
  // 256 and negative values do not fit a byte, and null outputs or a missing size leave nothing to
  // fill. Sizes 0 and -1 are tried in their own loop because they pass through the shared size
  // variable.
  const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
      {"read into null", [&] { return link_->ReadByAddress(0, 216, nullptr); }},
      {"negative address", [&] { return link_->ReadByAddress(0, -1, &value); }},
      {"address beyond the wire", [&] { return link_->ReadByAddress(0, 65535, &value); }},
      {"value above a byte", [&] { return link_->WriteByAddress(0, 216, 256); }},
      {"negative value", [&] { return link_->WriteByAddress(0, 216, -10000002); }},
      {"negative row", [&] { return link_->ReadElement(0, &value, -1); }},
      {"negative column", [&] { return link_->WriteMatrixElement(0, 1, -1, 0); }},
      {"packet into null", [&] { return link_->ReadPacket(0x800, nullptr, &size); }},
      {"packet without size", [&] { return link_->ReadPacket(0x800, buffer.data(), nullptr); }},
      {"identification into null", [&] { return link_->ReadIdentification(nullptr); }},
  };
  for (const auto& [what, call] : cases) {
    EXPECT_FALSE(call()) << what;
    EXPECT_EQ(link_->GetStatus(), LINK_STATUS_BAD_ARGUMENT) << what;
  }
  for (int bad_size : {0, -1}) {
    size = bad_size;
    EXPECT_FALSE(link_->ReadPacket(0x800, buffer.data(), &size));
    EXPECT_EQ(link_->GetStatus(), LINK_STATUS_BAD_ARGUMENT);
  }
  // The request count taken after Connect is unchanged, so no rejected call reached the wire.
  EXPECT_EQ(port_->requests.size(), sent);
}

TEST_F(QorSerialLinkTest, ControllerRefusalsBecomeStatusBits) {
  struct Case {
    std::uint8_t reply;
    int status;
  };
  // Known refusal codes map to their own status bits, and any other code, such as 0x77, counts as
  // a refusal. The output value keeps its -5.
  const Case cases[] = {{wire::kReplyNotDefined, LINK_STATUS_NOT_DEFINED},
                        {wire::kReplyRefused, LINK_STATUS_REFUSED},
                        {wire::kReplyBadRequest, LINK_STATUS_REFUSED},
                        {0x77, LINK_STATUS_REFUSED}};
  for (const Case& c : cases) {
    // The rogue answers each data request with the case's single reply byte. Connect runs again
    // each round while the link is still open.
    UseRogue([&c](const WireFrame& r) { return ReplyTo(r, {c.reply}); });
    Connect();
    int value = -5;
    EXPECT_FALSE(link_->ReadByAddress(0, 216, &value));
    EXPECT_EQ(link_->GetStatus(), c.status) << int(c.reply);
    EXPECT_EQ(value, -5);
    EXPECT_EQ(link_->IsOpen(), 1) << "a refusal is an answer: the link stays";
  }
}

TEST_F(QorSerialLinkTest, PacketReplyNeverWritesBeyondWhatWasAskedFor) {
  // The rogue sends the whole room whatever it was asked for.
  UseRogue([](const WireFrame& r) { return ReplyTo(r, wire::DataReply(Bytes(252, 0x5A))); });
  Connect();
  // The 16 bytes past the 252 that any reply could carry show a write beyond the room. 0xEE is a
  // fill the reply never contains.
  std::array<unsigned char, 252 + 16> buffer;
  buffer.fill(0xEE);
  int size = 64;
  // Asked for 64 bytes, a 252-byte reply is a FRAMING error, and neither size nor buffer is
  // touched.
  EXPECT_FALSE(link_->ReadPacket(0x800, buffer.data(), &size));
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_FRAMING);
  EXPECT_EQ(size, 64);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](unsigned char b) { return b == 0xEE; }));
}

TEST_F(QorSerialLinkTest, PacketRequestIsBoundedByTheBufferRoom) {
  Connect();
  std::array<unsigned char, 252> buffer{};
  // A size of 1000 is more than one request may ask for, so the request carries 252. The
  // controller model returns 9 bytes at 0x800, and size becomes that count.
  int size = 1000;
  ASSERT_TRUE(link_->ReadPacket(0x800, buffer.data(), &size));
  EXPECT_EQ(size, 9);
  const auto request = wire::DecodePacketRequest(port_->requests.back().payload);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->size, 252);
}

TEST_F(QorSerialLinkTest, MalformedDataIsRefused) {
  struct Case {
    const char* what;
    Bytes reply;
  };
  // A byte read must reply with exactly the OK code and one data byte. One byte fewer or one more
  // is a FRAMING error, and the output keeps -5.
  const Case cases[] = {
      {"byte reply without the byte", {wire::kReplyOk}},
      {"byte reply with two bytes", {wire::kReplyOk, 1, 2}},
  };
  for (const Case& c : cases) {
    UseRogue([&c](const WireFrame& r) { return ReplyTo(r, c.reply); });
    Connect();
    int value = -5;
    EXPECT_FALSE(link_->ReadByAddress(0, 216, &value)) << c.what;
    EXPECT_EQ(link_->GetStatus(), LINK_STATUS_FRAMING) << c.what;
    EXPECT_EQ(value, -5) << c.what;
  }
}

TEST_F(QorSerialLinkTest, ShortIdentificationIsRefused) {
  port_->devices[kDevice] = [](const WireFrame& r) {
    // Three data bytes are fewer than LINK_IDENTIFICATION_SIZE, so the whole record is refused and
    // its first byte keeps the 0xEE fill.
    return ReplyTo(r, wire::DataReply(Bytes{8, 36, 24}));
  };
  std::array<unsigned char, LINK_IDENTIFICATION_SIZE> record;
  record.fill(0xEE);
  EXPECT_FALSE(link_->ReadIdentification(record.data()));
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_FRAMING);
  EXPECT_EQ(record[0], 0xEE);
}

TEST_F(QorSerialLinkTest, SilentControllerIsTakenAsLostAfterSomeTransfers) {
  Connect();
  port_->devices[kDevice] = nullptr;
  int value = 0;
  // Each silent transfer times out. Only the kSilentTransfersForLoss-th in a row takes the link as
  // lost, closes it and sends one state message of 0.
  for (int i = 0; i < QorSerialLink::kSilentTransfersForLoss; ++i) {
    EXPECT_EQ(LinkStates(0), 0) << "lost too early, after " << i << " transfers";
    EXPECT_FALSE(link_->ReadByAddress(0, 216, &value));
    EXPECT_EQ(link_->GetStatus(), LINK_STATUS_TIMEOUT);
  }
  EXPECT_EQ(LinkStates(0), 1);
  EXPECT_EQ(link_->IsOpen(), 0);
  // After the loss, reads fail with NOT_OPEN without sending anything. Close sends no session end
  // and does not repeat the state message.
  const std::size_t sent = port_->requests.size();
  EXPECT_FALSE(link_->ReadByAddress(0, 216, &value));
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_NOT_OPEN);
  link_->Close();
  EXPECT_EQ(port_->requests.size(), sent);
  EXPECT_EQ(LinkStates(0), 1);
}

TEST_F(QorSerialLinkTest, AnswerInBetweenKeepsASlowControllerLinked) {
  Connect();
  int value = 0;
  for (int round = 0; round < 3; ++round) {
    port_->devices[kDevice] = nullptr;
    // Each round stays one transfer short of the loss count, then gets an answer. Three rounds
    // show that an answer starts the count again.
    for (int i = 0; i + 1 < QorSerialLink::kSilentTransfersForLoss; ++i)
      EXPECT_FALSE(link_->ReadByAddress(0, 216, &value));
    UseController(kDevice);
    EXPECT_TRUE(link_->ReadByAddress(0, 216, &value));
  }
  EXPECT_EQ(link_->IsOpen(), 1);
  EXPECT_EQ(LinkStates(0), 0);
}

TEST_F(QorSerialLinkTest, UnpluggedDeviceClosesTheLinkOnce) {
  Connect();
  // An unplugged port closes the link at the first failing transfer, with DEVICE_LOST added to
  // NOT_OPEN. Later calls give NOT_OPEN alone, and Close and ReleaseLink add no second state
  // message.
  port_->unplugged = true;
  EXPECT_FALSE(link_->WriteByAddress(0, 216, 3));
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_NOT_OPEN | LINK_STATUS_DEVICE_LOST);
  EXPECT_EQ(link_->IsOpen(), 0);
  int value = 0;
  EXPECT_FALSE(link_->ReadByAddress(0, 216, &value));
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_NOT_OPEN);
  link_->Close();
  link_->ReleaseLink();
  EXPECT_EQ(LinkStates(0), 1);
}

TEST_F(QorSerialLinkTest, CloseEndsTheSessionOnce) {
  Connect();
  // Close ends the controller's session. A second Close finds nothing to end and sends nothing,
  // leaving one opened and one closed message.
  link_->Close();
  EXPECT_FALSE(controller_.SessionOpen());
  EXPECT_EQ(link_->IsOpen(), 0);
  link_->Close();
  EXPECT_EQ(LinkStates(1), 1);
  EXPECT_EQ(LinkStates(0), 1);
}

}  // namespace
}  // namespace vzt
