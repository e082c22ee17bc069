/*
 * Builds the window title from the shared list, screen and auto mode state and hands it to the
 * host. SetSearchHitTitle changes the one piece of state kept here and refreshes the title at
 * once.
 */
#include "navigation/window_title.h"

#include "common/shared.h"
#include "host/host.h"
#include "navigation/screen_list.h"
#include "ui/draw_state.h"

namespace kelpy {

namespace {

bool search_hit_shown = false;

std::string_view FileNameOf(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string WindowTitle(std::string_view list_file, int32_t current, int count, std::string_view screen,
                        std::string_view state) {
  // A single screen has no list name or no entries, so its own file name is used.
  std::string title = list_file.empty() || count <= 0
                          ? std::string(FileNameOf(screen))
                          : std::string(FileNameOf(list_file)) + " — " + std::to_string(current) + " of " +
                                std::to_string(count);
  // The dash is left out when no name precedes the state.
  if (!state.empty()) title += (title.empty() ? "" : " — ") + std::string(state);
  return title;
}

void ShowWindowTitle() {
  // A search hit outranks auto mode.
  const std::string_view state = search_hit_shown ? kSearchHitTitle : AutoModeActive ? kAutoTitle : "";
  host::SetTitle(WindowTitle(ListFileName, CurrentScreen, ScreenCount, CurrentScreenName, state));
}

void SetSearchHitTitle(bool shown) {
  search_hit_shown = shown;
  ShowWindowTitle();
}

}  // namespace kelpy
