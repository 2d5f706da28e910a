// The adapter list as the library hands it over, and the lines `ports` and `info` make of it.

#include <gtest/gtest.h>

#include "datamodule/AdapterList.h"

namespace vzt {
namespace {

// One line of the library's text: seven tab-separated fields (device node, by-id name, USB id, a
// name AdapterDescription shows in parentheses, product, serial, driver) ending in a newline.
const std::string kFtdi =
    "/dev/ttyUSB1\t/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0\t0403:6001\tFTDI\tFT232R USB UART\tA1\tftdi_sio\n";
// Only the device, USB id and driver are filled; the by-id name, product and serial are empty.
const std::string kBare = "/dev/ttyACM0\t\t2341:0043\t\t\t\tcdc_acm\n";

TEST(AdapterList, ParsesWholeLinesAndSkipsBrokenOnes) {
  // Besides the two good lines and a final line without a newline, the input holds a line with too
  // few fields, an empty line and a line of six tabs (seven empty fields). The size of 3 shows all
  // three of those are dropped.
  const auto adapters = ParseAdapterText(kFtdi + "/dev/ttyUSB9\tshort line\n\n\t\t\t\t\t\t\n" + kBare + "/dev/ttyUSB3\t\t1a86:7523\t\tCH340\t\tch341");
  ASSERT_EQ(adapters.size(), 3u);
  EXPECT_EQ(adapters[0].by_id, "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0");
  EXPECT_EQ(adapters[0].driver, "ftdi_sio");
  EXPECT_EQ(adapters[1].device, "/dev/ttyACM0");
  EXPECT_EQ(adapters[1].product, "");
  EXPECT_EQ(adapters[2].driver, "ch341") << "the last line needs no line end";
  EXPECT_TRUE(ParseAdapterText("").empty());
}

TEST(AdapterList, FoundByNodeOrStableNameNeverByNothing) {
  const auto adapters = ParseAdapterText(kFtdi + kBare);
  EXPECT_EQ(FindAdapterEntry(adapters, "/dev/ttyUSB1"), &adapters[0]);
  EXPECT_EQ(FindAdapterEntry(adapters, "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0"), &adapters[0]);
  EXPECT_EQ(FindAdapterEntry(adapters, "/dev/ttyACM0"), &adapters[1]);
  // kBare has an empty by-id name, so matching an empty query against by_id would wrongly return
  // it.
  EXPECT_EQ(FindAdapterEntry(adapters, ""), nullptr) << "an adapter without a by-id name must not match nothing";
  EXPECT_EQ(FindAdapterEntry(adapters, "/dev/ttyUSB0"), nullptr);
}

// The adapter the link was lost on, looked for among those plugged in after a replug.
TEST(AdapterList, TheSameAdapterIsFoundUnderItsNewNode) {
  const AdapterEntry lost = ParseAdapterText(kFtdi).front();
  AdapterEntry renamed = lost;  // replugged while its old node was held
  renamed.device = "/dev/ttyUSB2";
  AdapterEntry without_udev = renamed;  // no by-id names on this machine
  without_udev.by_id.clear();
  AdapterEntry twin = without_udev;  // the same model, another unit
  twin.device = "/dev/ttyUSB1";
  twin.serial = "B7";
  const AdapterEntry bare = ParseAdapterText(kBare).front();
  AdapterEntry bare_moved = bare;
  bare_moved.device = "/dev/ttyACM1";
  struct Case {
    const char* what;
    AdapterEntry known;
    std::vector<AdapterEntry> plugged;
    const char* expected;  // the device found, or null
  };
  // twin is the same model with serial B7 on the lost adapter's old node. So when the known
  // adapter has a serial, sitting on the same node is not enough. An adapter with no serial is
  // found only on its old node; bare_moved is not matched.
  const Case cases[] = {
      {"by its by-id name", lost, {twin, renamed}, "/dev/ttyUSB2"},
      {"by its serial number without by-id names", lost, {twin, without_udev}, "/dev/ttyUSB2"},
      {"another unit on its old node is not it", lost, {twin}, nullptr},
      {"still on its node", lost, {lost}, "/dev/ttyUSB1"},
      {"without a serial number only by its node", bare, {bare_moved}, nullptr},
      {"without a serial number on its node", bare, {twin, bare}, "/dev/ttyACM0"},
  };
  for (const Case& c : cases) {
    const AdapterEntry* found = FindSameAdapter(c.plugged, c.known);
    // A null expected device means no adapter may be found; otherwise the pointer is asserted
    // non-null before it is dereferenced.
    if (!c.expected) {
      EXPECT_EQ(found, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(found, nullptr) << c.what;
    EXPECT_EQ(found->device, c.expected) << c.what;
  }
}

TEST(AdapterList, LinesMarkTheAdapterUsedLastAndFillGaps) {
  const auto adapters = ParseAdapterText(kFtdi + kBare);
  // The line starts with "* " for the adapter used last and two spaces otherwise, and fields are
  // separated by two spaces. Empty product and serial show as "-", and the by-id name is added
  // only when present, so the bare line ends at its driver.
  EXPECT_EQ(AdapterLine(adapters[0], true),
            "* /dev/ttyUSB1  0403:6001  FT232R USB UART  serial A1  ftdi_sio  "
            "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0");
  EXPECT_EQ(AdapterLine(adapters[1], false), "  /dev/ttyACM0  2341:0043  -  serial -  cdc_acm");
  EXPECT_EQ(AdapterDescription(adapters[0]), "FT232R USB UART (FTDI), USB 0403:6001, serial A1, driver ftdi_sio");
  // With no product the description opens with "-". The parentheses are dropped when their field
  // is empty, and the serial part is left out when there is no serial.
  EXPECT_EQ(AdapterDescription(adapters[1]), "-, USB 2341:0043, driver cdc_acm");
}

}  // namespace
}  // namespace vzt
