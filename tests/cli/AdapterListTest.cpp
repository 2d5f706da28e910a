// The adapter list as the library hands it over, and the lines `ports` and `info` make of it.

#include <gtest/gtest.h>

#include "cli/AdapterList.h"

namespace vzt {
namespace {

// A complete line: seven tab-separated fields, the device node first, its by-id name second and
// the driver last, as the assertions below read them.
const std::string kFtdi =
    "/dev/ttyUSB1\t/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0\t0403:6001\tFTDI\tFT232R USB UART\tA1\tftdi_sio\n";
// The same seven fields with only the node, the vendor:product id and the driver filled in.
const std::string kBare = "/dev/ttyACM0\t\t2341:0043\t\t\t\tcdc_acm\n";

TEST(AdapterList, ParsesWholeLinesAndSkipsBrokenOnes) {
  // Between the good lines are a line with too few fields, an empty line and a line of seven empty
  // fields, and all three are expected to be dropped.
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
  EXPECT_EQ(FindAdapterEntry(adapters, ""), nullptr) << "an adapter without a by-id name must not match nothing";
  EXPECT_EQ(FindAdapterEntry(adapters, "/dev/ttyUSB0"), nullptr);
}

TEST(AdapterList, LinesMarkTheAdapterUsedLastAndFillGaps) {
  const auto adapters = ParseAdapterText(kFtdi + kBare);
  EXPECT_EQ(AdapterLine(adapters[0], true),
            "* /dev/ttyUSB1  0403:6001  FT232R USB UART  serial A1  ftdi_sio  "
            "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0");
  // An empty product or serial shows as '-', and two spaces stand where '*' marks the adapter used
  // last.
  EXPECT_EQ(AdapterLine(adapters[1], false), "  /dev/ttyACM0  2341:0043  -  serial -  cdc_acm");
  EXPECT_EQ(AdapterDescription(adapters[0]), "FT232R USB UART (FTDI), USB 0403:6001, serial A1, driver ftdi_sio");
  // The description leaves out the serial part when it is empty, while the product still shows as
  // '-'.
  EXPECT_EQ(AdapterDescription(adapters[1]), "-, USB 2341:0043, driver cdc_acm");
}

}  // namespace
}  // namespace vzt
