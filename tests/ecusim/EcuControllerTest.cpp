/*
 * Drives an EcuController directly through Handle, one request frame at a time, against a
 * fixture-owned EcuMemory, and checks the reply payloads for sessions, identification, reads and
 * writes by address, code reads, live packets and block reads. The fixture's Ask numbers each
 * request with a running sequence and checks that the reply echoes it and carries the reply form
 * of the command, so a test reads as a plain conversation. The ms argument and Tick give the
 * controller its clock. Setters such as SetBlockReads, SetIgnoredWrites and SetMemoryListener
 * change behaviour before or during a conversation.
 */
#include <gtest/gtest.h>

#include "ecusim/EcuController.h"
#include "ecusim/EcuParameterTable.h"
#include "ecusim/EngineModel.h"

namespace vzt {
namespace {

using wire::Bytes;

class EcuControllerTest : public ::testing::Test {
 protected:
  // ms is the controller's clock for this one request; tests that do not care about time leave it
  // at 0.
  Bytes Ask(std::uint8_t command, const Bytes& payload = {}, std::uint64_t ms = 0) {
    const WireFrame reply = controller_.Handle({sequence_, command, payload}, ms);
    // The reply must echo the request's sequence number and answer with the reply form of the same
    // command.
    EXPECT_EQ(reply.sequence, sequence_);
    EXPECT_EQ(reply.command, wire::ReplyCommand(command));
    // The sequence grows after every exchange, refused ones included, so each request in a test
    // carries a number of its own.
    ++sequence_;
    return reply.payload;
  }
  // ASSERT_EQ inside a helper ends only the helper, not the test, so a failed open still lets the
  // test run on and report its own failures.
  void OpenSession() { ASSERT_EQ(Ask(wire::kOpenSession), Bytes{wire::kReplyOk}); }
  Bytes ReadAddress(std::uint16_t address) {
    return Ask(wire::kReadAddress, wire::EncodeAddress(address));
  }
  Bytes WriteAddress(std::uint16_t address, std::uint8_t value, std::uint64_t ms = 0) {
    return Ask(wire::kWriteAddress, wire::EncodeAddressWrite({address, value}), ms);
  }

  // Declared before controller_ so that it is built first, since the controller is constructed
  // with it; tests read it to see what the controller's writes left behind.
  EcuMemory memory_;
  EcuController controller_{EcuIdentity{}, memory_};
  // Starts at 1 and grows with each Ask.
  std::uint8_t sequence_ = 1;
  // Counts calls of the memory listener in tests that install one.
  int changes_ = 0;
};

// Without a session, reads, writes and packet reads are all refused and the memory is left as it
// was; closing the session brings the refusals back.
TEST_F(EcuControllerTest, MemoryAndLiveDataNeedASession) {
  const Bytes refused{wire::kReplyRefused};
  EXPECT_EQ(ReadAddress(216), refused);
  EXPECT_EQ(WriteAddress(216, 1), refused);
  EXPECT_EQ(Ask(wire::kReadPacket, wire::EncodePacketRequest({0x800, 64})), refused);
  // The refused write left address 216 at its factory value of 101.
  EXPECT_EQ(memory_.Read(216), 101);
  OpenSession();
  EXPECT_EQ(ReadAddress(216), (Bytes{wire::kReplyOk, 101}));
  EXPECT_EQ(Ask(wire::kCloseSession), Bytes{wire::kReplyOk});
  EXPECT_EQ(ReadAddress(216), refused);
}

TEST_F(EcuControllerTest, RefusedSessionStaysClosed) {
  controller_.SetRefuseSessions(true);
  EXPECT_EQ(Ask(wire::kOpenSession), Bytes{wire::kReplyRefused});
  EXPECT_FALSE(controller_.SessionOpen());
}

// With kPairFirst the two pair bytes follow the kind at once: {8, 36, 24} gives 8, 36, 24, 0, 0,
// 0. With kPairLater the second byte reads 3 and the pair moves to the fifth and sixth bytes: 8,
// 3, 0, 0, 36, 24.
TEST_F(EcuControllerTest, IdentificationInBothLayouts) {
  struct Case {
    EcuIdentity identity;
    Bytes first_six;
  };
  const Case cases[] = {
      {{8, 36, 24, EcuIdentity::kPairFirst}, {8, 36, 24, 0, 0, 0}},
      {{8, 36, 24, EcuIdentity::kPairLater}, {8, 3, 0, 0, 36, 24}},
      {{9, 1, 2, EcuIdentity::kPairFirst}, {9, 1, 2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EcuController controller(c.identity, memory_);
    const WireFrame reply = controller.Handle({1, wire::kIdentify, {}}, 0);
    // The payload is the ok byte plus a whole identification record; only its first six bytes are
    // compared.
    ASSERT_EQ(reply.payload.size(), 1 + wire::kIdentificationSize);
    EXPECT_EQ(reply.payload[0], wire::kReplyOk);
    EXPECT_EQ(Bytes(reply.payload.begin() + 1, reply.payload.begin() + 7), c.first_six);
  }
}

// Addresses 0 and 300, a write to 176, code selectors {5} and {0, 1}, and packet 0x801 instead of
// 0x800 are well formed but name nothing defined.
TEST_F(EcuControllerTest, UndefinedDataAnswersNotDefined) {
  OpenSession();
  const Bytes not_defined{wire::kReplyNotDefined};
  EXPECT_EQ(ReadAddress(0), not_defined);
  EXPECT_EQ(ReadAddress(300), not_defined);
  EXPECT_EQ(WriteAddress(176, 1), not_defined);
  EXPECT_EQ(Ask(wire::kReadCode, wire::EncodeCodeSelector({5})), not_defined);
  EXPECT_EQ(Ask(wire::kReadCode, wire::EncodeCodeSelector({0, 1})), not_defined);
  EXPECT_EQ(Ask(wire::kReadPacket, wire::EncodePacketRequest({0x801, 64})), not_defined);
}

// Wrong payload lengths and an unknown command are answered as bad requests, and none of them
// touches memory.
TEST_F(EcuControllerTest, MalformedRequestsAnswerBadRequest) {
  OpenSession();
  const Bytes bad{wire::kReplyBadRequest};
  EXPECT_EQ(Ask(wire::kReadAddress, {1}), bad);
  EXPECT_EQ(Ask(wire::kReadAddress, {0, 216, 0}), bad);
  EXPECT_EQ(Ask(wire::kWriteAddress, {0, 216}), bad);
  EXPECT_EQ(Ask(wire::kReadCode, {0, 0, 0, 0}), bad);
  EXPECT_EQ(Ask(wire::kReadPacket, {}), bad);
  EXPECT_EQ(Ask(0x7E), bad);
  EXPECT_EQ(memory_.Read(216), 101);
}

// The listener runs once for each acknowledged write, even one that stores the byte already there,
// so two writes of 42 count 2.
TEST_F(EcuControllerTest, WritesReachMemoryAndTheListener) {
  controller_.SetMemoryListener([this] { ++changes_; });
  OpenSession();
  EXPECT_EQ(WriteAddress(216, 42), Bytes{wire::kReplyOk});
  EXPECT_EQ(memory_.Read(216), 42);
  EXPECT_EQ(WriteAddress(216, 42), Bytes{wire::kReplyOk}) << "a repeated write is harmless";
  EXPECT_EQ(memory_.Read(216), 42);
  EXPECT_EQ(changes_, 2);
}

// A write that did not take: acknowledged like any other, but the byte stays, so only a
// read-back can tell.
TEST_F(EcuControllerTest, IgnoredWritesAreAcknowledgedButKeepTheOldByte) {
  // Switched on so that the block read further down is answered rather than rejected as unknown.
  controller_.SetBlockReads(true);
  OpenSession();
  WriteAddress(216, 42);  // away from the factory value, so that an erase would show
  // Installed only after the setup write, so that write is not counted in changes_.
  controller_.SetMemoryListener([this] { ++changes_; });
  // The list also holds 176, which has no defined value, to show that ignoring does not turn not
  // defined into ok.
  controller_.SetIgnoredWrites({216, kCheckupAddress, 176});
  // A snapshot taken after the setup write, so the image holds 42 at 216 and an erase would
  // visibly restore 101.
  const EcuMemory::Image before = memory_.Bytes();

  EXPECT_EQ(WriteAddress(216, 43), Bytes{wire::kReplyOk});
  EXPECT_EQ(ReadAddress(216), (Bytes{wire::kReplyOk, 42}));
  // A block read of the same byte also shows the old 42, so reads by address and by block agree.
  const Bytes block = Ask(wire::kReadBlock, wire::EncodeBlockRequest({216, 1}));
  EXPECT_EQ(block, wire::BlockReply(wire::BlockBytes{std::uint8_t{42}}));
  EXPECT_EQ(WriteAddress(kCheckupAddress, kEraseCommand), Bytes{wire::kReplyOk});
  EXPECT_EQ(memory_.Bytes(), before) << "the erase command was lost with its write";
  EXPECT_EQ(WriteAddress(176, 1), Bytes{wire::kReplyNotDefined}) << "undefined stays undefined";
  EXPECT_EQ(changes_, 0);

  // An address outside the list still stores its write and calls the listener exactly once.
  EXPECT_EQ(WriteAddress(kDefaultAcquiredAddress, 3), Bytes{wire::kReplyOk});
  EXPECT_EQ(memory_.Read(kDefaultAcquiredAddress), 3) << "other addresses take their writes";
  EXPECT_EQ(changes_, 1);
}

// Any value other than kEraseCommand written to the checkup address is stored like ordinary data;
// kEraseCommand resets the whole image to factory, which also undoes the earlier 42 at 216.
TEST_F(EcuControllerTest, CheckupEightErasesToFactoryAndOtherValuesAreStored) {
  OpenSession();
  WriteAddress(216, 42);
  WriteAddress(kCheckupAddress, 7);
  EXPECT_EQ(memory_.Read(kCheckupAddress), 7);
  EXPECT_EQ(WriteAddress(kCheckupAddress, kEraseCommand), Bytes{wire::kReplyOk});
  EXPECT_EQ(memory_.Bytes(), EcuMemory::FactoryImage());
}

// Code 0 reads and writes a word register: it starts at 0 and takes 240, but 256 is refused and
// the register keeps 240.
TEST_F(EcuControllerTest, CommandValueByCodeZero) {
  OpenSession();
  EXPECT_EQ(Ask(wire::kReadCode, wire::EncodeCodeSelector({0})), wire::WordReply(0));
  EXPECT_EQ(Ask(wire::kWriteCode, wire::EncodeCodeWrite({{0}, 240})), Bytes{wire::kReplyOk});
  EXPECT_EQ(Ask(wire::kReadCode, wire::EncodeCodeSelector({0})), wire::WordReply(240));
  EXPECT_EQ(Ask(wire::kWriteCode, wire::EncodeCodeWrite({{0}, 256})), Bytes{wire::kReplyRefused});
  EXPECT_EQ(controller_.CommandRegister(), 240u);
}

TEST_F(EcuControllerTest, PacketIsCutToTheRequestedSize) {
  OpenSession();
  // A time after engine start, so the packet shows a running engine.
  const std::uint64_t ms = engine::kStartMs + 100;
  ClosedLoop loop;  // the controller's own loop, with the same seed, reads the same
  const engine::LivePacket packet = engine::Sample(ms, memory_, loop);
  EXPECT_EQ(Ask(wire::kReadPacket, wire::EncodePacketRequest({0x800, 64}), ms),
            wire::DataReply(packet));
  // Asking for 4 bytes returns exactly the packet's first four bytes, in the same reply form as
  // the whole packet.
  EXPECT_EQ(Ask(wire::kReadPacket, wire::EncodePacketRequest({0x800, 4}), ms),
            wire::DataReply(std::span(packet).first(4)));
}

// The flag appears exactly at kStartMs + kDefaultAcquiredAfterMs and not one ms earlier. An erase
// at due + 10000 clears it, and it comes back kDefaultAcquiredAfterMs after that erase, not after
// the engine start.
TEST_F(EcuControllerTest, DefaultIsAcquiredAfterRunningAndAgainAfterAnErase) {
  OpenSession();
  const std::uint64_t due = engine::kStartMs + engine::kDefaultAcquiredAfterMs;
  controller_.Tick(due - 1);
  EXPECT_EQ(memory_.Read(kDefaultAcquiredAddress), 0);
  controller_.Tick(due);
  EXPECT_EQ(memory_.Read(kDefaultAcquiredAddress), kDefaultAcquiredBit);

  const std::uint64_t erase_at = due + 10000;
  WriteAddress(kCheckupAddress, kEraseCommand, erase_at);
  controller_.Tick(erase_at + 1);
  EXPECT_EQ(memory_.Read(kDefaultAcquiredAddress), 0);
  controller_.Tick(erase_at + engine::kDefaultAcquiredAfterMs);
  EXPECT_EQ(memory_.Read(kDefaultAcquiredAddress), kDefaultAcquiredBit);
}

// Once the user writes 0 over the flag, a whole minute more of ticks does not set it again.
TEST_F(EcuControllerTest, ClearedDefaultFlagIsNotSetAgainBehindTheUsersBack) {
  OpenSession();
  const std::uint64_t due = engine::kStartMs + engine::kDefaultAcquiredAfterMs;
  controller_.Tick(due);
  WriteAddress(kDefaultAcquiredAddress, 0, due + 1);
  controller_.Tick(due + 60000);
  EXPECT_EQ(memory_.Read(kDefaultAcquiredAddress), 0);
}

// Capabilities need a session at first. While block reads are off, capabilities and block reads
// are both treated as unknown commands. Once on, the record reports the block-read feature with
// 122, 107 and 224. After the session closes, capabilities are still answered, but block reads are
// refused.
TEST_F(EcuControllerTest, BlockReadsAreUnknownCommandsUntilSwitchedOn) {
  const Bytes block_request = wire::EncodeBlockRequest({122, 107});
  EXPECT_EQ(Ask(wire::kCapabilities), Bytes{wire::kReplyRefused}) << "no session yet";
  OpenSession();
  EXPECT_EQ(Ask(wire::kCapabilities), Bytes{wire::kReplyBadRequest});
  EXPECT_EQ(Ask(wire::kReadBlock, block_request), Bytes{wire::kReplyBadRequest});

  controller_.SetBlockReads(true);
  const Bytes capabilities = Ask(wire::kCapabilities);
  ASSERT_EQ(capabilities.size(), 1 + wire::kCapabilitiesSize);
  EXPECT_EQ(wire::DecodeCapabilitiesData(Bytes(capabilities.begin() + 1, capabilities.end())),
            (wire::Capabilities{wire::kFeatureBlockRead, 122, 107, 224}));
  EXPECT_EQ(Ask(wire::kCloseSession), Bytes{wire::kReplyOk});
  EXPECT_EQ(Ask(wire::kCapabilities), capabilities) << "asked at any time, like identification";
  EXPECT_EQ(Ask(wire::kReadBlock, block_request), Bytes{wire::kReplyRefused});
}

// A block carries what reads by address would have given, address by address.
TEST_F(EcuControllerTest, BlockReadAgreesWithReadsByAddress) {
  controller_.SetBlockReads(true);
  OpenSession();
  WriteAddress(216, 42);
  struct Case {
    std::uint16_t first;
    std::uint8_t count;
  };
  // The cases cover a middle span, the full 224-byte span from 0, a span running past 255, and the
  // last 16-bit address; the cast keeps c.first + i inside uint16.
  for (const Case c : {Case{122, 107}, Case{0, 224}, Case{250, 10}, Case{0xFFFF, 1}}) {
    const Bytes reply = Ask(wire::kReadBlock, wire::EncodeBlockRequest({c.first, c.count}));
    ASSERT_FALSE(reply.empty());
    ASSERT_EQ(reply[0], wire::kReplyOk) << c.first;
    const auto block = wire::DecodeBlockData(Bytes(reply.begin() + 1, reply.end()), c.count);
    ASSERT_TRUE(block) << c.first;
    for (unsigned i = 0; i < c.count; ++i) {
      const Bytes single = ReadAddress(static_cast<std::uint16_t>(c.first + i));
      // An empty entry in the block must match a not-defined reply to the single read, and a
      // filled entry must match an ok reply carrying that same byte.
      const Bytes expected =
          (*block)[i] ? Bytes{wire::kReplyOk, *(*block)[i]} : Bytes{wire::kReplyNotDefined};
      EXPECT_EQ(single, expected) << "address " << c.first + i;
    }
  }
}

// Counts of 0 and of 225 (one more than the 224 reported in the capabilities), a missing count
// byte and one byte too many are all bad requests.
TEST_F(EcuControllerTest, MalformedBlockRequestsAnswerBadRequest) {
  controller_.SetBlockReads(true);
  OpenSession();
  const Bytes bad{wire::kReplyBadRequest};
  EXPECT_EQ(Ask(wire::kReadBlock, {0, 122, 0}), bad);
  EXPECT_EQ(Ask(wire::kReadBlock, {0, 122, 225}), bad);
  EXPECT_EQ(Ask(wire::kReadBlock, {0, 122}), bad);
  EXPECT_EQ(Ask(wire::kReadBlock, {0, 122, 1, 0}), bad);
}

}  // namespace
}  // namespace vzt
