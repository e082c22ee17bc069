// An animated GIF of what the display shows, written frame by frame in the player's own time. Each
// frame holds only the rectangle that changed, in the colour indices of the framebuffer and with the
// palette shown at that moment as its colour table (the file's own when it is the same), so nothing
// is dithered. The pixels are coded by our own LZW coder (host/gif_lzw.h) on coding threads
// (host/gif_coder.h); giflib writes the file around them (host/gif_file.h), in order
// (host/gif_output.h).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/canvas.h"
#include "host/gif_coder.h"
#include "host/gif_file.h"
#include "host/gif_output.h"
#include "host/host.h"
#include "host/recorder.h"

namespace kelpy::host::detail {

// On the canvas of canvas.h.
class GifRecorder : public Recorder {
 public:
  GifRecorder() = default;
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // Creates the file; false when it cannot be.
  bool Open(const std::string& path);
  bool IsOpen() const { return open_; }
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
    ColourTable rgb = {};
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
  // A frame's image: where on the canvas, and which values of its rectangle it shows where.
  struct Image {
    ImagePlace place;
    Layout layout;
  };
  // The last frame that only recoloured pixels, kept to be sent again while the pixels stay as they are.
  struct Recolouring {
    bool valid = false;
    Rect rect;
    IndexSet sent;
    Image image;
    std::shared_ptr<GifOutput::Code> code;
  };

  Rect IndexChanges(const Frame& frame) const;
  Rect BoxOf(const IndexSet& indices);
  void Keep(const Frame& frame, const Rect& rect, bool whole);
  int Centis(uint32_t ms) const;
  void WritePending(int delay);
  void ChooseSize();
  void WriteHeader(const ColourTable& table, int table_size);
  void WriteWhole(int delay);
  void WriteCanvasChange(const ColourTable& table, int border, int delay, uint64_t turn);
  Change CanvasChange(const Picture& then, uint32_t then_border, const Picture& now, const ColourTable& table,
                      int border, Rect& box);
  void WriteChange(int delay);
  void WriteRecolouring(int delay);
  bool LayOut(int width, int height, const Rect& rect, int border, Image& image) const;
  static void LayOutAsIs(int width, int height, Layout& layout);
  static void LayLine(const Layout& layout, const uint8_t* from, uint8_t* out);
  static const uint8_t* Lay(const Layout& layout, const uint8_t* from, std::vector<uint8_t>& to);
  void TakeBefore(uint64_t turn, const Rect& rect, int width, Change& change);
  CodedImage CodeAndGiveBack(const Layout& layout, Change& change, CoderScratch& scratch);
  static CodedImage CodeChange(const Layout& layout, const Change& change, CoderScratch& scratch);
  static CodedImage CodeEither(const Layout& layout, std::size_t count, int table_size, int transparent,
                               CoderScratch& scratch);
  static CodedImage CodeRecolouring(const Layout& layout, const std::vector<uint8_t>& pixels,
                                    const IndexSet& sent, CoderScratch& scratch);
  template <typename Make>
  std::shared_ptr<GifOutput::Code> WriteCoded(const ColourTable& table, int delay, std::size_t held,
                                              Make make);
  void WriteHold(int delay);
  void Fail();

  // Before the coder, whose jobs write through the output and use written_, the pool and turns_ until
  // its threads stop.
  GifFile file_;
  GifOutput output_{file_};
  bool open_ = false;
  std::string path_;
  bool header_written_ = false;
  int canvas_width_ = 0, canvas_height_ = 0;
  int first_width_ = 0, first_height_ = 0;  // the first graphics mode seen; 0 before one
  bool seen_ = false;
  uint32_t origin_ = 0;  // the clock when the first frame was shown
  Picture latest_;       // what the display shows now
  // What the frames written so far show; its pixels are read and updated in turns_, by the jobs of
  // the changes and by the player's thread, its shape and colours by the player's thread alone.
  Picture written_;
  Turns turns_;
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
  BufferPool pool_;
  GifCoder coder_;
};

}  // namespace kelpy::host::detail
