#include "host/gif_output.h"

#include <utility>

namespace kelpy::host::detail {

void GifOutput::Header(int width, int height, const ColourTable& table, int table_size) {
  Add({.kind = Entry::Kind::Header,
       .place = {0, 0, width, height},
       .table = table,
       .size_or_delay = table_size,
       .code = nullptr,
       .brings = false},
      0);
}

void GifOutput::Image(const ColourTable& table, int delay, std::shared_ptr<Code> code, std::size_t held) {
  Add({.kind = Entry::Kind::Image,
       .place = {},
       .table = table,
       .size_or_delay = delay,
       .code = std::move(code),
       .brings = held > 0},
      held);
}

void GifOutput::Hold(int delay) {
  Add({.kind = Entry::Kind::Hold,
       .place = {},
       .table = {},
       .size_or_delay = delay,
       .code = nullptr,
       .brings = false},
      0);
}

// What is ready at the end stays until the next delivery, or Finish, writes it.
void GifOutput::Add(Entry entry, std::size_t held) {
  const std::lock_guard lock(mutex_);
  if (entry.brings) entry.code->held = held;
  held_ += held;
  entries_.push_back(std::move(entry));
}

// Once coded, an image holds only its code: the pixels it was made from are given back, so images
// coded behind a front that is still being coded do not keep the player waiting. The frame that
// brought the code is still waiting: it is written only once the code is ready.
void GifOutput::Deliver(const std::shared_ptr<Code>& code, Made made) {
  {
    const std::lock_guard lock(mutex_);
    const std::size_t code_size = made.coded.code.size();
    code->made = std::move(made);
    code->ready = true;
    if (code->held > 0) {
      held_ = held_ - code->held + code_size;
      code->held = code_size;
    }
  }
  WriteReady();
}

bool GifOutput::FrontReady() const {
  return !entries_.empty() && (!entries_.front().code || entries_.front().code->ready);
}

// One thread writes at a time, outside the lock, what it took from the front; what became ready
// meanwhile it takes next, as the thread that made it ready found it writing and left it.
void GifOutput::WriteReady() {
  std::unique_lock lock(mutex_);
  while (!writing_ && FrontReady()) {
    writing_ = true;
    std::vector<Entry> ready;
    while (FrontReady()) {
      ready.push_back(std::move(entries_.front()));
      entries_.pop_front();
    }
    lock.unlock();
    std::size_t freed = 0;
    for (const Entry& entry : ready) {
      Write(entry);
      if (entry.brings) freed += entry.code->held;
    }
    ready.clear();
    lock.lock();
    writing_ = false;
    held_ -= freed;
    failed_ = file_.Failed();
    if (waiting_ > 0) written_.notify_all();
  }
}

void GifOutput::Write(const Entry& entry) {
  if (file_.Failed()) return;
  switch (entry.kind) {
    case Entry::Kind::Header:
      file_.WriteHeader(entry.place.width, entry.place.height, entry.table, entry.size_or_delay);
      break;
    case Entry::Kind::Image:
      if (entry.code->made.hold)
        file_.WriteHold(entry.size_or_delay);
      else
        file_.WriteImage(entry.code->made.place, entry.table, entry.size_or_delay, entry.code->made.coded);
      break;
    case Entry::Kind::Hold:
      file_.WriteHold(entry.size_or_delay);
      break;
  }
}

void GifOutput::Bound(std::size_t bytes) {
  std::unique_lock lock(mutex_);
  if (held_ <= bytes) return;
  ++waiting_;
  written_.wait(lock, [&] { return held_ <= bytes; });
  --waiting_;
}

bool GifOutput::Finish() {
  WriteReady();
  {
    std::unique_lock lock(mutex_);
    ++waiting_;
    written_.wait(lock, [&] { return entries_.empty() && !writing_; });
    --waiting_;
  }
  return file_.Close();
}

bool GifOutput::Failed() {
  const std::lock_guard lock(mutex_);
  return failed_;
}

}  // namespace kelpy::host::detail
