// Forms over top-level Qt widgets.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "fmx/Forms.h"
#include "fmx/StyleBook.h"

class FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm* form) : form_(form) {}

  TForm* form() const { return form_; }

 protected:
  void closeEvent(QCloseEvent* event) override { form_->closing(event); }

 private:
  TForm* form_;
};

namespace {

// A window that belongs to another is a dialog for the window system: that is what it keeps above
// its parent (a plain window with a parent is not transient for it).
Qt::WindowFlags windowFlags(TBorderIcons icons, bool belongsToAnother) {
  Qt::WindowFlags flags =
      (belongsToAnother ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  // Without the system menu there is no close box, and no minimise or maximise box either.
  if (icons.Contains(TBorderIcon::biSystemMenu)) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons.Contains(TBorderIcon::biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
    if (icons.Contains(TBorderIcon::biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
  }
  return flags;
}

}  // namespace

TForm::TForm(TComponent* owner) : TFmxObject(owner), widget_(new FormWidget(this)) { applyWindowShape(); }

TForm::~TForm() {
  Application->formDestroyed(this);
  DestroyComponents();  // the controls go before the window they sit on
  // The windows of other forms that belong to this one stay with their own forms.
  for (auto* child : widget_->findChildren<FormWidget*>(Qt::FindDirectChildrenOnly)) child->form()->ParentForm = nullptr;
  delete widget_;
}

void TForm::Show() {
  if (widget_->isVisible())
    widget_->raise();
  else
    widget_->show();
}

void TForm::Close() { widget_->close(); }

void TForm::Invalidate() { widget_->update(); }

void TForm::MoveOntoScreen() {
  widget_->winId();  // the frame is known once the window exists
  const QRect frame(widget_->pos(), widget_->size().grownBy(widget_->windowHandle()->frameMargins()));
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (screen == nullptr) screen = widget_->screen();
  const QRect area = screen->availableGeometry();
  const auto along = [](int place, int extent, int start, int length) {
    return std::max(start, std::min(place, start + length - extent));
  };
  widget_->move(along(frame.x(), frame.width(), area.x(), area.width()),
                along(frame.y(), frame.height(), area.y(), area.height()));
}

void TForm::setCursor(TCursor cursor) {
  cursor_ = cursor;
  if (cursor == crHourGlass)
    widget_->setCursor(Qt::WaitCursor);
  else
    widget_->unsetCursor();
}

void TForm::closing(QCloseEvent* event) {
  TCloseAction action = TCloseAction::caHide;
  FireEvent(OnClose, this, action);
  if (action == TCloseAction::caNone) {
    event->ignore();
    return;
  }
  if (action == TCloseAction::caMinimize) {
    event->ignore();
    widget_->showMinimized();
    return;
  }
  // Forms live as long as the application, so a form to be freed is hidden like the others.
  event->accept();
  if (Application->MainForm() == this) Application->Terminate();
}

String TForm::caption() const { return widget_->windowTitle().toStdString(); }
void TForm::setCaption(const String& caption) { widget_->setWindowTitle(QString::fromStdString(caption)); }
int TForm::left() const { return widget_->x(); }
void TForm::setLeft(int left) { widget_->move(left, widget_->y()); }
int TForm::top() const { return widget_->y(); }
void TForm::setTop(int top) { widget_->move(widget_->x(), top); }
int TForm::clientWidth() const { return widget_->width(); }
int TForm::clientHeight() const { return widget_->height(); }

void TForm::setClientWidth(int width) { resizeClient(QSize(width, widget_->height())); }
void TForm::setClientHeight(int height) { resizeClient(QSize(widget_->width(), height)); }

void TForm::resizeClient(const QSize& size) {
  if (borderStyle_ == TFmxFormBorderStyle::Single)
    widget_->setFixedSize(size);
  else
    widget_->resize(size);
}

void TForm::setBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  applyWindowShape();
}

void TForm::setBorderStyle(TFmxFormBorderStyle style) {
  borderStyle_ = style;
  applyWindowShape();
}

void TForm::applyWindowShape() {
  const Qt::WindowFlags flags = windowFlags(borderIcons_, parentForm_ != nullptr);
  if (flags != widget_->windowFlags()) {
    const bool shown = widget_->isVisible();
    widget_->setWindowFlags(flags);  // this hides a shown window
    if (shown) widget_->show();
  }
  if (borderStyle_ == TFmxFormBorderStyle::Single) {
    widget_->setFixedSize(widget_->size());
  } else {
    widget_->setMinimumSize(0, 0);
    widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void TForm::setStyleBook(TStyleBook* book) {
  styleBook_ = book;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* control = dynamic_cast<TControl*>(Components(i))) control->ApplyStyleLookup();
}

// A window with a parent window is the toolkit's way of saying that it belongs to that one (a
// transient window for the window manager): it is kept above it.
void TForm::setParentForm(TForm* parent) {
  if (parent == parentForm_) return;
  parentForm_ = parent;
  const QPoint place = widget_->pos();
  const bool shown = widget_->isVisible();
  // A new parent hides the window.
  widget_->setParent(parent != nullptr ? parent->widget_ : nullptr, windowFlags(borderIcons_, parent != nullptr));
  widget_->move(place);
  if (shown) widget_->show();
}

bool TForm::visible() const { return widget_->isVisible(); }

void TForm::setVisible(bool visible) {
  if (visible)
    Show();
  else
    widget_->hide();
}
