// The data module with the real communication library talking to the simulator.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "components/data/SerialData.h"
#include "datamodule/SerialDataModule.h"
#include "ecusim/EcuMemory.h"
#include "ecusim/SimulatorProcess.h"
#include "fixtures/RecordingHost.h"
#include "platform/MainThread.h"
#include "platform/NumberText.h"

using namespace vzt;
using vzt::test::RecordingHost;

namespace {

class EndToEndTest : public ::testing::Test {
 protected:
  // The module is destroyed first, while the simulator still runs, and only then are the device
  // variable and the decimal separator cleared.
  void TearDown() override {
    module.reset();
    unsetenv("SERQOR_DEVICE");
    SetDecimalSeparator('\0');
  }

  // The EEPROM argument goes after the caller's arguments. The link path is exported in
  // SERQOR_DEVICE before the module is built, so the module finds that device. The wait option
  // does nothing, so the module's waits cost no time in tests.
  void Start(std::vector<std::string> args = {}) {
    SetDecimalSeparator('.');
    args.insert(args.end(), {"--eeprom", simulator.EepromPath()});
    ASSERT_TRUE(simulator.Start(args));
    setenv("SERQOR_DEVICE", simulator.LinkPath().c_str(), 1);
    DataModuleOptions options;
    options.host = &host;
    options.wait = [](std::uint32_t) {};
    module = std::make_unique<TSerialDataModule>(options);
    module->ResetAll();
  }

  // Reads the simulator's EEPROM file, so checks see what the controller stored rather than the
  // module's cached values. If the file is short, the rest of the zero-initialised image stays
  // zero.
  EcuMemory::Image Memory() const {
    EcuMemory::Image image{};
    std::ifstream in(simulator.EepromPath(), std::ios::binary);
    in.read(reinterpret_cast<char*>(image.data()), image.size());
    return image;
  }

  // True only when the library is loaded and the link reports itself open.
  bool Open() const {
    TQorConnection* c = module->QorConnection();
    return c->LibraryLoaded() && c->Link()->IsOpen() != 0;
  }

  // Dereferences without a check, so every name passed here must exist in the module.
  TQorNumber& N(const char* name) { return *module->Number(name); }

  SimulatorProcess simulator;  // first in, last out: stopped after the library let go
  RecordingHost host;
  std::unique_ptr<TSerialDataModule> module;
};

// Connecting reads the whole configuration under one wait window. A second Connect on the open
// link reports kConnectAlreadyOpen instead of reconnecting.
TEST_F(EndToEndTest, ConnectReadsTheFactoryConfiguration) {
  Start();
  ASSERT_EQ(module->Connect(4, 0), kConnectDone);
  EXPECT_TRUE(Open());
  EXPECT_EQ(module->Identification()[0], 8);
  EXPECT_EQ(N("GiriCutOff").GetInt(), 1500);
  EXPECT_DOUBLE_EQ(N("TempoSovrapposizione").GetDouble(), 0.4);
  EXPECT_DOUBLE_EQ(N("TemperaturaPerCambio").GetDouble(), 25);
  EXPECT_EQ(N("TipoCambio").GetInt(), 1);
  ASSERT_EQ(host.waits.size(), 1u);
  EXPECT_GE(host.waits[0]->lines.size(), 70u);
  EXPECT_EQ(module->Connect(4, 0), kConnectAlreadyOpen);
}

// Holds the simulator's extra arguments and the result Connect must return; `what` names the
// generated test.
struct RejectCase {
  const char* what;
  std::vector<std::string> args;
  int result;
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.what; }

class RejectTest : public EndToEndTest, public ::testing::WithParamInterface<RejectCase> {};

// Whatever Connect returns, even kConnectDone for a wrong identification pair, the link must end
// up closed and the library unloaded.
TEST_P(RejectTest, OtherControllersAreNotConnected) {
  Start(GetParam().args);
  EXPECT_EQ(module->Connect(4, 0), GetParam().result);
  EXPECT_FALSE(Open());
  EXPECT_FALSE(module->QorConnection()->LibraryLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, RejectTest,
    ::testing::Values(RejectCase{"OtherKind", {"--kind", "9"}, kConnectWrongKind},
                      RejectCase{"WrongPair", {"--ident", "1,2"}, kConnectDone},
                      RejectCase{"WrongPairLayout3", {"--layout", "3", "--ident", "36,25"},
                                 kConnectDone},
                      RejectCase{"Silent", {"--silent"}, kConnectNoAnswer}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(EndToEndTest, Layout3IsAccepted) {
  Start({"--layout", "3"});
  EXPECT_EQ(module->Connect(4, 0), kConnectDone);
  EXPECT_TRUE(Open());
  // The second identification byte carries the layout the simulator was started with.
  EXPECT_EQ(module->Identification()[1], 3);
}

// The new scale changes byte 204 from 78 to 39, yet GiriCutOff still reads 1500 RPM.
TEST_F(EndToEndTest, IgnitionTypeRescalesTheSimulatorsThresholds) {
  Start();
  ASSERT_EQ(module->Connect(4, 0), kConnectDone);
  ASSERT_TRUE(N("TipoAccensione").SetInt(3));
  const auto memory = Memory();
  EXPECT_EQ(memory[163] & 0x07, 3);
  EXPECT_EQ(memory[163] & 0x18, 0x08);  // the changeover mode's bits stay
  EXPECT_EQ(memory[204], 39);
  EXPECT_EQ(N("GiriCutOff").GetInt(), 1500);
}

TEST_F(EndToEndTest, SaveAndLoadRoundTripThroughTheController) {
  Start();
  ASSERT_EQ(module->Connect(4, 0), kConnectDone);
  ASSERT_TRUE(N("GiriCutOff").SetInt(2000));
  ASSERT_TRUE(N("TempoSovrapposizione").SetDouble(0.6));
  const std::string file = simulator.PathOf("config.qcf");
  ASSERT_TRUE(module->Save(file));
  ASSERT_TRUE(N("GiriCutOff").SetInt(1000));
  ASSERT_TRUE(N("TempoSovrapposizione").SetDouble(0.2));
  // Both parameters were changed after the save, so the memory checks below show values that came
  // only from the file.
  ASSERT_TRUE(module->Load(file)) << (host.messages.empty() ? "" : "a message was shown");
  const auto memory = Memory();
  EXPECT_EQ(memory[204], 59);   // 117000 / 2000
  EXPECT_EQ(memory[216], 151);  // 0.6 s
  EXPECT_EQ(memory[223], 59);   // the file's changeover speed, written last
}

TEST_F(EndToEndTest, LiveDataReachesTheItemsWhileTheRefresherRuns) {
  Start();
  ASSERT_EQ(module->Connect(4, kConnectRefresherOn), kConnectDone);
  TQorPacketData& rpm = *module->Packet("ValoreGiri");
  TQorPacketData& position = *module->Packet("ValorePosizioneDefault");
  // Pumps the main thread in 10 ms steps for up to 10 seconds, until the refresher has delivered a
  // nonzero default position.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (position.RawValue() == 0 && std::chrono::steady_clock::now() < deadline)
    MainThread::Instance().WaitAndProcess(std::chrono::milliseconds(10));
  EXPECT_EQ(position.RawValue(), 100);
  EXPECT_GE(rpm.GetDouble(), 0);
  EXPECT_TRUE(module->PauseRefresher());
}

}  // namespace
