// JPEG encoding of rendered frames with the Windows Imaging Component, the system's own codec.
#include <windows.h>
#include <wincodec.h>

#include <algorithm>

#include "sim/body/SimBody.h"

namespace simbody {
namespace {

// Keeps COM usable on each thread that encodes, for as long as the thread lives.
struct ComOnThisThread {
  // S_FALSE, returned when the thread already has COM in this mode, counts as success and also
  // needs its matching CoUninitialize. If the thread uses another apartment model the call fails,
  // and the destructor leaves that thread's COM alone.
  ComOnThisThread() : initialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ~ComOnThisThread() {
    if (initialized) CoUninitialize();
  }
  bool initialized;
};

// Owns one COM reference and releases it on every way out of the scope. out() does not release a
// pointer already held, so it is meant to be filled once.
template <typename T>
struct ComRef {
  T* p = nullptr;
  ~ComRef() {
    if (p != nullptr) p->Release();
  }
  T** out() { return &p; }
  T* operator->() const { return p; }
};

bool writeOption(IPropertyBag2* options, const wchar_t* name, VARIANT value) {
  PROPBAG2 option{};
  option.pstrName = const_cast<LPOLESTR>(name);
  return SUCCEEDED(options->Write(1, &option, &value));
}

}  // namespace

// The factory is created by the first valid encode, after COM has been set up on the calling
// thread.
JpegEncoder::JpegEncoder() : handle_(nullptr) {}

JpegEncoder::~JpegEncoder() {
  if (handle_ != nullptr) static_cast<IWICImagingFactory*>(handle_)->Release();
}

bool JpegEncoder::encode(const RgbImage& image, int quality, std::vector<std::uint8_t>& out) {
  return encode(image, quality, ChromaSubsampling::k420, out);
}

bool JpegEncoder::encode(const RgbImage& image, int quality, ChromaSubsampling subsampling,
                         std::vector<std::uint8_t>& out) {
  // The exact size match matters later: the colour swap and WritePixels both take the buffer to
  // hold height rows of width * 3 bytes.
  if (quality < 1 || quality > 100 || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
    return false;
  }
  // Constructed when a thread first gets here, so it must stay ahead of CoCreateInstance.
  thread_local ComOnThisThread com;
  if (handle_ == nullptr) {
    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory)))) {
      return false;
    }
    handle_ = factory;
  }
  auto* factory = static_cast<IWICImagingFactory*>(handle_);

  ComRef<IStream> stream;
  ComRef<IWICBitmapEncoder> encoder;
  ComRef<IWICBitmapFrameEncode> frame;
  ComRef<IPropertyBag2> options;
  // Each call needs what the earlier ones produced, and the chain stops at the first failure. TRUE
  // makes the stream free its memory block when its last reference goes.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.out())) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.out())) ||
      FAILED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(frame.out(), options.out()))) {
    return false;
  }
  VARIANT qualityValue{};
  qualityValue.vt = VT_R4;
  // WIC expects quality as a fraction from 0 to 1, so 85 becomes 0.85.
  qualityValue.fltVal = static_cast<float>(quality) / 100.0f;
  VARIANT samplingValue{};
  samplingValue.vt = VT_UI1;
  samplingValue.bVal = static_cast<BYTE>(subsampling == ChromaSubsampling::k422 ? WICJpegYCrCbSubsampling422
                                                                                : WICJpegYCrCbSubsampling420);
  // The options only take effect if they are written before the frame is initialized with them.
  if (!writeOption(options.p, L"ImageQuality", qualityValue) ||
      !writeOption(options.p, L"JpegYCrCbSubsampling", samplingValue)) {
    return false;
  }

  // WIC takes blue first.
  std::vector<BYTE> bgr(image.pixels.size());
  for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) {
    bgr[i] = image.pixels[i + 2];
    bgr[i + 1] = image.pixels[i + 1];
    bgr[i + 2] = image.pixels[i];
  }
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  const UINT stride = static_cast<UINT>(image.width) * 3;
  // SetPixelFormat may replace `format` with the nearest one the encoder supports, so success
  // alone is not enough: bytes in another layout would be misread. The frame has to be committed
  // before the encoder, which then completes the file in the stream.
  if (FAILED(frame->Initialize(options.p)) ||
      FAILED(frame->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height))) ||
      FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat24bppBGR ||
      FAILED(frame->WritePixels(static_cast<UINT>(image.height), stride, static_cast<UINT>(bgr.size()), bgr.data())) ||
      FAILED(frame->Commit()) || FAILED(encoder->Commit())) {
    return false;
  }

  STATSTG info{};
  HGLOBAL memory = nullptr;
  // The length comes from the stream, because the memory block behind it can be larger than the
  // JPEG written to it.
  if (FAILED(stream->Stat(&info, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(stream.p, &memory))) return false;
  const auto length = static_cast<std::size_t>(info.cbSize.QuadPart);
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
  if (bytes == nullptr) return false;
  // `out` is touched only here, after the last check that can return false, so a failed encode
  // leaves earlier contents as they were. The block still belongs to the stream and is unlocked,
  // not freed.
  out.insert(out.end(), bytes, bytes + length);
  GlobalUnlock(memory);
  return true;
}

}  // namespace simbody
