// The screen script's pictures, fade, video mode and palette entry commands.
#include "script/pictures.h"

#include <array>
#include <string>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "host/host.h"
#include "script/reader.h"
#include "script/syntax.h"
#include "ui/draw_state.h"
#include "ui/message_box.h"
#include "ui/mode_traits.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

// Each step takes one off every component that is not yet zero, so 64 steps bring values up to 64
// down to black; higher values would end the fade still lit.
constexpr int kFadeSteps = 64;
constexpr uint32_t kModeNoticeMs = 2000;

}  // namespace

void ShowPicture(std::string_view name, bool own_palette, int16_t x, int16_t y) {
  const std::string upper = UpperCase(name);
  GfxMove(x, y);
  GfxShowPicture(upper, own_palette ? kPictureAtPosition : kPictureAtPosition | kPictureKeepPalette);
}

// The name from the third character to the first blank after it, and the fields x y after that blank.
PictureLine ReadPictureLine() {
  PictureLine line;
  const std::string_view text = Reader.ScriptLine;
  line.sub_letter = text.size() > 1 ? text[1] : '\0';
  // The search starts at the fourth character, so a blank in third place belongs to the name. In
  // "HYp.pcx 5 7" the blank is at index 7 and the name takes 7 - 2 = 5 characters, "p.pcx"; with
  // no blank it runs to the end of the line.
  const std::size_t blank = text.find(' ', 3);
  line.name = text.size() > 2
                  ? std::string(text.substr(2, blank == std::string_view::npos ? blank : blank - 2))
                  : std::string();
  const NumberFields fields = ReadNumberFields(*FindSyntax('H', kAnySubLetter));
  line.x = fields[0];
  line.y = fields[1];
  line.numbers_found = fields.found;
  return line;
}

bool ShowsPicture(char sub_letter) {
  return FindSyntax('H', sub_letter)->acts;
}

bool WithOwnPalette(char sub_letter) {
  return sub_letter == ' ' || sub_letter == 'Y' || sub_letter == 'N';
}

void PictureCommand() {
  const PictureLine line = ReadPictureLine();
  if (ShowsPicture(line.sub_letter)) ShowPicture(line.name, WithOwnPalette(line.sub_letter), line.x, line.y);
  // Done for a line that shows nothing as well.
  Reader.ScriptLine = "  ";
}

// Only the DACs change: the picture keeps its indices and darkens as its colours do.
void FadeToBlack(int16_t step_delay) {
  if (!FadesAllowed()) return;
  const int count = DacCount();
  // Room for 256 entries of three components, so DacCount must not exceed 256.
  std::array<uint8_t, 768> saved = {};
  GfxGetDacs(0, count, saved.data());
  std::array<uint8_t, 768> working = saved;
  for (int step = 0; step < kFadeSteps; ++step) {
    for (uint8_t& component : working) {
      // The check keeps a zero from wrapping to 255. Components fall independently: after ten
      // steps a 10 is black while a 63 stands at 53.
      if (component > 0) --component;
    }
    host::Wait(static_cast<uint16_t>(step_delay));
    GfxSetDacs(0, count, working.data());
  }
  // Erase while the colours are still black; putting the DACs back first would make the picture
  // flash up again.
  GfxErase();
  GfxSetDacs(0, count, saved.data());
}

void ShowModeNotice() {
  if (StatusCode == kStatusHerculesRefused) return;
  MessageCentred = false;
  AddMessageLine("Sorry, the picture requires a");
  AddMessageLine("video mode not supported by this");
  AddMessageLine("Computer.  Attempting translation...");
  OpenMessageBox(-1, -1);
  host::Wait(kModeNoticeMs);
  CloseMessageBox();
}

void VideoModeCommand(int16_t code) {
  if (!SelectVideoMode(ScriptModeToVideoMode(static_cast<uint8_t>(code)))) ShowModeNotice();
}

// A DAC mode uses all four fields, a palette register mode the first two, and in other modes the
// command does nothing.
void PaletteEntryCommand(const NumberFields& f) {
  if (DacMode())
    GfxSetRgb(f[0], f[1], f[2], f[3]);
  else if (PaletteRegisterMode())
    GfxSetPalette(f[0], f[1]);
}

}  // namespace kelpy
