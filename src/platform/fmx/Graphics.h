// Colours, brushes, bitmaps and the bitmap canvas.
#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <functional>
#include <memory>

#include "fmx/Classes.h"
#include "fmx/DecodeBound.h"
#include "fmx/Set.h"

// 0xAARRGGBB
using TAlphaColor = std::uint32_t;
constexpr TAlphaColor claAquamarine = 0xFF7FFFD4;
constexpr TAlphaColor claBurlywood = 0xFFDEB887;
constexpr TAlphaColor claChartreuse = 0xFF7FFF00;
constexpr TAlphaColor claDarkgreen = 0xFF006400;
constexpr TAlphaColor claFirebrick = 0xFFB22222;
constexpr TAlphaColor claSilver = 0xFFC0C0C0;
constexpr TAlphaColor claBlack = 0xFF000000;
constexpr TAlphaColor claRed = 0xFFFF0000;
constexpr TAlphaColor claLime = 0xFF00FF00;
constexpr TAlphaColor claLightgray = 0xFFD3D3D3;
constexpr TAlphaColor claLightslategray = 0xFF778899;

struct TRectF {
  TRectF(float left, float top, float right, float bottom) : Left(left), Top(top), Right(right), Bottom(bottom) {}
  float Left, Top, Right, Bottom;
};

enum class TBrushKind { None, Solid };

// The fill of a shape; whoever shows the shape is told when its colour changes.
class TBrush : public TObject {
 public:
  explicit TBrush(TAlphaColor color) : color_(color) {}
  Property<TAlphaColor> Color{this, &TBrush::color, &TBrush::setColor};
  std::function<void()> OnChanged;

 private:
  TAlphaColor color() const { return color_; }
  void setColor(TAlphaColor color);
  TAlphaColor color_;
};

struct TStrokeBrush {
  TBrushKind Kind = TBrushKind::Solid;
  TAlphaColor Color = 0xFF000000;
  float Thickness = 1.0f;
};

enum class TCorner { TopLeft, TopRight, BottomLeft, BottomRight };
using TCorners = TSet<TCorner>;
inline const TCorners AllCorners =
    TCorners() << TCorner::TopLeft << TCorner::TopRight << TCorner::BottomLeft << TCorner::BottomRight;

enum class TCornerType { Round };

class TBitmap;

// Draws on a bitmap between BeginScene and EndScene.
class TCanvas {
 public:
  explicit TCanvas(TBitmap* bitmap);
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // False when there is nothing to draw on (an empty bitmap).
  bool BeginScene();
  void EndScene();
  void DrawRect(const TRectF& rect, float xRadius, float yRadius, const TCorners& corners, float opacity,
                TCornerType cornerType);

  TStrokeBrush* const Stroke;

 private:
  void drawShownOutline(const QRectF& area, QSize shown);

  TBitmap* bitmap_;
  TStrokeBrush stroke_;
  QPainter painter_;
};

// Raised when bytes given to a bitmap cannot be decoded.
class EBitmapLoadingFailed : public Exception {
 public:
  using Exception::Exception;
};

class TBitmap : public TObject {
 public:
  TBitmap();
  ~TBitmap() override;

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool IsEmpty() const { return image_.isNull(); }

  // Takes the picture of another bitmap (shared until one of them is drawn on).
  void Assign(const TBitmap* source);
  // Decodes the stream from its position to its end, recognising the format by content.
  // Throws EBitmapLoadingFailed when the bytes are not a complete picture, or when its header
  // declares more than 100 million pixels (refused before any memory is taken for them).
  void LoadFromStream(TCustomMemoryStream* stream);
  // The same, for a picture shown in a width x height area (stretched over it or fitted into
  // it): a JPEG larger than that is decoded reduced, to no less than that width and height,
  // which is faster and looks the same on screen.
  void LoadFromStreamForDisplay(TCustomMemoryStream* stream, float width, float height);
  // The same for a live view frame shown in a width x height area: reduced as for the display,
  // decoded with the faster, slightly less exact transform, and refused when larger than any
  // camera's frame (over 4096 on a side).
  void LoadLiveViewFrame(TCustomMemoryStream* stream, float width, float height);

  TCanvas* const Canvas;
  std::function<void()> OnChange;

  const QImage& image() const { return image_; }

 private:
  friend class TCanvas;
  friend class TImage;
  void load(TCustomMemoryStream* stream, QSize shownIn, fmx::PictureUse use);
  void changed();

  QImage image_;
  std::unique_ptr<TCanvas> canvas_;
  // For the bitmap an image control shows: the size it shows a picture of the given size at.
  std::function<QSize(QSize)> shownSize_;
};
