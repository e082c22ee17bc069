#include "navigation/window_title.h"

#include "common/shared.h"
#include "host/host.h"
#include "navigation/screen_list.h"
#include "ui/draw_state.h"

namespace kelpy {

namespace {

std::string_view FileNameOf(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string WindowTitle(std::string_view list_file, int32_t current, int count, std::string_view screen) {
  if (list_file.empty() || count <= 0) return UpperCase(FileNameOf(screen));
  return UpperCase(FileNameOf(list_file)) + " — " + std::to_string(current) + " of " + std::to_string(count);
}

void ShowWindowTitle() {
  host::SetTitle(WindowTitle(ListFileName, CurrentScreen, ScreenCount, Presentation.CurrentScreenName));
}

}  // namespace kelpy
