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
#include "ui/mode_traits.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

constexpr int kFadeSteps = 64;
constexpr uint32_t kModeNoticeMs = 2000;

}  // namespace

void ShowPicture(std::string_view name, bool own_palette, int16_t x, int16_t y) {
  const std::string upper = UpperCase(name);
  GfxMove(x, y);
  const int flags = own_palette ? kPictureAtPosition : kPictureAtPosition | kPictureKeepPalette;
  if (upper.find(".GIF") != std::string::npos) {
    GfxShowGif(upper, flags);
  } else {
    GfxShowPcx(upper, flags);
  }
}

// The fields x y, when present, are read from the line with its command and sub-letter removed.
PictureLine ReadPictureLine() {
  PictureLine line;
  line.sub_letter = Reader.ScriptLine.size() > 1 ? Reader.ScriptLine[1] : '\0';
  Reader.ScriptLine = Reader.ScriptLine.size() > 2 ? Reader.ScriptLine.substr(2) : std::string();
  const std::size_t space = Reader.ScriptLine.find(' ', 1);
  if (space != std::string::npos) {
    Reader.FieldCursor = static_cast<uint8_t>(space + 2);
    line.x = NextNumberField();
    line.y = NextNumberField();
    Reader.ScriptLine.resize(space);
  }
  line.name = Reader.ScriptLine;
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
  Reader.ScriptLine = "  ";
}

// Only the DACs change: the picture keeps its indices and darkens as its colours do.
void FadeToBlack(int16_t step_delay) {
  if (!FadesAllowed()) return;
  const int count = DacCount();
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
  if (ModeState.StatusCode == kStatusHerculesRefused) return;
  MessageBox.MessageCentred = false;
  AddMessageLine("Sorry, the picture requires a");
  AddMessageLine("video mode not supported by this");
  AddMessageLine("Computer.  Attempting translation...");
  OpenMessageBox(-1, -1);
  host::Wait(kModeNoticeMs);
  CloseMessageBox();
}

void VideoModeCommand() {
  Reader.FieldCursor = 5;
  const int16_t code = NextNumberField();
  if (!SelectVideoMode(ScriptModeToVideoMode(static_cast<uint8_t>(code)))) ShowModeNotice();
}

void PaletteEntryCommand() {
  if (DacMode()) {
    const int16_t index = NextNumberField();
    const int16_t red = NextNumberField();
    const int16_t green = NextNumberField();
    const int16_t blue = NextNumberField();
    GfxSetRgb(index, red, green, blue);
  } else if (PaletteRegisterMode()) {
    const int16_t index = NextNumberField();
    const int16_t value = NextNumberField();
    GfxSetPalette(index, value);
  }
}

}  // namespace kelpy
