// The screen script's pictures, fade, video mode and palette entry commands.
#include "script/pictures.h"

#include <array>
#include <string>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "host/host.h"
#include "script/reader.h"
#include "ui/draw_state.h"
#include "ui/message_box.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

constexpr int kAtPositionFlag = 2;
constexpr int kKeepPaletteFlag = 1;
constexpr int kFadeSteps = 64;
constexpr uint32_t kModeNoticeMs = 2000;

bool FadesIn(uint8_t mode) {
  switch (mode) {
    case 4:
    case 6:
    case 11:
    case 12:
    case 14:
    case 16:
      return false;
    default:
      return true;
  }
}

}  // namespace

void ShowPicture(std::string_view name, bool own_palette, int16_t x, int16_t y) {
  const std::string upper = UpperCase(name);
  GfxMove(x, y);
  const int flags = own_palette ? kAtPositionFlag : kAtPositionFlag | kKeepPaletteFlag;
  if (upper.find(".GIF") != std::string::npos) {
    GfxShowGif(upper, flags);
  } else {
    GfxShowPcx(upper, flags);
  }
}

// The fields x y, when present, are read from the line with its command and sub-letter removed.
PictureLine ReadPictureLine() {
  PictureLine line;
  line.sub_letter = ScriptLine.size() > 1 ? ScriptLine[1] : '\0';
  ScriptLine = ScriptLine.size() > 2 ? ScriptLine.substr(2) : std::string();
  const std::size_t space = ScriptLine.find(' ', 1);
  if (space != std::string::npos) {
    FieldCursor = static_cast<uint8_t>(space + 2);
    line.x = NextNumberField();
    line.y = NextNumberField();
    ScriptLine.resize(space);
  }
  line.name = ScriptLine;
  return line;
}

bool ShowsPicture(char sub_letter) {
  return sub_letter == ' ' || sub_letter == 'Y' || sub_letter == 'N' || sub_letter == 'y' ||
         sub_letter == 'n';
}

bool WithOwnPalette(char sub_letter) {
  return sub_letter == ' ' || sub_letter == 'Y' || sub_letter == 'N';
}

void PictureCommand() {
  const PictureLine line = ReadPictureLine();
  if (ShowsPicture(line.sub_letter)) ShowPicture(line.name, WithOwnPalette(line.sub_letter), line.x, line.y);
  ScriptLine = "  ";
}

// Only the DACs change: the picture keeps its indices and darkens as its colours do.
void FadeToBlack(int16_t step_delay) {
  if (!FadesIn(VideoMode)) return;
  const int count = VideoMode == 18 ? 16 : 256;
  std::array<uint8_t, 768> saved = {};
  GfxGetDacs(0, count, saved.data());
  std::array<uint8_t, 768> working = saved;
  for (int step = 0; step < kFadeSteps; ++step) {
    for (uint8_t& component : working) {
      if (component > 0) --component;
    }
    host::Wait(static_cast<uint16_t>(step_delay));
    GfxSetDacs(0, count, working.data());
  }
  GfxErase();
  GfxSetDacs(0, count, saved.data());
}

void ShowModeNotice() {
  if (StatusCode == 11) return;
  MessageCentred = false;
  AddMessageLine("Sorry, the picture requires a");
  AddMessageLine("video mode not supported by this");
  AddMessageLine("Computer.  Attempting translation...");
  OpenMessageBox(-1, -1);
  host::Wait(kModeNoticeMs);
  CloseMessageBox();
}

void VideoModeCommand() {
  FieldCursor = 5;
  const int16_t code = NextNumberField();
  if (!SelectVideoMode(ScriptModeToVideoMode(static_cast<uint8_t>(code)))) ShowModeNotice();
}

void PaletteEntryCommand() {
  switch (VideoMode) {
    case 18:
    case 20:
    case 23:
    case 25: {
      const int16_t index = NextNumberField();
      const int16_t red = NextNumberField();
      const int16_t green = NextNumberField();
      const int16_t blue = NextNumberField();
      GfxSetRgb(index, red, green, blue);
      break;
    }
    case 14:
    case 16: {
      const int16_t index = NextNumberField();
      const int16_t value = NextNumberField();
      GfxSetPalette(index, value);
      break;
    }
    default:
      break;
  }
}

}  // namespace kelpy
