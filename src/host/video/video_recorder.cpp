/*
 * Passes pictures and sound from the caller's thread to an encoding thread through one queue. Show
 * and Sound build the items, Push appends them under the mutex, and Encode takes them out in the
 * same order and calls the encoder. Once Open has started the thread, only that thread uses
 * encoder_. Finish queues the End item last and joins the thread, so Open must have succeeded
 * before it.
 */
#include "host/video/video_recorder.h"

#include <algorithm>

#include "host/state.h"

namespace kelpy::host::detail {

namespace {

// Pictures waiting for the encoder, at most, in a headless run.
constexpr int kShortQueue = 4;
constexpr std::size_t kSoundBatch = 8192;

bool SamePicture(const ShownPicture& picture, const Frame& frame) {
  // Sizes are compared first: std::equal gets no end for frame.pixels and relies on equal
  // dimensions to stay within it.
  return picture.width == frame.width && picture.height == frame.height && picture.text == frame.text_mode &&
         picture.rgb == frame.rgb && std::equal(picture.pixels.begin(), picture.pixels.end(), frame.pixels);
}

}  // namespace

VideoRecorder::~VideoRecorder() {
  // Destroying a joinable thread would end the program. The 0 adds no time to the last picture.
  if (thread_.joinable()) Finish(0);
}

bool VideoRecorder::Open(const std::string& path) {
  path_ = path;
  if (!encoder_.Open(path)) return false;
  thread_ = std::thread([this] { Encode(); });
  return true;
}

void VideoRecorder::Show(const Frame& frame, uint32_t now) {
  // Before the first picture last_ holds only defaults, so it is not compared.
  if (finished_ || (queued_any_ && SamePicture(last_, frame))) return;
  queued_any_ = true;
  last_.width = frame.width;
  last_.height = frame.height;
  last_.text = frame.text_mode;
  last_.rgb = frame.rgb;
  last_.pixels.assign(frame.pixels, frame.pixels + static_cast<std::size_t>(frame.width) * frame.height);
  Push(Picture{last_, now});
}

// The speaker hands over a millisecond or so at a time: the samples go to the encoder in batches.
void VideoRecorder::Sound(uint64_t first, const int16_t* samples, std::size_t count) {
  if (finished_) return;
  // Only the batch's first position is kept: later samples are taken to follow without a gap.
  if (sound_.samples.empty()) sound_.first = first;
  sound_.samples.insert(sound_.samples.end(), samples, samples + count);
  if (sound_.samples.size() >= kSoundBatch) PushSound();
}

void VideoRecorder::PushSound() {
  if (sound_.samples.empty()) return;
  Push(std::move(sound_));
  // A moved-from vector has no promised content, and the tests for an empty batch rely on one.
  sound_ = Samples{};
}

void VideoRecorder::Finish(uint32_t now) {
  if (finished_) return;
  finished_ = true;
  PushSound();
  Push(End{now});
  thread_.join();
  // Read without the lock: the join has already ended the thread that writes ok_.
  if (!ok_) ReportFailure("cannot write the recording " + path_);
}

void VideoRecorder::Push(Item item) {
  std::unique_lock lock(mutex_);
  const bool picture = std::holds_alternative<Picture>(item);
  // Only pictures wait; sound and End go straight in. The picture being encoded still counts, as
  // Encode lowers the count after encoder_.Show returns.
  if (picture && wait_for_room_) changed_.wait(lock, [this] { return pictures_queued_ < kShortQueue; });
  pictures_queued_ += picture;
  queue_.push_back(std::move(item));
  changed_.notify_all();
}

void VideoRecorder::Encode() {
  for (;;) {
    Item item;
    {
      // The lock covers only the removal, so Push can add items while the encoder works.
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !queue_.empty(); });
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    if (auto* picture = std::get_if<Picture>(&item)) {
      encoder_.Show(std::move(picture->picture), picture->now);
      const std::lock_guard lock(mutex_);
      --pictures_queued_;
      changed_.notify_all();
    } else if (auto* samples = std::get_if<Samples>(&item)) {
      encoder_.Sound(samples->first, samples->samples.data(), samples->samples.size());
    } else {
      const bool ok = encoder_.Finish(std::get<End>(item).now);
      const std::lock_guard lock(mutex_);
      ok_ = ok;
      return;
    }
  }
}

}  // namespace kelpy::host::detail
