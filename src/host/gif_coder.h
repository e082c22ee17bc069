// The LZW coding of a recording's images on threads of their own: the player's thread lays each
// image out and goes on while it is coded, and takes the codes back in the order it wants them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/gif_lzw.h"

namespace kelpy::host::detail {

// An image's code and the table it was coded for.
struct CodedImage {
  int table_size = 0;
  int transparent = -1;  // -1: none
  std::vector<uint8_t> code;
};

// What a coding thread keeps from one image to the next: its coder, whose table is made once, and the
// buffers an image is made in, which grow to the largest image and stay.
struct CoderScratch {
  LzwEncoder encoder;
  std::vector<uint8_t> values, others;  // the image's two versions, a value per pixel of its rectangle
  std::vector<uint8_t> laid_values, laid_others;  // the same laid onto the canvas
};

// Buffers of images' pixels, given back by the coding threads once an image is coded and taken again
// by the player's thread for the next, so that the memory of an image is not returned to the system
// and faulted in afresh for every one.
class BufferPool {
 public:
  std::vector<uint8_t> Take();
  void Give(std::vector<uint8_t> buffer);

 private:
  std::mutex mutex_;
  std::vector<std::vector<uint8_t>> spare_;
};

class GifCoder {
 public:
  using Code = std::shared_future<CodedImage>;

  GifCoder();
  GifCoder(const GifCoder&) = delete;
  GifCoder& operator=(const GifCoder&) = delete;
  ~GifCoder();

  // `job(scratch)` on a coding thread: it makes the image from what it holds and codes it.
  template <typename Job>
  Code Start(Job job) {
    Task task(std::move(job));
    Code code = task.get_future().share();
    Push(std::move(task));
    return code;
  }

 private:
  using Task = std::packaged_task<CodedImage(CoderScratch&)>;
  void Push(Task task);
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  std::unique_ptr<CoderScratch> here_;  // the coder of a build without threads
};

}  // namespace kelpy::host::detail
