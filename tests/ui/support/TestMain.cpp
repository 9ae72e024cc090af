// UI tests run offscreen, with the application initialised once and dialogs recorded, not shown.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "fmx/Fmx.h"
#include "ui/support/DialogRecorder.h"

namespace {

class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    Application->Initialize();
    fmx::setDialogHook([](fmx::DialogKind kind, const String& text) { recordedDialogs().push_back({kind, text}); });
  }
};

}  // namespace

std::vector<RecordedDialog>& recordedDialogs() {
  static std::vector<RecordedDialog> dialogs;
  return dialogs;
}

// Read by LeakSanitizer in sanitizer builds: fontconfig keeps a cache that it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  // Offscreen, on a screen the windows fit at their design places (the README's virtual display),
  // unless the test is run on a screen of its own.
  if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("offscreen:configfile="))
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VENDRASKO_TEST_SCREEN);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
  return RUN_ALL_TESTS();
}
