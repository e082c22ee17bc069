#include "host/gif_coder.h"

#include <sched.h>

#include <algorithm>

namespace kelpy::host::detail {

namespace {

// The coder is most of a recording's cost; a few threads beside the player's take it off the run's
// time without crowding a small machine: one processor is left to the player. Beyond six the demo
// records no faster, the player's own thread being the rest of the time. The processors counted are
// those the run may use: on fewer than the machine has, more threads would only take turns and push
// each other's tables from the cache.
// A WebAssembly build without threads has none.
unsigned CoderThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 0;
#else
  cpu_set_t allowed;
  unsigned cores = std::thread::hardware_concurrency();
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = static_cast<unsigned>(CPU_COUNT(&allowed));
  return std::clamp(std::max(cores, 1u) - 1, 1u, 6u);
#endif
}

// As many are kept as can be in use at a time, about: two for each image waiting or being coded.
constexpr std::size_t kSpareBuffers = 48;

}  // namespace

std::vector<uint8_t> BufferPool::Take() {
  const std::lock_guard lock(mutex_);
  if (spare_.empty()) return {};
  std::vector<uint8_t> buffer = std::move(spare_.back());
  spare_.pop_back();
  return buffer;
}

void BufferPool::Give(std::vector<uint8_t> buffer) {
  const std::lock_guard lock(mutex_);
  if (spare_.size() < kSpareBuffers) spare_.push_back(std::move(buffer));
}

GifCoder::GifCoder() {
  for (unsigned i = 0; i < CoderThreads(); ++i) threads_.emplace_back([this] { Work(); });
  if (threads_.empty()) here_ = std::make_unique<CoderScratch>();
}

GifCoder::~GifCoder() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

// Without coding threads an image is coded at once, on the player's thread.
void GifCoder::Push(Task task) {
  if (here_) {
    task(*here_);
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

// Each thread keeps its own coder and buffers. What is queued is coded before it stops.
void GifCoder::Work() {
  CoderScratch scratch;
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task(scratch);
  }
}

}  // namespace kelpy::host::detail
