// The restore-points and compare windows on the data module with an in-process controller.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "gui/restorepoints/CompareWindow.h"
#include "gui/restorepoints/DifferencesTable.h"
#include "gui/restorepoints/LoadStoppedDialog.h"
#include "gui/restorepoints/RestorePointsFeature.h"
#include "gui/restorepoints/RestorePointsWindow.h"
#include "components/comm/QorConnection.h"
#include "components/translator/Translator.h"
#include "datamodule/DataModuleFixture.h"
#include "platform/Library.h"
#include "datamodule/ParameterWords.h"

using namespace vzt;
namespace fs = std::filesystem;

namespace {

// Drives the restore-points feature, its window and the compare window against a data module whose
// controller is a fake link holding bytes in memory. SetUp gives each process its own temporary
// folder, loads the English texts, copies every address-bound parameter's default into the fake
// memory and connects, so a fresh connect point matches what the module holds. Tests create points
// through AfterConnect and BeforeLoad, open windows on the feature's keeper, and read back table
// cells, link memory, host messages and the status line. The host answers confirmations through
// its answer field and records messages and wait windows; the file-chooser callback returns
// whatever asked holds.
class RestorePointsWindowTest : public vzt::test::DataModuleTest {
 protected:
  // The order matters: the defaults must be in link.memory before Connect reads the controller,
  // and the feature is built last because it keeps the connected module and a store inside the
  // folder.
  void SetUp() override {
    // The process id keeps parallel test processes apart, and remove_all clears anything left by
    // an earlier run that had the same id.
    folder = fs::temp_directory_path() / ("vzt_rpw_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Anything that takes its temporary directory from TMPDIR now writes inside the folder, which
    // TearDown removes.
    setenv("TMPDIR", folder.c_str(), 1);
    module->Translator()->SetDllName(ProgramFolder() + "/Dizionario/Languages.dll");
    module->Translator()->LoadLanguageLibrary();
    // The expected texts below are read through this same translator, so the tests compare against
    // whatever index 1 holds.
    module->Translator()->SetLanguage(1);  // English
    module->ResetAll();
    for (Component* c : module->Components()) {  // the controller holds the defaults
      auto* item = dynamic_cast<TQorNumber*>(c);
      // Components that are not numbers, or are not read by address, have no byte to seed.
      if (!item || !item->ByAddress) continue;
      auto& byte = link.memory[static_cast<std::size_t>(item->Address)];
      // Only the parameter's own bits change, so parameters sharing a byte keep each other's bits:
      // mask 0x0F, old byte 0xA3 and raw value 0x05 give (0xA3 & 0xF0) | 0x05 = 0xA5.
      byte = static_cast<unsigned char>((byte & ~item->DataMask()) | (item->RawValue() & item->DataMask()));
    }
    module->QorConnection()->AttachLink(&link);
    // Every test relies on this connect succeeding with kConnectDone.
    ASSERT_EQ(module->Connect(4, 0), kConnectDone);
    // The chooser callback returns asked and the status callback keeps only the last text it was
    // given.
    feature = std::make_unique<RestorePointsFeature>(
        *module, host, RestorePointStore(folder / "points"),
        [this](QWidget*) { return asked; }, [this](const QString& text) { status = text; });
  }
  void TearDown() override {
    // The feature goes first, since its store points inside the folder about to be removed.
    feature.reset();
    unsetenv("TMPDIR");
    fs::remove_all(folder);
  }

  // A connect point, then GiriCutOff changed and a before-load point of that state.
  void TwoPoints() {
    feature->AfterConnect();
    ASSERT_TRUE(N("GiriCutOff").SetInt(2000));
    feature->BeforeLoad();
  }

  // A missing item reads as an empty string, so an absent cell compares equal to "" instead of
  // dereferencing null.
  static QString Cell(QTableWidget* table, int row, int column) {
    QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
  }

  std::u16string Text(int id) { return module->Translator()->GetString(id, 0); }

  // Screenshots are written only when VZT_SCREENSHOT_DIR is defined at build time; otherwise the
  // call does nothing.
  void Grab(QWidget& window, const char* name) {
#ifdef VZT_SCREENSHOT_DIR
    fs::create_directories(VZT_SCREENSHOT_DIR);
    window.grab().save(QString(VZT_SCREENSHOT_DIR) + "/" + name);
#else
    (void)window;
    (void)name;
#endif
  }

  fs::path folder;
  std::unique_ptr<RestorePointsFeature> feature;
  QString asked;
  QString status;
};

// Points are listed newest first, so row 0 is the before-load point. Column 4 counts parameters
// that differ from the module now: the before-load point was kept at 2000, giving 0, while the
// connect point still has 1500, giving 1.
TEST_F(RestorePointsWindowTest, ListsNewestFirstWithHowManyParametersDiffer) {
  TwoPoints();
  RestorePointsWindow window(*module, host, feature->Keeper());
  QTableWidget* list = window.List();
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(Cell(list, 0, 1), QString::fromStdU16String(Text(407)));  // before load
  EXPECT_EQ(Cell(list, 1, 1), QString::fromStdU16String(Text(406)));  // connect
  // The controller in words, its record's hex in the tip.
  EXPECT_EQ(Cell(list, 0, 2).toStdString(), ControllerDescription(module->Translator(), module->IdentificationRecord()));
  EXPECT_TRUE(Cell(list, 0, 2).contains(" 36/24, ")) << Cell(list, 0, 2).toStdString();
  EXPECT_EQ(list->item(0, 2)->toolTip(), "08241800000000000000000000000000");
  EXPECT_EQ(Cell(list, 0, 3), "");
  EXPECT_EQ(Cell(list, 0, 4), "0");
  EXPECT_EQ(Cell(list, 1, 4), "1");

  // Selecting the connect point fills the differences table with its single differing parameter:
  // column 2 holds the current 2000, column 3 the point's 1500, and header 2 is text 420.
  list->selectRow(1);
  DifferencesTable* table = window.Differences();
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(Cell(table, 0, 0), QString::fromStdU16String(Text(82)));
  EXPECT_EQ(Cell(table, 0, 1), "GIRI CUTOFF");
  EXPECT_EQ(Cell(table, 0, 2), "2000");
  EXPECT_EQ(Cell(table, 0, 3), "1500");
  EXPECT_EQ(Cell(table, 0, 4), "RPM");
  EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QString::fromStdU16String(Text(420)));

  // Copied as text: a heading line and one line per parameter.
  table->setFocus();
  // Ctrl+C on the focused table copies exactly table->Text(), whose parameter lines are tab
  // separated and end with the unit.
  QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), table->Text());
  EXPECT_TRUE(table->Text().endsWith("\tGIRI CUTOFF\t2000\t1500\tRPM\n")) << table->Text().toStdString();
  window.show();
  Grab(window, "restore-points.png");
}

// The job is set between the connect point and the before-load point, so only the newer point, row
// 0, carries it. Here the cell joins the non-empty fields with " · " and skips the empty fourth
// one, and the tooltip labels each field and keeps the notes' own line break.
TEST_F(RestorePointsWindowTest, EachPointShowsTheJobItWasKeptWith) {
  feature->AfterConnect();
  module->SetJob({"Kowalski \"Jan\"", "WX 1234", "Fiat Panda", "", "line 1\nline 2"});
  ASSERT_TRUE(N("GiriCutOff").SetInt(2000));
  feature->BeforeLoad();
  RestorePointsWindow window(*module, host, feature->Keeper());
  QTableWidget* list = window.List();
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(Cell(list, 0, 3), "Kowalski \"Jan\" · WX 1234 · Fiat Panda");
  EXPECT_EQ(list->item(0, 3)->toolTip(), "Customer: Kowalski \"Jan\"\nPlate: WX 1234\nVehicle: Fiat Panda\n"
                                         "Notes: line 1\nline 2");
  EXPECT_EQ(Cell(list, 1, 3), "");
  EXPECT_EQ(list->horizontalHeaderItem(3)->text(), QString::fromStdU16String(Text(532)));
}

TEST_F(RestorePointsWindowTest, RestoreLoadsThePointKeepsTheStateBeforeAndChecksTheLoad) {
  TwoPoints();
  // Byte 204 follows GiriCutOff, so this records its value at 2000.
  const unsigned char changed = link.memory[204];
  RestorePointsWindow window(*module, host, feature->Keeper());
  window.List()->selectRow(1);
  // A "No" to the confirmation must leave the controller untouched.
  host.answer = MessageResult::No;
  window.Restore();
  EXPECT_EQ(link.memory[204], changed);  // asked first; "No" leaves everything

  host.answer = MessageResult::Yes;
  // With "Yes" the connect point is loaded, a wait window is shown and the closing check reports
  // text 417.
  window.Restore();
  EXPECT_EQ(link.memory[204], 78);  // 1500 RPM again
  ASSERT_FALSE(host.waits.empty());  // the load's wait window
  EXPECT_EQ(host.messages.back().text, Text(417));
  // The state before the restore was already the newest point: no new file, and the list
  // now shows nothing differing for the restored one.
  EXPECT_EQ(window.Points().size(), 2u);
  EXPECT_EQ(Cell(window.List(), 1, 4), "0");
}

// The observer undoes the write to byte 204, so the controller keeps 2000 while the file asks for
// 1500, and the check message has to name that parameter with both values.
TEST_F(RestorePointsWindowTest, LoadCheckNamesWhatTheControllerDidNotTake) {
  feature->AfterConnect();
  // Right after AfterConnect the connect point is the only file in the store.
  const fs::path point = feature->Keeper().Store().ListAll().at(0).file;
  ASSERT_TRUE(N("GiriCutOff").SetInt(2000));
  link.observer = [this](const std::string& call) {
    if (call.rfind("WriteByAddress 0 204 ", 0) == 0) link.memory[204] = 59;  // stays at 2000
  };
  feature->LoadFile(point.string(), nullptr);
  // Cleared so no later link call is intercepted.
  link.observer = nullptr;
  ASSERT_FALSE(host.messages.empty());
  const std::u16string& text = host.messages.back().text;
  EXPECT_NE(text.find(Text(82) + u" (GIRI CUTOFF): 1500 RPM → 2000 RPM"), std::u16string::npos);
  EXPECT_EQ(host.messages.back().caption, Text(427));
}

TEST_F(RestorePointsWindowTest, UnwritableFolderIsSaidOnceInTheStatus) {
  // A plain file takes the store folder's place, so creating any point there fails.
  std::ofstream(folder / "blocked") << "x";
  // This status callback appends, so one occurrence of "blocked" after both AfterConnect and
  // BeforeLoad shows that the failure is reported once, not once per point.
  RestorePointsFeature blocked(*module, host, RestorePointStore(folder / "blocked"), nullptr,
                               [this](const QString& text) { status += text; });
  blocked.AfterConnect();
  blocked.BeforeLoad();
  // Only the part of text 416 before its %1 placeholder is compared, so the check does not depend
  // on the path substituted into it.
  EXPECT_TRUE(status.startsWith(QString::fromStdU16String(Text(416)).section("%1", 0, 0))) << status.toStdString();
  EXPECT_EQ(status.count("blocked"), 1);
}

TEST_F(RestorePointsWindowTest, CompareTheCurrentConfigurationAndTwoFiles) {
  // a keeps the default overlap of 0.4 s and b the changed 0.6 s.
  const fs::path a = folder / "a.qcf", b = folder / "b.qcf";
  ASSERT_TRUE(module->Save(a.string()));
  ASSERT_TRUE(N("TempoSovrapposizione").SetDouble(0.6));
  ASSERT_TRUE(module->Save(b.string()));

  asked = QString::fromStdString(a.string());
  // The chooser returns asked, so ChooseFileB picks a.
  CompareWindow window(*module, [this](QWidget*) { return asked; });
  window.ChooseFileB();  // now (0.6 s) against a (0.4 s)
  DifferencesTable* table = window.Differences();
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(Cell(table, 0, 1), "TEMPO DI SOVRAPPOSIZIONE");
  EXPECT_EQ(Cell(table, 0, 2), "0.6");
  EXPECT_EQ(Cell(table, 0, 3), "0.4");

  // With the same file on both sides the table holds a single row carrying text 429.
  window.SetFileA(b.string());
  window.SetFileB(b.string());
  ASSERT_EQ(table->rowCount(), 1);  // the "no differences" line
  EXPECT_EQ(Cell(table, 0, 0), QString::fromStdU16String(Text(429)));

  // a against b swaps the columns compared with the first comparison.
  window.SetFileA(a.string());
  EXPECT_EQ(Cell(table, 0, 2), "0.4");
  EXPECT_EQ(Cell(table, 0, 3), "0.6");
  window.show();
  Grab(window, "compare.png");

  std::ofstream(folder / "junk.qcf") << "no configuration";
  // An unreadable file is named in Problem() and empties the table.
  window.SetFileB((folder / "junk.qcf").string());
  EXPECT_TRUE(window.Problem().contains("junk.qcf"));
  EXPECT_EQ(table->rowCount(), 0);
}

// Both rows start ticked; unticking the overlap row means only GiriCutOff is written, so byte 216
// keeps the changed overlap and byte 204 returns to 1500.
TEST_F(RestorePointsWindowTest, RestoreWritesOnlyTheTickedParameters) {
  feature->AfterConnect();
  const unsigned char overlap = link.memory[216];
  ASSERT_TRUE(N("GiriCutOff").SetInt(2000));
  ASSERT_TRUE(N("TempoSovrapposizione").SetDouble(0.7));
  const unsigned char changedOverlap = link.memory[216];
  ASSERT_NE(changedOverlap, overlap);
  RestorePointsWindow window(*module, host, feature->Keeper());
  window.List()->selectRow(0);
  DifferencesTable* table = window.Differences();
  ASSERT_EQ(table->rowCount(), 2);
  for (int row = 0; row < table->rowCount(); ++row) {
    EXPECT_EQ(table->item(row, 0)->checkState(), Qt::Checked);
    if (Cell(table, row, 1) == "TEMPO DI SOVRAPPOSIZIONE") table->item(row, 0)->setCheckState(Qt::Unchecked);
  }
  host.answer = MessageResult::Yes;
  window.Restore();
  EXPECT_EQ(link.memory[204], 78);  // 1500 RPM again
  EXPECT_EQ(link.memory[216], changedOverlap);
  EXPECT_EQ(host.messages.back().text, Text(417));  // the ticked one checked and taken
}

TEST_F(RestorePointsWindowTest, APointOfAnotherControllerIsRefusedWithNothingWritten) {
  // A point of another controller, kept on an earlier visit.
  const auto connectTo = [this](unsigned char serial) {
    module->Disconnect(false);
    link.identification[15] = serial;
    module->QorConnection()->AttachLink(&link);
    ASSERT_EQ(module->Connect(4, 0), kConnectDone);
    ASSERT_TRUE(ControllerConnected(*module));
  };
  connectTo(9);
  feature->AfterConnect();
  connectTo(0);
  ASSERT_TRUE(N("GiriCutOff").SetInt(2000));

  // Opened while no controller was connected, every point shows; then this one connects.
  link.open = false;
  RestorePointsWindow window(*module, host, feature->Keeper());
  ASSERT_EQ(window.Points().size(), 1u);
  window.List()->selectRow(0);
  link.open = true;
  // Clearing the call log makes Count below see only what Restore does.
  link.calls.clear();
  host.answer = MessageResult::Yes;
  window.Restore();
  EXPECT_EQ(link.Count("Write"), 0);
  EXPECT_EQ(link.memory[204], 59);
  ASSERT_FALSE(host.messages.empty());
  // The refusal message names the record the point was kept with.
  EXPECT_NE(host.messages.back().text.find(u"08241800000000000000000000000009"), std::u16string::npos);
  // The list follows the link: now only this controller's points, of which there are none.
  window.FollowLink();
  EXPECT_TRUE(window.Points().empty());
}

// The file holds 2000 and 0.7 while the module is put back to 1500 and 0.4, so loading it needs
// two writes. The observer fails the link after the first one, and the stop dialog is driven
// through SetAskAfterStop, which must be asked exactly once.
TEST_F(RestorePointsWindowTest, ALoadCutShortOffersTheWayBackOrOnOnceTheControllerIsBack) {
  feature->AfterConnect();
  const fs::path file = folder / "cutoff.qcf";
  ASSERT_TRUE(N("GiriCutOff").SetInt(2000));
  ASSERT_TRUE(N("TempoSovrapposizione").SetDouble(0.7));
  ASSERT_TRUE(module->Save(file.string()));
  ASSERT_TRUE(N("GiriCutOff").SetInt(1500));
  ASSERT_TRUE(N("TempoSovrapposizione").SetDouble(0.4));
  // The cable is pulled after the load's first write.
  int writes = 0;
  link.observer = [&](const std::string& call) {
    if (call.rfind("WriteByAddress", 0) == 0 && ++writes == 1) {
      link.fail_writes = true;
      link.open = false;
    }
  };
  // Choices are consumed front first; an empty list afterwards proves the callback ran once.
  std::vector<int> choices = {LoadStoppedDialog::kFinishLoad};
  QString shown;
  feature->Runner().SetAskAfterStop([&](const VerifiedLoadResult& result, QWidget*) {
    LoadStoppedDialog dialog(*module, result);
    shown = LoadStoppedText(*module, result);
    // While the link is closed both buttons are off and the status shows text 439; restoring the
    // link and calling UpdateButtons turns them on.
    EXPECT_FALSE(dialog.FinishButton()->isEnabled());  // waiting for the controller
    EXPECT_FALSE(dialog.RestoreButton()->isEnabled());
    EXPECT_EQ(dialog.Status(), QString::fromStdU16String(Text(439)));
    link.observer = nullptr;  // the reconnect brings the same controller back
    link.fail_writes = false;
    link.open = true;
    dialog.UpdateButtons();
    EXPECT_TRUE(dialog.FinishButton()->isEnabled());
    EXPECT_TRUE(dialog.RestoreButton()->isEnabled());
    const int choice = choices.front();
    choices.erase(choices.begin());
    return choice;
  });
  feature->LoadFile(file.string(), nullptr);
  EXPECT_TRUE(choices.empty());
  // The stop text reports that one of the two writes was done, followed by the start of text 432.
  EXPECT_TRUE(shown.contains("1 of 2")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QString::fromStdU16String(Text(432)).section("%1", 0, 0))) << shown.toStdString();
  // Finished: the file is in the controller and the check says so.
  EXPECT_EQ(link.memory[204], 59);
  EXPECT_EQ(host.messages.back().text, Text(417));
}

TEST_F(RestorePointsWindowTest, AFileThatCannotBeReadIsOneMessageAndNoCheck) {
  host.messages.clear();
  // A file that does not exist gives exactly one message, with the cause before text 98 on the
  // following line, and writes nothing.
  feature->LoadFile((folder / "missing.qcf").string(), nullptr);
  ASSERT_EQ(host.messages.size(), 1u);
  // The cause first, then the general sentence.
  EXPECT_TRUE(host.messages[0].text.ends_with(u": the file does not exist\n" + Text(98)));
  EXPECT_EQ(link.Count("Write"), 0);
}

}  // namespace
