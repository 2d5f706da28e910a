/*
 * Tests the combo box bound to a controller parameter. Arriving data selects the entry whose index
 * is the item's rounded value. A choice by key or mouse calls OnChange and then writes the index,
 * while moves in the open list wait for Enter. Arrows of the closed box move the focus along the
 * next and previous chain or step the entry, and OnKeyPress sees typed characters plus \r for each
 * commit. The fixture's OnChange logs the index and the writes made so far, which shows the call
 * order.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "ControlTestSupport.h"
#include "components/controls/ChildLabel.h"
#include "components/controls/QorComboBox.h"
#include "components/controls/Resizer.h"
#include "platform/Resource.h"

using namespace vzt;
using namespace vzt::test;

namespace {

// A bound combo box of four entries between two other controls of a shown window; the item
// holds 1.
class ComboTest : public ::testing::Test {
 protected:
  // The item holds 1, so entry 1, Debole, is selected before each test. The box sits at x 600,
  // leaving room for its label on the left.
  void SetUp() override {
    prev = new QLineEdit(&window);
    combo = new TQorComboBox(nullptr, &window);
    next = new QLineEdit(&window);
    combo->SetItemsText(QStringLiteral("Standard\nDebole\nMedio\nForte"));
    combo->SetBounds(600, 50, 150, 24);
    combo->SetNumber(&param.item);
    combo->SetNextControl(next);
    combo->SetPrevControl(prev);
    combo->OnChange = [this](Component*) {
      changes.push_back({combo->currentIndex(), param.Writes()});
    };
    param.Arrive(1);
    window.ShowActive();
    combo->setFocus();
  }

  QAbstractItemView* List() const { return combo->view(); }
  // Enter on the closed, focused box opens the list; the assertion stops the test if it did not.
  void OpenList() {
    QTest::keyClick(combo, Qt::Key_Return);
    ASSERT_TRUE(combo->IsListOpen());
  }
  // Keys for the open list go to its view, not to the combo.
  void ListKey(Qt::Key key) { QTest::keyClick(List(), key); }
  // The row the list highlights, which can differ from currentIndex until a commit.
  int Highlighted() const { return List()->currentIndex().row(); }

  // A writesSoFar of 0 shows that OnChange ran before the write.
  struct Change {
    int index;
    int writesSoFar;
    bool operator==(const Change&) const = default;
  };

  OnlineParameter param;
  TestWindow window;
  QLineEdit* prev = nullptr;
  TQorComboBox* combo = nullptr;
  QLineEdit* next = nullptr;
  std::vector<Change> changes;
};

TEST_F(ComboTest, DataSelectsTheEntryOfTheRoundedValue) {
  // Scale 0.1: 26 reads 2.6 and rounds to 3, 14 to 1, 5 (0.5) up to 1, 4 (0.4) down to 0. 90 reads
  // 9, which has no entry, so nothing is selected though EntryIndex keeps 9.
  param.Scale(0.1);
  struct Case {
    int raw;
    int entry;
  };
  for (Case c : {Case{26, 3}, Case{14, 1}, Case{5, 1}, Case{4, 0}, Case{90, -1}}) {
    SCOPED_TRACE(c.raw);
    param.Arrive(c.raw);
    EXPECT_EQ(combo->currentIndex(), c.entry);
    EXPECT_EQ(combo->EntryIndex(), c.raw == 90 ? 9 : c.entry);
  }
  EXPECT_TRUE(changes.empty());  // data is no choice of the user
  EXPECT_EQ(param.Writes(), 0);
}

// Enter opens the list with a selection pending. Down highlights 2 without writing, and Enter
// closes the list and writes 2.
TEST_F(ComboTest, EnterOpensTheListMovesWaitAndEnterWrites) {
  OpenList();
  EXPECT_TRUE(combo->SelectionPending());
  ListKey(Qt::Key_Down);
  EXPECT_EQ(Highlighted(), 2);
  EXPECT_EQ(param.Writes(), 0);
  ListKey(Qt::Key_Return);
  EXPECT_FALSE(combo->IsListOpen());
  EXPECT_EQ(param.Byte(), 2);
  EXPECT_EQ(combo->currentIndex(), 2);
  EXPECT_EQ(combo->EntryIndex(), 2);
  EXPECT_FALSE(combo->SelectionPending());
  // The owner saw the new entry before it was written.
  EXPECT_EQ(changes, (std::vector<Change>{{2, 0}}));
}

// Opening and closing the list, by Enter, showPopup or Escape, fires neither OnEnter nor OnExit,
// and the focus stays on the box.
TEST_F(ComboTest, OpeningAndClosingTheListIsNeitherLeavingNorEntering) {
  int enters = 0, exits = 0;
  combo->OnEnter = [&enters](Component*) { ++enters; };
  combo->OnExit = [&exits](Component*) { ++exits; };
  OpenList();
  ListKey(Qt::Key_Down);
  ListKey(Qt::Key_Return);
  combo->showPopup();
  ListKey(Qt::Key_Escape);
  EXPECT_EQ(enters, 0);
  EXPECT_EQ(exits, 0);
  EXPECT_TRUE(combo->hasFocus());
  EXPECT_EQ(param.Byte(), 2);
}

// Committing the unchanged entry still writes it once.
TEST_F(ComboTest, EnterOnTheSameEntryWritesItAgain) {
  OpenList();
  ListKey(Qt::Key_Return);
  EXPECT_EQ(param.Writes(), 1);
  EXPECT_EQ(param.Byte(), 1);
}

TEST_F(ComboTest, TheOpenListWrapsRound) {
  struct Case {
    int from;
    Qt::Key key;
    int to;
  };
  // Down from the last entry 3 gives 0, Up from 0 gives 3, and the list stays open for Enter to
  // commit.
  for (Case c : {Case{3, Qt::Key_Down, 0}, Case{0, Qt::Key_Up, 3}}) {
    SCOPED_TRACE(c.from);
    param.Arrive(c.from);
    OpenList();
    ASSERT_EQ(Highlighted(), c.from);
    ListKey(c.key);
    EXPECT_EQ(Highlighted(), c.to);
    EXPECT_TRUE(combo->IsListOpen());
    ListKey(Qt::Key_Return);
    EXPECT_EQ(param.Byte(), c.to);
  }
}

// After two Downs, Escape closes the list, keeps entry 1, leaves nothing pending or written and
// returns the focus to the box.
TEST_F(ComboTest, EscapeInTheOpenListReturnsToTheEntryAndWritesNothing) {
  OpenList();
  ListKey(Qt::Key_Down);
  ListKey(Qt::Key_Down);
  ListKey(Qt::Key_Escape);
  EXPECT_FALSE(combo->IsListOpen());
  EXPECT_FALSE(combo->SelectionPending());
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(param.Writes(), 0);
  EXPECT_TRUE(combo->hasFocus());
}

// Left and Right in the open list, and Left, Right, PageDown and PageUp on the closed box, all
// leave entry 1.
TEST_F(ComboTest, LeftAndRightNeverChangeTheSelection) {
  OpenList();
  ListKey(Qt::Key_Right);
  ListKey(Qt::Key_Left);
  EXPECT_EQ(Highlighted(), 1);
  ListKey(Qt::Key_Escape);
  QTest::keyClick(combo, Qt::Key_Right);
  QTest::keyClick(combo, Qt::Key_Left);
  QTest::keyClick(combo, Qt::Key_PageDown);
  QTest::keyClick(combo, Qt::Key_PageUp);
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(param.Writes(), 0);
  EXPECT_TRUE(changes.empty());
}

// Clicking the centre of entry 3 commits at once, without Enter.
TEST_F(ComboTest, AMousePickInTheListIsWrittenAtOnce) {
  combo->showPopup();
  ASSERT_TRUE(combo->IsListOpen());
  const QRect entry = List()->visualRect(List()->model()->index(3, 0));
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, entry.center());
  EXPECT_FALSE(combo->IsListOpen());
  EXPECT_EQ(param.Byte(), 3);
  EXPECT_EQ(combo->EntryIndex(), 3);
  EXPECT_EQ(changes, (std::vector<Change>{{3, 0}}));
}

// With ArrowMoveFocus on, Down and Up move the focus to next and prev and OnKeyDown gets 0. With
// it off they step entry 1 to 2 and back, writing each time, and OnKeyDown gets the keys.
TEST_F(ComboTest, ArrowsOfTheClosedListMoveTheFocusOrChangeAndWrite) {
  std::vector<int> keys;
  combo->OnKeyDown = [&keys](Component*, int& key, Qt::KeyboardModifiers) { keys.push_back(key); };
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_TRUE(next->hasFocus());
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Up);
  EXPECT_TRUE(prev->hasFocus());
  EXPECT_EQ(param.Writes(), 0);

  combo->setFocus();
  combo->ArrowMoveFocus = false;
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_TRUE(combo->hasFocus());
  EXPECT_EQ(param.Byte(), 2);
  QTest::keyClick(combo, Qt::Key_Up);
  EXPECT_EQ(param.Byte(), 1);
  EXPECT_EQ(keys, (std::vector<int>{0, 0, Qt::Key_Down, Qt::Key_Up}));
}

// A disabled next control cannot take the focus, so Down falls back to the window's tab order and
// reaches the line edit added last.
TEST_F(ComboTest, ArrowsFallBackToTheTabOrderWhenTheChainCannotTakeTheFocus) {
  next->setEnabled(false);
  auto* last = new QLineEdit(&window);
  last->show();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_TRUE(last->hasFocus());
}

TEST_F(ComboTest, TypingTheFirstLetterSelectsAndWrites) {
  // 'f' picks Forte though its first letter is upper case, and writes 3.
  QTest::keyClicks(combo, QStringLiteral("f"));
  EXPECT_EQ(combo->currentIndex(), 3);
  EXPECT_EQ(param.Byte(), 3);
  EXPECT_EQ(combo->EntryIndex(), 3);
}

TEST_F(ComboTest, SpaceInTheClosedListIsTypedLikeAnyCharacter) {
  // 'm' first picks Medio, which is written; once the typed text includes the space it picks Medio
  // alto, so the changes are {2, 0} then {3, 1}, and the list never opens.
  combo->SetItemsText(QStringLiteral("Standard\nDebole\nMedio\nMedio alto\nForte"));
  param.Arrive(1);
  // The search gathers the characters typed in quick succession; a slow run must not split it.
  const int interval = QApplication::keyboardInputInterval();
  QApplication::setKeyboardInputInterval(60000);
  QTest::keyClicks(combo, QStringLiteral("medio a"));
  // Restores the interval so later tests keep the usual timing.
  QApplication::setKeyboardInputInterval(interval);
  EXPECT_FALSE(combo->IsListOpen());
  EXPECT_EQ(combo->currentIndex(), 3);
  EXPECT_EQ(param.Byte(), 3);
  EXPECT_EQ(changes, (std::vector<Change>{{2, 0}, {3, 1}}));
}

// Highlight moves in the open list report nothing until Enter, which reports only the final row.
TEST_F(ComboTest, MovesInTheOpenListAreReportedOnceWhenCommitted) {
  OpenList();
  ListKey(Qt::Key_Down);
  ListKey(Qt::Key_Down);
  ListKey(Qt::Key_Up);
  EXPECT_TRUE(changes.empty());
  ListKey(Qt::Key_Return);
  EXPECT_EQ(changes, (std::vector<Change>{{2, 0}}));
  EXPECT_EQ(param.Byte(), 2);

  // Away and back again is no change, though Enter writes the entry again.
  OpenList();
  ListKey(Qt::Key_Down);
  ListKey(Qt::Key_Up);
  ListKey(Qt::Key_Return);
  EXPECT_EQ(changes.size(), 1u);
  // Two writes: one for each commit.
  EXPECT_EQ(param.Writes(), 2);
}

TEST_F(ComboTest, EnterWithNoEntrySelectedWritesNothing) {
  // Raw 9 has no entry, so the list opens with nothing selected and Enter commits nothing.
  param.Arrive(9);  // no entry for 9
  ASSERT_EQ(combo->currentIndex(), -1);
  OpenList();
  ListKey(Qt::Key_Return);
  EXPECT_FALSE(combo->IsListOpen());
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_EQ(combo->EntryIndex(), -1);
  EXPECT_EQ(param.Writes(), 0);
  EXPECT_TRUE(changes.empty());
}

// End and Home on the closed box select the last and first entry and write them at once.
TEST_F(ComboTest, EndAndHomeOfTheClosedListWriteAtOnce) {
  QTest::keyClick(combo, Qt::Key_End);
  EXPECT_EQ(param.Byte(), 3);
  QTest::keyClick(combo, Qt::Key_Home);
  EXPECT_EQ(param.Byte(), 0);
}

// Moving the focus away while the list is open closes it, calls OnExit once and drops the
// highlighted row 2.
TEST_F(ComboTest, LeavingClosesTheListAndWritesNothing) {
  OpenList();
  ListKey(Qt::Key_Down);
  int exits = 0;
  combo->OnExit = [&exits](Component*) { ++exits; };
  next->setFocus();
  EXPECT_FALSE(combo->IsListOpen());
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(param.Writes(), 0);
  EXPECT_EQ(combo->currentIndex(), 1);
}

TEST_F(ComboTest, ARefusedWriteChangesNothingInTheBox) {
  // With writes failing, End still shows entry 3, while the controller byte stays 1.
  param.link.fail_writes = true;
  QTest::keyClick(combo, Qt::Key_End);
  EXPECT_EQ(combo->currentIndex(), 3);
  EXPECT_EQ(param.Byte(), 1);
}

TEST_F(ComboTest, InitDataReadsAfreshAndSetsTheEntryIndex) {
  // InitData reads the byte again, so the box shows 2 without any data message.
  param.Byte() = 2;
  EXPECT_TRUE(combo->InitData());
  EXPECT_EQ(combo->currentIndex(), 2);
  EXPECT_EQ(combo->EntryIndex(), 2);
}

TEST_F(ComboTest, RefillingTheEntriesWritesNothing) {
  // The trailing newline adds no empty entry: two entries remain.
  combo->SetItemsText(QStringLiteral("Standard\nWeak\n"));
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(1), QStringLiteral("Weak"));
  EXPECT_EQ(param.Writes(), 0);
  EXPECT_TRUE(changes.empty());
}

TEST_F(ComboTest, WithoutAnItemAChoiceOnlyMovesTheEntryIndex) {
  // Without an item, End moves EntryIndex to 3 and writes nothing.
  combo->SetNumber(nullptr);
  QTest::keyClick(combo, Qt::Key_End);
  EXPECT_EQ(combo->EntryIndex(), 3);
  EXPECT_EQ(param.Writes(), 0);
}

// The label is a child of the window, 80 pixels left of the box, and hides with it.
TEST_F(ComboTest, TheCaptionLabelFollowsTheBox) {
  TChildLabel* label = combo->ComboLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->parentWidget(), &window);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->x(), 600 - 80);
  combo->hide();
  EXPECT_FALSE(label->isVisible());
}

// ---------------------------------------------------------------- the owner's OnKeyPress

// Strokes for the box itself or, once it is open, for its list.
struct ComboStroke {
  // Whether the stroke goes to the open list's view rather than to the box; the test asserts the
  // list state matches before each stroke.
  bool toList;
  Stroke stroke;
};

struct KeyPressCase {
  const char* name;
  std::vector<ComboStroke> strokes;
  std::u16string seen;  // the characters OnKeyPress saw, in order
  int entry;            // selected afterwards
  int writes;
};

std::ostream& operator<<(std::ostream& os, const KeyPressCase& c) { return os << c.name; }

ComboStroke Box(Stroke stroke) { return {false, stroke}; }
ComboStroke List(Stroke stroke) { return {true, stroke}; }

class ComboKeyPressTest : public ComboTest, public ::testing::WithParamInterface<KeyPressCase> {};

TEST_P(ComboKeyPressTest, SeesTypedCharactersAndTheEnterOfACommit) {
  const KeyPressCase& c = GetParam();
  std::u16string seen;
  combo->OnKeyPress = [&seen](Component*, char16_t& key) { seen += key; };
  for (const ComboStroke& s : c.strokes) {
    ASSERT_EQ(combo->IsListOpen(), s.toList);
    // The cast gives both branches the common type QWidget*.
    Send(s.toList ? List() : static_cast<QWidget*>(combo), s.stroke);
  }
  EXPECT_EQ(seen, c.seen);
  EXPECT_EQ(combo->currentIndex(), c.entry);
  EXPECT_EQ(param.Writes(), c.writes);
  EXPECT_FALSE(combo->IsListOpen());
}

// On the closed box OnKeyPress sees each typed character, followed by \r when it picks an entry: f
// gives f\r. End gives only \r. Down, which moves the focus, is not seen.
INSTANTIATE_TEST_SUITE_P(ClosedList, ComboKeyPressTest, ::testing::Values(
    KeyPressCase{"letter that picks an entry", {Box('f')}, u"f\r", 3, 1},
    KeyPressCase{"letter that matches nothing", {Box('x')}, u"x", 1, 0},
    KeyPressCase{"space", {Box(' ')}, u" ", 1, 0},
    KeyPressCase{"backspace", {Box(Qt::Key_Backspace)}, u"\b", 1, 0},
    KeyPressCase{"escape", {Box(Qt::Key_Escape)}, u"\x1b", 1, 0},
    KeyPressCase{"end picks the last entry", {Box(Qt::Key_End)}, u"\r", 3, 1},
    KeyPressCase{"arrow moves the focus", {Box(Qt::Key_Down)}, u"", 1, 0}));

// The Enter that opens the list is seen as \r and a commit adds another \r; Escape adds nothing,
// and a letter in the open list is seen but commits only with Enter.
INSTANTIATE_TEST_SUITE_P(OpenList, ComboKeyPressTest, ::testing::Values(
    KeyPressCase{"enter opens, enter commits",
                 {Box(Qt::Key_Return), List(Qt::Key_Down), List(Qt::Key_Return)}, u"\r\r", 2, 1},
    KeyPressCase{"enter commits the same entry", {Box(Qt::Key_Return), List(Qt::Key_Enter)},
                 u"\r\r", 1, 1},
    KeyPressCase{"escape closes", {Box(Qt::Key_Return), List(Qt::Key_Down), List(Qt::Key_Escape)},
                 u"\r", 1, 0},
    KeyPressCase{"letter moves the highlight, enter commits",
                 {Box(Qt::Key_Return), List('f'), List(Qt::Key_Return)}, u"\rf\r", 3, 1}));

// Setting 'f' to 0 drops it, so no search runs. 'x' becomes 'm', which selects Medio and writes 2.
TEST_F(ComboTest, OnKeyPressSeesACharacterBeforeTheSearchAndMayChangeOrDropIt) {
  combo->OnKeyPress = [](Component*, char16_t& key) {
    if (key == u'x') key = u'm';
    if (key == u'f') key = 0;
  };
  QTest::keyClick(combo, 'f');
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(param.Writes(), 0);
  QTest::keyClick(combo, 'x');
  EXPECT_EQ(combo->currentIndex(), 2);
  EXPECT_EQ(param.Byte(), 2);
}

// Defaults: a non-editable drop-down list, arrows moving the focus, a caption label that focuses
// the box, and a locked resizer.
TEST(ComboConstructionTest, IsADropDownListWithAChainCaptionAndResizer) {
  TQorComboBox combo;
  EXPECT_FALSE(combo.isEditable());
  EXPECT_EQ(combo.Style(), csDropDownList);
  EXPECT_TRUE(combo.ArrowMoveFocus);
  ASSERT_NE(combo.ComboLabel(), nullptr);
  EXPECT_EQ(combo.ComboLabel()->FocusControl(), &combo);
  ASSERT_NE(combo.Resizer(), nullptr);
  EXPECT_TRUE(combo.Resizer()->Locked());
}

// Other is named as next and previous control before its own row and still resolves. Style 5, the
// label's Top and Items given a number are refused. Deleting Other clears the next link.
TEST(ComboResourceTest, EveryPublishedPropertyIsSetByName) {
  Component root;
  const std::vector<ComponentRow> rows = {
      {"TipoCambio", Create<TQorNumber>, {}},
      {"QorComboTipoCambio", Create<TQorComboBox>,
       {{"Value", ComponentRef{"TipoCambio"}},
        {"NextControl", ComponentRef{"Other"}},
        {"PrevControl", ComponentRef{"Other"}},
        {"ArrowMoveFocus", false},
        {"ComboLabel.Caption", std::string("Tipo Cambio")},
        {"ComboLabel.LabelSpacing", 550LL},
        {"Resizer.FixDblClick", true},
        {"Style", static_cast<long long>(csDropDownList)},
        {"Items", std::u16string(u"Decelerazione\nAccelerazione\nPartenza a Gas")},
        {"DropDownCount", 8LL},
        {"Width", 180LL}}},
      {"Other", Create<TQorComboBox>, {}},
  };
  EXPECT_TRUE(LoadResource(root, rows).empty());
  auto* combo = dynamic_cast<TQorComboBox*>(root.FindComponent("QorComboTipoCambio"));
  auto* other = dynamic_cast<TQorComboBox*>(root.FindComponent("Other"));
  ASSERT_TRUE(combo && other);
  EXPECT_EQ(combo->Value(), root.FindComponent("TipoCambio"));
  EXPECT_EQ(combo->NextControl(), other);
  EXPECT_EQ(combo->PrevControl(), other);
  EXPECT_FALSE(combo->ArrowMoveFocus);
  EXPECT_EQ(combo->ComboLabel()->Caption(), QStringLiteral("Tipo Cambio"));
  EXPECT_EQ(combo->ComboLabel()->LabelSpacing(), 550);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(2), QStringLiteral("Partenza a Gas"));
  EXPECT_EQ(combo->width(), 180);
  // The item's default (0) reached the box when loading ended.
  EXPECT_EQ(combo->currentIndex(), 0);

  EXPECT_FALSE(combo->SetProperty("Style", 5LL));
  EXPECT_FALSE(combo->SetProperty("ComboLabel.Top", 1LL));
  EXPECT_FALSE(combo->SetProperty("Items", 3LL));
  delete other;
  EXPECT_EQ(combo->NextControl(), nullptr);
}

}  // namespace
