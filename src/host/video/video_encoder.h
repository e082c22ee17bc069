// The video of a run: the pictures the display showed, each from its moment of the player's clock on,
// made into a constant 60 frames a second (a picture repeated while nothing changes), and the
// speaker's samples beside them, in step. One thread calls it; FFmpeg's libraries do the encoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/canvas.h"
#include "host/video/av_library.h"
#include "host/video_kind.h"
#include "host/video_picture.h"

namespace kelpy::host::detail {

class VideoEncoder {
 public:
  VideoEncoder(const AvLibrary& av, VideoKind kind, int scale) : av_(av), kind_(kind), scale_(scale) {}
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;
  ~VideoEncoder();

  // Creates the file; false when it cannot be.
  bool Open(const std::string& path);
  // The display shows `picture` from `now` (milliseconds) on.
  void Show(ShownPicture picture, uint32_t now);
  // The speaker's samples from sample `first` of the clock on (kSampleRate a second).
  void Sound(uint64_t first, const int16_t* samples, std::size_t count);
  // The last picture lasts until `now`; the file is completed. False when writing failed on the way.
  bool Finish(uint32_t now);

 private:
  struct Output {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
  };
  bool Start();
  bool OpenVideo();
  bool OpenAudio();
  void FramesUntil(uint32_t now);
  void EncodeFrame(int64_t pts);
  void FeedSound();
  void SendSound(int count);
  void Send(Output& output, const AVFrame* frame);
  uint64_t FramesBefore(uint32_t now) const;

  const AvLibrary& av_;
  VideoKind kind_;
  int scale_;
  bool failed_ = false;
  AVFormatContext* format_ = nullptr;
  Output video_, audio_;
  AVFrame* picture_frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwrContext* resampler_ = nullptr;

  bool started_ = false;
  bool seen_ = false;
  uint32_t origin_ = 0;  // the moment of the first picture: the video's 0
  int first_width_ = 0, first_height_ = 0;
  CanvasSize canvas_;
  VideoSize size_;
  ShownPicture shown_;
  uint32_t shown_from_ = 0;
  bool painted_ = false;  // picture_frame_ holds shown_
  bool sent_ = false;     // shown_ has been sent
  int64_t frames_ = 0;    // the moments up to here have their frame
  int64_t last_key_ = 0;

  std::vector<int16_t> raw_;  // samples not yet resampled, from sample raw_first_ of the clock
  uint64_t raw_first_ = 0;
  std::vector<uint8_t> cooked_;  // resampled for the encoder, not yet sent
  int sample_bytes_ = 2;
  int64_t audio_pts_ = 0;
};

}  // namespace kelpy::host::detail
