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
#include "host/gif_image_code.h"
#include "host/gif_layout.h"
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
  using IndexSet = std::bitset<256>;
  struct Picture {
    int width = 0, height = 0;
    bool text = false;
    std::vector<uint8_t> pixels;
    ColourTable rgb = {};
    bool SameShape(const Frame& frame) const;
  };
  // A frame's image: where on the canvas, and which values of its rectangle it shows where.
  struct Image {
    ImagePlace place;
    Layout layout;
  };
  // The last frame that only recoloured pixels, kept to be sent again while the pixels stay as they are.
  struct Recolouring {
    bool valid = false;
    ModeRect rect;
    IndexSet sent;
    Image image;
    std::shared_ptr<GifOutput::Code> code;
  };

  ModeRect IndexChanges(const Frame& frame) const;
  ModeRect BoxOf(const IndexSet& indices);
  void Keep(const Frame& frame, const ModeRect& rect, bool whole);
  int Centis(uint32_t ms) const;
  void WritePending(int delay);
  void ChooseSize();
  void WriteHeader(const ColourTable& table, int table_size);
  void WriteWhole(int delay);
  void WriteCanvasChange(const ColourTable& table, int border, int delay);
  ChangePixels CanvasChange(const Picture& then, uint32_t then_border, const Picture& now,
                            const ColourTable& table, int border, ModeRect& box);
  void WriteChange(int delay);
  void WriteRecolouring(int delay);
  bool LayOut(int width, int height, const ModeRect& rect, int border, Image& image) const;
  void TakeChange(const ModeRect& rect, ChangePixels& change);
  CodedImage CodeAndGiveBack(const Layout& layout, ChangePixels& change, CoderScratch& scratch);
  template <typename Make>
  std::shared_ptr<GifOutput::Code> WriteCoded(const ColourTable& table, int delay, std::size_t held,
                                              Make make);
  void WriteHold(int delay);
  void Fail();

  // Before the coder, whose jobs write through the output and use the pool until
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
  // What the frames written so far show.
  Picture written_;
  bool written_valid_ = false;
  uint32_t border_rgb_ = 0;  // the colour the canvas shows about written_
  bool pending_ = false;     // latest_ is shown from pending_start_ on and not written yet
  bool pending_whole_ = false;
  bool pending_moved_ = false;  // an index of latest_ differs from written_
  ModeRect pending_rect_;
  uint32_t pending_start_ = 0;

  std::array<ModeRect, 256> boxes_;  // where each index lies in latest_
  bool boxes_valid_ = false;
  Recolouring recolouring_;
  BufferPool pool_;
  GifCoder coder_;
};

}  // namespace kelpy::host::detail
