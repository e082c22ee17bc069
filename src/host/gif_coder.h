// The LZW coding of a recording's images on threads of their own: the player's thread lays each
// image out and goes on while it is coded, and takes the codes back in the order it wants them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "host/gif_lzw.h"

namespace kelpy::host::detail {

class GifCoder {
 public:
  using Code = std::shared_future<std::vector<uint8_t>>;

  GifCoder();
  GifCoder(const GifCoder&) = delete;
  GifCoder& operator=(const GifCoder&) = delete;
  ~GifCoder();

  // LzwEncoder::Compress of the values (and the others they may be coded as, when not empty).
  Code Start(std::vector<uint8_t> values, std::vector<uint8_t> others, int code_size);

 private:
  using Task = std::packaged_task<std::vector<uint8_t>(LzwEncoder&)>;
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace kelpy::host::detail
