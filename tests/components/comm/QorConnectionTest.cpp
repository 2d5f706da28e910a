/*
 * Tests how TQorConnection loads a communication library, using test libraries built with
 * different versions, with exports left out, or with a device query added. The tests cover which
 * versions are accepted, that a rejected or unloaded library is really gone from the process, how
 * the name behaves around loading, and the version query. They also cover the order of calls made
 * on the link during unload, unload waiting on the lock, and how the device is named. IsResident
 * asks the dynamic loader directly, so the checks do not depend on what the connection reports
 * about itself.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "components/comm/QorConnection.h"
#include "fixtures/FakeLink.h"
#include "platform/Library.h"

using namespace vzt;

namespace {

// The file checked is base + ".so" in the program's folder, while the connection is given base +
// ".dll".
std::string LibraryPath(const std::string& base) { return ProgramFolder() + "/" + base + ".so"; }

bool IsResident(const std::string& base) {
  // RTLD_NOLOAD returns a handle only when the library is already loaded and never loads it; the
  // dlclose drops the reference this call added.
  void* h = dlopen(LibraryPath(base).c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!h) return false;
  dlclose(h);
  return true;
}

struct VersionCase {
  const char* library;
  bool accepted;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.library; }

class VersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTest, AcceptsFrom493AndFreesWhatItRejects) {
  const VersionCase& c = GetParam();
  TQorConnection conn;
  conn.SetDllName(std::string(c.library) + ".dll");
  EXPECT_EQ(conn.LoadDll(), c.accepted);
  EXPECT_EQ(conn.LibraryLoaded(), c.accepted);
  EXPECT_EQ(conn.Link() != nullptr, c.accepted);
  EXPECT_EQ(IsResident(c.library), c.accepted);
  conn.UnloadDll();
  // Holds for accepted and rejected libraries alike: nothing stays loaded after UnloadDll.
  EXPECT_FALSE(IsResident(c.library));
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, VersionTest,
    ::testing::Values(VersionCase{"TestLink_4_9_2", false}, VersionCase{"TestLink_3_99_99", false},
                      VersionCase{"TestLink_VersionFails", false},
                      VersionCase{"TestLink_4_9_3", true}, VersionCase{"TestLink_4_10_0", true},
                      VersionCase{"TestLink_5_0_0", true}, VersionCase{"TestLink_NoCreate", false},
                      VersionCase{"TestLink_NoDestroy", false},
                      VersionCase{"TestLink_NoVersion", false},
                      VersionCase{"NoSuchLibrary", false}),
    [](const auto& info) { return std::string(info.param.library); });

// A failed load leaves the connection able to try again; repeating it with the same name fails the
// same way.
TEST(QorConnection, FailedLoadIsRetriedWithTheNextName) {
  TQorConnection conn;
  conn.SetDllName("TestLink_NoCreate.dll");
  EXPECT_FALSE(conn.LoadDll());
  EXPECT_FALSE(conn.LoadDll());
  conn.SetDllName("TestLink_4_10_0.dll");
  EXPECT_TRUE(conn.LoadDll());
}

TEST(QorConnection, DllNameIsIgnoredWhileLoaded) {
  TQorConnection conn;
  conn.SetDllName("TestLink_4_10_0.dll");
  ASSERT_TRUE(conn.LoadDll());
  // The new name is dropped, not queued: after the unload it has to be set again.
  conn.SetDllName("TestLink_5_0_0.dll");
  EXPECT_EQ(conn.DllName(), "TestLink_4_10_0.dll");
  conn.UnloadDll();
  conn.SetDllName("TestLink_5_0_0.dll");
  ASSERT_TRUE(conn.LoadDll());
  EXPECT_TRUE(IsResident("TestLink_5_0_0"));
}

TEST(QorConnection, GetDllVersionOnlyWhileLoaded) {
  TQorConnection conn;
  conn.SetDllName("TestLink_4_10_0.dll");
  FILE_VERSION_DATA v{};
  EXPECT_FALSE(conn.GetDllVersion(&v));
  ASSERT_TRUE(conn.LoadDll());
  // A null destination fails even while the library is loaded.
  EXPECT_FALSE(conn.GetDllVersion(nullptr));
  ASSERT_TRUE(conn.GetDllVersion(&v));
  EXPECT_EQ(v.major, 4u);
  EXPECT_EQ(v.minor, 10u);
  EXPECT_EQ(v.release, 0u);
  // Build 77 is the fixed value the test library writes.
  EXPECT_EQ(v.build, 77u);
}

TEST(QorConnection, EmptyNameFailsQuietly) {
  TQorConnection conn;
  conn.SetDllName("");
  EXPECT_FALSE(conn.LoadDll());
}

// The library's own record of the calls made on its link.
std::vector<std::string> calls;
// Called by the library through its recorder pointer, for each lifecycle call on its link.
void RecordCall(const char* call) { calls.emplace_back(call); }

class UnloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    // A handle of our own keeps the library (and its recorder) alive after the unload.
    ASSERT_TRUE(keeper.Load("TestLink_4_10_0.dll"));
    // The setter's signature matches the library's Recorder type.
    keeper.Function<void (*)(void (*)(const char*))>("TestLink_SetRecorder")(&RecordCall);
    conn.SetDllName("TestLink_4_10_0.dll");
    ASSERT_TRUE(conn.LoadDll());
  }
  void TearDown() override {
    // The recorder is cleared so the library, still held by keeper, stops calling into this test's
    // recorder function once the test ends.
    if (keeper.IsLoaded())
      keeper.Function<void (*)(void (*)(const char*))>("TestLink_SetRecorder")(nullptr);
  }

  Library keeper;
  TQorConnection conn;
};

TEST_F(UnloadTest, OpenLinkIsClosedBeforeItIsDestroyed) {
  conn.Link()->Open();
  conn.UnloadDll();
  // Create comes from LoadDll and Open from the test; an open link is closed before Destroy.
  EXPECT_EQ(calls, (std::vector<std::string>{"Create", "Open", "Close", "Destroy"}));
  EXPECT_FALSE(conn.LibraryLoaded());
  EXPECT_EQ(conn.Link(), nullptr);
}

TEST_F(UnloadTest, ClosedLinkIsReleasedInstead) {
  conn.UnloadDll();
  // A link that was never opened gets ReleaseLink instead of Close.
  EXPECT_EQ(calls, (std::vector<std::string>{"Create", "ReleaseLink", "Destroy"}));
}

TEST_F(UnloadTest, DestructorUnloadsAndSecondUnloadDoesNothing) {
  conn.UnloadDll();
  conn.UnloadDll();
  // The second unload adds nothing: the calls are still Create, ReleaseLink and Destroy.
  EXPECT_EQ(calls.size(), 3u);
  {
    TQorConnection other;
    other.SetDllName("TestLink_4_10_0.dll");
    ASSERT_TRUE(other.LoadDll());
  }
  // The destructor of other unloads its library, so its last recorded call is Destroy.
  EXPECT_EQ(calls.back(), "Destroy");
}

TEST_F(UnloadTest, UnloadWaitsForTheLockHolder) {
  conn.Lock().Acquire();
  std::thread t([&] { conn.UnloadDll(); });
  // The unload cannot complete while another thread holds the lock.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Checked from the thread that holds the lock.
  EXPECT_TRUE(conn.LibraryLoaded());
  conn.Lock().Release();
  t.join();
  EXPECT_FALSE(conn.LibraryLoaded());
}

// The device query is optional: a library without it loads as before and names nothing.
TEST(QorConnection, DeviceComesFromTheLibraryThatCanNameIt) {
  TQorConnection conn;
  EXPECT_EQ(conn.LinkDevice(), "") << "nothing loaded";
  conn.SetDllName("TestLink_4_9_3.dll");
  ASSERT_TRUE(conn.LoadDll());
  EXPECT_EQ(conn.LinkDevice(), "");
  conn.UnloadDll();

  conn.SetDllName("TestLink_WithDevice.dll");
  ASSERT_TRUE(conn.LoadDll());
  // The full name is longer than 128 bytes, so this shows the connection reads the whole length
  // the library reports.
  EXPECT_EQ(conn.LinkDevice(),
            "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0-"
            "with-a-name-longer-than-a-hundred-and-twenty-eight-bytes");
  conn.UnloadDll();
  EXPECT_EQ(conn.LinkDevice(), "") << "forgotten with the library";
}

TEST(QorConnection, AttachedLinkNamesItsDeviceThroughTheGivenQuery) {
  test::FakeLink link;
  link.device = "/dev/ttyACM3";
  TQorConnection conn;
  conn.AttachLink(&link, &test::FakeLink::DeviceQuery);
  EXPECT_EQ(conn.LinkDevice(), "/dev/ttyACM3");
  link.device = "";
  EXPECT_EQ(conn.LinkDevice(), "");
  conn.AttachLink(&link);
  link.device = "/dev/ttyACM3";
  // Only AttachLink with a query can name a device; the same link attached without one gives "".
  EXPECT_EQ(conn.LinkDevice(), "") << "a link without the query names nothing";
}

TEST(QorConnection, PropertiesFromAResource) {
  TQorConnection conn;
  EXPECT_TRUE(conn.SetProperty("AutoLoadLibrary", false));
  EXPECT_TRUE(conn.SetProperty("DllName", std::string("Other.dll")));
  // A value of the wrong type is refused, not converted.
  EXPECT_FALSE(conn.SetProperty("DllName", 3LL));
  EXPECT_FALSE(conn.SetProperty("NoSuchProperty", true));
  EXPECT_FALSE(conn.AutoLoadLibrary());
  EXPECT_EQ(conn.DllName(), "Other.dll");
}

}  // namespace
