// What goes into the recording's file, in order: the header, each image once its code is ready, and
// the holds between. Whichever thread makes the front ready writes what is ready from there (the
// coding thread that delivers the code, mostly), so the player's thread waits for no code, only for
// the memory the images waiting hold to shrink when it grows too large.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "host/gif_file.h"

namespace kelpy::host::detail {

class GifOutput {
 public:
  // An image as a coding thread makes it: where it lies and its code, or none at all (the picture is
  // then held).
  struct Made {
    ImagePlace place;
    CodedImage coded;
    bool hold = false;
  };
  // An image to come; one may be shown by several frames (in other colours).
  struct Code {
    Made made;
    bool ready = false;
    // What the image counts among the bytes held, until the frame that brought it is written: the
    // memory it was given, then its code's size.
    std::size_t held = 0;
  };

  explicit GifOutput(GifFile& file) : file_(file) {}
  GifOutput(const GifOutput&) = delete;
  GifOutput& operator=(const GifOutput&) = delete;

  void Header(int width, int height, const ColourTable& table, int table_size);
  // An image whose code is delivered later; `held` is the memory it holds until it is coded, its code's
  // size from then until it is written.
  void Image(const ColourTable& table, int delay, std::shared_ptr<Code> code, std::size_t held);
  void Hold(int delay);
  // From any thread: `code` is ready, and what is ready at the front is written.
  void Deliver(const std::shared_ptr<Code>& code, Made made);
  // Waits until the images waiting hold at most `bytes`.
  void Bound(std::size_t bytes);
  // Writes everything once it is ready and completes the file; false when a write failed.
  bool Finish();
  // Whether a write has failed (the rest is then not written).
  bool Failed();

 private:
  struct Entry {
    enum class Kind { Header, Image, Hold } kind = Kind::Hold;
    ImagePlace place;  // the header's canvas
    ColourTable table = {};
    int size_or_delay = 0;  // the header's table size, else the delay
    std::shared_ptr<Code> code;
    bool brings = false;  // the first frame of its code, which counts the code's bytes held
  };
  void Add(Entry entry, std::size_t held);
  bool FrontReady() const;
  void WriteReady();
  void Write(const Entry& entry);

  GifFile& file_;
  std::mutex mutex_;
  std::condition_variable written_;
  std::deque<Entry> entries_;
  bool writing_ = false;  // a thread is writing what it took from the front
  int waiting_ = 0;       // threads waiting on written_
  std::size_t held_ = 0;
  bool failed_ = false;
};

}  // namespace kelpy::host::detail
