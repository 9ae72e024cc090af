// Modal message boxes, or the test hook that receives them.
#include "fmx/Dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// Routes each dialog to the installed hook, or to a modal Qt box when the hook is empty. The hook
// is a function-local static, built on first use, so it can be set at any point of start-up.
std::function<void(fmx::DialogKind, const String&)>& dialogHook() {
  static std::function<void(fmx::DialogKind, const String&)> hook;
  return hook;
}

}  // namespace

namespace fmx {

void setDialogHook(std::function<void(DialogKind, const String&)> hook) { dialogHook() = std::move(hook); }

void showDialog(DialogKind kind, const String& text) {
  if (const auto& hook = dialogHook()) {
    hook(kind, text);
    return;
  }
  QMessageBox box(kind == DialogKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  QApplication::applicationDisplayName(), QString::fromStdString(text), QMessageBox::Ok);
  // Blocks the caller until the box is closed, while Qt keeps handling events.
  box.exec();
}

}  // namespace fmx

void ShowMessage(const String& message) { fmx::showDialog(fmx::DialogKind::Message, message); }
