#include "fmx/PaintingSleep.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <utility>
#include <vector>

#include "fmx/QtPump.h"

namespace fmx {

namespace {

int replays = 0;

// Holds what the user does back while it is installed: input is dropped, or kept for later while
// an InputReplay lives; a window manager's close is refused and kept for later.
class InputHold final : public QObject {
 public:
  // Hands on what was kept: the input as posted events, the closes as posted work (which waits
  // for the next pump outside every sleep).
  ~InputHold() override {
    for (auto& [receiver, event] : kept_)
      if (receiver) QCoreApplication::postEvent(receiver, event.release());
    for (const QPointer<QObject>& target : closes_)
      win32::postToUiThread([target] { close(target); });
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        if (replays > 0) kept_.emplace_back(receiver, std::unique_ptr<QEvent>(event->clone()));
        return true;
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
        return true;  // made again from the key press when it is handed on
      case QEvent::Close:
        if (!event->spontaneous()) return false;
        event->ignore();
        keepClose(receiver);
        return true;
      default:
        return false;
    }
  }

 private:
  void keepClose(QObject* target) {
    for (const QPointer<QObject>& kept : closes_)
      if (kept == target) return;
    closes_.emplace_back(target);
  }

  static void close(QObject* target) {
    if (auto* window = qobject_cast<QWindow*>(target))
      window->close();
    else if (auto* widget = qobject_cast<QWidget*>(target))
      widget->close();
  }

  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> kept_;
  std::vector<QPointer<QObject>> closes_;
};

// The UI thread of a running application, where the windows live.
QCoreApplication* uiApplication() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() != application->thread()) return nullptr;
  return application;
}

// Runs `work` with the user's input and posted work held back.
template <typename Work>
void holdingInputBack(QCoreApplication* application, Work work) {
  const PostedWorkHold hold;
  InputHold input;
  application->installEventFilter(&input);
  work();
  application->removeEventFilter(&input);
}

}  // namespace

bool paintingSleep(DWORD milliseconds) {
  QCoreApplication* application = uiApplication();
  if (application == nullptr) return false;
  holdingInputBack(application, [milliseconds] {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(milliseconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  });
  return true;
}

void paintDueWork() {
  QCoreApplication* application = uiApplication();
  if (application == nullptr) return;
  holdingInputBack(application, [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
}

InputReplay::InputReplay() { ++replays; }
InputReplay::~InputReplay() { --replays; }

void dropInputOfWait() {
  QCoreApplication* application = uiApplication();
  if (application == nullptr) return;
  const int replaying = std::exchange(replays, 0);
  holdingInputBack(application, [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
  replays = replaying;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button != nullptr && button->isDown())
      button->setDown(false);
}

}  // namespace fmx
