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

}  // namespace

bool paintingSleep(DWORD milliseconds) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() != application->thread()) return false;
  const PostedWorkHold hold;
  InputDrop drop;
  application->installEventFilter(&drop);
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(milliseconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  application->removeEventFilter(&drop);
  return true;
}

}  // namespace fmx
