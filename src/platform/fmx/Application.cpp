// The application object: forms, the message loop and the standard exception handling.
#include <QApplication>
#include <exception>

#include "fmx/Dialogs.h"
#include "fmx/Forms.h"
#include "fmx/PaintingSleep.h"
#include "fmx/QtPump.h"
#include "fmx/WindowStyle.h"

// Constructed during static initialisation, before any QApplication exists, so the constructor
// must not touch Qt; Initialize does that later.
TApplication* Application = new TApplication;

TApplication::TApplication() : TComponent(nullptr) {}

void TApplication::Initialize() {
  // Qt allows one application object per process, so a repeated call creates no second one.
  if (QCoreApplication::instance() == nullptr) {
    // The program takes no command line; Qt still wants one. Kept for the process's life.
    static int argc = 1;
    static char name[] = "vendrasko";
    // QApplication keeps referring to argc and argv after its constructor returns, hence the
    // static storage.
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  QApplication::setStyle(fmx::newWindowStyle());
  QApplication::setQuitOnLastWindowClosed(false);
  win32::setPumpBackend(fmx::qtPumpBackend());
  win32::setSleepWaiter(fmx::paintingSleep);
}

void TApplication::RealCreateForms() {
  formsCreated_ = true;
  // The list is moved out first, so a create function that registers another form cannot
  // invalidate this loop.
  auto forms = std::move(registeredForms_);
  registeredForms_.clear();
  for (const auto& create : forms) create();
}

void TApplication::Run() {
  RealCreateForms();
  // Creating the forms may already have called Terminate. An exit requested before exec() has no
  // effect on it, so the flag is tested here and again after Show.
  if (terminated_ || mainForm_ == nullptr) return;
  mainForm_->Show();
  if (!terminated_) QApplication::exec();
}

void TApplication::ProcessMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  win32::dispatchPending();
}

void TApplication::Terminate() {
  terminated_ = true;
  PostQuitMessage(0);
  QCoreApplication::exit(0);  // nothing to end yet when the loop has not started
}

void TApplication::HandleException(TObject*) {
  // Non-null only while a catch block is handling an exception; called from elsewhere, this does
  // nothing.
  const std::exception_ptr raised = std::current_exception();
  if (!raised) return;
  try {
    std::rethrow_exception(raised);
  } catch (const Exception& exception) {
    ShowException(&exception);
  } catch (...) {
    const Exception unknown("");
    ShowException(&unknown);
  }
}

void TApplication::ShowException(const Exception* E) { fmx::showDialog(fmx::DialogKind::Error, E->Message); }

void TApplication::formDestroyed(TForm* form) {
  // Keeps Run from showing a main form that is already destroyed.
  if (mainForm_ == form) mainForm_ = nullptr;
}

void HandleEventException(TObject* sender) { Application->HandleException(sender); }
