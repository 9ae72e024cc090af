// The two event rules the windows rely on: a combo box's change event on every change of its
// position, also a programmed one, but not on clearing; a radio button's click before it is
// checked. And what an exception thrown by a handler leads to.
#include <QTest>

#include "ui/support/DialogRecorder.h"
#include <gtest/gtest.h>

#include "fmx/Fmx.h"

namespace {

// Drives the controls by assignments in code and by Qt's simulated keys and clicks, then compares
// what the handlers logged with what the controls hold afterwards. Each fixture puts its controls
// on a form of its own and hooks up handlers that append to a vector, so the tests read both the
// number of events and the state during each one from it. Tests that need a starting position set
// it first and empty the log before the step they check. The dialog tests read the shared
// recordedDialogs() list instead, and clear it before they act.
class ComboBoxRule : public ::testing::Test {
 protected:
  void SetUp() override {
    list->Parent = &form;
    list->OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, list);
      // Reading the position inside the handler pins down the order: the new value must already be
      // in place when the event is raised.
      changes.push_back(list->ItemIndex);
    };
  }

  void fill(std::initializer_list<const char*> texts) {
    for (const char* text : texts) list->Items->Add(text);
  }

  TForm form{nullptr};
  // Must stay below form: members are initialised in the order of their declaration, and this
  // initialiser passes form's address as the owner.
  TComboBox* list = new TComboBox(&form);
  std::vector<int> changes;  // the position each change event saw
};

TEST_F(ComboBoxRule, AddingEntriesSelectsNothingAndRaisesNothing) {
  fill({"100", "200", "400"});
  EXPECT_EQ(list->Items->Count(), 3);
  EXPECT_EQ(list->ItemIndex.get(), -1);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(list->Items->Strings[2], "400");
}

TEST_F(ComboBoxRule, SettingThePositionRaisesTheEventOncePerDifferentValue) {
  fill({"100", "200", "400"});
  list->ItemIndex = 1;
  list->ItemIndex = 1;
  list->ItemIndex = 2;
  list->ItemIndex = -1;
  // Four assignments give three events: the second 1 equals the current position and adds nothing,
  // while going from 2 to -1 counts as a change like the others.
  EXPECT_EQ(changes, (std::vector<int>{1, 2, -1}));
}

TEST_F(ComboBoxRule, ClearingEmptiesTheListWithoutRaisingTheEvent) {
  fill({"100", "200"});
  list->ItemIndex = 1;
  // Drops the event of the assignment above, so that the empty log further down speaks for Clear
  // alone.
  changes.clear();
  list->Clear();
  EXPECT_EQ(list->Items->Count(), 0);
  EXPECT_EQ(list->ItemIndex.get(), -1);
  EXPECT_TRUE(changes.empty());
  // Refilled, the same position is a change again.
  fill({"100", "200"});
  list->ItemIndex = 1;
  EXPECT_EQ(changes, (std::vector<int>{1}));
}

TEST_F(ComboBoxRule, PickingAnEntryRaisesTheEvent) {
  fill({"100", "200", "400"});
  // Starts from the first entry, so that one press of the Down key must land on position 1.
  list->ItemIndex = 0;
  changes.clear();
  form.Show();
  QTest::keyClick(list->widget(), Qt::Key_Down);
  EXPECT_EQ(changes, (std::vector<int>{1}));
}

TEST_F(ComboBoxRule, ReadingAnEntryOutsideTheListThrows) {
  fill({"100"});
  // With one entry only index 0 is valid, so 1 is the first index past the end; -1 is the value
  // ItemIndex has when nothing is selected.
  EXPECT_THROW(list->Items->Strings[1], Exception);
  EXPECT_THROW(list->Items->Strings[-1], Exception);
}

class RadioButtonRule : public ::testing::Test {
 protected:
  void SetUp() override {
    box->Parent = &form;
    box->SetBounds(0, 0, 126, 100);
    for (TRadioButton* button : {canon, nikon}) {
      button->Parent = box;
      button->OnClick = [this, button](TObject* sender) {
        EXPECT_EQ(sender, button);
        // Copies both checked states at the moment of the click; reading them after the click
        // would show only the final result.
        clicks.push_back({button, canon->IsChecked, nikon->IsChecked});
      };
    }
    canon->SetBounds(24, 24, 120, 19);
    nikon->SetBounds(24, 72, 120, 19);
    form.Show();
  }

  // The point is relative to the button: 8 from its left edge and 9 down, about the middle of its
  // height of 19.
  void clickOn(TRadioButton* button) { QTest::mouseClick(button->widget(), Qt::LeftButton, {}, QPoint(8, 9)); }

  struct Click {
    TRadioButton* button;
    bool canonChecked;
    bool nikonChecked;
  };
  TForm form{nullptr};
  TGroupBox* box = new TGroupBox(&form);
  TRadioButton* canon = new TRadioButton(&form);
  TRadioButton* nikon = new TRadioButton(&form);
  std::vector<Click> clicks;
};

TEST_F(RadioButtonRule, ClickArrivesBeforeTheButtonIsChecked) {
  // Checking in code raises no click, so the single logged entry below belongs to the mouse click.
  canon->IsChecked = true;
  clickOn(nikon);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].button, nikon);
  EXPECT_TRUE(clicks[0].canonChecked);
  EXPECT_FALSE(clicks[0].nikonChecked);
  // The handler saw the old pair of states; by the time mouseClick returns, the check has moved
  // from one button to the other.
  EXPECT_TRUE(nikon->IsChecked.get());
  EXPECT_FALSE(canon->IsChecked.get());
}

TEST_F(RadioButtonRule, ClickOnTheCheckedButtonArrivesAndKeepsItChecked) {
  canon->IsChecked = true;
  clickOn(canon);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_TRUE(clicks[0].canonChecked);
  EXPECT_TRUE(canon->IsChecked.get());
  EXPECT_FALSE(nikon->IsChecked.get());
}

TEST_F(RadioButtonRule, CheckingInCodeUnchecksTheOtherWithoutAClick) {
  canon->IsChecked = true;
  nikon->IsChecked = true;
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(canon->IsChecked.get());
  EXPECT_TRUE(nikon->IsChecked.get());
}

TEST_F(RadioButtonRule, AHandlerThatChecksTheButtonItselfLeavesItChecked) {
  nikon->IsChecked = true;
  // Replaces the logging handler of SetUp. The button is thus already checked when the handler
  // returns, and the rest of the click must not toggle it off again.
  canon->OnClick = [this](TObject*) { canon->IsChecked = true; };
  clickOn(canon);
  EXPECT_TRUE(canon->IsChecked.get());
  EXPECT_FALSE(nikon->IsChecked.get());
}

TEST_F(RadioButtonRule, DisabledButtonTakesNoClick) {
  nikon->Enabled = false;
  clickOn(nikon);
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(nikon->IsChecked.get());
}

// An exception that leaves a handler is shown in the exception dialog; the program goes on.
TEST(HandlerException, ReachesTheExceptionDialog) {
  TForm form(nullptr);
  auto* button = new TButton(&form);
  button->Parent = &form;
  form.Show();
  recordedDialogs().clear();

  button->OnClick = [](TObject*) { throw Exception("Loading bitmap failed"); };
  QTest::mouseClick(button->widget(), Qt::LeftButton);
  // An int is not an Exception and carries no message, so the dialog is still an error but its
  // text is empty.
  button->OnClick = [](TObject*) { throw 42; };
  QTest::mouseClick(button->widget(), Qt::LeftButton);

  // Two entries show that the first exception did not keep the second click from being handled.
  // The assertion also guards the indexing below, as it ends the test when the count differs.
  ASSERT_EQ(recordedDialogs().size(), 2u);
  EXPECT_EQ(recordedDialogs()[0].kind, fmx::DialogKind::Error);
  EXPECT_EQ(recordedDialogs()[0].text, "Loading bitmap failed");
  EXPECT_EQ(recordedDialogs()[1].kind, fmx::DialogKind::Error);
  EXPECT_EQ(recordedDialogs()[1].text, "");
}

TEST(Messages, ShowMessageShowsAPlainBox) {
  recordedDialogs().clear();
  ShowMessage("Camera lookup failure");
  ASSERT_EQ(recordedDialogs().size(), 1u);
  EXPECT_EQ(recordedDialogs()[0].kind, fmx::DialogKind::Message);
  EXPECT_EQ(recordedDialogs()[0].text, "Camera lookup failure");
}

}  // namespace
