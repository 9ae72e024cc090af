// Shapes of a look and the image control.
#pragma once

#include "fmx/Controls.h"
#include "fmx/Graphics.h"

// A filled rectangle inside a control's look; whoever draws it repaints when the fill changes.
class TRectangle : public TFmxObject {
 public:
  explicit TRectangle(TAlphaColor fill) : TFmxObject(nullptr), Fill(&fill_), fill_(fill) {}
  TBrush* const Fill;

 private:
  TBrush fill_;
};

enum class TImageWrapMode { Fit, Stretch };

// Shows a bitmap of its own: fitted into its area keeping the proportions, or stretched over it.
class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner);

  TBitmap* const Bitmap;
  Property<TImageWrapMode> WrapMode{this, &TImage::wrapMode, &TImage::setWrapMode};

 private:
  TImageWrapMode wrapMode() const { return wrapMode_; }
  void setWrapMode(TImageWrapMode mode);
  void changed();

  std::unique_ptr<TBitmap> bitmap_;
  TImageWrapMode wrapMode_ = TImageWrapMode::Fit;
};
