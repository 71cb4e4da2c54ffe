// The video file on libavformat and libavcodec. Frame n of the file is the frame latched at
// boundary first_frame + n, so its time base is the adapter's frame period, 84/5035 s (800 x
// 525 dots at 25.175 MHz). The sound track is sample for sample the sound of the run from the
// first frame's boundary on: FLAC keeps it as it is, AAC gets it resampled to 48 kHz.
// The muxers are asked for bit-exact output, so the same run gives the same file. The pictures
// and the sound are encoded on threads of their own (see Job), the run's thread only handing
// them over. Built as the video module, which the program loads only for a run that writes a
// video file.
#include "host/ffmpeg/video_file.h"

#include "host/ffmpeg/job_queue.h"
#include "host/ffmpeg/yuv_picture.h"
#include "host/scaler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <cstring>
#include <filesystem>
#include <vector>

#include "pc/console.h"
#include "pc/machine.h"
#include "pc/quote.h"
#include "pc/sound.h"

namespace host {

namespace {

constexpr AVRational kFramePeriod{84, 5035};  // seconds: 16800000000 / 1007 ns in lowest terms
static_assert(std::int64_t(kFramePeriod.num) * 1000000000 * pc::kFrameNsDen == pc::kFrameNsNum * kFramePeriod.den);
constexpr int kAacRate = 48000;
constexpr std::int64_t kAacBitRate = 192000;

// For each palette entry, the first entry of the same colour.
std::array<std::uint8_t, 256> first_entries(const std::array<std::uint32_t, 256>& colours) {
  std::array<std::uint64_t, 256> by_colour;  // colour, then entry: each colour's first entry leads its run
  for (std::size_t i = 0; i < 256; ++i) by_colour[i] = std::uint64_t(colours[i]) << 8 | i;
  std::sort(by_colour.begin(), by_colour.end());
  std::array<std::uint8_t, 256> first{};
  std::uint8_t lead = 0;
  for (std::size_t k = 0; k < 256; ++k) {
    if (k == 0 || by_colour[k] >> 8 != by_colour[k - 1] >> 8) lead = std::uint8_t(by_colour[k]);
    first[by_colour[k] & 0xFF] = lead;
  }
  return first;
}

// The first frame boundary at or after t.
std::int64_t frame_from(std::int64_t t_ns) {
  const std::int64_t n = pc::frame_at(t_ns);
  return pc::frame_start_ns(n) < t_ns ? n + 1 : n;
}

std::string av_error(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = "";
  av_strerror(code, text, sizeof text);
  return text;
}

struct CodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwrDeleter {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoDeleter {
  void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

struct FfmpegVideoFile final : VideoFile {
  VideoFileSettings settings;
  VideoContainer container = VideoContainer::mkv;
  std::int64_t first = 0;  // frame boundaries the file spans
  std::int64_t end = -1;
  int frame_step = 1;  // every frame_step-th frame goes in

  AVFormatContext* format = nullptr;
  bool header_written = false;
  bool muxing = false;  // the header is written and the trailer not yet
  bool finished = false;
  std::string error;  // the first failure; everything after it is skipped
  std::mutex error_lock;
  std::atomic<bool> failed{false};  // error is set

  CodecPtr video;
  AVStream* video_stream = nullptr;
  FramePtr picture;  // in the encoder's pixel format
  Scaler scaler;     // the frame at the file's size, as the window shows it
  video::YuvPicture yuv;
  std::unique_ptr<pc::vga::Frame> last_frame;  // of the last picture made
  // FFV1 codes every frame on its own (each a key frame, the coder's state reset), so a frame
  // that repeats the last one, as most do between two ticks, gets the same packet again.
  bool reuse_packets = false;
  std::unique_ptr<AVPacket, PacketDeleter> last_packet{av_packet_alloc()};
  // The GIF: pictures sent to the encoder, the last frame given and the last picture's time.
  std::int64_t gif_frames = 0, last_index = 0, last_pts = 0;

  int sound_rate = 0, sound_channels = 0;
  CodecPtr audio;
  AVStream* audio_stream = nullptr;
  std::unique_ptr<SwrContext, SwrDeleter> resampler;
  std::unique_ptr<AVAudioFifo, FifoDeleter> fifo;
  FramePtr chunk;
  std::int64_t samples_in = 0;  // sample frames of the run received so far
  std::int64_t sound_first = 0, sound_end = -1;
  std::int64_t audio_pts = 0;

  std::unique_ptr<AVPacket, PacketDeleter> video_packet{av_packet_alloc()}, audio_packet{av_packet_alloc()};
  std::mutex mux_lock;
  // The pictures' packets made before the header: a run whose sound starts after the file's
  // first frame (a program that starts its music late) has its format only then, and the header
  // names every stream. Held up to kMaxHeld, after which the file goes on without sound.
  std::vector<std::unique_ptr<AVPacket, PacketDeleter>> held;
  std::size_t held_bytes = 0;
  static constexpr std::size_t kMaxHeldBytes = std::size_t(256) << 20;
  static constexpr std::int64_t kMaxHeldFrames = 60 * 60;  // about a minute
  bool told_no_sound = false;

  ~FfmpegVideoFile() override {
    stop();
    if (format) {
      // The muxer lets go of what it holds (the GIF muxer its last packet) only in the trailer.
      if (muxing) av_write_trailer(format);
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
    if (!finished) remove_file();
  }

  // Only the file it opened, never the name asked for: that one is replaced only once whole.
  void remove_file() const {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(settings.open_path, ignored))
      std::filesystem::remove(settings.open_path, ignored);
  }

  bool fail(const std::string& what, int code) {
    std::lock_guard lock(error_lock);
    if (error.empty()) error = "cannot write " + pc::quoted(settings.path) + ": " + what + (code ? ": " + av_error(code) : "");
    failed = true;
    return false;
  }

  // Muxes every packet the encoder has ready; a null frame drains it.
  bool drain(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
    AVPacket* packet = codec == video.get() ? video_packet.get() : audio_packet.get();
    int r = avcodec_send_frame(codec, frame);
    if (r < 0) return fail("encoding", r);
    for (;;) {
      r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return fail("encoding", r);
      if (codec == video.get() && container != VideoContainer::gif && packet->duration == 0) packet->duration = 1;
      if (reuse_packets && codec == video.get() && av_packet_ref(last_packet.get(), packet) < 0)
        reuse_packets = false;
      if (!mux(codec, stream, packet)) return false;
    }
  }

  // The muxer puts the packets of both streams in time order, whichever thread gives one first.
  bool mux(AVCodecContext* codec, AVStream* stream, AVPacket* packet) {
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    std::lock_guard lock(mux_lock);
    if (!muxing) {
      std::unique_ptr<AVPacket, PacketDeleter> copy(av_packet_clone(packet));
      av_packet_unref(packet);
      if (!copy) return fail("out of memory", AVERROR(ENOMEM));
      held_bytes += std::size_t(copy->size);
      held.push_back(std::move(copy));
      return true;
    }
    const int r = av_interleaved_write_frame(format, packet);
    return r < 0 ? fail("writing", r) : true;
  }

  // The frame again as the last one's packet, when it repeats the last frame.
  bool repeat(std::int64_t pts, bool changed) {
    if (!reuse_packets || !last_packet->data || changed) {
      av_packet_unref(last_packet.get());
      return false;
    }
    AVPacket* packet = video_packet.get();
    if (av_packet_ref(packet, last_packet.get()) < 0) return false;
    packet->pts = packet->dts = pts;
    packet->duration = 1;
    mux(video.get(), video_stream, packet);
    return true;
  }

  CodecPtr open_codec(const AVCodec* codec, const char* name) {
    if (!codec) {
      fail(std::string("no ") + name + " encoder in this FFmpeg", 0);
      return nullptr;
    }
    CodecPtr c(avcodec_alloc_context3(codec));
    if (!c) fail("out of memory", AVERROR(ENOMEM));
    return c;
  }

  bool add_video() {
    const AVCodec* codec = container == VideoContainer::mp4   ? avcodec_find_encoder_by_name("libx264")
                           : container == VideoContainer::mkv ? avcodec_find_encoder(AV_CODEC_ID_FFV1)
                                                              : avcodec_find_encoder(AV_CODEC_ID_GIF);
    video = open_codec(codec, container == VideoContainer::mp4 ? "H.264 (libx264)" : container == VideoContainer::mkv ? "FFV1" : "GIF");
    if (!video) return false;
    AVCodecContext* c = video.get();
    c->width = settings.width;
    c->height = settings.height;
    c->sample_aspect_ratio = {1, 1};
    c->framerate = av_inv_q(kFramePeriod);
    c->time_base = container == VideoContainer::gif ? AVRational{1, 100} : kFramePeriod;
    c->color_range = AVCOL_RANGE_JPEG;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    switch (container) {
      case VideoContainer::mp4:
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->colorspace = AVCOL_SPC_BT709;
        c->color_primaries = AVCOL_PRI_BT709;
        c->color_trc = AVCOL_TRC_BT709;
        // A fixed number of x264's frame threads: the stream depends on it, and the same command
        // should give the same file on any machine.
        c->thread_count = 8;
        av_opt_set(c->priv_data, "preset", "veryfast", 0);
        av_opt_set(c->priv_data, "crf", "16", 0);
        break;
      case VideoContainer::mkv:
        c->pix_fmt = AV_PIX_FMT_BGR0;
        c->gop_size = 1;
        c->thread_count = 0;  // threads share out the slices; the stream depends on the slices alone
        c->slices = 16;
        reuse_packets = true;
        av_opt_set_int(c->priv_data, "slicecrc", 1, 0);
        c->level = 3;
        break;
      case VideoContainer::gif:
        c->pix_fmt = AV_PIX_FMT_PAL8;
        // Each frame whole, with its own palette: cropping to the changed part or marking
        // unchanged dots transparent compares DAC indices, and the palette moves under them.
        av_opt_set_int(c->priv_data, "gifflags", 0, 0);
        av_opt_set_int(c->priv_data, "global_palette", 0, 0);
        break;
    }
    int r = avcodec_open2(c, nullptr, nullptr);
    if (r < 0) return fail("opening the video encoder", r);
    video_stream = avformat_new_stream(format, nullptr);
    if (!video_stream) return fail("out of memory", AVERROR(ENOMEM));
    video_stream->time_base = c->time_base;
    video_stream->avg_frame_rate = video_stream->r_frame_rate =
        container == VideoContainer::gif ? av_div_q(c->framerate, {frame_step, 1}) : c->framerate;
    video_stream->sample_aspect_ratio = c->sample_aspect_ratio;
    r = avcodec_parameters_from_context(video_stream->codecpar, c);
    if (r < 0) return fail("setting up the video stream", r);

    picture.reset(av_frame_alloc());
    if (!picture) return fail("out of memory", AVERROR(ENOMEM));
    picture->format = c->pix_fmt;
    picture->width = c->width;
    picture->height = c->height;
    picture->color_range = AVCOL_RANGE_JPEG;
    if ((r = av_frame_get_buffer(picture.get(), 0)) < 0) return fail("out of memory", r);
    scaler.resize(c->width, c->height, Fit::fill);
    if (container == VideoContainer::mp4) yuv.resize(c->width, c->height);
    return true;
  }

  bool add_audio() {
    if (container == VideoContainer::gif || sound_rate == 0) return true;
    const bool aac = container == VideoContainer::mp4;
    audio = open_codec(avcodec_find_encoder(aac ? AV_CODEC_ID_AAC : AV_CODEC_ID_FLAC), aac ? "AAC" : "FLAC");
    if (!audio) return false;
    AVCodecContext* c = audio.get();
    c->sample_fmt = aac ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    c->sample_rate = aac ? kAacRate : sound_rate;
    av_channel_layout_default(&c->ch_layout, sound_channels);
    c->time_base = {1, c->sample_rate};
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (aac) c->bit_rate = kAacBitRate;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int r = avcodec_open2(c, nullptr, nullptr);
    if (r < 0) return fail("opening the sound encoder", r);
    audio_stream = avformat_new_stream(format, nullptr);
    if (!audio_stream) return fail("out of memory", AVERROR(ENOMEM));
    audio_stream->time_base = c->time_base;
    r = avcodec_parameters_from_context(audio_stream->codecpar, c);
    if (r < 0) return fail("setting up the sound stream", r);

    if (aac) {
      AVChannelLayout layout{};
      av_channel_layout_default(&layout, sound_channels);
      SwrContext* swr = nullptr;
      r = swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_FLTP, kAacRate, &layout, AV_SAMPLE_FMT_S16, sound_rate, 0,
                              nullptr);
      resampler.reset(swr);
      if (r < 0 || (r = swr_init(swr)) < 0) return fail("setting up the resampler", r);
    }
    fifo.reset(av_audio_fifo_alloc(c->sample_fmt, sound_channels, c->frame_size > 0 ? c->frame_size : 4096));
    chunk.reset(av_frame_alloc());
    if (!fifo || !chunk) return fail("out of memory", AVERROR(ENOMEM));
    sound_first = pc::sound::frames_before(pc::frame_start_ns(first), sound_rate);
    if (settings.end_ns >= 0) sound_end = pc::sound::frames_before(settings.end_ns, sound_rate);
    return true;
  }

  // The video encoder and its stream, once.
  bool video_ready() {
    if (video) return !failed;
    return add_video();
  }

  // Whether the pictures wait no longer for the sound's format.
  bool done_waiting(std::int64_t index) const {
    return sound_rate != 0 || container == VideoContainer::gif || held_bytes > kMaxHeldBytes ||
           index - first >= kMaxHeldFrames;
  }

  bool write_header() {
    if (header_written) return !failed;
    header_written = true;
    if (!video_ready() || !add_audio()) return false;
    AVDictionary* options = nullptr;
    if (container == VideoContainer::mp4) av_dict_set(&options, "movflags", "+faststart", 0);
    // Packets go out in time order only once each stream has one waiting, however far the
    // sound's thread is behind: the file does not depend on the threads' pace.
    format->max_interleave_delta = 0;
    const int r = avformat_write_header(format, &options);
    av_dict_free(&options);
    if (r < 0) return fail("writing the header", r);
    std::lock_guard lock(mux_lock);
    muxing = true;
    for (auto& packet : held) {
      const int w = av_interleaved_write_frame(format, packet.get());
      if (w < 0) return fail("writing", w);
    }
    held.clear();
    held_bytes = 0;
    return true;
  }

  // The frame at the file's size: bgr0 for FFV1, YUV for H.264, indices for the GIF. Scan lines
  // below the frame's shown ones are black; in the GIF they take an entry that is black (entry
  // 0 made black when none is, the one case where a GIF frame can lose a colour).
  // The GIF encoder keeps one entry of each colour and sends a dot of a later entry of the
  // same colour to entry 0, so each dot takes the first entry of its colour instead.
  void scale(const pc::vga::Frame& f) {
    AVFrame* out = picture.get();
    if (container == VideoContainer::mp4) {
      yuv.draw(scaler, f, out->data, out->linesize);
      return;
    }
    if (out->format != AV_PIX_FMT_PAL8) {
      // 0x00RRGGBB in memory is B, G, R, 0.
      scaler.draw<std::uint32_t>(f, f.palette.data(), 0, out->data[0], std::size_t(out->linesize[0]));
      return;
    }
    std::uint8_t black = 0;
    std::array<std::uint32_t, 256> colours = f.palette;
    if (f.shown_lines < pc::vga::kHeight) {
      const auto* hit = std::find(f.palette.begin(), f.palette.end(), 0u);
      if (hit != f.palette.end()) black = std::uint8_t(hit - f.palette.begin());
      colours[black] = 0;
    }
    const std::array<std::uint8_t, 256> entry = first_entries(colours);
    scaler.draw<std::uint8_t>(f, entry.data(), entry[black], out->data[0], std::size_t(out->linesize[0]));
    auto* palette = reinterpret_cast<std::uint32_t*>(out->data[1]);
    for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | colours[std::size_t(i)];
  }

  // Hundredths of a second from the file's start to frame boundary `index`, rounded: the GIF's
  // delays keep to the clock.
  std::int64_t hundredths(std::int64_t index) const {
    const std::int64_t ns = pc::frame_start_ns(index) - pc::frame_start_ns(first);
    return (ns + 5000000) / 10000000;
  }

  // The frame latched at boundary `index`; nullptr for one that repeats the frame before.
  // A repeated picture is made again by no encoder: FFV1 takes the last packet again, the GIF
  // lengthens the last delay, H.264 codes the picture it holds.
  void encode(std::int64_t index, std::unique_ptr<pc::vga::Frame>& f) {
    if (!video_ready()) return;
    if (!header_written && done_waiting(index) && !write_header()) return;
    const bool changed = f || !last_frame;
    if (repeat(index - first, changed)) return;
    if (container == VideoContainer::gif) {
      last_index = index;
      if (gif_frames > 0 && !changed) return;
      ++gif_frames;
    }
    if (changed) {
      const int r = av_frame_make_writable(picture.get());
      if (r < 0) {
        fail("out of memory", r);
        return;
      }
      if (f) last_frame.swap(f);
      scale(*last_frame);
    }
    picture->pts = container == VideoContainer::gif ? (last_pts = hundredths(index)) : index - first;
    drain(video.get(), video_stream, picture.get());
  }

  // Encodes whole chunks from the FIFO (and with `all`, the rest as a short last one).
  bool encode_sound(bool all) {
    const int size = audio->frame_size > 0 ? audio->frame_size : 4096;
    while (av_audio_fifo_size(fifo.get()) >= size || (all && av_audio_fifo_size(fifo.get()) > 0)) {
      const int n = std::min(size, av_audio_fifo_size(fifo.get()));
      av_frame_unref(chunk.get());
      chunk->nb_samples = n;
      chunk->format = audio->sample_fmt;
      chunk->sample_rate = audio->sample_rate;
      av_channel_layout_copy(&chunk->ch_layout, &audio->ch_layout);
      int r = av_frame_get_buffer(chunk.get(), 0);
      if (r < 0) return fail("out of memory", r);
      av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(chunk->data), n);
      chunk->pts = audio_pts;
      audio_pts += n;
      if (!drain(audio.get(), audio_stream, chunk.get())) return false;
    }
    return true;
  }

  void take_sound(const std::int16_t* samples, std::size_t count) {
    std::int64_t from = samples_in, to = samples_in + std::int64_t(count);
    samples_in = to;
    if (!header_written || !audio || failed) return;
    from = std::max(from, sound_first);
    if (sound_end >= 0) to = std::min(to, sound_end);
    if (from >= to) return;
    const std::int16_t* in = samples + (from - (samples_in - std::int64_t(count))) * sound_channels;
    const int n = int(to - from);
    if (!sound_encoder.joinable()) {
      try {
        sound_encoder = std::thread([this] { run_sound(); });
      } catch (const std::system_error& e) {
        fail("no thread for the sound's encoder", AVERROR(e.code().value()));
        return;
      }
    }
    sound_jobs.push(std::vector<std::int16_t>(in, in + std::size_t(n) * std::size_t(sound_channels)));
  }

  // The sound's thread: the resampler and the sound encoder, for the sample frames the file
  // holds, until an empty chunk.
  void run_sound() {
    for (;;) {
      const std::vector<std::int16_t> chunk = sound_jobs.pop();
      if (chunk.empty()) return;
      if (!failed) encode_samples(chunk.data(), int(chunk.size() / std::size_t(sound_channels)));
    }
  }

  void stop_sound() {
    if (!sound_encoder.joinable()) return;
    sound_jobs.push({});
    sound_encoder.join();
  }

  void encode_samples(const std::int16_t* in, int n) {
    if (!resampler) {
      void* planes[1] = {const_cast<std::int16_t*>(in)};
      if (av_audio_fifo_write(fifo.get(), planes, n) < n) {
        fail("out of memory", AVERROR(ENOMEM));
        return;
      }
    } else if (!resample(reinterpret_cast<const std::uint8_t*>(in), n)) {
      return;
    }
    encode_sound(false);
  }

  // Through the resampler into the FIFO; a null input flushes it.
  bool resample(const std::uint8_t* in, int n) {
    const int room = swr_get_out_samples(resampler.get(), n);
    if (room <= 0) return true;
    FramePtr out(av_frame_alloc());
    if (!out) return fail("out of memory", AVERROR(ENOMEM));
    out->nb_samples = room;
    out->format = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_copy(&out->ch_layout, &audio->ch_layout);
    int r = av_frame_get_buffer(out.get(), 0);
    if (r < 0) return fail("out of memory", r);
    const std::uint8_t* planes[1] = {in};
    r = swr_convert(resampler.get(), out->data, room, in ? planes : nullptr, in ? n : 0);
    if (r < 0) return fail("resampling", r);
    if (r > 0 && av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(out->data), r) < r)
      return fail("out of memory", AVERROR(ENOMEM));
    return true;
  }

  void take_format(int rate_hz, int channels) {
    if (sound_rate != 0) return;
    if (header_written) {
      // The pictures waited as long as they may: the file has no sound track to take it.
      if (!told_no_sound) {
        told_no_sound = true;
        pc::say("%s has no sound track: the run's sound began too long after the file's first picture "
                "(the pictures wait for it a minute, or 256 MiB of them)",
                pc::quoted(settings.path).c_str());
      }
      return;
    }
    sound_rate = rate_hz;
    sound_channels = channels;
    // Pictures that came before it (in the encoder, or held) wait no longer; the sound from
    // the file's start follows at once.
    if (video) write_header();
  }

  // The encoders run on a thread of their own, which takes the run's frames, sound and sound
  // format in the order the run gives them: the file is the one the run's thread would write.
  struct Job {
    enum class Kind { frame, sound, format, stop };
    Job() = default;
    explicit Job(Kind k, std::int64_t i = 0) : kind(k), index(i) {}
    Kind kind = Kind::stop;
    std::int64_t index = 0;
    std::unique_ptr<pc::vga::Frame> frame;  // nullptr: the frame repeats the one before
    std::vector<std::int16_t> samples;
    int rate = 0, channels = 0;
  };
  // A few frames' jobs queued before the run's thread waits (each frame with its sound).
  video::JobQueue<Job> jobs{16};
  std::thread encoder;
  // The sound's own thread (AAC takes about a quarter of H.264's time at 640 x 480): chunks of
  // the samples the file holds, in order.
  video::JobQueue<std::vector<std::int16_t>> sound_jobs{64};
  std::thread sound_encoder;
  std::mutex spare_lock;
  std::vector<std::unique_ptr<pc::vga::Frame>> spare_frames;  // copies the encoder is done with
  // The run's side.
  std::int64_t frames_taken = 0;
  int channels_in = 0;

  void start() {
    encoder = std::thread([this] { run(); });
  }

  void run() {
    for (;;) {
      Job job = jobs.pop();
      switch (job.kind) {
        case Job::Kind::frame: encode(job.index, job.frame); break;
        case Job::Kind::sound: take_sound(job.samples.data(), job.samples.size() / std::size_t(std::max(job.channels, 1))); break;
        case Job::Kind::format: take_format(job.rate, job.channels); break;
        case Job::Kind::stop: stop_sound(); return;
      }
      if (job.frame) {
        std::lock_guard lock(spare_lock);
        spare_frames.push_back(std::move(job.frame));
      }
    }
  }

  // Waits for the encoders' threads to take everything queued, then ends them.
  void stop() {
    if (!encoder.joinable()) return;
    jobs.push(Job(Job::Kind::stop));
    encoder.join();
  }

  bool wants(std::int64_t index) const override {
    return !failed && index >= first && (end < 0 || index < end) && (index - first) % frame_step == 0;
  }
  void frame(std::int64_t index, const pc::vga::Frame& f, bool changed) override {
    if (!wants(index)) return;
    Job job(Job::Kind::frame, index);
    if (changed || frames_taken == 0) {
      {
        std::lock_guard lock(spare_lock);
        if (!spare_frames.empty()) {
          job.frame = std::move(spare_frames.back());
          spare_frames.pop_back();
        }
      }
      if (!job.frame) job.frame = std::make_unique<pc::vga::Frame>();
      *job.frame = f;
    }
    ++frames_taken;
    jobs.push(std::move(job));
  }
  void sound(const std::int16_t* samples, std::size_t count) override {
    Job job(Job::Kind::sound);
    job.channels = channels_in;
    job.samples.assign(samples, samples + count * std::size_t(std::max(channels_in, 1)));
    jobs.push(std::move(job));
  }
  void sound_format(int rate_hz, int channels) override {
    if (channels_in == 0) channels_in = channels;
    Job job(Job::Kind::format);
    job.rate = rate_hz;
    job.channels = channels;
    jobs.push(std::move(job));
  }
  std::int64_t first_frame() const override { return first; }
  std::int64_t frames() const override { return frames_taken; }

  bool finish(std::string& message) override {
    stop();
    if (write_header() && audio) {
      if (resampler) resample(nullptr, 0);
      if (error.empty() && encode_sound(true)) drain(audio.get(), audio_stream, nullptr);
    }
    if (error.empty()) drain(video.get(), video_stream, nullptr);
    if (muxing && container == VideoContainer::gif && gif_frames > 0) {
      // The last picture lasts to the end of the last frame period it stands for.
      std::int64_t to = last_index + frame_step;
      if (end >= 0) to = std::min(to, end);
      av_opt_set_int(format->priv_data, "final_delay", std::max<std::int64_t>(hundredths(to) - last_pts, 1), 0);
    }
    if (muxing) {
      // Also after a failure, so that the muxer lets go of what it holds.
      const int r = av_write_trailer(format);
      muxing = false;
      if (r < 0) fail("completing the file", r);
    }
    if (format->pb) {
      const int r = avio_closep(&format->pb);
      if (r < 0) fail("closing", r);
    }
    if (!error.empty()) {
      message = error;
      remove_file();
      return false;
    }
    finished = true;
    return true;
  }
};

VideoFile* create(const VideoFileSettings& settings, VideoContainer container, std::string& error) {
  av_log_set_level(AV_LOG_ERROR);
  auto file = std::make_unique<FfmpegVideoFile>();
  file->settings = settings;
  file->container = container;
  file->first = pc::frame_at(std::max<std::int64_t>(settings.start_ns, 0));
  if (settings.end_ns >= 0) file->end = std::max(file->first + 1, frame_from(settings.end_ns));
  file->frame_step = container == VideoContainer::gif ? 2 : 1;
  const char* muxer = container == VideoContainer::mp4 ? "mp4" : container == VideoContainer::mkv ? "matroska" : "gif";
  // The muxer opens the file by the name given here again (an MP4's moov moved to the front).
  int r = avformat_alloc_output_context2(&file->format, nullptr, muxer, settings.open_path.c_str());
  if (r < 0 || !file->format) {
    error = "cannot write " + pc::quoted(settings.path) + ": " + av_error(r);
    return nullptr;
  }
  file->format->flags |= AVFMT_FLAG_BITEXACT;
  r = avio_open(&file->format->pb, settings.open_path.c_str(), AVIO_FLAG_WRITE);
  if (r < 0) {
    file->finished = true;  // nothing of ours to remove
    error = "cannot write " + pc::quoted(settings.path) + ": " + av_error(r);
    return nullptr;
  }
  try {
    file->start();
  } catch (const std::system_error& e) {
    error = "cannot write " + pc::quoted(settings.path) + ": no thread for its encoders: " + e.code().message();
    return nullptr;
  }
  return file.release();
}

}  // namespace

}  // namespace host

extern "C" __attribute__((visibility("default"))) host::VideoFile* glimo_create_video_file(
    const host::VideoFileSettings& settings, host::VideoContainer container, std::string& error) {
  static_assert(std::is_same_v<decltype(&glimo_create_video_file), host::CreateVideoFile>);
  // A module has a console of its own: its messages say the program's name too.
  if (!settings.program_name.empty()) pc::set_program_name(settings.program_name);
  return host::create(settings, container, error);
}
