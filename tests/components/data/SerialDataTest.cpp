/*
 * Tests for the serial data item, driven through the TestItem test double, covering setters that
 * reject or clip input and the conversion table's flat list form. They also cover listener
 * notification with duplicates, chains, cycles, re-entry and destroyed listeners, the order in
 * which event handlers and listeners fire, and building items from resource tables. Each test
 * builds its own item, so no state is shared between tests; a few need a call order, such as
 * BeginLoading before out-of-order limits, or Load before the item reads as valid.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestItem.h"
#include "components/comm/QorConnection.h"
#include "components/data/SerialData.h"
#include "platform/Resource.h"

using namespace vzt;
using vzt::test::Received;
using vzt::test::RecordingListener;
using vzt::test::TestItem;

namespace {

// ------------------------------------------------------------ setters

TEST(SerialDataSetters, StartWithTheDocumentedValues) {
  // A null owner is passed to check that the defaults do not depend on having one; a fresh item
  // reads as not valid until it is loaded.
  TestItem item(nullptr);
  EXPECT_EQ(item.DataMask(), 0xFF);
  EXPECT_EQ(item.DataLength(), 1);
  EXPECT_EQ(item.RequestCode(), 0u);
  EXPECT_EQ(item.ColIndex(), -1);
  EXPECT_EQ(item.RowIndex(), -1);
  EXPECT_EQ(item.CoeffsList(), (PropertyList{1, 0, 0, 1}));
  EXPECT_EQ(item.ConversionTableList(), PropertyList{0});
  EXPECT_FALSE(item.IsValid());
}

// One row of the mask table: the data length in bytes, the mask passed to SetDataMask, and the
// mask expected to be read back.
struct MaskCase {
  int length;
  int mask;
  int expected;
};

// Lets gtest name each failing case by its length and mask instead of dumping raw bytes.
void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << c.length << " byte(s), mask " << c.mask;
}

class DataMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(DataMaskTest, TakesOnlyOneRunOfBitsWithinTheLength) {
  TestItem item;
  item.SetDataLength(GetParam().length);
  // Setting 0x0F first gives a known previous mask, so a rejected mask shows up as 0x0F remaining:
  // 0x0F1 has two runs of bits (0xF0 and 0x01) and leaves 0x0F.
  item.SetDataMask(0x0F);
  item.SetDataMask(GetParam().mask);
  EXPECT_EQ(item.DataMask(), GetParam().expected);
}

// Bits above the length are cut before the run check: with 1 byte, 0x101 becomes 0x01, which is
// one run and is kept; with 2 bytes, 0x3FFFF becomes 0xFFFF, while 0xF00F stays two runs and is
// refused.
INSTANTIATE_TEST_SUITE_P(Cases, DataMaskTest,
                         ::testing::Values(MaskCase{1, 0x0F0, 0x0F0}, MaskCase{1, 0x0F1, 0x0F},
                                           MaskCase{1, 0, 0}, MaskCase{1, 0x1FF, 0xFF},
                                           MaskCase{1, 0x80, 0x80}, MaskCase{1, 0x101, 0x01},
                                           MaskCase{2, 0x1FF, 0x1FF}, MaskCase{2, 0xF00F, 0x0F},
                                           MaskCase{2, 0x3FFFF, 0xFFFF}));

TEST(SerialDataSetters, MaskChangeClearsValueAndValidity) {
  TestItem item;
  // Load makes the item valid, so the later reset by SetDataMask can be seen.
  item.Load();
  item.raw = 7;
  ASSERT_TRUE(item.IsValid());
  item.SetDataMask(0x0F);
  EXPECT_FALSE(item.IsValid());
  EXPECT_EQ(item.raw, 0);
}

TEST(SerialDataSetters, DataLengthSwitchesMaskAndRequestCode) {
  TestItem item;
  // After lengths 3 and 0 the length still reads 1; the 2 and 1 steps then show the mask and the
  // RC_TWO_BYTES request bit following the length.
  item.SetDataLength(3);
  item.SetDataLength(0);
  EXPECT_EQ(item.DataLength(), 1);
  item.SetDataLength(2);
  EXPECT_EQ(item.DataMask(), 0xFFFF);
  EXPECT_EQ(item.RequestCode(), RC_TWO_BYTES);
  item.SetDataLength(1);
  EXPECT_EQ(item.DataMask(), 0xFF);
  EXPECT_EQ(item.RequestCode(), 0u);
}

TEST(SerialDataSetters, SerialCodeAndSignKeepTheOtherRequestBits) {
  TestItem item;
  item.SetDataLength(2);
  // 300 & 0xFF = 44, so the setter keeps only the low byte; a later -1 leaves 44 in place.
  item.SetSerialCode(300);
  EXPECT_EQ(item.SerialCode(), 44);
  item.SetSerialCode(-1);
  EXPECT_EQ(item.SerialCode(), 44);
  item.SetDataSigned(true);
  // The serial code fills the low byte of the request code, while the length and sign bits sit
  // beside it and survive changes to either side.
  EXPECT_EQ(item.RequestCode(), 44u | RC_TWO_BYTES | RC_SIGNED);
  item.SetSerialCode(7);
  item.SetDataSigned(false);
  EXPECT_EQ(item.RequestCode(), 7u | RC_TWO_BYTES);
}

// The constructor keeps the serial code it is given; the request code carries its low byte.
// Only the setter cuts the serial code itself down to a byte.
TEST(SerialDataSetters, ConstructorKeepsTheSerialCodeTheSetterMasksIt) {
  struct Case {
    const char* what;
    std::unique_ptr<TQorSerialData> item;
    int serialCode;
    unsigned requestCode;
  };
  Case cases[] = {
      {"number 300", std::make_unique<TQorNumber>(nullptr, 300, -1, -1), 300, 44u},
      {"number 0x1FF", std::make_unique<TQorNumber>(nullptr, 0x1FF, -1, -1), 0x1FF, 0xFFu},
      {"number 7", std::make_unique<TQorNumber>(nullptr, 7, -1, -1), 7, 7u},
      {"packet 300", std::make_unique<TQorPacketData>(nullptr, 300), 300, 44u | RC_PACKET},
  };
  // Each case first checks the value the constructor stored, then sets the same code again; only
  // the setter clips it, e.g. 0x1FF becomes 0xFF while the request code is unchanged.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.item->SerialCode(), c.serialCode);
    EXPECT_EQ(c.item->RequestCode(), c.requestCode);
    c.item->SetSerialCode(c.serialCode);
    EXPECT_EQ(c.item->SerialCode(), c.serialCode & 0xFF);
    EXPECT_EQ(c.item->RequestCode(), c.requestCode);
  }
}

TEST(SerialDataSetters, LimitsMustStayOrderedExceptWhileLoading) {
  TestItem item;
  // A minimum above the current maximum is ignored, and so is a maximum below the current minimum,
  // so the limits always satisfy min <= max outside loading.
  item.SetMinValue(10);  // above the max of 0
  EXPECT_EQ(item.ValueMin(), 0);
  item.SetMaxValue(100);
  item.SetMinValue(10);
  item.SetMaxValue(5);
  EXPECT_EQ(item.ValueMin(), 10);
  EXPECT_EQ(item.ValueMax(), 100);
  // While loading, limits are taken in any order, because a resource may set ValueMin before
  // ValueMax.
  item.BeginLoading();
  item.SetMinValue(500);
  EXPECT_EQ(item.ValueMin(), 500);
}

// ------------------------------------------------------------ conversion table

TEST(ConversionTable, ListPropertyRoundTrips) {
  TestItem item;
  // The list holds the count n, then n ECU values, then n user values, so its size must be 2n + 1:
  // here 2, {1, 2}, {10, 20}.
  ASSERT_TRUE(item.SetConversionTableList({2, 1.0, 2.0, 10.0, 20.0}));
  EXPECT_EQ(item.ConversionTableLength(), 2);
  EXPECT_EQ(item.GetEcuTableValue(1), 2.0);
  EXPECT_EQ(item.GetUserTableValue(0), 10.0);
  EXPECT_EQ(item.ConversionTableList(), (PropertyList{2, 1.0, 2.0, 10.0, 20.0}));
  // A count of 0 is accepted and removes the table.
  EXPECT_TRUE(item.SetConversionTableList({0}));
  EXPECT_FALSE(item.HasConversionTable());
}

TEST(ConversionTable, MalformedListsLeaveNoTable) {
  // Each bad list is refused: empty, too short for its count, a non-integer count, a count that
  // does not match the size, a count too large to be a valid int, and a negative count.
  for (const PropertyList& bad : {PropertyList{}, PropertyList{2, 1, 2, 10},
                                  PropertyList{1.5, 1, 2}, PropertyList{3, 1, 2},
                                  PropertyList{1e300, 1, 2}, PropertyList{-1, 4}}) {
    TestItem item;
    // A valid table is set first, so the test also shows that a refused list removes the earlier
    // table rather than keeping it.
    item.SetConversionTableList({1, 5, 6});
    EXPECT_FALSE(item.SetConversionTableList(bad));
    EXPECT_FALSE(item.HasConversionTable());
  }
}

TEST(ConversionTable, AccessOutsideTheTableIsHarmless) {
  TestItem item;
  EXPECT_EQ(item.GetEcuTableValue(0), 0.0);
  // With no table, a write is dropped and a read gives 0.0.
  item.SetEcuTableValue(0, 3);
  const double e[] = {1, 2}, u[] = {3, 4};
  item.SetConversionTable(e, u, 2);
  // Indexes -1 and 2 fall just outside a two-entry table; writes there are ignored and reads give
  // 0.0.
  for (int i : {-1, 2}) {
    item.SetEcuTableValue(i, 9);
    item.SetUserTableValue(i, 9);
    EXPECT_EQ(item.GetEcuTableValue(i), 0.0);
    EXPECT_EQ(item.GetUserTableValue(i), 0.0);
  }
  item.SetUserTableValue(1, 8);
  // Only user entry 1 changed, so the list is {2, e0, e1, u0, u1} with u1 now 8.
  EXPECT_EQ(item.ConversionTableList(), (PropertyList{2, 1, 2, 3, 8}));
  item.DeleteConversionTable();
  EXPECT_EQ(item.ConversionTableLength(), 0);
}

// ------------------------------------------------------------ notification

TEST(NotifyData, ReachesEachListenerOnceInOrder) {
  TestItem item;
  RecordingListener a, b;
  std::vector<const RecordingListener*> order;
  a.on_message = [&] { order.push_back(&a); };
  b.on_message = [&] { order.push_back(&b); };
  item.AddNotificationList(&a);
  item.AddNotificationList(&b);
  // Adding a listener that is already in the list does not add it a second time, so it is called
  // only once per message.
  item.AddNotificationList(&a);
  item.NotifyData(MSG_DATA_CHANGED, AsWParam(&item), 0);
  EXPECT_EQ(order, (std::vector<const RecordingListener*>{&a, &b}));

  item.RemoveNotificationList(&a);
  // Removing a listener that is no longer listed does nothing; a saw only the first message.
  item.RemoveNotificationList(&a);
  item.NotifyData(MSG_COM_ERROR, AsWParam(&item), 4);
  EXPECT_EQ(a.received.size(), 1u);
  EXPECT_EQ(b.received.back(), (Received{MSG_COM_ERROR, AsWParam(&item), 4}));
}

TEST(NotifyData, SilentWhileNotificationsAreOff) {
  TestItem item;
  RecordingListener listener;
  item.AddNotificationList(&listener);
  // The SetDataMask change and the re-read done by ConvertValueToEcu run with notifications off,
  // so the listener gets nothing.
  item.SetDataMask(0x0F);
  item.controller_byte = 1;
  item.ConvertValueToEcu(1, &item.raw);  // the masking re-read notifies nothing
  EXPECT_TRUE(listener.received.empty());
}

TEST(NotifyData, ChainedItemsForwardTheOriginatingItem) {
  TestItem first, second;
  RecordingListener control;
  second.AddNotificationList(&control);
  // An item can itself be a listener; it passes the message on with the wparam of the item that
  // first sent it.
  first.AddNotificationList(&second);
  first.NotifyData(MSG_DATA_CHANGED, AsWParam(&first), 0);
  ASSERT_EQ(control.received.size(), 1u);
  EXPECT_EQ(control.received[0].wparam, AsWParam(&first));
}

TEST(NotifyData, ItemsLinkedInACycleStop) {
  TestItem a, b, c;
  RecordingListener control;
  a.AddNotificationList(&b);
  b.AddNotificationList(&c);
  // a, b and c form a loop; the forwarding stops, so control hears the message once instead of
  // looping forever.
  c.AddNotificationList(&a);
  c.AddNotificationList(&control);
  a.NotifyData(MSG_DATA_CHANGED, AsWParam(&a), 0);
  EXPECT_EQ(control.received.size(), 1u);
}

TEST(NotifyData, AListenerMayTriggerAFreshMessageFromTheSameItem) {
  TestItem item;
  RecordingListener listener;
  item.AddNotificationList(&listener);
  // The listener sends a second message from inside its first call; the count of two shows that
  // the nested send is delivered and not dropped.
  listener.on_message = [&] {
    if (listener.received.size() == 1) item.NotifyData(MSG_COM_ERROR, AsWParam(&item), 4);
  };
  item.NotifyData(MSG_DATA_CHANGED, AsWParam(&item), 0);
  EXPECT_EQ(listener.received.size(), 2u);
}

TEST(NotifyData, DestroyedListenerIsForgotten) {
  TestItem item;
  {
    RecordingListener listener;
    item.AddNotificationList(&listener);
  }
  // The listener removes itself when it is destroyed, so the later NotifyData has no dangling
  // pointer to call.
  EXPECT_TRUE(item.NotificationList().empty());
  item.NotifyData(MSG_DATA_CHANGED, 0, 0);
}

// ------------------------------------------------------------ dispatchers and errors

TEST(Dispatchers, DataEventsFireBeforeTheListenersHearOfIt) {
  TestItem item;
  RecordingListener listener;
  item.AddNotificationList(&listener);
  std::vector<std::string> log;
  listener.on_message = [&] { log.push_back("listener"); };
  // The handler checks that the sender passed to it is the item itself.
  item.OnGetData = [&](Component* s) { log.push_back(s == &item ? "get" : "?"); };
  item.OnSetData = [&](Component*) { log.push_back("set"); };
  item.BeforeGetData = [&](Component*) { log.push_back("before get"); };
  item.BeforeSetData = [&](Component*) { log.push_back("before set"); };
  item.DoBeforeGetData();
  item.DoGetData();
  item.DoBeforeSetData();
  item.DoSetData();
  item.DoComError(4);
  // Each Before handler runs alone, and each Do handler runs before the listeners hear of the
  // change; DoComError reaches listeners only.
  EXPECT_EQ(log, (std::vector<std::string>{"before get", "get", "listener", "before set", "set",
                                           "listener", "listener"}));
  EXPECT_EQ(listener.received.back(), (Received{MSG_COM_ERROR, AsWParam(&item), 4}));
}

TEST(Dispatchers, ErrorCodeIsMinusOneWithoutALibrary) {
  struct Case {
    const char* dll;  // null: no connection at all
    int expected;
  };
  // Both a missing connection and a library that cannot be loaded give -1; the loadable test
  // library reports its own code.
  for (const Case& c : {Case{nullptr, -1}, Case{"NoSuchLibrary.dll", -1},
                        Case{"TestLink_4_10_0.dll", 0x10}}) {
    TQorConnection conn;
    TestItem item;
    if (c.dll) {
      conn.SetDllName(c.dll);
      item.SetConnection(&conn);
    }
    int code = 0;
    bool writing = false;
    item.OnError = [&](Component*, int e, bool w) {
      code = e;
      writing = w;
    };
    // The bool passed to DoError reaches the handler unchanged as the writing flag.
    item.DoError(true);
    EXPECT_EQ(code, c.expected) << (c.dll ? c.dll : "no connection");
    EXPECT_TRUE(writing);
  }
}

TEST(Dispatchers, DestroyedConnectionIsForgotten) {
  TestItem item;
  {
    TQorConnection conn;
    item.SetConnection(&conn);
    EXPECT_EQ(item.Connection(), &conn);
  }
  // The connection unregisters itself from the item when it is destroyed.
  EXPECT_EQ(item.Connection(), nullptr);
}

// ------------------------------------------------------------ resources

TEST(Resource, ItemsAreBuiltFromTablesAndResetOnLoad) {
  Component root;
  TConvertToUserEvent half = [](Component*, int r, double& u) { u = r / 2.0; };
  // One table per component: a name, a factory and property values applied in order; "Name"
  // renames the item, so it is looked up later as Renamed.
  auto errors = LoadResource(
      root, {{"Conn", Create<TQorConnection>, {{"DllName", std::string("X.dll")}}},
             {"Item",
              Create<TestItem>,
              {{"DataMask", 0x18LL},
               {"Transformation", static_cast<long long>(ttCustom)},
               {"MeasureUnit", std::string("V")},
               {"Precision", 0.5},
               {"ValueMin", 5LL},
               {"ValueMax", 3LL},
               {"DataGroup", 1LL},
               {"OldReadFileMode", true},
               {"Coeffs", PropertyList{4, -4, 0, 1000}},
               {"ConversionTable", PropertyList{1, 5, 0}},
               {"OnConvertToUser", MethodRef{"Half", half}},
               {"ExtCoeffA", ComponentRef{"Other"}},
               {"Name", std::string("Renamed")}}},
             {"Other", Create<TestItem>, {}}});
  EXPECT_TRUE(errors.empty());
  auto* item = dynamic_cast<TestItem*>(root.FindComponent("Renamed"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->DataMask(), 0x18);
  EXPECT_EQ(item->MeasureUnit, "V");
  // ValueMin 5 above ValueMax 3 is kept because the table is applied while loading.
  EXPECT_EQ(item->ValueMin(), 5);  // loading takes limits in any order
  EXPECT_EQ(item->ValueMax(), 3);
  EXPECT_EQ(item->DataGroup, 1);
  EXPECT_TRUE(item->OldReadFileMode);
  EXPECT_EQ(item->CoeffsList(), (PropertyList{4, -4, 0, 1000}));
  EXPECT_EQ(item->ConversionTableLength(), 1);
  // With ttCustom the Half handler converts the raw value: 0x18 is 24, and 24 / 2 gives 12.
  EXPECT_EQ(item->ConvertValueToUser(0x18), 12);
  EXPECT_EQ(item->GetExtCoeff(1), root.FindComponent("Other"));
  // The item is reset exactly once, after loading, and then leaves loading mode.
  EXPECT_EQ(item->resets, 1);
  EXPECT_FALSE(item->IsLoading());
}

TEST(Resource, WrongValuesAreReportedNotApplied) {
  Component root;
  TNotifyEvent wrongShape = [](Component*) {};
  // Six properties are wrong in six ways: a string for a number, a handler of the wrong type, a
  // missing component, a reference the item refuses, a too-short Coeffs list and an unknown name.
  auto errors =
      LoadResource(root, {{"Item",
                           Create<TestItem>,
                           {{"DataMask", std::string("x")},
                            {"OnConvertToUser", MethodRef{"Wrong", wrongShape}},
                            {"ExtCoeffB", ComponentRef{"Missing"}},
                            {"TransformationC", ComponentRef{"Item2"}},
                            {"Coeffs", PropertyList{1}},
                            {"Nonsense", 1LL}}},
                          {"Item2", Create<TestItem>, {}}});
  ASSERT_EQ(errors.size(), 6u);
  // Errors come back in property order, so the third entry is the ExtCoeffB reference to a
  // component that does not exist.
  EXPECT_EQ(errors[2].reason, "no component named Missing");
  auto* item = dynamic_cast<TestItem*>(root.FindComponent("Item"));
  EXPECT_FALSE(item->OnConvertToUser);
  EXPECT_EQ(item->GetTransformation(3), nullptr);
}

TEST(SerialData, IsQorSerialData) {
  TestItem item;
  Component plain;
  EXPECT_TRUE(IsQorSerialData(&item));
  EXPECT_FALSE(IsQorSerialData(&plain));
  EXPECT_FALSE(IsQorSerialData(nullptr));
}

TEST(SerialData, GetUserValueFromPacketReadsLittleEndian) {
  TestItem item;
  const unsigned char bytes[] = {0xFE, 0xFF};
  // Bytes are little-endian: one byte gives 0xFE = 254; two give 0xFFFE = 65534, or -2 once the
  // data is signed.
  EXPECT_EQ(item.GetUserValueFromPacket(bytes), 254);
  item.SetDataLength(2);
  EXPECT_EQ(item.GetUserValueFromPacket(bytes), 65534);
  item.SetDataSigned(true);
  EXPECT_EQ(item.GetUserValueFromPacket(bytes), -2);
}

}  // namespace
