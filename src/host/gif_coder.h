// The making and LZW coding of a recording's images on threads of their own: the player's thread
// hands each image's pixels over and goes on; the job delivers the code to the file's output
// (host/gif_output.h).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "host/gif_lzw.h"

namespace kelpy::host::detail {

// What a coding thread keeps from one image to the next: its coder, whose table is made once, and the
// buffers an image is made in, which grow to the largest image and stay.
struct CoderScratch {
  LzwEncoder encoder;
  std::vector<uint8_t> values, others;  // the image's two versions, a value per pixel of its rectangle
  std::vector<uint8_t> laid_values, laid_others;  // the same laid onto the canvas
};

// Bytes that are not zeroed as a buffer grows: the pool's buffers are written whole before they are
// read, and zeroing a new one first would write it twice.
template <typename T>
struct Uninitialised : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = Uninitialised<U>;
  };
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
using PixelBuffer = std::vector<uint8_t, Uninitialised<uint8_t>>;

// Buffers of images' pixels, given back by the coding threads once an image is coded and taken again
// for the next, so that the memory of an image is not returned to the system and faulted in afresh
// for every one.
class BufferPool {
 public:
  // A buffer of `size` bytes, of no particular contents.
  PixelBuffer Take(std::size_t size);
  void Give(PixelBuffer buffer);

 private:
  std::mutex mutex_;
  std::vector<PixelBuffer> spare_;
  std::size_t spare_bytes_ = 0;
};

class GifCoder {
 public:
  using Job = std::function<void(CoderScratch&)>;

  GifCoder();
  GifCoder(const GifCoder&) = delete;
  GifCoder& operator=(const GifCoder&) = delete;
  ~GifCoder();

  // `job(scratch)` on a coding thread, jobs taken in the order they are given.
  void Start(Job job);

 private:
  void Work(unsigned threads);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::size_t awake_ = 0;  // threads not asleep on wake_
  std::vector<std::thread> threads_;
  std::unique_ptr<CoderScratch> here_;  // the coder of a build without threads
};

}  // namespace kelpy::host::detail
