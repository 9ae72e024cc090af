// Forms registered with the application: created in order, each one's reference set before its
// constructor body runs, the first one the main form.
#include <gtest/gtest.h>

#include "fmx/Fmx.h"

namespace {

// Creates small forms through Application and checks when the caller's pointer is filled, who owns
// the form and which one is the main form. Each probe constructor notes the pointer's value at
// that moment and adds itself to a shared list, which the test compares with the pointers
// afterwards.
class TProbeForm;
TProbeForm* probeFirst;
TProbeForm* probeSecond;
std::vector<TProbeForm*> constructed;

class TProbeForm : public TForm {
 public:
  explicit TProbeForm(TComponent* Owner) : TForm(Owner) {
    // An empty list means this is the first form, so the list must be read before push_back adds
    // this one.
    referenceSeen = constructed.empty() ? probeFirst : probeSecond;
    constructed.push_back(this);
  }
  TProbeForm* referenceSeen;
};

class TFailingForm : public TForm {
 public:
  explicit TFailingForm(TComponent* Owner) : TForm(Owner) { throw Exception("no camera"); }
};

TEST(FormCreation, ReferencesAreSetBeforeTheConstructorsRun) {
  constructed.clear();
  Application->CreateForm(&probeFirst);
  Application->CreateForm(&probeSecond);
  Application->RealCreateForms();
  ASSERT_EQ(constructed.size(), 2u);
  EXPECT_EQ(constructed[0], probeFirst);
  EXPECT_EQ(constructed[1], probeSecond);
  EXPECT_EQ(probeFirst->referenceSeen, probeFirst);
  EXPECT_EQ(probeSecond->referenceSeen, probeSecond);
  EXPECT_EQ(probeFirst->Owner(), Application);
  EXPECT_EQ(Application->MainForm(), probeFirst);
  delete probeSecond;
  delete probeFirst;
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(FormCreation, AConstructorThatThrowsLeavesNoFormBehind) {
  TFailingForm* failing = nullptr;
  // Once this has run, CreateForm constructs at once, so the exception comes out of that call.
  Application->RealCreateForms();
  const int components = Application->ComponentCount();
  EXPECT_THROW(Application->CreateForm(&failing), Exception);
  EXPECT_EQ(failing, nullptr);
  EXPECT_EQ(Application->ComponentCount(), components);
}

}  // namespace
