// The search over every screen of a presentation, and the Live Text files its screens name, for a
// word or phrase; each screen that holds it is shown in turn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelpy {

// The text looked for, upper-cased: the search's own copy, which the screens shown meanwhile cannot
// change through InputText.
inline std::string FindText;

void SearchScreens();
void SearchScreenFile();
void ShowSearchProgress();
void ShowFoundScreen(std::string_view search_phrase);
void ReportNothingFound();

// A list entry that names a program or a PCX picture, judged by its own last four characters.
bool SkippedBySearch(std::string_view entry);
// "75 %" for entry 3 of 4.
std::string SearchProgressText(int32_t current, int32_t count);
// The Live Text file the search reads for a 'tv' line: the text after the line's last blank.
std::string SearchedLiveTextName(std::string_view tv_line);

}  // namespace kelpy
