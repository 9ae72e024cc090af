// dlopen of the movie container libraries, by the major versions the body was built against.
#include "sim/body/AvLibraries.h"

#include <dlfcn.h>

#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
}

namespace simbody {
namespace {

// Opens the three shared libraries by versioned file name and resolves the functions the movie
// writer calls into one table of pointers. The result is all or nothing: a missing library or
// symbol leaves no table, so a caller needs a single null check before using it.
#define VENDRASKO_STRINGIZE_(x) #x
// The extra level expands the argument before # turns it into text: a major version of 60 yields
// "60", while the inner macro alone would yield the macro's name.
#define VENDRASKO_STRINGIZE(x) VENDRASKO_STRINGIZE_(x)

constexpr const char* kAvUtil = "libavutil.so." VENDRASKO_STRINGIZE(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kAvCodec = "libavcodec.so." VENDRASKO_STRINGIZE(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvFormat = "libavformat.so." VENDRASKO_STRINGIZE(LIBAVFORMAT_VERSION_MAJOR);

template <typename Function>
bool find(void* library, const char* name, Function& function) {
  // The pointer type is deduced from the table field passed in, so each symbol name must be paired
  // with its own field; a mismatch would still compile.
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

std::optional<AvFunctions> load() {
  void* util = dlopen(kAvUtil, RTLD_NOW | RTLD_LOCAL);
  void* codec = dlopen(kAvCodec, RTLD_NOW | RTLD_LOCAL);
  void* format = dlopen(kAvFormat, RTLD_NOW | RTLD_LOCAL);
  if (util == nullptr || codec == nullptr || format == nullptr) return std::nullopt;
  AvFunctions f{};
  const bool found =
      find(format, "avformat_alloc_output_context2", f.allocOutputContext) &&
      find(format, "avformat_free_context", f.freeContext) && find(format, "avformat_new_stream", f.newStream) &&
      find(format, "avformat_write_header", f.writeHeader) && find(format, "av_write_frame", f.writeFrame) &&
      find(format, "av_write_trailer", f.writeTrailer) && find(format, "avio_alloc_context", f.allocIoContext) &&
      find(format, "avio_context_free", f.freeIoContext) && find(format, "avio_flush", f.flushIo) &&
      find(codec, "av_packet_alloc", f.allocPacket) && find(codec, "av_new_packet", f.newPacket) &&
      find(codec, "av_packet_rescale_ts", f.rescalePacketTimes) && find(codec, "av_packet_free", f.freePacket) &&
      find(util, "av_malloc", f.malloc) && find(util, "av_free", f.free) && find(util, "av_freep", f.freep);
  if (!found) return std::nullopt;
  return f;
}

}  // namespace

// A failed load is remembered too: later calls return null without trying again.
const AvFunctions* avFunctions() {
  static const std::optional<AvFunctions> functions = load();
  return functions ? &*functions : nullptr;
}

}  // namespace simbody
