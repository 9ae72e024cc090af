// Controls: place, size, anchors, visibility and named looks over a Qt widget.
#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <map>
#include <memory>

#include "fmx/Classes.h"
#include "fmx/Set.h"

class TStyleBook;
struct TLook;

enum class TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;

// An object of the window toolkit: a control, a form or a style object.
class TFmxObject : public TComponent {
 public:
  using TComponent::TComponent;
  // The widget that child controls are placed on; null for objects that hold none.
  virtual QWidget* childArea() const { return nullptr; }
};

class TControl : public TFmxObject {
 public:
  class TPosition {
   public:
    explicit TPosition(TControl* control);
    Property<float> X;
    Property<float> Y;
  };

  TControl(TComponent* owner, QWidget* widget);
  ~TControl() override;

  Property<TFmxObject*> Parent{this, &TControl::parent, &TControl::setParent};
  TPosition* const Position;
  Property<float> Width{this, &TControl::width, &TControl::setWidth};
  Property<float> Height{this, &TControl::height, &TControl::setHeight};
  // Edges of the parent that the control keeps its distance to when the parent is resized.
  Property<TAnchors> Anchors{this, &TControl::anchors, &TControl::setAnchors};
  Property<bool> Visible{this, &TControl::visible, &TControl::setVisible};
  Property<bool> Enabled{this, &TControl::enabled, &TControl::setEnabled};
  // The name of the control's look in its form's style book.
  Property<String> StyleLookup{this, &TControl::styleLookup, &TControl::setStyleLookup};
  TNotifyEvent OnClick;

  void SetBounds(float x, float y, float width, float height);
  // An object of the control's look by its style name (the control's own, not a copy); null
  // when the look has none of that name.
  TFmxObject* FindStyleResource(const String& name) const;
  // Looks the control's look up again, as when its form gets a style book.
  void ApplyStyleLookup();

  QWidget* widget() const { return widget_; }

 protected:
  // Called with the control's look, or null when it has none; kinds with looks override it and
  // create their style objects here.
  virtual void applyLook(const TLook* look);
  void addStyleObject(const String& name, std::unique_ptr<TFmxObject> object);
  void click();

 private:
  friend class AnchorFollower;
  TFmxObject* parent() const { return parent_; }
  void setParent(TFmxObject* parent);
  float x() const;
  void setX(float x);
  float y() const;
  void setY(float y);
  float width() const;
  void setWidth(float width);
  float height() const;
  void setHeight(float height);
  TAnchors anchors() const { return anchors_; }
  void setAnchors(TAnchors anchors);
  bool visible() const { return visible_; }
  void setVisible(bool visible);
  bool enabled() const;
  void setEnabled(bool enabled);
  String styleLookup() const { return styleLookup_; }
  void setStyleLookup(String name);

  void setGeometry(const QRect& geometry);
  void recordAnchorRule();
  void followParent(const QSize& parentSize);
  TStyleBook* styleBook() const;

  std::unique_ptr<TPosition> position_;
  QPointer<QWidget> widget_;
  QPointer<QObject> anchorFollower_;
  TFmxObject* parent_ = nullptr;
  TAnchors anchors_ = TAnchors() << TAnchorKind::akLeft << TAnchorKind::akTop;
  // Place and parent size when the anchors or the place were last set.
  QRect anchorPlace_;
  QSize anchorParentSize_;
  bool visible_ = true;
  String styleLookup_;
  std::map<String, std::unique_ptr<TFmxObject>> styleObjects_;
};

// A control that shows a text of its own.
class TTextControl : public TControl {
 public:
  using TControl::TControl;
  Property<String> Text{this, &TTextControl::text, &TTextControl::setText};

 protected:
  virtual String text() const = 0;
  virtual void setText(const String& text) = 0;
};
