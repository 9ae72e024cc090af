// Controls over Qt widgets: place and size in the parent's client area, anchoring to the
// parent's edges, visibility and the look from the form's style book.
#include <QEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "fmx/Controls.h"
#include "fmx/Forms.h"
#include "fmx/StyleBook.h"

// Moves or stretches a control when its parent's size changes, as its anchors say.
class AnchorFollower : public QObject {
 public:
  // The control's widget is the QObject parent of the follower, so the follower is destroyed with
  // it, and Qt then drops the event filter from the parent area.
  AnchorFollower(TControl* control, QWidget* parent) : QObject(control->widget()), control_(control) {
    parent->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) control_->followParent(static_cast<QResizeEvent*>(event)->size());
    // False lets the parent area go on to handle its own resize.
    return false;
  }

 private:
  TControl* control_;
};

namespace {

int toPixels(float value) { return static_cast<int>(std::lround(value)); }

// Along one axis: the new start and length of a control whose parent grew by `growth`.
std::pair<int, int> anchoredSpan(int start, int length, int growth, bool nearEdge, bool farEdge) {
  // Held at both edges, the control stretches: start 10, length 100 and growth 30 give length 130.
  // A parent that shrinks too far leaves length 0, not a negative one.
  if (nearEdge && farEdge) return {start, std::max(0, length + growth)};
  if (farEdge) return {start + growth, length};
  if (nearEdge) return {start, length};
  // Held at neither edge, the control moves by half the growth, cut to whole pixels: growth 5
  // moves it by 2.
  return {start + growth / 2, length};
}

}  // namespace

TControl::TPosition::TPosition(TControl* control)
    : X(control, &TControl::x, &TControl::setX), Y(control, &TControl::y, &TControl::setY) {}

TControl::TControl(TComponent* owner, QWidget* widget)
    : TFmxObject(owner), Position(new TPosition(this)), position_(Position), widget_(widget) {}

// The QPointer is null if Qt has already destroyed the widget along with its parent widget, and
// the delete then does nothing.
TControl::~TControl() { delete widget_.data(); }

void TControl::setParent(TFmxObject* parent) {
  parent_ = parent;
  QWidget* area = parent != nullptr ? parent->childArea() : nullptr;
  widget_->setParent(area);
  // The old follower must go even when there is no new area, or the control would still react to
  // resizes of its former parent.
  delete anchorFollower_.data();
  if (area == nullptr) return;
  anchorFollower_ = new AnchorFollower(this, area);
  widget_->setVisible(visible_);  // a reparented widget is hidden until shown again
  recordAnchorRule();
  // The style book is found by climbing from parent_, so a look named before the control had a
  // parent can only be resolved now.
  ApplyStyleLookup();
}

float TControl::x() const { return static_cast<float>(widget_->x()); }
float TControl::y() const { return static_cast<float>(widget_->y()); }
float TControl::width() const { return static_cast<float>(widget_->width()); }
float TControl::height() const { return static_cast<float>(widget_->height()); }

void TControl::setX(float x) { setGeometry(QRect(toPixels(x), widget_->y(), widget_->width(), widget_->height())); }
void TControl::setY(float y) { setGeometry(QRect(widget_->x(), toPixels(y), widget_->width(), widget_->height())); }
void TControl::setWidth(float width) { setGeometry(QRect(widget_->pos(), QSize(toPixels(width), widget_->height()))); }
void TControl::setHeight(float height) { setGeometry(QRect(widget_->pos(), QSize(widget_->width(), toPixels(height)))); }

void TControl::SetBounds(float x, float y, float width, float height) {
  setGeometry(QRect(toPixels(x), toPixels(y), toPixels(width), toPixels(height)));
}

void TControl::setGeometry(const QRect& geometry) {
  widget_->setGeometry(geometry);
  recordAnchorRule();
}

void TControl::setAnchors(TAnchors anchors) {
  anchors_ = anchors;
  recordAnchorRule();
}

// Stores the baseline that followParent measures from. Explicit changes of place, anchors or
// parent renew it; a move caused by the parent's resize does not.
void TControl::recordAnchorRule() {
  anchorPlace_ = widget_->geometry();
  if (QWidget* area = widget_->parentWidget()) anchorParentSize_ = area->size();
}

void TControl::followParent(const QSize& parentSize) {
  // The size stays invalid until a baseline has been recorded inside a parent area.
  if (!anchorParentSize_.isValid()) return;
  // Growth counts from the baseline, not from the last resize, so rounding and the clamp at 0 do
  // not add up: a control squeezed to nothing gets its full length back when the parent does.
  const QSize growth = parentSize - anchorParentSize_;
  const auto [left, width] = anchoredSpan(anchorPlace_.x(), anchorPlace_.width(), growth.width(),
                                          anchors_.Contains(TAnchorKind::akLeft), anchors_.Contains(TAnchorKind::akRight));
  const auto [top, height] = anchoredSpan(anchorPlace_.y(), anchorPlace_.height(), growth.height(),
                                          anchors_.Contains(TAnchorKind::akTop), anchors_.Contains(TAnchorKind::akBottom));
  // Goes straight to the widget, since setGeometry would record a new baseline.
  widget_->setGeometry(left, top, width, height);
}

void TControl::setVisible(bool visible) {
  visible_ = visible;
  // A widget without a parent would open as a window of its own, so the wish is only kept in
  // visible_ until setParent applies it.
  if (widget_->parentWidget() != nullptr) widget_->setVisible(visible);
}

// Reads the control's own setting; isEnabled() would also be false when just a parent is disabled.
bool TControl::enabled() const { return !widget_->testAttribute(Qt::WA_ForceDisabled); }
void TControl::setEnabled(bool enabled) { widget_->setEnabled(enabled); }

void TControl::setStyleLookup(String name) {
  styleLookup_ = std::move(name);
  ApplyStyleLookup();
}

// Climbs the parents up to the nearest form. The result is null when the chain ends first, or when
// that form has no style book.
TStyleBook* TControl::styleBook() const {
  for (TFmxObject* object = parent_; object != nullptr;) {
    if (auto* form = dynamic_cast<TForm*>(object)) return form->StyleBook;
    auto* control = dynamic_cast<TControl*>(object);
    object = control != nullptr ? control->parent_ : nullptr;
  }
  return nullptr;
}

void TControl::ApplyStyleLookup() {
  const TStyleBook* book = styleBook();
  const TLook* look = book != nullptr && !styleLookup_.empty() ? book->FindLook(styleLookup_) : nullptr;
  // Destroys the objects of the previous look before applyLook adds new ones, so pointers obtained
  // earlier from FindStyleResource must not be used after this.
  styleObjects_.clear();
  applyLook(look);
  widget_->update();
}

void TControl::applyLook(const TLook*) {}

void TControl::addStyleObject(const String& name, std::unique_ptr<TFmxObject> object) {
  styleObjects_[name] = std::move(object);
}

TFmxObject* TControl::FindStyleResource(const String& name) const {
  auto found = styleObjects_.find(name);
  return found == styleObjects_.end() ? nullptr : found->second.get();
}

void TControl::click() { FireEvent(OnClick, this); }
