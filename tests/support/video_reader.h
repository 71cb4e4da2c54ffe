// Reads a video file back with libavformat and libavcodec for the tests: the streams' facts,
// every picture as 8-bit RGB, and the sound as interleaved 16-bit samples.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Decodes a file's best video and best audio stream in one pass over its packets and gathers the
// results here. Each picture adds one entry to the times and one to the durations, while its
// pixels go to a callback, into frames or nowhere. Sound is counted whatever its format, but
// copied only when it is interleaved 16-bit. ok turns true only at the very end, so a file that
// cannot be opened or probed leaves it false.
struct DecodedVideo {
  bool ok = false;
  std::string format;  // the demuxer's name
  std::string video_codec, audio_codec;
  AVPixelFormat pixel_format = AV_PIX_FMT_NONE;
  AVColorRange colour_range = AVCOL_RANGE_UNSPECIFIED;
  int width = 0, height = 0;
  AVRational frame_rate{0, 1};  // the stream's r_frame_rate
  std::vector<double> frame_times_s;
  std::vector<double> frame_durations_s;  // as the container gives them (a GIF frame's delay)
  std::vector<std::vector<std::uint8_t>> frames;  // RGB24, width * height * 3 each
  int sample_rate = 0, channels = 0;
  std::vector<std::int16_t> samples;  // interleaved; filled for 16-bit tracks only
  double audio_s = 0;                 // decoded sample frames / rate
  // A time marks where a picture starts, so one frame interval is added for the last: 50 pictures
  // at 25 a second from 0 give 1.96 + 0.04 = 2 s.
  double video_s() const {
    return frame_times_s.empty() ? 0 : frame_times_s.back() + double(frame_rate.den) / frame_rate.num - frame_times_s.front();
  }
};

// Each picture, as it is decoded: its index, its time and its RGB24 pixels.
using EachPicture = std::function<void(std::size_t k, double time_s, const std::vector<std::uint8_t>& rgb)>;

// With `each`, the pictures go to it in place of DecodedVideo::frames (a long clip at full
// size does not fit in memory).
inline DecodedVideo decode_video(const std::string& path, bool keep_frames = true, const EachPicture& each = {}) {
  DecodedVideo out;
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return out;
  // A failed open has already freed the context; from here on each way out has to close it.
  if (avformat_find_stream_info(format, nullptr) < 0) {
    avformat_close_input(&format);
    return out;
  }
  out.format = format->iformat->name;
  // Negative when the file has no such stream; its decoder then stays null and its fields keep
  // their defaults.
  const int vi = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int ai = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  AVCodecContext* codecs[2] = {nullptr, nullptr};
  const int index[2] = {vi, ai};
  for (int k = 0; k < 2; ++k) {
    if (index[k] < 0) continue;
    const AVCodecParameters* par = format->streams[index[k]]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    codecs[k] = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(codecs[k], par);
    codecs[k]->pkt_timebase = format->streams[index[k]]->time_base;
    avcodec_open2(codecs[k], codec, nullptr);
    (k == 0 ? out.video_codec : out.audio_codec) = codec->name;
  }
  if (vi >= 0) {
    const AVStream* st = format->streams[vi];
    out.frame_rate = st->r_frame_rate;
    out.width = st->codecpar->width;
    out.height = st->codecpar->height;
    out.pixel_format = AVPixelFormat(st->codecpar->format);
    out.colour_range = st->codecpar->color_range;
  }
  if (ai >= 0) {
    out.sample_rate = format->streams[ai]->codecpar->sample_rate;
    out.channels = format->streams[ai]->codecpar->ch_layout.nb_channels;
  }

  SwsContext* to_rgb = nullptr;
  std::int64_t audio_frames = 0;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto take = [&](int k) {
    // One packet may yield no frame or several, so the decoder is drained until it wants more
    // input or has ended.
    while (avcodec_receive_frame(codecs[k], frame) == 0) {
      if (k == 0) {
        const AVRational tb = format->streams[vi]->time_base;
        // Timestamps count units of the stream's time base: 180000 at 1/90000 is 2 s.
        out.frame_times_s.push_back(double(frame->best_effort_timestamp) * tb.num / tb.den);
        out.frame_durations_s.push_back(double(frame->pkt_duration) * tb.num / tb.den);
        // A callback gets the pixels even with keep_frames false; with neither, the conversion is
        // skipped and only times are kept.
        if (keep_frames || each) {
          // The context is reused while size and format stay the same and replaced when they
          // change, hence the assignment. Source and target sizes are equal, so nothing is scaled.
          to_rgb = sws_getCachedContext(to_rgb, frame->width, frame->height, AVPixelFormat(frame->format),
                                        frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr,
                                        nullptr);
          // RGB and palette pictures have no YUV matrix or range to set.
          if (!(av_pix_fmt_desc_get(AVPixelFormat(frame->format))->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL))) {
            // YUV as the stream is flagged: its matrix and its range.
            const int matrix = frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
            // The output is full range, with brightness 0 and contrast and saturation at 1.0,
            // which is 1 << 16 in 16.16 fixed point.
            sws_setColorspaceDetails(to_rgb, sws_getCoefficients(matrix), frame->color_range == AVCOL_RANGE_JPEG,
                                     sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
          }
          std::vector<std::uint8_t> rgb(std::size_t(frame->width) * frame->height * 3);
          std::uint8_t* planes[1] = {rgb.data()};
          // Rows are packed without padding, as readers of the buffer expect: 320 pixels take 960
          // bytes.
          const int lines[1] = {frame->width * 3};
          sws_scale(to_rgb, frame->data, frame->linesize, 0, frame->height, planes, lines);
          if (each)
            each(out.frame_times_s.size() - 1, out.frame_times_s.back(), rgb);
          else
            out.frames.push_back(std::move(rgb));
        }
      } else {
        // Counted before the format check, so audio_s is right even when samples stays empty.
        audio_frames += frame->nb_samples;
        if (frame->format == AV_SAMPLE_FMT_S16) {
          const auto* s = reinterpret_cast<const std::int16_t*>(frame->data[0]);
          // nb_samples is per channel: 1024 of them in stereo copy 2048 values.
          out.samples.insert(out.samples.end(), s, s + std::size_t(frame->nb_samples) * out.channels);
        }
      }
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    for (int k = 0; k < 2; ++k)
      if (codecs[k] && packet->stream_index == index[k]) {
        avcodec_send_packet(codecs[k], packet);
        take(k);
      }
    av_packet_unref(packet);
  }
  for (int k = 0; k < 2; ++k)
    if (codecs[k]) {
      // A null packet starts the flush. Decoders may hold pictures back for reordering, and
      // without this the last ones would be missing.
      avcodec_send_packet(codecs[k], nullptr);
      take(k);
    }
  if (out.sample_rate) out.audio_s = double(audio_frames) / out.sample_rate;
  out.ok = true;
  // Still null when no picture was converted, which sws_freeContext accepts.
  sws_freeContext(to_rgb);
  av_frame_free(&frame);
  av_packet_free(&packet);
  for (auto*& c : codecs) avcodec_free_context(&c);
  avformat_close_input(&format);
  return out;
}

}  // namespace testing_support
