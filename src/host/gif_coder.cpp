#include "host/gif_coder.h"

#include <sched.h>

#include <algorithm>

#include "host/processor.h"

namespace kelpy::host::detail {

namespace {

// The coder is most of a recording's cost; a few threads beside the player's take it off the run's
// time without crowding a small machine: one processor is left to the player. Eight keep up with the
// demo's player, whose own thread is then the run's time; more only share its core and caches with it
// (on a busy machine the demo recorded in 110-112 ms with six against 124-125 with ten, and used 10 %
// less processor time; on a quiet one eight came out 0.8-7 ms ahead of six in six batches of seven,
// level in the seventh). The processors counted are those the run may use: on fewer than the machine
// has, more threads would only take turns and push each other's tables from the cache. A WebAssembly build
// without threads has none.
unsigned CoderThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 0;
#else
  cpu_set_t allowed;
  unsigned cores = std::thread::hardware_concurrency();
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = static_cast<unsigned>(CPU_COUNT(&allowed));
  return std::clamp(std::max(cores, 1u) - 1, 1u, 8u);
#endif
}

// As much is kept as can be in use at a time: the pixels of the images waiting or being coded, which
// the recorder bounds at 8 MB, and the images being made. A buffer given back past that is freed, and
// one taken when none is spare faults its pages in afresh: on a busy machine each fault costs
// microseconds.
constexpr std::size_t kSpareBytes = std::size_t{16} << 20;

// The scratch of coding threads that have stopped, for the next coder of the process. A thread's tables
// are megabytes, and giving them back to the system as it stops costs the end of the run more than
// ten milliseconds (the threads' unmappings wait on one another); the system takes them back with the
// rest of the process at its end far sooner. Never destroyed, for that reason.
struct SpareScratch {
  std::mutex mutex;
  std::vector<std::unique_ptr<CoderScratch>> kept;
};
SpareScratch& Spares() {
  static auto* const spares = new SpareScratch;
  return *spares;
}

std::unique_ptr<CoderScratch> TakeScratch() {
  SpareScratch& spares = Spares();
  const std::lock_guard lock(spares.mutex);
  if (spares.kept.empty()) return std::make_unique<CoderScratch>();
  std::unique_ptr<CoderScratch> scratch = std::move(spares.kept.back());
  spares.kept.pop_back();
  return scratch;
}

void KeepScratch(std::unique_ptr<CoderScratch> scratch) {
  SpareScratch& spares = Spares();
  const std::lock_guard lock(spares.mutex);
  spares.kept.push_back(std::move(scratch));
}

}  // namespace

// The spare given back last that holds `size` bytes, or else the last, which then grows.
PixelBuffer BufferPool::Take(std::size_t size) {
  PixelBuffer buffer;
  {
    const std::lock_guard lock(mutex_);
    if (!spare_.empty()) {
      auto fit = std::find_if(spare_.rbegin(), spare_.rend(),
                              [size](const PixelBuffer& spare) { return spare.capacity() >= size; });
      if (fit == spare_.rend()) fit = spare_.rbegin();
      buffer = std::move(*fit);
      spare_.erase(std::next(fit).base());
      spare_bytes_ -= buffer.capacity();
    }
  }
  buffer.clear();  // what it held is not kept when it grows
  buffer.resize(size);
  return buffer;
}

// A buffer kept is put out of the caches first. Its lines are in the cache of the coding thread that
// read it, and the player's thread, which writes the next change into it, would otherwise wait on
// that processor for each line: five times as long as a write to the player's own cache, and twice
// as long as one to memory. The coding thread pays for the eviction.
void BufferPool::Give(PixelBuffer buffer) {
  {
    const std::lock_guard lock(mutex_);
    if (spare_bytes_ + buffer.capacity() > kSpareBytes) return;
    spare_bytes_ += buffer.capacity();
  }
  EvictFromCaches(buffer.data(), buffer.size());
  const std::lock_guard lock(mutex_);
  spare_.push_back(std::move(buffer));
}

GifCoder::GifCoder() {
  const unsigned count = CoderThreads();
  awake_ = count;
  for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this, count] { Work(count); });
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

// Without coding threads a job is done at once, on the player's thread. A wake-up is dear, and the
// player's thread pays for it: it wakes a thread only when none is awake, and a thread that takes a
// job while more wait wakes the next.
void GifCoder::Start(Job job) {
  if (here_) {
    job(*here_);
    return;
  }
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    wake = awake_ == 0;
  }
  if (wake) wake_.notify_one();
}

// Each thread keeps its own coder and buffers, and leaves them to the next coder. What is queued is
// done before it stops.
void GifCoder::Work(unsigned threads) {
  std::unique_ptr<CoderScratch> scratch = TakeScratch();
  std::unique_lock lock(mutex_);
  for (;;) {
    if (jobs_.empty()) {
      if (stopping_) break;
      --awake_;
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      ++awake_;
      continue;
    }
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    const bool more = !jobs_.empty() && awake_ < threads;
    lock.unlock();
    if (more) wake_.notify_one();
    job(*scratch);
    job = nullptr;
    lock.lock();
  }
  lock.unlock();
  KeepScratch(std::move(scratch));
}

}  // namespace kelpy::host::detail
