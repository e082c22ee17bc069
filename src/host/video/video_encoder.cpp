#include "host/video/video_encoder.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "host/square_wave.h"

namespace kelpy::host::detail {

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kKeyEvery = 10 * kFramesPerSecond;

struct Codecs {
  const char* video;
  AVPixelFormat pixels;
  const char* audio;
  AVSampleFormat samples;
  int sample_rate;
  int audio_bits;  // a second; 0: the encoder's own
  const char* muxer;
};

Codecs CodecsOf(VideoKind kind) {
  switch (kind) {
    case VideoKind::Mp4:
      return {"libx264", AV_PIX_FMT_YUV420P, "aac", AV_SAMPLE_FMT_FLTP, kSampleRate, 64000, "mp4"};
    case VideoKind::WebM:
      return {"libvpx-vp9", AV_PIX_FMT_YUV420P, "libopus", AV_SAMPLE_FMT_S16, 48000, 48000, "webm"};
    case VideoKind::Mkv:
      break;
  }
  return {"ffv1", AV_PIX_FMT_0RGB32, "flac", AV_SAMPLE_FMT_S16, kSampleRate, 0, "matroska"};
}

}  // namespace

VideoEncoder::~VideoEncoder() {
  av_.av_frame_free(&picture_frame_);
  av_.av_packet_free(&packet_);
  av_.swr_free(&resampler_);
  av_.avcodec_free_context(&video_.codec);
  av_.avcodec_free_context(&audio_.codec);
  if (format_) {
    av_.avio_closep(&format_->pb);
    av_.avformat_free_context(format_);
  }
}

bool VideoEncoder::Open(const std::string& path) {
  av_.av_log_set_level(AV_LOG_QUIET);
  if (av_.avformat_alloc_output_context2(&format_, nullptr, CodecsOf(kind_).muxer, path.c_str()) < 0)
    return false;
  packet_ = av_.av_packet_alloc();
  return packet_ && av_.avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
}

void VideoEncoder::Show(ShownPicture picture, uint32_t now) {
  if (!picture.text && first_width_ == 0) {
    first_width_ = picture.width;
    first_height_ = picture.height;
  }
  if (!seen_) {
    seen_ = true;
    origin_ = now;
  } else {
    FramesUntil(now);
  }
  shown_ = std::move(picture);
  shown_from_ = now;
  painted_ = false;
  sent_ = false;
}

void VideoEncoder::Sound(uint64_t first, const int16_t* samples, std::size_t count) {
  if (raw_.empty()) raw_first_ = first;
  raw_.insert(raw_.end(), samples, samples + count);
  if (started_) FeedSound();
}

bool VideoEncoder::Finish(uint32_t now) {
  if (!seen_) return !failed_;
  // The last picture is sent again at the last frame, so that the video lasts exactly as long as the
  // run; a run of no time still has its one frame.
  const int64_t last = std::max<int64_t>(1, static_cast<int64_t>(FramesBefore(now))) - 1;
  FramesUntil(now);
  if (!started_ && !Start()) return false;
  if (frames_ == 0)
    EncodeFrame(0);
  else if (!sent_)
    painted_ = true;  // passed over: the frame still holds the picture of the last moment
  if (frames_ <= last) EncodeFrame(last);
  FeedSound();
  // What the resampler holds back, then the last, shorter, frame of sound.
  if (resampler_ && !failed_) {
    const int left = av_.swr_get_out_samples(resampler_, 0);
    if (left > 0) {
      const std::size_t at = cooked_.size();
      cooked_.resize(at + static_cast<std::size_t>(left) * sample_bytes_);
      uint8_t* out = cooked_.data() + at;
      const int made = av_.swr_convert(resampler_, &out, left, nullptr, 0);
      cooked_.resize(at + static_cast<std::size_t>(std::max(made, 0)) * sample_bytes_);
    }
  }
  while (!failed_ && !cooked_.empty())
    SendSound(std::min(static_cast<int>(cooked_.size() / sample_bytes_),
                       audio_.codec->frame_size > 0 ? audio_.codec->frame_size : 1024));
  Send(video_, nullptr);
  Send(audio_, nullptr);
  if (!failed_ && av_.av_write_trailer(format_) < 0) failed_ = true;
  if (av_.avio_closep(&format_->pb) < 0) failed_ = true;
  return !failed_;
}

// The encoders are opened with the first frame: by then the first graphics mode, which chooses the
// canvas as for the GIF, is known.
bool VideoEncoder::Start() {
  started_ = true;
  canvas_ = ChooseCanvas(first_width_, first_height_);
  size_ = ChooseVideoSize(canvas_, scale_);
  AVDictionary* options = nullptr;
  if (kind_ == VideoKind::Mp4) av_.av_dict_set(&options, "movflags", "+faststart", 0);
  const bool ok = OpenVideo() && OpenAudio() && av_.avformat_write_header(format_, &options) >= 0;
  av_.av_dict_free(&options);
  failed_ = failed_ || !ok;
  if (ok) FeedSound();
  return ok;
}

bool VideoEncoder::OpenVideo() {
  const Codecs codecs = CodecsOf(kind_);
  const AVCodec* codec = av_.avcodec_find_encoder_by_name(codecs.video);
  if (!codec) return false;
  video_.codec = av_.avcodec_alloc_context3(codec);
  video_.stream = av_.avformat_new_stream(format_, nullptr);
  if (!video_.codec || !video_.stream) return false;
  AVCodecContext& c = *video_.codec;
  c.width = size_.width;
  c.height = size_.height;
  c.pix_fmt = codecs.pixels;
  c.time_base = {1, kFramesPerSecond};
  c.framerate = {kFramesPerSecond, 1};
  // More threads than this cost more in their start and hand-over than they save on a few hundred
  // pictures (measured on the demo).
  c.thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  if (codecs.pixels == AV_PIX_FMT_YUV420P) {
    c.color_range = AVCOL_RANGE_MPEG;
    c.colorspace = AVCOL_SPC_SMPTE170M;
    c.color_primaries = AVCOL_PRI_SMPTE170M;
    c.color_trc = AVCOL_TRC_SMPTE170M;
  }
  c.gop_size = kKeyEvery;
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  // Measured on the demo: the fast preset at this quality keeps the MP4 below the GIF's size and the
  // recording near 70 times real time.
  if (kind_ == VideoKind::Mp4) {
    av_.av_dict_set(&options, "preset", "fast", 0);
    av_.av_dict_set(&options, "crf", "28", 0);
  } else if (kind_ == VideoKind::WebM) {
    av_.av_dict_set(&options, "deadline", "realtime", 0);
    av_.av_dict_set(&options, "cpu-used", "8", 0);
    av_.av_dict_set(&options, "row-mt", "1", 0);
    av_.av_dict_set(&options, "crf", "30", 0);
    av_.av_dict_set(&options, "b", "0", 0);
  }
  const bool opened = av_.avcodec_open2(video_.codec, codec, &options) >= 0;
  av_.av_dict_free(&options);
  if (!opened || av_.avcodec_parameters_from_context(video_.stream->codecpar, video_.codec) < 0) return false;
  video_.stream->time_base = c.time_base;
  video_.stream->avg_frame_rate = c.framerate;
  picture_frame_ = av_.av_frame_alloc();
  if (!picture_frame_) return false;
  picture_frame_->format = c.pix_fmt;
  picture_frame_->width = c.width;
  picture_frame_->height = c.height;
  picture_frame_->color_range = c.color_range;
  picture_frame_->colorspace = c.colorspace;
  return av_.av_frame_get_buffer(picture_frame_, 0) >= 0;
}

bool VideoEncoder::OpenAudio() {
  const Codecs codecs = CodecsOf(kind_);
  const AVCodec* codec = av_.avcodec_find_encoder_by_name(codecs.audio);
  if (!codec) return false;
  audio_.codec = av_.avcodec_alloc_context3(codec);
  audio_.stream = av_.avformat_new_stream(format_, nullptr);
  if (!audio_.codec || !audio_.stream) return false;
  AVCodecContext& c = *audio_.codec;
  c.sample_fmt = codecs.samples;
  c.sample_rate = codecs.sample_rate;
  av_.av_channel_layout_default(&c.ch_layout, 1);
  c.time_base = {1, codecs.sample_rate};
  if (codecs.audio_bits > 0) c.bit_rate = codecs.audio_bits;
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (av_.avcodec_open2(audio_.codec, codec, nullptr) < 0 ||
      av_.avcodec_parameters_from_context(audio_.stream->codecpar, audio_.codec) < 0)
    return false;
  audio_.stream->time_base = c.time_base;
  sample_bytes_ = codecs.samples == AV_SAMPLE_FMT_S16 ? 2 : 4;
  AVChannelLayout mono;
  av_.av_channel_layout_default(&mono, 1);
  return av_.swr_alloc_set_opts2(&resampler_, &mono, c.sample_fmt, c.sample_rate, &mono, AV_SAMPLE_FMT_S16,
                                 kSampleRate, 0, nullptr) >= 0 &&
         av_.swr_init(resampler_) >= 0;
}

// Frame k shows the picture of the moment origin + k/60 s.
uint64_t VideoEncoder::FramesBefore(uint32_t now) const {
  if (now < origin_) return 0;
  const uint64_t elapsed = now - origin_;
  return (elapsed * kFramesPerSecond + 999) / 1000;
}

// The picture shown until `now` is sent as the frame of the first moment of the 60 a second that it
// showed at, and lasts until the next one sent; a picture that no such moment saw is passed over.
void VideoEncoder::FramesUntil(uint32_t now) {
  const auto first = static_cast<int64_t>(FramesBefore(shown_from_));
  if (sent_ || static_cast<int64_t>(FramesBefore(now)) <= first) return;
  if (!started_ && !Start()) return;
  EncodeFrame(first);
}

void VideoEncoder::EncodeFrame(int64_t pts) {
  if (!painted_) {
    if (av_.av_frame_make_writable(picture_frame_) < 0) {
      failed_ = true;
      return;
    }
    VideoPlanes planes;
    for (int i = 0; i < 3; ++i) {
      planes.data[i] = picture_frame_->data[i];
      planes.stride[i] = picture_frame_->linesize[i];
    }
    if (video_.codec->pix_fmt == AV_PIX_FMT_YUV420P)
      PaintYuv(shown_, canvas_, size_, planes);
    else
      PaintBgr0(shown_, canvas_, size_, planes);
    painted_ = true;
  }
  picture_frame_->pts = pts;
  // A key frame at least every ten seconds, whatever the pictures' pace, so that seeking stays near.
  const bool key = pts == 0 || pts - last_key_ >= kKeyEvery;
  if (key) last_key_ = pts;
  picture_frame_->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  frames_ = pts + 1;
  sent_ = true;
  Send(video_, picture_frame_);
}

// The samples from the video's 0 on go to the resampler, then to the encoder a frame at a time.
void VideoEncoder::FeedSound() {
  const uint64_t start = uint64_t{origin_} * kSampleRate / 1000;
  std::size_t skip = 0;
  if (raw_first_ < start)
    skip = static_cast<std::size_t>(std::min<uint64_t>(start - raw_first_, raw_.size()));
  const int count = static_cast<int>(raw_.size() - skip);
  if (count > 0 && !failed_) {
    const int room = av_.swr_get_out_samples(resampler_, count);
    const std::size_t at = cooked_.size();
    cooked_.resize(at + static_cast<std::size_t>(std::max(room, 0)) * sample_bytes_);
    uint8_t* out = cooked_.data() + at;
    const auto* in = reinterpret_cast<const uint8_t*>(raw_.data() + skip);
    const int made = av_.swr_convert(resampler_, &out, room, &in, count);
    cooked_.resize(at + static_cast<std::size_t>(std::max(made, 0)) * sample_bytes_);
  }
  raw_first_ += raw_.size();
  raw_.clear();
  const int frame_size = audio_.codec->frame_size > 0 ? audio_.codec->frame_size : 1024;
  while (!failed_ && static_cast<int>(cooked_.size() / sample_bytes_) >= frame_size) SendSound(frame_size);
}

void VideoEncoder::SendSound(int count) {
  AVFrame* frame = av_.av_frame_alloc();
  if (!frame) {
    failed_ = true;
    return;
  }
  frame->format = audio_.codec->sample_fmt;
  frame->sample_rate = audio_.codec->sample_rate;
  frame->nb_samples = count;
  av_.av_channel_layout_default(&frame->ch_layout, 1);
  if (av_.av_frame_get_buffer(frame, 0) < 0) {
    failed_ = true;
  } else {
    const std::size_t bytes = static_cast<std::size_t>(count) * sample_bytes_;
    std::memcpy(frame->data[0], cooked_.data(), bytes);
    cooked_.erase(cooked_.begin(), cooked_.begin() + static_cast<std::ptrdiff_t>(bytes));
    frame->pts = audio_pts_;
    audio_pts_ += count;
    Send(audio_, frame);
  }
  av_.av_frame_free(&frame);
}

// `frame` nullptr: the encoder is emptied at the end.
void VideoEncoder::Send(Output& output, const AVFrame* frame) {
  if (failed_ || !output.codec) return;
  if (av_.avcodec_send_frame(output.codec, frame) < 0) {
    failed_ = true;
    return;
  }
  while (av_.avcodec_receive_packet(output.codec, packet_) >= 0) {
    av_.av_packet_rescale_ts(packet_, output.codec->time_base, output.stream->time_base);
    packet_->stream_index = output.stream->index;
    if (av_.av_interleaved_write_frame(format_, packet_) < 0) {
      failed_ = true;
      return;
    }
  }
}

}  // namespace kelpy::host::detail
