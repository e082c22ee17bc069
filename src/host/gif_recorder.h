// An animated GIF of what the display shows, written frame by frame in the player's own time. Each
// frame holds only the rectangle that changed, in the colour indices of the framebuffer and with the
// palette shown at that moment as its colour table (the file's own when it is the same), so nothing
// is dithered. The pixels are coded
// by our own LZW coder (host/gif_lzw.h); giflib writes the file around them.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/canvas.h"
#include "host/gif_coder.h"
#include "host/host.h"
#include "host/recorder.h"

struct GifFileType;

namespace kelpy::host::detail {

// On the canvas of canvas.h.
class GifRecorder : public Recorder {
 public:
  GifRecorder() = default;
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;
  ~GifRecorder() override;

  // Creates the file; false when it cannot be.
  bool Open(const std::string& path);
  bool IsOpen() const { return gif_ != nullptr; }
  // A frame whose pixels and colours are as before adds no frame.
  void Show(const Frame& frame, uint32_t now) override;
  // The file is completed and closed.
  void Finish(uint32_t now) override;

 private:
  struct Rect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // mode pixels, x2 and y2 exclusive
    bool Empty() const { return x1 >= x2 || y1 >= y2; }
    void Add(const Rect& other);
    bool operator==(const Rect&) const = default;
  };
  using IndexSet = std::bitset<256>;
  struct Picture {
    int width = 0, height = 0;
    bool text = false;
    std::vector<uint8_t> pixels;
    std::array<uint32_t, 256> rgb = {};
    bool SameShape(const Frame& frame) const;
  };
  // Which value of a rectangle each column and line of an image shows; -1: the border.
  struct Layout {
    std::vector<int> columns, rows;
    int rect_width = 0;
    uint8_t border = 0;
    // Each line: `lead` border columns, then `span` that show rectangle column first + k / repeat, then
    // the border; repeat is 0 where the columns follow no such pattern.
    int lead = 0, span = 0, first = 0, repeat = 0;
    bool identity = false;  // the image is the rectangle itself
  };
  // A rectangle's pixels as the frames written so far show them and as they are now, and which indices
  // show another colour now: what a change's image is made from.
  struct Change {
    std::vector<uint8_t> now, before;
    std::array<uint8_t, 256> recoloured = {};
  };
  // A frame's image: where on the canvas, and its code once made.
  struct Image {
    int left = 0, top = 0, width = 0, height = 0;
    Layout layout;
    GifCoder::Code code;
  };
  // What goes into the file next, in order: an image once its code is ready, or a hold.
  struct Output {
    bool hold = false;
    Image image;
    std::array<uint32_t, 256> table = {};
    int delay = 0;
  };
  // The last frame that only recoloured pixels, kept to be sent again while the pixels stay as they are.
  struct Recolouring {
    bool valid = false;
    Rect rect;
    IndexSet sent;
    Image image;
  };

  Rect IndexChanges(const Frame& frame) const;
  Rect BoxOf(const IndexSet& indices);
  void Keep(const Frame& frame, const Rect& rect, bool whole);
  int Centis(uint32_t ms) const;
  void WritePending(int delay);
  void ChooseSize();
  void WriteHeader(const std::array<uint32_t, 256>* table, int table_size);
  void WriteWhole(int delay);
  void WriteCanvasChange(const std::array<uint32_t, 256>& table, int border, int delay);
  void WriteChange(int delay);
  void WriteRecolouring(int delay);
  bool LayOut(const Picture& picture, const Rect& rect, int border, Image& image) const;
  static void LayOutAsIs(int width, int height, Layout& layout);
  static void LayLine(const Layout& layout, const uint8_t* from, uint8_t* out);
  static const uint8_t* Lay(const Layout& layout, const uint8_t* from, std::vector<uint8_t>& to);
  GifCoder::Code StartChange(const Layout& layout, Change change);
  static CodedImage CodeChange(const Layout& layout, const Change& change, CoderScratch& scratch);
  static CodedImage CodeEither(const Layout& layout, std::size_t count, int table_size, int transparent,
                               CoderScratch& scratch);
  static CodedImage CodeRecolouring(const Layout& layout, const std::vector<uint8_t>& pixels,
                                    const IndexSet& sent, CoderScratch& scratch);
  void WriteImage(const Image& image, const std::array<uint32_t, 256>& table, int delay);
  void WriteHold(int delay);
  void Drain(std::size_t waiting);
  void Emit(const Output& output);
  void WriteControl(int delay, int transparent);
  void Fail();

  GifFileType* gif_ = nullptr;
  std::string path_;
  bool header_written_ = false;
  int canvas_width_ = 0, canvas_height_ = 0;
  // The file's own colour table: the first image's. An image whose table begins with it goes without one.
  std::vector<uint32_t> global_table_;
  int first_width_ = 0, first_height_ = 0;  // the first graphics mode seen; 0 before one
  bool seen_ = false;
  uint32_t origin_ = 0;  // the clock when the first frame was shown
  Picture latest_;       // what the display shows now
  Picture written_;      // what the frames written so far show
  bool written_valid_ = false;
  uint32_t border_rgb_ = 0;  // the colour the canvas shows about written_
  bool pending_ = false;     // latest_ is shown from pending_start_ on and not written yet
  bool pending_whole_ = false;
  bool pending_moved_ = false;  // an index of latest_ differs from written_
  Rect pending_rect_;
  uint32_t pending_start_ = 0;

  std::array<Rect, 256> boxes_;  // where each index lies in latest_
  bool boxes_valid_ = false;
  Recolouring recolouring_;
  BufferPool pool_;  // before the coder, whose threads give back to it until they stop
  GifCoder coder_;
  std::deque<Output> outputs_;
};

}  // namespace kelpy::host::detail
