// The colour button.
#pragma once

#include "fmx/Controls.h"
#include "fmx/Graphics.h"

// A button whose look paints a button face with its inner area in the button's colour and the
// look's fixed caption over it.
class TColorButton : public TControl {
 public:
  explicit TColorButton(TComponent* owner);
  Property<TAlphaColor> Color{this, &TColorButton::color, &TColorButton::setColor};

  // The caption of the button's look; empty without a look.
  String Caption() const { return caption_; }

 protected:
  void applyLook(const TLook* look) override;

 private:
  TAlphaColor color() const { return color_; }
  void setColor(TAlphaColor color);

  TAlphaColor color_ = 0xFF000000;
  String caption_;
};
