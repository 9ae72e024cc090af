#include "fmx/PaintingSleep.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "fmx/QtPump.h"

namespace fmx {

namespace {

// Drops what the user does during the wait, as clicks on a running capture are dropped; a
// window manager's close is refused (the user can close again once the wait is over).
class InputDrop final : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        return true;
      case QEvent::Close:
        if (!event->spontaneous()) return false;
        event->ignore();
        return true;
      default:
        return false;
    }
  }
};

// The UI thread of a running application, where the windows live.
QCoreApplication* uiApplication() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() != application->thread()) return nullptr;
  return application;
}

// Runs `work` with user input dropped and posted work held back.
template <typename Work>
void holdingInputBack(QCoreApplication* application, Work work) {
  const PostedWorkHold hold;
  InputDrop drop;
  application->installEventFilter(&drop);
  work();
  application->removeEventFilter(&drop);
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

}  // namespace fmx
