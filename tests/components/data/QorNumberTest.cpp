/*
 * Exercises TQorNumber, an item that reads and writes one controller value through a
 * TQorConnection. The link is a FakeLink that records each call as text, holds memory and a
 * defined flag per address, and can fail reads or writes with a status word. NumberTest wires up
 * an item at address 163 with a listener and counters for its error, get and set events. Online
 * attaches the link to the connection and the connection to the item. The tests follow reads,
 * writes, shared-byte merges, defaults, indexes, the order of events and messages, the
 * connection's lock, INI persistence and loading from a resource.
 */
#include <gtest/gtest.h>

#include "TestItem.h"
#include "components/comm/QorConnection.h"
#include "components/data/SerialData.h"
#include "fixtures/FakeIni.h"
#include "fixtures/FakeLink.h"
#include "platform/NumberText.h"
#include "platform/Resource.h"

using namespace vzt;
using vzt::test::FakeIni;
using vzt::test::FakeLink;
using vzt::test::Received;
using vzt::test::RecordingListener;

namespace {

// One OnError report: the status code and whether a write produced it.
struct ErrorReport {
  int code;
  bool writing;
  bool operator==(const ErrorReport&) const = default;
};

// An item at an address, with a listener and its error and data events recorded.
class NumberTest : public ::testing::Test {
 protected:
  // The events count calls or record reports, so each test can check which ones fired.
  void SetUp() override {
    item.ByAddress = true;
    item.Address = 163;
    item.AddNotificationList(&listener);
    item.OnError = [this](Component*, int code, bool writing) { errors.push_back({code, writing}); };
    item.OnGetData = [this](Component*) { ++gets; };
    item.OnSetData = [this](Component*) { ++sets; };
  }

  // With open false, reads skip the link while writes still reach it.
  void Online(bool open = true) {
    link.open = open;
    conn.AttachLink(&link);
    item.SetConnection(&conn);
  }

  // Sets up (4r−4)/1000 at precision 0.01, so raw 101 and user 0.4 map onto each other.
  void LambdaFormula() {
    item.SetTransformationType(ttFormula);
    item.SetCoeffsList({4, -4, 0, 1000});
    item.SetPrecision(0.01);
  }

  FakeLink link;
  TQorConnection conn;
  TQorNumber item;
  RecordingListener listener;
  std::vector<ErrorReport> errors;
  int gets = 0, sets = 0;
};

// With the connection's library missing, SetData still converts 0.4 to raw 101, stores it and
// returns true. It reports −1 as a write error and tells the listener nothing. The later read
// neither fires OnGetData nor changes the value.
TEST_F(NumberTest, WithoutALibraryWritesStayLocalAndReportMinusOne) {
  LambdaFormula();
  conn.SetDllName("NoSuchLibrary.dll");
  item.SetConnection(&conn);
  EXPECT_TRUE(item.SetData(0.4));
  EXPECT_EQ(item.RawValue(), 101);
  EXPECT_EQ(errors, (std::vector<ErrorReport>{{-1, true}}));
  EXPECT_TRUE(listener.received.empty());
  EXPECT_DOUBLE_EQ(item.GetDouble(), 0.4);  // the read keeps the local value
  EXPECT_EQ(gets, 0);
}

// A closed link turns Load into a local refresh. The value from InitData stays, OnGetData fires
// and MSG_DATA_CHANGED goes out, all without a link read.
TEST_F(NumberTest, LinkClosedReadKeepsTheValueAndSucceeds) {
  Online(false);
  item.InitData(std::array<int, 1>{42}.data());
  EXPECT_TRUE(item.Load());
  EXPECT_EQ(item.RawValue(), 42);
  EXPECT_EQ(gets, 1);
  EXPECT_EQ(listener.received, (std::vector<Received>{{MSG_DATA_CHANGED, AsWParam(&item), 0}}));
  EXPECT_EQ(link.Count("ReadByAddress"), 0);
}

// The first GetInt reads the address and makes the value current, so the second is served locally.
// Load reads again regardless.
TEST_F(NumberTest, ReadsByAddressOnceUntilSomethingInvalidatesIt) {
  Online();
  link.memory[163] = 77;
  EXPECT_EQ(item.GetInt(), 77);
  EXPECT_EQ(item.GetInt(), 77);
  EXPECT_EQ(link.Count("ReadByAddress 0 163"), 1);
  EXPECT_TRUE(item.Load());
  EXPECT_EQ(link.Count("ReadByAddress 0 163"), 2);
}

// After a failed read the earlier value 9 stays, yet GetData tries the link again, as the second
// error shows. Each failure sends status 0x10 both to OnError and as MSG_COM_ERROR's lparam, and
// no MSG_DATA_CHANGED is sent.
TEST_F(NumberTest, FailedReadRestoresTheValueAndTellsNoControl) {
  Online();
  link.memory[163] = 9;
  item.Load();
  listener.received.clear();
  link.fail_reads = true;
  link.status = 0x10;
  double v = -1;
  EXPECT_FALSE(item.Load());
  EXPECT_FALSE(item.GetData(&v));
  EXPECT_EQ(v, 9);
  EXPECT_EQ(errors, (std::vector<ErrorReport>{{0x10, false}, {0x10, false}}));
  // Only the status word of each failed read reaches the controls, as MSG_COM_ERROR.
  const Received comError{MSG_COM_ERROR, AsWParam(&item), 0x10};
  EXPECT_EQ(listener.received, (std::vector<Received>{comError, comError}));
}

// A read that fails only because the controller leaves the data undefined counts as success and
// leaves the item valid. Its status is still reported through OnError and through MSG_COM_ERROR.
TEST_F(NumberTest, UndefinedDataTurnsAFailedReadIntoSuccess) {
  Online();
  link.defined[163] = false;
  EXPECT_TRUE(item.Load());
  EXPECT_EQ(errors, (std::vector<ErrorReport>{{LINK_STATUS_NOT_DEFINED, false}}));
  EXPECT_EQ(listener.received.back(),
            (Received{MSG_COM_ERROR, AsWParam(&item), LINK_STATUS_NOT_DEFINED}));
  EXPECT_TRUE(item.IsValid());
}

// A failed write keeps the previous raw 55, reports 0x20 as a write error and sends no further
// message.
TEST_F(NumberTest, WriteSuccessAndFailure) {
  Online();
  EXPECT_TRUE(item.SetData(55));
  EXPECT_EQ(link.memory[163], 55);
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(listener.received.size(), 1u);

  link.fail_writes = true;
  link.status = 0x20;
  EXPECT_FALSE(item.SetData(66));
  EXPECT_EQ(item.RawValue(), 55);
  EXPECT_EQ(errors, (std::vector<ErrorReport>{{0x20, true}}));
  EXPECT_EQ(listener.received.size(), 1u);
}

// Writes ignore the link's open flag, unlike reads.
TEST_F(NumberTest, WritesAreAttemptedEvenWithTheLinkClosed) {
  Online(false);
  EXPECT_TRUE(item.SetData(5));
  EXPECT_EQ(link.Count("WriteByAddress 0 163 5"), 1);
}

// A read-only item refuses both user and raw writes, and neither reaches the link.
TEST_F(NumberTest, ReadOnlyItemsRefuseWrites) {
  Online();
  item.ReadOnly = true;
  EXPECT_FALSE(item.SetData(5));
  EXPECT_EQ(listener.received.size(), 1u);
  EXPECT_FALSE(item.SetEcuData(5));
  EXPECT_EQ(listener.received.size(), 1u);
  EXPECT_EQ(link.Count("Write"), 0);
}

// ByAddress selects the address transfers; otherwise the number type selects the single, element
// or matrix-element call. Load and SetEcuData make exactly one link call each, in that order.
TEST_F(NumberTest, TransferKindFollowsAddressAndIndexes) {
  Online();
  struct Case {
    bool byAddress;
    TNumberType type;
    const char* read;
    const char* write;
  };
  const Case cases[] = {
      {true, ntSingle, "ReadByAddress 0 163", "WriteByAddress 0 163 7"},
      {false, ntSingle, "ReadValue 0", "WriteValue 0 7"},
      {false, ntVectorElement, "ReadElement 0 0", "WriteElement 0 0 7"},
      {false, ntMatrixElement, "ReadMatrixElement 0 0 0", "WriteMatrixElement 0 0 0 7"},
  };
  for (const Case& c : cases) {
    item.ByAddress = c.byAddress;
    item.SetNumberType(c.type);
    link.calls.clear();
    item.Load();
    item.SetEcuData(7);
    EXPECT_EQ(link.calls, (std::vector<std::string>{c.read, c.write}));
  }
}

// Two items share address 163 under masks 0x07 and 0x18, and each write replaces only its own
// bits. Writing 2 into 0xE5 gives 0xE2; then 3·8 = 0x18 gives 0xFA, which reads back as 0xFA & 7 =
// 2 and 0x18/8 = 3. A raw 0xFF through low sets only bits 0-2. Once reads fail, mid's raw write is
// refused and the byte stays as it was.
TEST(NumberShared, ItemsSharingAByteChangeOnlyTheirOwnBits) {
  FakeLink link;
  link.open = true;
  TQorConnection conn;
  conn.AttachLink(&link);
  TQorNumber low, mid;
  for (TQorNumber* n : {&low, &mid}) {
    n->ByAddress = true;
    n->Address = 163;
    n->SetConnection(&conn);
    n->SetTransformationType(ttFormula);
  }
  low.SetDataMask(0x07);
  mid.SetDataMask(0x18);
  mid.SetCoeffsList({1, 0, 0, 8});
  link.memory[163] = 0xE5;  // 111 00 101
  EXPECT_TRUE(low.SetData(2));
  EXPECT_EQ(link.memory[163], 0xE2);
  EXPECT_TRUE(mid.SetData(3));
  EXPECT_EQ(link.memory[163], 0xFA);
  EXPECT_EQ(low.GetInt(), 2);
  EXPECT_EQ(mid.GetInt(), 3);
  // Raw writes merge the same way.
  EXPECT_TRUE(low.SetEcuData(0xFF));
  EXPECT_EQ(link.memory[163], 0xFF);
  link.fail_reads = true;
  EXPECT_FALSE(mid.SetEcuData(0));  // no merge without a fresh byte
  EXPECT_EQ(link.memory[163], 0xFF);
}

// ResetDefault converts DefaultValue 0.4 to raw 101 and tells the controls; with true it also
// writes to the controller. A failed write returns false, keeps 101 locally and sends no message.
TEST_F(NumberTest, ResetDefaultConvertsAndOptionallyWrites) {
  Online();
  LambdaFormula();
  item.DefaultValue = 0.4;
  EXPECT_TRUE(item.ResetDefault(false));
  EXPECT_EQ(item.RawValue(), 101);
  EXPECT_EQ(link.Count("Write"), 0);
  EXPECT_EQ(listener.received.size(), 1u);
  EXPECT_TRUE(item.ResetDefault(true));
  EXPECT_EQ(link.memory[163], 101);
  link.fail_writes = true;
  listener.received.clear();
  EXPECT_FALSE(item.ResetDefault(true));
  EXPECT_EQ(item.RawValue(), 101);  // keeps the default locally
  EXPECT_TRUE(listener.received.empty());
}

// Setting the mask resets DefaultValue to 0.
TEST_F(NumberTest, ChangingTheMaskAtRunTimeForgetsTheDefault) {
  item.DefaultValue = 5;
  item.SetDataMask(0x0F);
  EXPECT_EQ(item.DefaultValue, 0);
}

// Adds 0.5 to the user value and truncates toward zero: 2.5 → 3, 2.49 → 2, −2.7 + 0.5 = −2.2 → −2,
// and −0.5 → 0.
TEST(Number, GetIntRoundsHalfUpTruncatingTowardZero) {
  const std::pair<double, int> cases[] = {{2.5, 3}, {-2.7, -2}, {2.49, 2}, {-0.5, 0}};
  for (auto [user, expected] : cases) {
    TQorNumber item;
    item.SetTransformationType(ttCustom);
    item.OnConvertToUser = [value = user](Component*, int, double& u) { u = value; };
    EXPECT_EQ(item.GetInt(), expected) << user;
  }
}

// Indexes are accepted only where the current number type uses them. FileKey appends the row, then
// _ and the column, for the type in force, and stored indexes survive type changes. A constructor
// given 2 and −1 as its last values yields a vector element with row 2.
TEST(Number, IndexSettersFollowTheNumberType) {
  TQorNumber item;
  item.SetIndexRow(3);  // single: ignored
  EXPECT_EQ(item.RowIndex(), -1);
  item.SetNumberType(ntVectorElement);
  item.SetIndexRow(3);
  item.SetIndexCol(2);  // vector: ignored
  EXPECT_EQ(item.RowIndex(), 3);
  EXPECT_EQ(item.ColIndex(), -1);
  item.SetNumberType(ntMatrixElement);
  item.SetIndexCol(5);
  EXPECT_EQ(item.GetNumberType(), ntMatrixElement);
  item.FileKeyName = "K";
  EXPECT_EQ(item.FileKey(), "K3_5");
  item.SetNumberType(ntVectorElement);
  EXPECT_EQ(item.FileKey(), "K3");
  item.SetNumberType(ntSingle);
  EXPECT_EQ(item.FileKey(), "K");
  TQorNumber element(nullptr, 5, 2, -1);
  EXPECT_EQ(element.GetNumberType(), ntVectorElement);
  EXPECT_EQ(element.RowIndex(), 2);
}

// Only DataLength bytes are taken, low byte first. FE FF as a signed word is −2, and the following
// 0x55 is ignored.
TEST(Number, UpdateDataTakesTheBufferStart) {
  TQorNumber item;
  item.SetDataLength(2);
  item.SetDataSigned(true);
  const unsigned char buffer[] = {0xFE, 0xFF, 0x55};
  item.UpdateData(buffer);
  EXPECT_EQ(item.RawValue(), -2);
}

// ------------------------------------------------------------ order of events and messages

// A listener and events that write into one journal with the link's calls, so that their order
// shows: Before* ahead of the transfer, OnGetData/OnSetData/OnError after it, the data-changed
// message after the event, the status word's MSG_COM_ERROR last.
class NumberJournalTest : public NumberTest {
 protected:
  // Writes each message it receives into the shared journal, tagging MSG_COM_ERROR with its status
  // lparam.
  class JournalListener : public Component, public MessageTarget {
   public:
    explicit JournalListener(std::vector<std::string>& journal) : journal_(journal) {}
    LParam Perform(unsigned msg, WParam, LParam lparam) override {
      journal_.push_back(msg == MSG_COM_ERROR ? "MSG_COM_ERROR " + std::to_string(lparam)
                         : msg == MSG_DATA_CHANGED ? std::string("MSG_DATA_CHANGED")
                                                   : "message " + std::to_string(msg));
      return 0;
    }

   private:
    std::vector<std::string>& journal_;
  };

  // Swaps the recording listener for the journal listener and routes every event and link call
  // into one vector, so their relative order can be checked.
  void SetUp() override {
    NumberTest::SetUp();
    item.RemoveNotificationList(&listener);
    item.AddNotificationList(&journalListener);
    item.BeforeGetData = [this](Component*) { journal.push_back("BeforeGetData"); };
    item.BeforeSetData = [this](Component*) { journal.push_back("BeforeSetData"); };
    item.OnGetData = [this](Component*) { journal.push_back("OnGetData"); };
    item.OnSetData = [this](Component*) { journal.push_back("OnSetData"); };
    item.OnError = [this](Component*, int code, bool writing) {
      journal.push_back(std::string(writing ? "OnError writing " : "OnError reading ") +
                        std::to_string(code));
    };
    link.observer = [this](const std::string& call) { journal.push_back(call); };
  }
  // The observer writes into this fixture's journal, so it is cleared before the fixture goes
  // away.
  void TearDown() override { link.observer = nullptr; }

  std::vector<std::string> journal;
  JournalListener journalListener{journal};
};

// The item is reused across cases, so each case detaches and replaces the link, reinstalls the
// observer that the assignment dropped, then sets up the connection before clearing the journal.
// The expected journals show several rules: MSG_COM_ERROR follows only a nonzero status, and a
// missing library makes reads silent while writes report −1. UpdateData fires both read events
// without any link call.
TEST_F(NumberJournalTest, ReadsWritesAndDeliveriesInTheirOrder) {
  enum class Setting { NoLibrary, Closed, Open };
  struct Case {
    const char* what;
    Setting setting;
    std::function<void(FakeLink&)> prepare;
    std::function<bool(TQorNumber&)> operation;
    bool result;
    std::vector<std::string> journal;
  };
  const auto nothing = [](FakeLink&) {};
  const auto load = [](TQorNumber& n) { return n.Load(); };
  const auto write = [](TQorNumber& n) { return n.SetData(7); };
  const auto update = [](TQorNumber& n) {
    const unsigned char buffer[] = {9};
    n.UpdateData(buffer);
    return true;
  };
  const std::string read = "ReadByAddress 0 163", written = "WriteByAddress 0 163 7";
  const Case cases[] = {
      {"read", Setting::Open, nothing, load, true,
       {"BeforeGetData", read, "OnGetData", "MSG_DATA_CHANGED"}},
      {"read with a status word", Setting::Open, [](FakeLink& l) { l.status = 0x10; }, load, true,
       {"BeforeGetData", read, "OnGetData", "MSG_DATA_CHANGED", "MSG_COM_ERROR 16"}},
      {"failed read with a status word", Setting::Open,
       [](FakeLink& l) { l.fail_reads = true, l.status = 0x10; }, load, false,
       {"BeforeGetData", read, "OnError reading 16", "MSG_COM_ERROR 16"}},
      {"failed read without a status word", Setting::Open, [](FakeLink& l) { l.fail_reads = true; },
       load, false, {"BeforeGetData", read, "OnError reading 0"}},
      {"data the controller does not define", Setting::Open,
       [](FakeLink& l) { l.defined[163] = false; }, load, true,
       {"BeforeGetData", read, "OnError reading 4", "MSG_COM_ERROR 4"}},
      {"read with the link closed", Setting::Closed, nothing, load, true,
       {"BeforeGetData", "OnGetData", "MSG_DATA_CHANGED"}},
      {"read without a library", Setting::NoLibrary, nothing, load, true, {}},
      {"write", Setting::Open, nothing, write, true,
       {"BeforeSetData", written, "OnSetData", "MSG_DATA_CHANGED"}},
      {"failed write", Setting::Open,
       [](FakeLink& l) { l.fail_writes = true, l.status = 0x20; }, write, false,
       {"BeforeSetData", written, "OnError writing 32"}},
      {"write without a library", Setting::NoLibrary, nothing, write, true, {"OnError writing -1"}},
      {"value from the refresher", Setting::Open, nothing, update, true,
       {"BeforeGetData", "OnGetData", "MSG_DATA_CHANGED"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    conn.AttachLink(nullptr);
    link = FakeLink();
    link.observer = [this](const std::string& call) { journal.push_back(call); };
    c.prepare(link);
    if (c.setting == Setting::NoLibrary) {
      conn.SetDllName("NoSuchLibrary.dll");
      item.SetConnection(&conn);
    } else {
      Online(c.setting == Setting::Open);
    }
    journal.clear();
    EXPECT_EQ(c.operation(item), c.result);
    EXPECT_EQ(journal, c.journal);
  }
  conn.AttachLink(nullptr);
}

// Reload on a current value returns true without a link call, event or message. GetInt then gives
// the 0 already read from empty memory.
TEST_F(NumberJournalTest, NothingHappensWhileTheValueIsCurrent) {
  Online();
  ASSERT_TRUE(item.Load());
  journal.clear();
  EXPECT_TRUE(item.Reload());
  EXPECT_EQ(item.GetInt(), 0);
  EXPECT_TRUE(journal.empty());
}

// The buffer's first word is 64 and byte 4 holds 42. BeforeGetData still sees the old 0, OnGetData
// sees the new 42, and the controls hear of it last.
TEST(PacketEvents, ValueFromThePacketFiresBeforeGetDataThenOnGetDataThenTellsTheControls) {
  std::vector<std::string> journal;
  TQorPacketData item;
  RecordingListener listener;
  listener.on_message = [&] { journal.push_back("MSG_DATA_CHANGED"); };
  item.AddNotificationList(&listener);
  item.BeforeGetData = [&](Component*) {
    journal.push_back("BeforeGetData " + std::to_string(item.RawValue()));
  };
  item.OnGetData = [&](Component*) {
    journal.push_back("OnGetData " + std::to_string(item.RawValue()));
  };
  std::array<std::uint32_t, 64> buffer{64};
  reinterpret_cast<unsigned char*>(buffer.data())[4] = 42;
  item.UpdateData(buffer.data());
  EXPECT_EQ(journal,
            (std::vector<std::string>{"BeforeGetData 0", "OnGetData 42", "MSG_DATA_CHANGED"}));
  EXPECT_EQ(listener.received, (std::vector<Received>{{MSG_DATA_CHANGED, AsWParam(&item), 0}}));
}

// ------------------------------------------------------------ the connection's lock

// Every call an item makes into the link, its error report's status query included, is made
// under the connection's lock: the fake link fails the test otherwise.
TEST(NumberLocking, EveryTransferHoldsTheConnectionsLock) {
  struct Case {
    const char* what;
    std::function<void(TQorNumber&, FakeLink&)> prepare;
    std::function<void(TQorNumber&)> operation;
    std::vector<std::string> calls;
  };
  const auto nothing = [](TQorNumber&, FakeLink&) {};
  const auto byCode = [](TNumberType type) {
    return [type](TQorNumber& n, FakeLink&) {
      n.ByAddress = false;
      n.SetNumberType(type);
    };
  };
  // Memory 0xE7 has bits 3-4 clear, so a write of 0x10 under mask 0x18 becomes 0xF7 = 247 after a
  // locked re-read.
  const auto partialMask = [](TQorNumber& n, FakeLink& l) {
    n.SetDataMask(0x18);
    l.memory[163] = 0xE7;
  };
  const auto load = [](TQorNumber& n) { n.Load(); };
  const auto writeRaw = [](TQorNumber& n) { n.SetEcuData(0x10); };
  FakeIni ini;
  ini.WriteString("S", "K", "12");
  const Case cases[] = {
      {"read by address", nothing, load, {"ReadByAddress 0 163"}},
      {"read by code", byCode(ntSingle), load, {"ReadValue 0"}},
      {"read of an element", byCode(ntVectorElement), load, {"ReadElement 0 0"}},
      {"read of a matrix element", byCode(ntMatrixElement), load, {"ReadMatrixElement 0 0 0"}},
      {"failed read and its error report", [](TQorNumber&, FakeLink& l) { l.fail_reads = true; },
       [](TQorNumber& n) {
         double v = 0;
         n.GetData(&v);
       },
       {"ReadByAddress 0 163"}},
      {"write", nothing, [](TQorNumber& n) { n.SetData(5); }, {"WriteByAddress 0 163 5"}},
      {"failed write and its error report", [](TQorNumber&, FakeLink& l) { l.fail_writes = true; },
       [](TQorNumber& n) { n.SetData(5); }, {"WriteByAddress 0 163 5"}},
      {"write under a partial mask", partialMask, [](TQorNumber& n) { n.SetData(16); },
       {"ReadByAddress 0 163", "WriteByAddress 0 163 247"}},
      {"raw write under a partial mask", partialMask, writeRaw,
       {"ReadByAddress 0 163", "WriteByAddress 0 163 247"}},
      {"write by code", byCode(ntSingle), writeRaw, {"WriteValue 0 16"}},
      {"write of an element", byCode(ntVectorElement), writeRaw, {"WriteElement 0 0 16"}},
      {"write of a matrix element", byCode(ntMatrixElement), writeRaw,
       {"WriteMatrixElement 0 0 0 16"}},
      {"download", nothing, [](TQorNumber& n) { n.Download(); }, {"WriteByAddress 0 163 0"}},
      {"default to the controller", [](TQorNumber& n, FakeLink&) { n.DefaultValue = 9; },
       [](TQorNumber& n) { n.ResetDefault(true); }, {"WriteByAddress 0 163 9"}},
      {"value from a file",
       [](TQorNumber& n, FakeLink&) {
         n.FileSection = "S";
         n.FileKeyName = "K";
       },
       [&ini](TQorNumber& n) { n.ReadFromFile(&ini); }, {"WriteByAddress 0 163 12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLink link;
    link.open = true;
    TQorConnection conn;
    conn.AttachLink(&link);
    TQorNumber item;
    item.ByAddress = true;
    item.Address = 163;
    item.SetConnection(&conn);
    // With a handler set, a failure also queries the link's status, and that query must be made
    // under the lock too.
    item.OnError = [](Component*, int, bool) {};  // so that failures ask the link's status
    c.prepare(item, link);
    {
      // While this object lives, the fake link checks that each call is made under the
      // connection's lock and records any call that is not in unlocked_calls.
      FakeLink::RequireLock check(link, conn.Lock());
      c.operation(item);
    }
    EXPECT_EQ(link.calls, c.calls);
    EXPECT_TRUE(link.unlocked_calls.empty());
    conn.AttachLink(nullptr);
  }
}

// ------------------------------------------------------------ files

class NumberFileTest : public NumberTest {
 protected:
  // Fixes the decimal separator to '.' so that written values are predictable; TearDown sets it
  // back to '\0'.
  void SetUp() override {
    NumberTest::SetUp();
    SetDecimalSeparator('.');
    item.FileSection = "CONFIGURAZIONE";
    item.FileKeyName = "Lambda";
  }
  void TearDown() override { SetDecimalSeparator('\0'); }
  FakeIni ini;
};

// With StoreUserValue the key holds the converted 0.4; without it, the key holds the raw 101.
TEST_F(NumberFileTest, WritesTheUserValueOrTheRawValue) {
  LambdaFormula();
  item.InitData(std::array<int, 1>{101}.data());
  EXPECT_TRUE(item.WriteToFile(&ini));
  EXPECT_EQ(ini.ReadString("CONFIGURAZIONE", "Lambda", ""), "0.4");
  item.StoreUserValue = false;
  EXPECT_TRUE(item.WriteToFile(&ini));
  EXPECT_EQ(ini.ReadString("CONFIGURAZIONE", "Lambda", ""), "101");
}

// An empty section and key mean the item is not persisted, so both calls succeed without touching
// the file. Setting only one of the two is an error, and nothing is written in that case either.
TEST_F(NumberFileTest, FileNamesDecideWhetherTheItemIsPersisted) {
  struct Case {
    const char* section;
    const char* key;
    bool ok;
  };
  for (const Case& c : {Case{"", "", true}, Case{"", "Lambda", false}, Case{"S", "", false}}) {
    item.FileSection = c.section;
    item.FileKeyName = c.key;
    EXPECT_EQ(item.WriteToFile(&ini), c.ok);
    EXPECT_EQ(item.ReadFromFile(&ini), c.ok);
    EXPECT_TRUE(ini.values.empty());
  }
}

// The file value is converted and written to the controller: 0.4 becomes 101, and 0,6 is read as
// 0.6, giving (600+4)/4 = 151.
TEST_F(NumberFileTest, ReadsAndWritesTheValueToTheController) {
  Online();
  LambdaFormula();
  ini.WriteString("CONFIGURAZIONE", "Lambda", "0.4");
  EXPECT_TRUE(item.ReadFromFile(&ini));
  EXPECT_EQ(link.memory[163], 101);
  ini.WriteString("CONFIGURAZIONE", "Lambda", "0,6");  // another region's separator
  EXPECT_TRUE(item.ReadFromFile(&ini));
  EXPECT_EQ(link.memory[163], 151);
}

// A missing key or a non-numeric value fails in both user and raw mode, with no write and no
// message.
TEST_F(NumberFileTest, RejectsMissingAndNonNumericKeysWithoutTouchingTheItem) {
  Online();
  EXPECT_FALSE(item.ReadFromFile(&ini));
  ini.WriteString("CONFIGURAZIONE", "Lambda", "abc");
  EXPECT_FALSE(item.ReadFromFile(&ini));
  item.StoreUserValue = false;
  EXPECT_FALSE(item.ReadFromFile(&ini));
  EXPECT_EQ(link.Count("Write"), 0);
  EXPECT_TRUE(listener.received.empty());
}

// In raw mode the number from the file is written unconverted.
TEST_F(NumberFileTest, RawValuesGoThroughSetEcuData) {
  Online();
  item.StoreUserValue = false;
  ini.WriteString("CONFIGURAZIONE", "Lambda", "12");
  EXPECT_TRUE(item.ReadFromFile(&ini));
  EXPECT_EQ(link.Count("WriteByAddress 0 163 12"), 1);
}

// When the controller refuses the value, MSG_DATA_CHANGED is sent last so the controls show the
// held value again.
TEST_F(NumberFileTest, RefusedWriteTellsTheControlsAgain) {
  Online();
  link.fail_writes = true;
  ini.WriteString("CONFIGURAZIONE", "Lambda", "7");
  EXPECT_FALSE(item.ReadFromFile(&ini));
  EXPECT_EQ(listener.received.back(), (Received{MSG_DATA_CHANGED, AsWParam(&item), 0}));
}

// OldReadFileMode stores the file value locally only, sending one message per read. In raw mode
// "0x10" is parsed as 16.
TEST_F(NumberFileTest, OldReadModeKeepsTheValueLocally) {
  Online();
  item.OldReadFileMode = true;
  ini.WriteString("CONFIGURAZIONE", "Lambda", "7");
  EXPECT_TRUE(item.ReadFromFile(&ini));
  EXPECT_EQ(item.RawValue(), 7);
  item.StoreUserValue = false;
  ini.WriteString("CONFIGURAZIONE", "Lambda", "0x10");
  EXPECT_TRUE(item.ReadFromFile(&ini));
  EXPECT_EQ(item.RawValue(), 16);
  EXPECT_EQ(link.Count("Write"), 0);
  EXPECT_EQ(listener.received.size(), 2u);
}

// ------------------------------------------------------------ resources

TEST(NumberResource, LoadedItemHoldsItsDefaultWithoutWriting) {
  // Loading Giri from resource properties applies DefaultValue through the formula, 117000/3000 =
  // 39, yet sends nothing to the controller.
  FakeLink link;
  link.open = true;
  Component root;
  auto* conn = new TQorConnection(&root);
  conn->SetName("Conn");
  conn->AttachLink(&link);
  auto errors = LoadResource(root, {{"Giri",
                                     Create<TQorNumber>,
                                     {{"ByAddress", true},
                                      {"Address", 223LL},
                                      {"DataMask", 255LL},
                                      {"Transformation", static_cast<long long>(ttFormula)},
                                      {"Coeffs", PropertyList{0, 117000, 1, 0}},
                                      {"Precision", 10LL},
                                      {"DefaultValue", 3000LL},
                                      {"Connection", ComponentRef{"Conn"}},
                                      {"FileSection", std::string("CONFIGURAZIONE")},
                                      {"FileKeyName", std::string("GiriCambio")},
                                      {"RowIndex", -1LL},
                                      {"ColIndex", -1LL}}}});
  EXPECT_TRUE(errors.empty());
  auto* giri = dynamic_cast<TQorNumber*>(root.FindComponent("Giri"));
  ASSERT_NE(giri, nullptr);
  EXPECT_EQ(giri->RawValue(), 39);
  EXPECT_EQ(link.Count("Write"), 0);
  conn->AttachLink(nullptr);
}

}  // namespace

namespace {

// A value the conversion cannot express is refused: 0.5 is not in the table, and user 0 makes
// A−C·u = 0. SetData returns false and sends one MSG_DATA_CHANGED so the control shows the held
// value again. Nothing is written.
TEST_F(NumberTest, ValuesTheConversionCannotExpressAreNeverSent) {
  Online();
  struct Case {
    const char* what;
    TransformationType type;
    PropertyList coeffs;
    double user;
  };
  const double ecu[] = {5, 133}, user[] = {0, 1};
  item.SetConversionTable(ecu, user, 2);
  for (const Case& c : {Case{"not in table", ttTabled, {1, 0, 0, 1}, 0.5},
                        Case{"zero denominator", ttFormula, {0, 117000, 1, 0}, 0}}) {
    item.SetTransformationType(c.type);
    item.SetCoeffsList(c.coeffs);
    listener.received.clear();
    EXPECT_FALSE(item.SetData(c.user)) << c.what;
    EXPECT_EQ(listener.received.size(), 1u);  // the control shows the held value again
  }
  EXPECT_EQ(link.Count("Write"), 0);
}

}  // namespace

namespace {

// User 0 has no raw value under 117000/r, so ResetDefault keeps the held raw 0 and still returns
// true. Reading that raw 0 back then divides by zero.
TEST(Number, DefaultTheConversionCannotExpressKeepsTheHeldValue) {
  TQorNumber rpm;
  rpm.SetTransformationType(ttFormula);
  rpm.SetCoeffsList({0, 117000, 1, 0});  // K/r: 0 RPM has no period byte
  rpm.DisableLimits = true;
  rpm.DefaultValue = 0;
  EXPECT_TRUE(rpm.ResetDefault(false));
  EXPECT_EQ(rpm.RawValue(), 0);
  EXPECT_EQ(rpm.GetDouble(), kZeroDenominator);  // "off", as a controller byte 0 reads
}

}  // namespace
