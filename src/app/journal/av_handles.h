#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace zelmo {

// Owners of FFmpeg's handles, each released by the call that frees it.
struct AvCodecFree {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct AvFrameFree {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct AvPacketFree {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};

using AvCodecPtr = std::unique_ptr<AVCodecContext, AvCodecFree>;
using AvFramePtr = std::unique_ptr<AVFrame, AvFrameFree>;
using AvPacketPtr = std::unique_ptr<AVPacket, AvPacketFree>;

} // namespace zelmo
