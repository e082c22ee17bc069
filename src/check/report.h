// The checker's findings as they are written, and the files it has looked at.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "host/file_identity.h"

namespace kelpy::check {

// Where a finding is: a file as it is found on disk (or as named, when it is not) and its line.
struct Place {
  std::string file;
  int line = 0;
};

// What a picture file holds, found once however often it is shown.
struct PictureFacts {
  std::string problem;  // what is wrong with it, after its name; empty when the player can show it whole
  int colours = 0;
  int width = 0, height = 0;
  int offset_x = 0, offset_y = 0;  // the image's place on a GIF's logical screen
};

struct Report {
  std::string directory;  // FIRST's directory as written: file names are shown from where kelpy started
  int warnings = 0;
  int broken = 0;  // files named by the presentation that are missing or unreadable
  int screens = 0, pictures = 0, fonts = 0;
  std::set<std::string> live_texts;                     // paths of the Live Text files found
  std::set<host::FileIdentity> screens_read;            // the screen files read so far, by identity
  std::map<std::string, std::string> font_results;      // font name: empty when it loads, else why not
  std::set<std::string> fonts_reported;                 // file and font name of each font finding written
  std::map<std::string, PictureFacts> picture_results;  // by the upper-case name the player opens it by

  void Warn(const Place& at, std::string_view text);
  // A file that the presentation names and the player cannot read.
  void Missing(const Place& at, std::string_view text);
};

// The text quoted in a finding: as it stands, between single quotes.
std::string Quoted(std::string_view text);
// What is added to a finding that a named file is not there when the name ends in a blank: the player
// keeps the blanks as they stand, and a name that ends in them finds no file.
std::string BlankHint(std::string_view name);

}  // namespace kelpy::check
