// The movie container libraries, opened the first time a movie is written: a body that never
// records does not pay for loading them and everything they pull in.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

namespace simbody {

// The libavformat/libavcodec/libavutil functions the movie writer calls.
struct AvFunctions {
  decltype(&::avformat_alloc_output_context2) allocOutputContext;
  decltype(&::avformat_free_context) freeContext;
  decltype(&::avformat_new_stream) newStream;
  decltype(&::avformat_write_header) writeHeader;
  decltype(&::av_write_frame) writeFrame;
  decltype(&::av_write_trailer) writeTrailer;
  decltype(&::avio_alloc_context) allocIoContext;
  decltype(&::avio_context_free) freeIoContext;
  decltype(&::avio_flush) flushIo;
  decltype(&::av_packet_alloc) allocPacket;
  decltype(&::av_new_packet) newPacket;
  decltype(&::av_packet_rescale_ts) rescalePacketTimes;
  decltype(&::av_packet_free) freePacket;
  decltype(&::av_malloc) malloc;
  decltype(&::av_free) free;
  decltype(&::av_freep) freep;
};

// Loads the libraries on the first call (thread-safe); null when they or a function cannot be
// found. The libraries stay loaded for the life of the process.
const AvFunctions* avFunctions();

}  // namespace simbody
