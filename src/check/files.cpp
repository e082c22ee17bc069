// The files a screen line names: pictures decoded as the kit decodes them, fonts loaded as the fonts
// add-on loads them, programs looked for as RunProgram looks for them (never run), Live Text files.
#include <vector>

#include "check/checks.h"
#include "fonts/fonts.h"
#include "gfx/font_addon.h"
#include "gfx/gfx.h"
#include "gfx/picture.h"
#include "host/file_read.h"
#include "host/host.h"
#include "host/programs.h"
#include "script/programs.h"
#include "ui/draw_state.h"
#include "ui/mode_traits.h"
#include "ui/video_mode.h"

namespace kelpy::check {

namespace {

// Returns the facts with `problem` set at the first failure, so the sizes and colours count only
// when `problem` is empty. CheckPicture keeps the result, so a failed read is remembered too and
// not tried again.
PictureFacts ReadPicture(const std::string& upper) {
  PictureFacts facts;
  if (!host::ResolveDosName(upper)) {
    facts.problem = "not found" + BlankHint(upper);
    return facts;
  }
  const std::optional<std::vector<uint8_t>> bytes = host::ReadDosFile(upper, gfx::kPictureFileMax);
  if (!bytes) {
    facts.problem = "cannot be read";
    return facts;
  }
  // The format is taken from the name alone; the bytes are then decoded as that format.
  const gfx::PictureFormat format = gfx::PictureOfName(upper).format;
  bool began = false;
  // The sink keeps what `begin` tells of the picture and drops the rows: decoding to the end is
  // what shows whether the data is whole.
  const gfx::PictureSink sink{.begin =
                                  [&](const gfx::Picture& picture) {
                                    began = true;
                                    facts.width = picture.width;
                                    facts.height = picture.height;
                                    facts.offset_x = picture.offset_x;
                                    facts.offset_y = picture.offset_y;
                                    facts.colours = picture.colours;
                                  },
                              .row = [](int32_t, std::span<const uint8_t>) {}};
  const bool whole = gfx::DecodePicture(format, *bytes, sink);
  // Two failures are told apart here: `begin` never ran, so there is nothing to show, or it ran
  // and the decoding stopped later, so part of the picture appears.
  if (!began)
    facts.problem = "is no " + std::string(gfx::FormatName(format)) + " picture the player can show";
  else if (!whole)
    facts.problem = "is broken: the player shows only part of it";
  return facts;
}

}  // namespace

// The picture is named in findings as the line writes it; it is read once, by the upper-case name the
// player opens it by.
void CheckPicture(Report& report, const Place& at, std::string_view name, int x, int y) {
  const std::string upper = UpperCase(name);
  auto found = report.picture_results.find(upper);
  if (found == report.picture_results.end()) {
    found = report.picture_results.emplace(upper, ReadPicture(upper)).first;
    // Counted only on the first look and only when whole, so `pictures` is the number of different
    // upper-case names that decode.
    if (found->second.problem.empty()) ++report.pictures;
  }
  const PictureFacts& facts = found->second;
  const std::string picture = "picture " + Quoted(name);
  // A kept problem is reported again at each line that names the picture, unlike a font's, which
  // CheckFont tells once per file.
  if (!facts.problem.empty()) return report.Missing(at, picture + " " + facts.problem);
  // A missing or broken picture has been reported by now, in text mode too; only the colour and
  // size checks are left out.
  if (TextMode()) return;
  if (facts.colours > ModeColours())
    report.Warn(at, picture + " has " + std::to_string(facts.colours) + " colours and video mode " +
                        std::to_string(VideoMode) + " shows " + std::to_string(ModeColours()) +
                        ": each is drawn in the nearest colour the mode has");
  const int left = x + facts.offset_x, top = y + facts.offset_y;
  const int width = GfxMaxX() + 1, height = GfxMaxY() + 1;
  // The edges may touch: 320 pixels wide at left 0 fits a mode 320 wide, but at left 10 it ends at
  // 330 and is reported.
  if (left >= 0 && top >= 0 && left + facts.width <= width && top + facts.height <= height) return;
  report.Warn(at, picture + " (" + std::to_string(facts.width) + "x" + std::to_string(facts.height) + " at " +
                      std::to_string(left) + "," + std::to_string(top) + ") does not fit video mode " +
                      std::to_string(VideoMode) + " (" + std::to_string(width) + "x" +
                      std::to_string(height) + "): what lies outside is cut");
}

void CheckFont(Report& report, const Place& at, std::string_view font_name) {
  if (font_name == kRomFont) return;
  const std::string name(font_name);
  // The key is the name as written, case included, so "default" and "DEFAULT" stay apart and the
  // hint about capitals can be given.
  auto found = report.font_results.find(name);
  if (found == report.font_results.end()) {
    const std::string file = name + ".QFN";
    std::string problem;
    // The tests run from the plainest cause to the last, so the finding names the first thing that
    // fails.
    if (name.empty()) {
      problem = "no font named: the text is drawn in the ROM font (DEFAULT names it)";
    } else if (!host::ResolveDosName(file)) {
      problem =
          "font file " + Quoted(file) + " not found: the text is drawn in the ROM font" + BlankHint(name);
      if (UpperCase(name) == kRomFont) problem += " (only DEFAULT in capitals names the ROM font)";
    } else if (!host::DosFileReadable(file)) {
      problem = "font file " + Quoted(file) + " cannot be read: the text is drawn in the ROM font";
    } else if (FontLoad(file) == 0) {
      problem = "font file " + Quoted(file) +
                " is too short or breaks the font format's limits: the text is "
                "drawn in the ROM font";
    } else {
      ++report.fonts;
    }
    // The font was loaded only to see whether it loads; the outcome lives on as text in
    // `font_results`.
    FontFree(-1);
    found = report.font_results.emplace(name, problem).first;
  }
  if (found->second.empty() || !report.fonts_reported.insert(at.file + '\n' + name).second) return;
  // An empty name names no file, so it is a warning and not a missing file.
  if (name.empty())
    report.Warn(at, found->second);
  else
    report.Missing(at, found->second);
}

bool CheckProgramLine(Report& report, const Place& at, std::string_view command) {
  const ProgramLine line = SplitProgramLine(command);
  const std::string program = Quoted(line.program);
  switch (KindOfProgram(line.program)) {
    case ProgramKind::None:
      // Nothing is written here: ReadOneScreen goes on to open the name as a screen file, while
      // ProgramCommandLine writes its own warning.
      return false;
    case ProgramKind::Picture:
      CheckPicture(report, at, line.program, 0, 0);
      // True even when the picture is broken: the name was recognised, so the caller must not try
      // it as a screen.
      return true;
    case ProgramKind::Program:
      if (!host::FindProgram(line.program))
        report.Warn(at,
                    "program " + program + " is not in the current directory or along PATH: nothing runs");
      return true;
    case ProgramKind::Batch:
      // The interpreter is looked for first; without it the batch file is not looked for, so one
      // line gives one finding at most.
      if (!host::FindProgram(kCommandInterpreter))
        report.Warn(at, program + " runs through " + Quoted(kCommandInterpreter) +
                            ", which is not in the current directory or along PATH: nothing runs");
      else if (!host::FindProgram(line.program))
        report.Warn(at, "batch file " + program + " is not in the current directory or along PATH");
      return true;
  }
  return false;
}

void CheckFontProgram(Report& report, const Place& at) {
  if (!host::ResolveDosName(kFontProgram))
    report.Warn(
        at, "the font program " + Quoted(kFontProgram) + " is not in the current directory: nothing runs");
}

void CheckLiveText(Report& report, const Place& at, std::string_view file_name) {
  if (file_name.empty()) return report.Warn(at, "no Live Text file named: the window does not open");
  const std::optional<std::string> path = host::ResolveDosName(file_name);
  if (!path)
    return report.Missing(at, "Live Text file " + Quoted(file_name) + " not found" + BlankHint(file_name));
  if (!host::DosFileReadable(file_name))
    return report.Missing(at, "Live Text file " + Quoted(file_name) + " cannot be read");
  // Kept by resolved path, so a file named on several lines is held once.
  report.live_texts.insert(*path);
}

}  // namespace kelpy::check
