// A page of the kit: its colour indices, row by row. The memory is the system's, zeroed when it comes,
// with room for the largest mode's page, and kept from mode to mode; blanking clears only the bytes
// that may have been written since the page was last blank. So a blank page costs nothing where
// nothing was drawn: no clearing, and no memory of the system's taken until a pixel is written there.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace kelpy::gfx {

class Page {
 public:
  Page() = default;
  Page(const Page& other) { *this = other; }
  Page& operator=(const Page& other);
  Page(Page&&) noexcept = default;
  Page& operator=(Page&&) noexcept = default;

  std::size_t Size() const { return size_; }
  const uint8_t* data() const { return bytes_.get(); }
  // For writing: anything below Size() may be written through it.
  uint8_t* data() { return Writing(0, size_); }
  // For writing only the bytes from `from` up to `to`.
  uint8_t* Writing(std::size_t from, std::size_t to) {
    if (from < to) {
      const bool none = low_ >= high_;
      low_ = none ? from : std::min(low_, from);
      high_ = none ? to : std::max(high_, to);
    }
    return bytes_.get();
  }
  const uint8_t& operator[](std::size_t i) const { return bytes_[i]; }
  uint8_t& operator[](std::size_t i) { return data()[i]; }
  // What it holds, to be read.
  std::span<const uint8_t> Pixels() const { return {data(), size_}; }
  // `size` indices, all 0.
  void Blank(std::size_t size);

  friend bool operator==(const Page& a, const Page& b);

 private:
  struct Free {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };
  // Zeroed memory for `size` indices or the largest page, whichever is more.
  void Allocate(std::size_t size);

  std::unique_ptr<uint8_t[], Free> bytes_;
  std::size_t size_ = 0, capacity_ = 0;
  std::size_t low_ = 0, high_ = 0;  // every byte outside these is 0
};

}  // namespace kelpy::gfx
