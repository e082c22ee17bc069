// kelpy --check: the list file read as LoadScreenList reads it, every screen it names, the goto
// screen, and a summary.
#include "check/check.h"

#include <cstdio>
#include <vector>

#include "check/checks.h"
#include "common/data_file.h"
#include "common/shared.h"
#include "fonts/fonts.h"
#include "host/host.h"
#include "navigation/screen_list.h"
#include "script/reader.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace check {

namespace {

// Lines are read whole so that what the 12-character cut leaves out can be told.
constexpr std::size_t kWholeLine = 1 << 16;

// Place is kept beside the name so that a later finding about the screen can point back to the
// list line that named it.
struct Entry {
  Place at;
  std::string name;
};

// Gathers the entries in file order, repeated names included. An empty result means that the list
// could not be read or holds no entry; either case has already been reported through Missing, so
// the caller only has to finish.
std::vector<Entry> ReadList(Report& report, const std::string& list) {
  std::vector<Entry> entries;
  AssignDataFile(list);
  ResetDataFile();
  if (DataFile.pending_error != 0) {
    report.Missing({list, 0}, "list file not found or unreadable: the player ends at once");
    return entries;
  }
  std::string line;
  int number = 0, ignored = 0;
  Place first_ignored;
  while (ReadDataLine(line, kWholeLine)) {
    ++number;
    if (line.empty()) continue;
    const Place at{list, number};
    // A full list doesn't stop the reading: the remaining non-blank lines are counted for a single
    // warning placed at the first of them. With three too many, it names that one and the 2 after
    // it.
    if (entries.size() == kScreenListMax) {
      if (ignored++ == 0) first_ignored = at;
      continue;
    }
    const std::string entry = Cut(line, kScreenEntryMax);
    if (DataFile.line_fed)
      report.Warn(at, "line feeds without carriage returns end no entry: the entry reads " + Quoted(entry));
    else if (line.size() > kScreenEntryMax)
      report.Warn(at, "entry cut to 12 characters: " + Quoted(entry));
    entries.push_back({at, entry});
  }
  CloseDataFile();
  if (ignored > 0)
    report.Warn(first_ignored, "more than 132 entries: this one and the " + std::to_string(ignored - 1) +
                                   " after it are ignored");
  if (entries.empty()) report.Missing({list, 0}, "the list names no screen: the player ends at once");
  return entries;
}

// Only 1 takes the singular, so zero reads as "0 pictures".
std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void Summarise(const Report& report) {
  std::string line =
      "checked " + Count(report.screens, "screen file", "screen files") + ", " +
      Count(report.pictures, "picture", "pictures") + ", " + Count(report.fonts, "font", "fonts") + ", " +
      Count(static_cast<int>(report.live_texts.size()), "Live Text file", "Live Text files") + ": ";
  if (report.warnings == 0)
    line += "no warnings";
  else
    line += Count(report.warnings, "warning", "warnings") + ", " +
            Count(report.broken, "file missing or unreadable", "files missing or unreadable");
  std::printf("%s\n", line.c_str());
}

}  // namespace

// Warnings alone leave the result at 0; only a file counted by Missing makes it 1.
int Finish(const Report& report) {
  Summarise(report);
  return report.broken > 0 ? 1 : 0;
}

void Report::Warn(const Place& at, std::string_view text) {
  ++warnings;
  const std::string file = directory + at.file;
  if (at.line > 0)
    std::printf("%s:%d: warning: %.*s\n", file.c_str(), at.line, static_cast<int>(text.size()), text.data());
  else
    std::printf("%s: warning: %.*s\n", file.c_str(), static_cast<int>(text.size()), text.data());
}

// Counts in both totals, since Warn raises the warnings as well.
void Report::Missing(const Place& at, std::string_view text) {
  ++broken;
  Warn(at, text);
}

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    // Where char is signed, bytes from 128 up would be negative and pass the test below 32; as
    // unsigned they are copied unchanged.
    const auto code = static_cast<unsigned char>(c);
    if (c == '\n') {
      quoted += "\\n";
    } else if (code < 32 || code == 127) {
      // Holds a backslash, x, two hex digits and the NUL: a tab becomes \x09.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", code);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string BlankHint(std::string_view name) {
  // back() on an empty string is undefined, hence the test before it.
  return !name.empty() && name.back() == ' ' ? " (the name ends in a blank)" : "";
}

}  // namespace check

int CheckPresentation(std::optional<std::string> first, const std::optional<std::string>& second) {
  check::Report report;
  if (first) report.directory = EnterFirstDirectory(*first);
  InitFonts();
  InitReader();
  InitInteraction();
  // The mode start-up chooses; screens change it as they are read, in the order of the list.
  SelectStartMode();
  // Without a first argument the default list is read; a first argument that is no list file name
  // is checked as a single screen.
  if (!first || IsListFileName(*first)) {
    const std::vector<check::Entry> entries = check::ReadList(report, first.value_or(kDefaultListFile));
    // Without a screen to show the player ends at once: nothing else of the presentation is reached.
    if (entries.empty()) return check::Finish(report);
    for (const check::Entry& entry : entries) check::CheckScreen(report, entry.at, entry.name);
  } else {
    check::CheckScreen(report, {*first, 0}, Cut(*first, kScreenNameMax));
  }
  // The default goto screen may be absent without a word. One named by the caller gets a warning,
  // which does not change the result.
  const std::string goto_screen = second.value_or("goto");
  if (host::ResolveDosName(goto_screen))
    check::CheckScreen(report, {goto_screen, 0}, goto_screen);
  else if (second)
    report.Warn({goto_screen, 0}, "goto screen not found: Goto shows a blank screen");
  return check::Finish(report);
}

}  // namespace kelpy
