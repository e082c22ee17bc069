// The list file of a presentation and the resume file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelpy {

inline constexpr std::size_t kScreenListMax = 132;
inline constexpr std::size_t kScreenEntryMax = 12;
inline std::array<std::string, kScreenListMax> ScreenList;  // entries 1..132 are ScreenList[0..131]
inline int ScreenCount = 0;
inline int32_t CurrentScreen = 1;
inline bool ListFailed = false;
inline std::string ListFileName;  // the list file of the presentation, as named
void LoadScreenList(std::string_view list_file);
// The player's first argument names a list file when it holds ".CFG" (in any case) from its second
// character on; otherwise it names a single screen.
bool IsListFileName(std::string_view first_argument);
// The list file played when there is no first argument.
inline constexpr const char* kDefaultListFile = "kelpy.cfg";
// A DOS user would have changed to the presentation's directory first: when `first_argument` has a
// directory part, that directory becomes the current one and `first_argument` keeps its last part.
// Returns the directory part as written, with its separator; empty when there is none or it cannot be
// entered (FIRST is then not there either).
std::string EnterFirstDirectory(std::string& first_argument);
void ReadResumeFile();
// Writes CurrentScreen into "resume": a new file renamed over the old one, or the old one rewritten
// where the directory takes no new file; a read-only "resume" is left as it is.
void WriteResumeFile();

}  // namespace kelpy
