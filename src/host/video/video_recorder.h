// --record FILE.mp4 / .webm / .mkv: the video encoder (host/video_encoder.h) on a thread of its own, so
// that encoding never holds up the player. The player's thread only copies each new picture and the
// speaker's samples into a queue; headless, where no one watches the clock, the queue is kept short
// and the player waits for room, so the run goes as fast as the encoder.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

#include "host/recorder.h"
#include "host/video/video_encoder.h"

namespace kelpy::host::detail {

class VideoRecorder : public Recorder {
 public:
  VideoRecorder(const AvLibrary& av, VideoKind kind, int scale, bool wait_for_room)
      : encoder_(av, kind, scale), wait_for_room_(wait_for_room) {}
  ~VideoRecorder() override;

  // Creates the file and starts the encoding thread; false when the file cannot be made.
  bool Open(const std::string& path);
  void Show(const Frame& frame, uint32_t now) override;
  bool WantsSound() const override { return true; }
  void Sound(uint64_t first, const int16_t* samples, std::size_t count) override;
  void Finish(uint32_t now) override;

 private:
  struct Picture {
    ShownPicture picture;
    uint32_t now = 0;
  };
  struct Samples {
    uint64_t first = 0;
    std::vector<int16_t> samples;
  };
  struct End {
    uint32_t now = 0;
  };
  using Item = std::variant<Picture, Samples, End>;

  void Push(Item item);
  void PushSound();
  void Encode();

  VideoEncoder encoder_;
  bool wait_for_room_;
  std::string path_;
  ShownPicture last_;  // the last picture queued: one that shows the same is not queued again
  bool queued_any_ = false;
  bool finished_ = false;
  Samples sound_;  // the samples not yet queued

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> queue_;
  int pictures_queued_ = 0;
  bool ok_ = true;
  std::thread thread_;
};

}  // namespace kelpy::host::detail
