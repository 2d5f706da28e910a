// Block reads and the burst snapshot of the link object, against the simulator's controller
// on a scripted line whose clock the tests move by hand.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>

#include "ecusim/EcuController.h"
#include "ecusim/EcuParameterTable.h"
#include "serlink/BurstSnapshot.h"
#include "serlink/LinkStatus.h"
#include "serlink/QorSerialLink.h"
#include "serlink/ScriptedPort.h"
#include "serlink/WireFrame.h"

namespace vzt {
namespace {

using test::ReplyTo;
using wire::Bytes;

// The only candidate the link is offered, and the key under which the scripted port answers.
constexpr const char* kDevice = "/dev/ecu";
constexpr int kProbe = 216;         // a parameter's address inside the block range
constexpr int kProbeFactory = 101;  // its factory value

// The addresses defined in the simulator's parameter table; reading all of them is a full burst.
std::set<int> DefinedAddresses() {
  std::set<int> addresses;
  for (const EcuParameter& p : EcuParameters()) addresses.insert(p.address);
  return addresses;
}

class BlockReadLinkTest : public ::testing::Test {
 protected:
  // The controller starts with block reads on. The services connect the link to a scripted port
  // driven by clock_, and the notify callback records every link-state message.
  BlockReadLinkTest() {
    controller_.SetBlockReads(true);
    LinkServices services;
    // port_ is used at the end of this constructor, so the link has to call make_port while it is
    // being built; the test keeps only a raw pointer to the port.
    services.make_port = [this] {
      auto port = std::make_unique<test::ScriptedPort>(clock_);
      port_ = port.get();
      return port;
    };
    services.candidates = [](int) { return std::vector<std::string>{kDevice}; };
    services.notify = [this](unsigned msg, WParam, LParam l) {
      if (msg == MSG_LINK_STATE) link_states_.push_back(l);
    };
    services.clock = [this] { return clock_; };
    link_ = std::make_unique<QorSerialLink>(std::move(services));
    // Every request to kDevice is answered by the controller, and line_, when set, may change the
    // encoded reply before the link sees it.
    port_->devices[kDevice] = [this](const WireFrame& request) {
      const WireFrame reply = controller_.Handle(request, 0);
      return line_ ? line_(request, reply) : EncodeFrame(reply);
    };
  }

  // Runs the setup, identification and open sequence. mark_ is then moved to the current request
  // count, so Sent skips the traffic of connecting.
  void Connect() {
    link_->SetupBegin(0);
    link_->SelectPort(4);
    link_->UseDefaultMode();
    link_->SetupEnd(0);
    std::array<unsigned char, LINK_IDENTIFICATION_SIZE> record{};
    ASSERT_TRUE(link_->ReadIdentification(record.data()));
    ASSERT_NE(link_->Open(), 0) << link_->GetStatus();
    ASSERT_EQ(link_->GetStatus(), 0);
    mark_ = port_->requests.size();
  }
  // Requests with this command since the link opened (or since the last Mark).
  int Sent(std::uint8_t command) const {
    // Counts only the requests after mark_, so the connect and any earlier Mark are left out.
    return static_cast<int>(std::count_if(
        port_->requests.begin() + static_cast<std::ptrdiff_t>(mark_), port_->requests.end(),
        [command](const WireFrame& f) { return f.command == command; }));
  }
  void Mark() { mark_ = port_->requests.size(); }
  // Gives -1 when the read fails, together with a failed expectation showing the status.
  int Read(int address) {
    int value = -1;
    EXPECT_TRUE(link_->ReadByAddress(0, address, &value))
        << "address " << address << " status " << link_->GetStatus();
    return value;
  }

  std::uint64_t clock_ = 0;
  test::ScriptedPort* port_ = nullptr;
  EcuMemory memory_;
  // memory_ is declared before controller_, so it is built before the controller that uses it.
  EcuController controller_{EcuIdentity{}, memory_};
  // What the line makes of a reply on its way back; nothing changes it by default.
  std::function<Bytes(const WireFrame& request, const WireFrame& reply)> line_;
  std::vector<LParam> link_states_;
  std::size_t mark_ = 0;
  // link_ is declared last, so it is destroyed first, while the clock_, line_ and link_states_
  // that its callbacks capture still exist.
  std::unique_ptr<QorSerialLink> link_;
};

TEST_F(BlockReadLinkTest, OpenAsksForTheCapabilitiesBeforeTellingTheHost) {
  Connect();
  ASSERT_GE(port_->requests.size(), 3u);
  EXPECT_EQ(port_->requests[port_->requests.size() - 2].command, wire::kOpenSession);
  EXPECT_EQ(port_->requests.back().command, wire::kCapabilities);
  // Exactly one state message, 1, comes after the capabilities exchange.
  EXPECT_EQ(link_states_, std::vector<LParam>{1});
}

TEST_F(BlockReadLinkTest, OneBlockReadAnswersEveryAddressOfTheBurst) {
  Connect();
  for (int address : DefinedAddresses())
    EXPECT_EQ(Read(address), memory_.Bytes()[address]) << "address " << address;
  EXPECT_EQ(Sent(wire::kReadBlock), 1);
  EXPECT_EQ(Sent(wire::kReadAddress), 0);
  const auto request = wire::DecodeBlockRequest(port_->requests.back().payload);
  ASSERT_TRUE(request);
  // The defined range is 122 to 228, so the one block holds 228 - 122 + 1 = 107 addresses.
  EXPECT_EQ(request->first, 122);
  EXPECT_EQ(request->count, 228 - 122 + 1);
  EXPECT_EQ(link_->GetStatus(), 0);
}

TEST_F(BlockReadLinkTest, UndefinedAddressesAreStatusFourInsideTheRangeAndOutside) {
  Connect();
  // Fills the snapshot, so that 176, inside the range, is answered from it without a request.
  Read(kProbe);
  Mark();
  for (int address : {176, 0, 300}) {
    int value = -1;
    EXPECT_FALSE(link_->ReadByAddress(0, address, &value)) << address;
    EXPECT_EQ(link_->GetStatus(), LINK_STATUS_NOT_DEFINED) << address;
    EXPECT_EQ(value, -1) << address;
  }
  EXPECT_EQ(Sent(wire::kReadBlock), 0);
  // Only 0 and 300 lie outside the block range, so they are the only by-address requests.
  EXPECT_EQ(Sent(wire::kReadAddress), 2) << "only the addresses outside the range go by address";
}

// The controller changes a byte by itself after the first read; which later read sees it
// depends only on how the reads are spaced.
TEST_F(BlockReadLinkTest, SnapshotLivesForOneBurst) {
  struct Case {
    const char* what;
    std::vector<std::uint64_t> gaps;  // milliseconds before each read after the first
    int blocks;
  };
  const std::uint64_t idle = BurstSnapshot::kIdleMs;
  // Reads the idle limit apart up to the age limit.
  std::vector<std::uint64_t> until_age(BurstSnapshot::kMaxAgeMs / idle, idle);
  std::vector<std::uint64_t> past_age = until_age;
  past_age.push_back(1);
  const Case cases[] = {
      {"reads up to the idle limit apart", {idle, idle, idle}, 1},
      {"a pause beyond the idle limit", {10, idle + 1}, 2},
      {"reads kept coming until the age limit", until_age, 1},
      {"reads kept coming past the age limit", past_age, 2},
  };
  for (const Case& c : cases) {
    // Each case starts from the factory image and a fresh session, and Connect also resets mark_.
    memory_.Assign(EcuMemory::FactoryImage());
    Connect();
    EXPECT_EQ(Read(kProbe), kProbeFactory) << c.what;
    // The controller changes the byte after the first read, so a later read shows 7 only if it
    // fetched a new block.
    memory_.Write(kProbe, 7);
    int last = 0;
    for (std::uint64_t gap : c.gaps) {
      clock_ += gap;
      last = Read(kProbe);
    }
    EXPECT_EQ(Sent(wire::kReadBlock), c.blocks) << c.what;
    // One block means every read came from the first snapshot and still shows the factory value.
    EXPECT_EQ(last, c.blocks == 1 ? kProbeFactory : 7) << c.what;
    link_->Close();
  }
}

TEST_F(BlockReadLinkTest, WriteTheControllerTookUpdatesTheSnapshot) {
  Connect();
  EXPECT_EQ(Read(kProbe), kProbeFactory);
  ASSERT_TRUE(link_->WriteByAddress(0, kProbe, 42));
  // The write changed the snapshot rather than dropping it, so no second block is fetched.
  EXPECT_EQ(Read(kProbe), 42);
  EXPECT_EQ(memory_.Bytes()[kProbe], 42);
  EXPECT_EQ(Sent(wire::kReadBlock), 1);
  EXPECT_EQ(Sent(wire::kWriteAddress), 1);
}

// A controller that acknowledges a write and keeps its old byte: only a forgotten snapshot
// shows it (the library's _ForgetLinkCache export calls ForgetCache).
TEST_F(BlockReadLinkTest, ForgettingTheSnapshotMakesTheNextReadAskTheController) {
  Connect();
  EXPECT_EQ(Read(kProbe), kProbeFactory);
  ASSERT_TRUE(link_->WriteByAddress(0, kProbe, 42));
  // Puts the old byte back in the controller, as if the write had been acknowledged without being
  // kept.
  memory_.Write(kProbe, kProbeFactory);  // the write did not take
  EXPECT_EQ(Read(kProbe), 42);          // what the snapshot kept of the write
  link_->ForgetCache();
  // After ForgetCache the read fetches a second block and shows the controller's real byte.
  EXPECT_EQ(Read(kProbe), kProbeFactory);
  EXPECT_EQ(Sent(wire::kReadBlock), 2);
}

// Before each write the controller changes the probe byte by itself; the read after the
// write shows whether the snapshot was dropped.
TEST_F(BlockReadLinkTest, EraseFailedWritesAndWritesByCodeDropTheSnapshot) {
  struct Case {
    const char* what;
    std::function<bool(QorSerialLink&)> write;
    bool written;
    int probe_after;
  };
  // 77 after a write means the snapshot was dropped and the next read saw the controller's own
  // change. After the erase the probe shows its factory value, and the damaged write shows 55
  // because the controller stored it.
  const Case cases[] = {
      {"erase", [](QorSerialLink& l) { return l.WriteByAddress(0, kCheckupAddress, kEraseCommand); },
       true, kProbeFactory},
      {"another value at the erase address",
       [](QorSerialLink& l) { return l.WriteByAddress(0, kCheckupAddress, 5); }, true, 77},
      {"an address the controller refuses",
       [](QorSerialLink& l) { return l.WriteByAddress(0, 176, 1); }, false, 77},
      {"a value that is not a byte",
       [](QorSerialLink& l) { return l.WriteByAddress(0, kProbe, 256); }, false, 77},
      {"stored, but every answer damaged",
       [this](QorSerialLink& l) {
         // The lambda captures this, so this line_ is the fixture's. Only replies to writes are
         // damaged, and it is cleared before the read that follows.
         line_ = [](const WireFrame& request, const WireFrame& reply) {
           Bytes bytes = EncodeFrame(reply);
           if (request.command == wire::kWriteAddress) bytes.back() ^= 0x01;
           return bytes;
         };
         const bool ok = l.WriteByAddress(0, kProbe, 55);
         line_ = nullptr;
         return ok;
       },
       false, 55},
      {"a value by code", [](QorSerialLink& l) { return l.WriteValue(0, 240); }, true, 77},
  };
  for (const Case& c : cases) {
    memory_.Assign(EcuMemory::FactoryImage());
    Connect();
    EXPECT_EQ(Read(kProbe), kProbeFactory) << c.what;
    memory_.Write(kProbe, 77);
    EXPECT_EQ(c.write(*link_), c.written) << c.what;
    EXPECT_EQ(Read(kProbe), c.probe_after) << c.what;
    // Every case costs a second block, so each of these writes, failed or not, drops the snapshot.
    EXPECT_EQ(Sent(wire::kReadBlock), 2) << c.what;
    link_->Close();
  }
}

TEST_F(BlockReadLinkTest, PacketsAndValuesByCodeAlwaysComeFromTheController) {
  Connect();
  Read(kProbe);
  std::array<unsigned char, LINK_PACKET_ROOM> packet{};
  int value = 0;
  // Two rounds show that packets and values by code are never served from the snapshot, even after
  // a block was read.
  for (int i = 0; i < 2; ++i) {
    int size = LINK_PACKET_REQUEST_SIZE;
    EXPECT_TRUE(link_->ReadPacket(0x800, packet.data(), &size));
    EXPECT_TRUE(link_->ReadValue(0, &value));
  }
  EXPECT_EQ(Sent(wire::kReadPacket), 2);
  EXPECT_EQ(Sent(wire::kReadCode), 2);
  EXPECT_EQ(Sent(wire::kReadBlock), 1);
}

TEST_F(BlockReadLinkTest, DamagedBlockIsAskedForAgainWhole) {
  Connect();
  int damaged = 0;
  line_ = [&damaged](const WireFrame& request, const WireFrame& reply) {
    Bytes bytes = EncodeFrame(reply);
    // Only the first block reply has one bit flipped in its middle byte; the retry gets a clean
    // reply.
    if (request.command == wire::kReadBlock && damaged++ == 0) bytes[bytes.size() / 2] ^= 0x10;
    return bytes;
  };
  EXPECT_EQ(Read(kProbe), kProbeFactory);
  EXPECT_EQ(link_->GetStatus(), 0);
  ASSERT_EQ(Sent(wire::kReadBlock), 2);
  const auto n = port_->requests.size();
  // The retry repeats the first request's payload byte for byte.
  EXPECT_EQ(port_->requests[n - 1].payload, port_->requests[n - 2].payload);
}

TEST_F(BlockReadLinkTest, BlockDamagedOnEveryAttemptFailsTheReadAndTheNextBurstTriesAgain) {
  Connect();
  line_ = [](const WireFrame&, const WireFrame& reply) {
    Bytes bytes = EncodeFrame(reply);
    // Every reply has its last byte altered, so each block attempt fails as a framing error.
    bytes.back() ^= 0x01;
    return bytes;
  };
  int value = -1;
  EXPECT_FALSE(link_->ReadByAddress(0, kProbe, &value));
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_FRAMING);
  EXPECT_EQ(value, -1);
  // The link gives up after kTransferAttempts tries and leaves the snapshot empty, so the next
  // burst fetches again.
  EXPECT_EQ(Sent(wire::kReadBlock), QorSerialLink::kTransferAttempts);
  EXPECT_EQ(link_->IsOpen(), 1) << "damaged frames are answers: the link stays";
  line_ = nullptr;
  EXPECT_EQ(Read(kProbe), kProbeFactory);
}

TEST_F(BlockReadLinkTest, ControllerWithoutBlockReadsIsReadOneAddressAtATime) {
  controller_.SetBlockReads(false);
  Connect();
  for (int address : DefinedAddresses()) EXPECT_EQ(Read(address), memory_.Bytes()[address]);
  EXPECT_EQ(Sent(wire::kReadBlock), 0);
  // Without block reads, each defined address costs exactly one by-address request.
  EXPECT_EQ(Sent(wire::kReadAddress), static_cast<int>(DefinedAddresses().size()));
}

TEST_F(BlockReadLinkTest, SmallBlocksCoverTheRangeInOrder) {
  line_ = [](const WireFrame& request, const WireFrame& reply) {
    if (request.command != wire::kCapabilities) return EncodeFrame(reply);
    // Only the capabilities reply is replaced, allowing blocks of 10 over 107 addresses starting
    // at 122.
    return ReplyTo(request, wire::CapabilitiesReply({wire::kFeatureBlockRead, 122, 107, 10}));
  };
  Connect();
  for (int address : DefinedAddresses()) EXPECT_EQ(Read(address), memory_.Bytes()[address]);
  // 107 addresses in blocks of 10 take 10 full blocks and one of 7, so 11 in all.
  ASSERT_EQ(Sent(wire::kReadBlock), 11);
  unsigned next = 122;
  for (const WireFrame& frame : port_->requests) {
    if (frame.command != wire::kReadBlock) continue;
    const auto request = wire::DecodeBlockRequest(frame.payload);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->first, next);
    // The last block starts at 222, so its count is min(10, 229 - 222) = 7.
    EXPECT_EQ(request->count, std::min(10u, 229 - next));
    next += request->count;
  }
  EXPECT_EQ(next, 229u);
}

TEST_F(BlockReadLinkTest, CapabilitiesThatMakeNoSenseMeanOneAddressAtATime) {
  struct Case {
    const char* what;
    Bytes reply;
  };
  // First 0 with 257 addresses passes a 256-byte memory, and 0xFFF0 + 100 passes 0xFFFF. The short
  // reply carries 4 data bytes instead of kCapabilitiesSize.
  const Case cases[] = {
      {"no block-read bit", wire::CapabilitiesReply({0x02, 122, 107, 224})},
      {"no addresses", wire::CapabilitiesReply({wire::kFeatureBlockRead, 122, 0, 224})},
      {"more than a memory", wire::CapabilitiesReply({wire::kFeatureBlockRead, 0, 257, 224})},
      {"blocks of nothing", wire::CapabilitiesReply({wire::kFeatureBlockRead, 122, 107, 0})},
      {"past the last address", wire::CapabilitiesReply({wire::kFeatureBlockRead, 0xFFF0, 100, 224})},
      {"short", {wire::kReplyOk, wire::kFeatureBlockRead, 0, 122, 0}},
      {"refused", {wire::kReplyRefused}},
  };
  for (const Case& c : cases) {
    // c is captured by reference and stays valid because line_ is replaced on each pass before
    // Connect.
    line_ = [&c](const WireFrame& request, const WireFrame& reply) {
      return request.command == wire::kCapabilities ? ReplyTo(request, c.reply) : EncodeFrame(reply);
    };
    Connect();
    EXPECT_EQ(Read(kProbe), kProbeFactory) << c.what;
    EXPECT_EQ(Read(kProbe), kProbeFactory) << c.what;
    EXPECT_EQ(Sent(wire::kReadBlock), 0) << c.what;
    // Both reads go by address, so without block reads nothing is kept between them.
    EXPECT_EQ(Sent(wire::kReadAddress), 2) << c.what;
    link_->Close();
  }
}

// A controller that declared block reads and then answers them badly is read one address
// at a time for the rest of the session; the read that found out still gets its byte.
TEST_F(BlockReadLinkTest, BlockRepliesThatMakeNoSenseTurnBlockReadsOff) {
  struct Case {
    const char* what;
    Bytes reply;
  };
  // 107 addresses need ceil(107/8) = 14 presence bytes; thirteen 0xFF and one 0x07 set 104 + 3
  // bits, all present, but no values follow.
  const Case cases[] = {
      {"not defined", {wire::kReplyNotDefined}},
      {"refused", {wire::kReplyRefused}},
      {"bad request", {wire::kReplyBadRequest}},
      {"presence bits without values",
       {wire::kReplyOk, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0x07}},
  };
  for (const Case& c : cases) {
    memory_.Assign(EcuMemory::FactoryImage());
    line_ = [&c](const WireFrame& request, const WireFrame& reply) {
      // Only block reads get the bad reply; reads by address go through unchanged.
      return request.command == wire::kReadBlock ? ReplyTo(request, c.reply) : EncodeFrame(reply);
    };
    Connect();
    EXPECT_EQ(Read(kProbe), kProbeFactory) << c.what;
    EXPECT_EQ(link_->GetStatus(), 0) << c.what;
    EXPECT_EQ(Read(207), 240) << c.what;
    // Only the first read tried a block; it and the read of 207 then went by address.
    EXPECT_EQ(Sent(wire::kReadBlock), 1) << c.what;
    EXPECT_EQ(Sent(wire::kReadAddress), 2) << c.what;
    link_->Close();
  }
}

TEST_F(BlockReadLinkTest, UnpluggedDeviceIsNoticedByAReadFromTheSnapshot) {
  Connect();
  Read(kProbe);
  // The snapshot already holds the probe, yet the read still has to notice the lost device rather
  // than answer from memory.
  port_->unplugged = true;
  int value = -1;
  EXPECT_FALSE(link_->ReadByAddress(0, kProbe, &value));
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_NOT_OPEN | LINK_STATUS_DEVICE_LOST);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(link_->IsOpen(), 0);
  EXPECT_FALSE(link_->ReadByAddress(0, kProbe, &value));
  // The device-lost bit is reported only by the read that found the loss; later reads show just
  // NOT_OPEN.
  EXPECT_EQ(link_->GetStatus(), LINK_STATUS_NOT_OPEN);
  EXPECT_EQ(link_states_, (std::vector<LParam>{1, 0}));
}

TEST_F(BlockReadLinkTest, SilentControllerIsTakenAsLostAfterSomeBlockReads) {
  Connect();
  // With no handler the device never answers, so each block read times out.
  port_->devices[kDevice] = nullptr;
  int value = -1;
  // The link has to stay open for kSilentTransfersForLoss silent transfers and close only after
  // the last of them.
  for (int i = 0; i < QorSerialLink::kSilentTransfersForLoss; ++i) {
    EXPECT_EQ(link_->IsOpen(), 1) << "lost too early, after " << i << " transfers";
    EXPECT_FALSE(link_->ReadByAddress(0, kProbe, &value));
    EXPECT_EQ(link_->GetStatus(), LINK_STATUS_TIMEOUT);
  }
  EXPECT_EQ(link_->IsOpen(), 0);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(link_states_, (std::vector<LParam>{1, 0}));
}

TEST_F(BlockReadLinkTest, SnapshotDoesNotOutliveTheSession) {
  Connect();
  EXPECT_EQ(Read(kProbe), kProbeFactory);
  link_->Close();
  // The change is made while the link is closed, so 9 is read only if the new session fetches a
  // new block.
  memory_.Write(kProbe, 9);
  Connect();
  EXPECT_EQ(Read(kProbe), 9);
  EXPECT_EQ(Sent(wire::kReadBlock), 1);
}

}  // namespace
}  // namespace vzt
