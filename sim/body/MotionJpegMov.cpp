// Motion-JPEG QuickTime movies: libavformat's mov muxer, loaded at first use, writing into
// memory. The muxer goes back to patch sizes and writes the index at the end, so the memory
// target is seekable.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "sim/body/AvLibraries.h"
#include "sim/body/SimBody.h"

namespace simbody {
namespace {

// Wraps JPEG pictures that are already encoded as the packets of a one-stream movie built in
// memory. makeMotionJpegMov() takes a MovMuxer through open(), one writeFrame() per picture and
// finish(), in that order, while libavformat delivers its output through the MemoryTarget
// callbacks. A failure at any step gives an empty vector, not a partial movie.
constexpr int kIoBufferSize = 64 * 1024;

// A growing byte vector with a write position, as seen through an AVIOContext.
struct MemoryTarget {
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;

  static int write(void* opaque, std::uint8_t* data, int size) {
    auto& target = *static_cast<MemoryTarget*>(opaque);
    if (size < 0) return AVERROR(EINVAL);
    // Existing bytes are overwritten and the vector grows only for what lies past its end: with
    // 100 bytes and position 90, writing 20 leaves 110.
    const std::size_t end = target.position + static_cast<std::size_t>(size);
    if (end > target.bytes.size()) target.bytes.resize(end);
    std::copy_n(data, size, target.bytes.begin() + static_cast<std::ptrdiff_t>(target.position));
    target.position = end;
    return size;
  }

  static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    auto& target = *static_cast<MemoryTarget*>(opaque);
    const auto size = static_cast<std::int64_t>(target.bytes.size());
    // This is a size query, not a move, so the position stays as it is.
    if (whence & AVSEEK_SIZE) return size;
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = static_cast<std::int64_t>(target.position); break;
      case SEEK_END: base = size; break;
      default: return AVERROR(EINVAL);
    }
    // Refuses targets before the start, such as offset -101 from base 100. Targets past the end
    // are accepted; the next write fills the gap with zeros.
    if (offset < -base) return AVERROR(EINVAL);
    target.position = static_cast<std::size_t>(base + offset);
    return base + offset;
  }
};

// Owns the muxer's context and its I/O context.
class MovMuxer {
 public:
  explicit MovMuxer(const AvFunctions& av) : av_(av) {}
  MovMuxer(const MovMuxer&) = delete;
  MovMuxer& operator=(const MovMuxer&) = delete;
  // Also cleans up after an open() that failed halfway. The buffer is freed through io_ because
  // libavformat may have replaced the one open() allocated, and freeing the I/O context does not
  // free it.
  ~MovMuxer() {
    if (io_ != nullptr) {
      av_.freep(&io_->buffer);
      av_.freeIoContext(&io_);
    }
    av_.freeContext(format_);
  }

  bool open(MemoryTarget& target, int width, int height, int framesPerSecond) {
    if (av_.allocOutputContext(&format_, nullptr, "mov", nullptr) < 0) return false;
    auto* buffer = static_cast<unsigned char*>(av_.malloc(kIoBufferSize));
    if (buffer == nullptr) return false;
    io_ = av_.allocIoContext(buffer, kIoBufferSize, 1, &target, nullptr, &MemoryTarget::write, &MemoryTarget::seek);
    // Until the I/O context exists nothing else holds the buffer, so it is freed here; afterwards
    // the destructor does it.
    if (io_ == nullptr) {
      av_.free(buffer);
      return false;
    }
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;

    AVStream* stream = av_.newStream(format_, nullptr);
    if (stream == nullptr) return false;
    frameRate_ = framesPerSecond;
    stream->time_base = AVRational{1, framesPerSecond};
    stream->avg_frame_rate = AVRational{framesPerSecond, 1};
    AVCodecParameters* codec = stream->codecpar;
    codec->codec_type = AVMEDIA_TYPE_VIDEO;
    codec->codec_id = AV_CODEC_ID_MJPEG;
    codec->width = width;
    codec->height = height;
    codec->format = AV_PIX_FMT_YUVJ420P;
    return av_.writeHeader(format_, nullptr) >= 0;
  }

  // Frame `index` lasts one frame period.
  bool writeFrame(const std::vector<std::uint8_t>& jpeg, std::int64_t index) {
    if (jpeg.empty() || jpeg.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
    AVPacket* packet = av_.allocPacket();
    if (packet == nullptr) return false;
    bool written = av_.newPacket(packet, static_cast<int>(jpeg.size())) == 0;
    if (written) {
      std::memcpy(packet->data, jpeg.data(), jpeg.size());
      packet->stream_index = 0;
      packet->flags |= AV_PKT_FLAG_KEY;
      packet->duration = 1;
      // Times are counted in frames, then converted: at 25 frames per second, index 50 becomes
      // 25600 in a time base of 1/12800, still two seconds.
      packet->pts = packet->dts = index;
      // The muxer may have picked its own time base when it wrote the header.
      av_.rescalePacketTimes(packet, AVRational{1, frameRate_}, format_->streams[0]->time_base);
      written = av_.writeFrame(format_, packet) >= 0;
    }
    // Reached on success and failure alike, since writeFrame leaves the packet with the caller.
    av_.freePacket(&packet);
    return written;
  }

  // The flush pushes bytes still in the I/O buffer to the target, so the error check must come
  // after it.
  bool finish() {
    if (av_.writeTrailer(format_) < 0) return false;
    av_.flushIo(io_);
    return io_->error == 0;
  }

 private:
  const AvFunctions& av_;
  AVFormatContext* format_ = nullptr;
  AVIOContext* io_ = nullptr;
  int frameRate_ = 1;
};

}  // namespace

std::vector<std::uint8_t> makeMotionJpegMov(const std::vector<std::vector<std::uint8_t>>& jpegFrames, int width,
                                            int height, int framesPerSecond) {
  if (jpegFrames.empty() || width <= 0 || height <= 0 || framesPerSecond <= 0) return {};
  const AvFunctions* av = avFunctions();
  if (av == nullptr) return {};
  MemoryTarget target;
  {
    // The inner scope destroys the muxer, which points at target, before the bytes are moved out.
    MovMuxer muxer(*av);
    if (!muxer.open(target, width, height, framesPerSecond)) return {};
    for (std::size_t i = 0; i < jpegFrames.size(); ++i) {
      if (!muxer.writeFrame(jpegFrames[i], static_cast<std::int64_t>(i))) return {};
    }
    if (!muxer.finish()) return {};
  }
  return std::move(target.bytes);
}

}  // namespace simbody
