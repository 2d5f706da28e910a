// The built library on devices that cannot be opened: the status word says why, and the
// device query names the device, through the connection component as the program uses them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fixtures/TestFiles.h"
#include "platform/Library.h"
#include "serlink/LinkFixture.h"
#include "serlink/LinkStatus.h"

namespace vzt {
namespace {

using test::IdentificationRecord;

class LinkDevice : public test::LinkFixture {
 protected:
  void TearDown() override { ::unsetenv("SERQOR_DEVICE"); }

  // Loads the library with SERQOR_DEVICE naming the device, as the user would.
  void LoadFor(const std::string& device) {
    ASSERT_EQ(::setenv("SERQOR_DEVICE", device.c_str(), 1), 0);
    ASSERT_TRUE(connection_.LoadDll());
    link_ = connection_.Link();
  }

  test::ScratchFolder folder_;
};

TEST_F(LinkDevice, MissingDeviceIsNamed) {
  const std::string device = folder_.File("ttyUSB7");
  LoadFor(device);
  IdentificationRecord record{};
  EXPECT_FALSE(Identify(record));
  EXPECT_EQ(Status(), LINK_STATUS_NOT_OPEN | LINK_STATUS_NO_DEVICE);
  EXPECT_EQ(connection_.LinkDevice(), device);
}

TEST_F(LinkDevice, PlainFileIsNotASerialPort) {
  const std::string device = folder_.File("notes.txt");
  test::WriteFile(device, "not a serial port");
  LoadFor(device);
  IdentificationRecord record{};
  EXPECT_FALSE(Identify(record));
  EXPECT_EQ(Status(), LINK_STATUS_NOT_OPEN | LINK_STATUS_NOT_SERIAL);
  EXPECT_EQ(connection_.LinkDevice(), device);
}

// Two programs of ours on one line: the second is told that the line is busy, and gets
// it once the first lets go.
TEST_F(LinkDevice, LineHeldByAnotherLinkIsBusy) {
  StartSimulator();
  Connect();
  EXPECT_EQ(connection_.LinkDevice(), simulator_.LinkPath()) << "an open link names its device";

  TQorConnection other;
  ASSERT_TRUE(other.LoadDll());
  TSerialLink* second = other.Link();
  second->SetupBegin(0);
  second->SelectPort(4);
  second->UseDefaultMode();
  second->SetupEnd(0);
  IdentificationRecord record{};
  EXPECT_FALSE(second->ReadIdentification(record.data()));
  EXPECT_EQ(second->GetStatus(), LINK_STATUS_NOT_OPEN | LINK_STATUS_DEVICE_BUSY);
  EXPECT_EQ(other.LinkDevice(), simulator_.LinkPath());
  EXPECT_EQ(link_->IsOpen(), 1) << "the first keeps its line";

  link_->Close();
  EXPECT_TRUE(second->ReadIdentification(record.data())) << "status " << second->GetStatus();
  EXPECT_EQ(record[0], 8);
}

TEST_F(LinkDevice, DeviceQueryCutsToTheBufferAndTellsTheWholeLength) {
  const std::string device = folder_.File("ttyUSB7");
  LoadFor(device);
  IdentificationRecord record{};
  ASSERT_FALSE(Identify(record));
  Library library;
  ASSERT_TRUE(library.Load("SerQorDL.dll")) << library.Error();
  const auto query = library.Function<GetLinkDeviceFn>(kGetLinkDeviceExport);
  ASSERT_NE(query, nullptr);

  const int length = static_cast<int>(device.size());
  char small[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(query(link_, small, sizeof small), length);
  EXPECT_EQ(std::string(small), device.substr(0, 4));
  EXPECT_EQ(query(link_, nullptr, 0), length);
  EXPECT_EQ(query(nullptr, small, sizeof small), -1);
}

}  // namespace
}  // namespace vzt
