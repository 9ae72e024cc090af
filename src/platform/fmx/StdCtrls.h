// Standard controls: labels, buttons, radio buttons in group boxes, progress bars.
#pragma once

#include "fmx/Controls.h"
#include "fmx/Graphics.h"

class QLabel;
class QAbstractButton;
class QGroupBox;
class QProgressBar;

// Default size 120 x 17.
class TLabel : public TTextControl {
 public:
  explicit TLabel(TComponent* owner);
  Property<float> FontSize{this, &TLabel::fontSize, &TLabel::setFontSize};

 protected:
  String text() const override;
  void setText(const String& text) override;

 private:
  QLabel* label() const;
  float fontSize() const;
  void setFontSize(float size);
};

// Shared by the kinds of button: the text on the button's face and the click.
class TCustomButton : public TTextControl {
 public:
  TCustomButton(TComponent* owner, QAbstractButton* button);

 protected:
  String text() const override;
  void setText(const String& text) override;
  // What a click of the widget does: by default it raises OnClick.
  virtual void clicked();
  QAbstractButton* button() const;
};

// Default size 80 x 22.
class TButton : public TCustomButton {
 public:
  explicit TButton(TComponent* owner);
};

// A button with rounded corners. With a look that has a "background" object, its face is that
// object: a rounded rectangle filled with the object's colour, which can change at run time.
class TCornerButton : public TCustomButton {
 public:
  explicit TCornerButton(TComponent* owner);
  Property<float> XRadius{this, &TCornerButton::xRadius, &TCornerButton::setXRadius};
  Property<float> YRadius{this, &TCornerButton::yRadius, &TCornerButton::setYRadius};

 protected:
  void applyLook(const TLook* look) override;

 private:
  float xRadius() const { return xRadius_; }
  void setXRadius(float radius);
  float yRadius() const { return yRadius_; }
  void setYRadius(float radius);

  float xRadius_ = 3;
  float yRadius_ = 3;
};

// Default size 120 x 19. A click is reported while the button still has its old state; then it
// becomes checked, which unchecks the other radio buttons of its parent.
class TRadioButton : public TCustomButton {
 public:
  explicit TRadioButton(TComponent* owner);
  Property<bool> IsChecked{this, &TRadioButton::isChecked, &TRadioButton::setChecked};

 protected:
  void clicked() override;

 private:
  bool isChecked() const;
  void setChecked(bool checked);
};

class TGroupBox : public TTextControl {
 public:
  explicit TGroupBox(TComponent* owner);
  QWidget* childArea() const override { return widget(); }

 protected:
  String text() const override;
  void setText(const String& text) override;

 private:
  QGroupBox* box() const;
};

// A horizontal bar; Value is kept within Min and Max. A look may fill the bar with the colour of
// its "hindicator" object.
class TProgressBar : public TControl {
 public:
  explicit TProgressBar(TComponent* owner);
  Property<float> Min{this, &TProgressBar::minimum, &TProgressBar::setMinimum};
  Property<float> Max{this, &TProgressBar::maximum, &TProgressBar::setMaximum};
  Property<float> Value{this, &TProgressBar::value, &TProgressBar::setValue};

 protected:
  void applyLook(const TLook* look) override;

 private:
  QProgressBar* bar() const;
  float minimum() const;
  void setMinimum(float minimum);
  float maximum() const;
  void setMaximum(float maximum);
  float value() const;
  void setValue(float value);
  void showIndicatorFill(TAlphaColor fill);
};
