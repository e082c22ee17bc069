/*
 * Allocates, blanks and copies a page's memory, keeping low_ and high_ around whatever may be
 * nonzero so that Blank can clear that range alone.
 */
#include "gfx/page.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gfx/modes.h"

namespace kelpy::gfx {

void Page::Allocate(std::size_t size) {
  const std::size_t capacity = std::max(size, LargestPage());
  // calloc's memory fresh from the system is known to be zero and is not cleared again.
  auto* bytes = static_cast<uint8_t*>(std::calloc(capacity, 1));
  if (!bytes) throw std::bad_alloc();
  bytes_.reset(bytes);
  capacity_ = capacity;
  low_ = high_ = 0;
}

void Page::Blank(std::size_t size) {
  if (size > capacity_) {
    Allocate(size);
  } else if (low_ < high_) {
    // Clears the range even where it lies beyond `size`, for a larger mode may show those bytes
    // later.
    std::memset(bytes_.get() + low_, 0, high_ - low_);
    low_ = high_ = 0;
  }
  size_ = size;
}

Page& Page::operator=(const Page& other) {
  if (this == &other) return *this;
  if (other.size_ > capacity_) Allocate(other.size_);
  if (other.size_ > 0) std::memcpy(bytes_.get(), other.bytes_.get(), other.size_);
  size_ = other.size_;
  // Without this the next Blank would leave the copied indices standing.
  Writing(0, size_);
  return *this;
}

bool operator==(const Page& a, const Page& b) {
  return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.bytes_.get(), b.bytes_.get(), a.size_) == 0);
}

}  // namespace kelpy::gfx
