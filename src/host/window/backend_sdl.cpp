#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/backend.h"
#include "host/events.h"
#include "host/host.h"
#include "host/key_names.h"
#include "host/state.h"
#include "host/window/sdl_parts.h"
#include "host/window/view.h"
#include "host/window/wait_timeline.h"

namespace kelpy::host::detail {

namespace {

constexpr const char* kNoDisplay = "no display available; use --headless to run without a window";
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr const char* kTitle = "kelpy";

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* frame = nullptr;  // the frame's pixels in colour
  SDL_Texture* sharp = nullptr;  // the frame scaled up by whole numbers, smoothed on the final fit
  int frame_width = 0, frame_height = 0;
  int sharp_width = 0, sharp_height = 0;
  Layout layout;
  int shown_width = kDefaultWidth, shown_height = kDefaultHeight;  // the frame the layout is for
  std::chrono::steady_clock::time_point start_time = {};
  WaitTimeline waits;
  uint32_t refresh_ms = 16;
  uint32_t last_draw = 0;
  bool drawn = false;
  uint64_t shown_serial = 0;
  bool shown_text = false;
  bool needs_redraw = true;
  uint64_t polled_serial = 0;
  int empty_polls = 0;  // polls in a row that found nothing, with no drawing and no wait between them
  bool sized_for_frame = false;
  bool discard_keys = false;
  Options options;
};

// After this many empty polls the player is plainly idle (the menu bar, a final wait): a poll may then
// sleep up to a display frame, still waking at once on input.
constexpr int kIdleAfterPolls = 20;

uint32_t Now();

Window view;

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

double AspectOf(const Frame& frame) {
  return view.options.no_aspect ? 1.0 : frame.pixel_aspect;
}

void OutputSize(int& width, int& height) {
  if (SDL_GetRendererOutputSize(view.renderer, &width, &height) != 0)
    SDL_GetWindowSize(view.window, &width, &height);
}

// Output pixels per window coordinate (more than 1 on a high-density screen).
double OutputPerWindow() {
  int out_width = 0, out_height = 0, win_width = 0, win_height = 0;
  OutputSize(out_width, out_height);
  SDL_GetWindowSize(view.window, &win_width, &win_height);
  return win_width > 0 ? static_cast<double>(out_width) / win_width : 1.0;
}

int ChosenScale(int picture_width, int picture_height) {
  if (view.options.scale > 0) return view.options.scale;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int scale = 1;
  while (picture_width * (scale + 1) <= usable.w * 4 / 5 && picture_height * (scale + 1) <= usable.h * 4 / 5)
    ++scale;
  return scale;
}

// The window starts at the size of a 640x480 picture and takes the first graphics frame's size once.
void SizeForFrame(const Frame& frame) {
  if (view.sized_for_frame || frame.text_mode) return;
  view.sized_for_frame = true;
  if (SDL_GetWindowFlags(view.window) & SDL_WINDOW_FULLSCREEN) return;
  const int width = frame.width;
  const int height = static_cast<int>(std::lround(frame.height * AspectOf(frame)));
  const int scale = ChosenScale(width, height);
  SDL_SetWindowSize(view.window, width * scale, height * scale);
}

bool EnsureTexture(SDL_Texture*& texture, int access, int width, int height, int& have_width,
                   int& have_height, SDL_ScaleMode mode) {
  if (texture && have_width == width && have_height == height) return true;
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_ARGB8888, access, width, height);
  have_width = texture ? width : 0;
  have_height = texture ? height : 0;
  if (texture) SDL_SetTextureScaleMode(texture, mode);
  return texture != nullptr;
}

void FillFrameTexture(const Frame& frame) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(view.frame, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < frame.height; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
    const uint8_t* from = frame.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
    for (int x = 0; x < frame.width; ++x) row[x] = 0xFF000000u | frame.rgb[from[x]];
  }
  SDL_UnlockTexture(view.frame);
}

void UpdateCursor() {
  int x = 0, y = 0;
  const bool over_window = SDL_GetMouseFocus() == view.window;
  SDL_GetMouseState(&x, &y);
  const double scale = OutputPerWindow();
  const Layout& at = view.layout;
  const double ox = x * scale, oy = y * scale;
  const bool over_picture =
      over_window && ox >= at.x && oy >= at.y && ox < at.x + at.width && oy < at.y + at.height;
  SDL_ShowCursor(CursorShown() && over_picture ? SDL_ENABLE : SDL_DISABLE);
}

// Scales by whole numbers without smoothing, then fits the result to the window smoothly, so pixels stay
// sharp at any window size.
void Draw(const Frame& frame) {
  SizeForFrame(frame);
  int out_width = 0, out_height = 0;
  OutputSize(out_width, out_height);
  view.layout = FitPicture(frame.width, frame.height, AspectOf(frame), out_width, out_height,
                           view.options.integer_scale);
  view.shown_width = frame.width;
  view.shown_height = frame.height;
  if (!EnsureTexture(view.frame, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height, view.frame_width,
                     view.frame_height, SDL_ScaleModeNearest))
    return;
  FillFrameTexture(frame);
  const SDL_Rect dest{view.layout.x, view.layout.y, view.layout.width, view.layout.height};
  const bool sharp = SDL_RenderTargetSupported(view.renderer) &&
                     EnsureTexture(view.sharp, SDL_TEXTUREACCESS_TARGET, frame.width * view.layout.sharp_x,
                                   frame.height * view.layout.sharp_y, view.sharp_width, view.sharp_height,
                                   SDL_ScaleModeLinear);
  if (sharp) {
    SDL_SetRenderTarget(view.renderer, view.sharp);
    SDL_RenderCopy(view.renderer, view.frame, nullptr, nullptr);
    SDL_SetRenderTarget(view.renderer, nullptr);
  }
  SDL_SetRenderDrawColor(view.renderer, 0, 0, 0, 255);
  SDL_RenderClear(view.renderer);
  SDL_RenderCopy(view.renderer, sharp ? view.sharp : view.frame, nullptr, &dest);
  SDL_RenderPresent(view.renderer);
  UpdateCursor();
}

// The kit moves the frame's serial on whenever what it shows may have changed.
bool Unshown(const Frame& frame) {
  return view.needs_redraw || !view.drawn || frame.serial != view.shown_serial ||
         frame.text_mode != view.shown_text;
}

// Only a frame not yet shown is drawn, and at most once a refresh; one held back is drawn by a later
// poll or wait, which wakes for it.
void Present(const Frame& frame) {
  if (!Unshown(frame)) return;
  const uint32_t now = Now();
  if (view.drawn && now - view.last_draw < view.refresh_ms) return;
  view.drawn = true;
  view.last_draw = now;
  view.shown_serial = frame.serial;
  view.shown_text = frame.text_mode;
  view.needs_redraw = false;
  Draw(frame);
}

// How long a waiting loop may sleep: at most `limit`, and not past the moment a frame held back or
// the next scripted event falls due.
uint32_t SleepLimit(const Frame& frame, uint32_t now, uint32_t limit) {
  if (Unshown(frame)) {
    const uint32_t since = now - view.last_draw;
    limit = std::min(limit, since >= view.refresh_ms ? 1 : view.refresh_ms - since);
  }
  if (const auto next = NextEventTime(); next && *next > now) limit = std::min(limit, *next - now);
  return limit;
}

void ToggleFullscreen() {
  const bool full = SDL_GetWindowFlags(view.window) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(view.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  view.needs_redraw = true;
}

void Push(const std::vector<uint8_t>& codes) {
  if (view.discard_keys) return;
  for (const uint8_t code : codes) PushKey(code);
}

void MouseMoved(int window_x, int window_y) {
  const double scale = OutputPerWindow();
  int x = 0, y = 0;
  OutputToFrame(view.layout, view.shown_width, view.shown_height, window_x * scale, window_y * scale, x, y);
  SetMousePosition(x, y);
  UpdateCursor();
}

int ButtonsOf(Uint32 state) {
  return ((state & SDL_BUTTON_LMASK) ? kLeftButton : 0) | ((state & SDL_BUTTON_RMASK) ? kRightButton : 0) |
         ((state & SDL_BUTTON_MMASK) ? kMiddleButton : 0);
}

bool IsInput(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return true;
    default:
      return false;
  }
}

void Handle(const SDL_Event& event) {
  if (IsInput(event)) view.empty_polls = 0;
  switch (event.type) {
    case SDL_QUIT:
      CloseRun();
      break;
    case SDL_WINDOWEVENT:
      view.needs_redraw = true;
      break;
    case SDL_KEYDOWN:
      if (IsFullscreenToggle(event.key.keysym))
        ToggleFullscreen();
      else
        Push(CodesOfKeyPress(event.key.keysym));
      break;
    case SDL_TEXTINPUT: {
      bool complete = false;
      Push(Cp437FromUtf8(event.text.text, complete));
      break;
    }
    case SDL_MOUSEMOTION:
      MouseMoved(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      MouseMoved(event.button.x, event.button.y);
      SetDeviceButton(ButtonsOf(SDL_BUTTON(event.button.button)), event.type == SDL_MOUSEBUTTONDOWN);
      break;
    default:
      break;
  }
}

void PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
  RunDueEvents(Now());
}

// Waits at most `ms` for a window event and handles it.
void AwaitEvent(uint32_t ms) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<uint32_t>(ms, 1)))) Handle(event);
}

uint32_t RefreshMs() {
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.refresh_rate <= 0) return 16;
  return static_cast<uint32_t>(std::max(1, 1000 / mode.refresh_rate));
}

bool OpenWindow(std::string& error) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (view.options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int scale = ChosenScale(kDefaultWidth, kDefaultHeight);
  view.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kDefaultWidth * scale, kDefaultHeight * scale, flags);
  if (view.window) SetIcon(view.window);
  if (view.window) view.renderer = SDL_CreateRenderer(view.window, -1, SDL_RENDERER_ACCELERATED);
  if (view.window && !view.renderer) view.renderer = SDL_CreateRenderer(view.window, -1, 0);
  if (view.renderer) return true;
  error = std::string("cannot open a window: ") + SDL_GetError();
  if (view.window) SDL_DestroyWindow(view.window);
  view.window = nullptr;
  return false;
}

bool Start(const Options& options, std::string& error) {
  view = Window{};
  view.options = options;
  if (!HasDisplay() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = kNoDisplay;
    return false;
  }
  if (!OpenWindow(error)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  view.refresh_ms = RefreshMs();
  SDL_StartTextInput();
  SDL_ShowCursor(SDL_DISABLE);
  if (!OpenSpeakerDevice()) std::fputs("kelpy: no sound device; the speaker is silent\n", stderr);
  view.start_time = std::chrono::steady_clock::now();
  return true;
}

void Stop() {
  CloseSpeakerDevice();
  if (view.sharp) SDL_DestroyTexture(view.sharp);
  if (view.frame) SDL_DestroyTexture(view.frame);
  if (view.renderer) SDL_DestroyRenderer(view.renderer);
  if (view.window) SDL_DestroyWindow(view.window);
  view = Window{};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int64_t MicrosNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               view.start_time)
      .count();
}

uint32_t Now() {
  return static_cast<uint32_t>(MicrosNow() / 1000);
}

// Against a deadline, so the wait lasts its milliseconds however often window events wake it; the
// last fraction of a millisecond is slept, not waited for an event, which counts only whole ones.
void Wait(uint32_t ms) {
  view.empty_polls = 0;
  const int64_t deadline = WaitDeadline(view.waits, MicrosNow(), ms);
  for (;;) {
    PumpEvents();
    const Frame frame = CurrentFrame();
    Present(frame);
    const int64_t left_us = deadline - MicrosNow();
    if (left_us <= 0) break;
    const uint32_t now = Now();
    const uint32_t timeout = SleepLimit(frame, now, static_cast<uint32_t>(left_us / 1000));
    if (timeout == 0)
      std::this_thread::sleep_for(std::chrono::microseconds(left_us));
    else
      AwaitEvent(timeout);
  }
  RecordUntil(Now());
}

// An empty poll sleeps about 1 ms, or up to a display frame once the player is plainly idle; a frame
// held back, a scripted event or any input ends the sleep sooner.
void Poll() {
  PumpEvents();
  const Frame frame = CurrentFrame();
  Present(frame);
  if (frame.serial != view.polled_serial) view.empty_polls = 0;
  view.polled_serial = frame.serial;
  if (KeyWaiting()) {
    view.empty_polls = 0;
  } else {
    const uint32_t now = Now();
    const bool idle = ++view.empty_polls > kIdleAfterPolls;
    AwaitEvent(SleepLimit(frame, now, idle ? view.refresh_ms : 1));
  }
  RecordUntil(Now());
}

// Moves made by keys bring the pointer into the window while the user works in it, so the cursor
// shows where the keys put it even when the mouse was resting elsewhere.
void WarpMouse(int x, int y) {
  if (SDL_GetMouseFocus() != view.window && SDL_GetKeyboardFocus() != view.window) return;
  int wx = 0, wy = 0;
  FrameToWindow(view.layout, view.shown_width, view.shown_height, x, y, OutputPerWindow(), wx, wy);
  SDL_WarpMouseInWindow(view.window, wx, wy);
}

void ShowCursor(bool) {
  UpdateCursor();
}

void Tone(int hz) {
  SetDeviceTone(hz);
}

// Keys typed meanwhile were meant for the program, not for the player.
void WaitForChild(pid_t pid, bool text_screen) {
  view.discard_keys = true;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    PumpEvents();
    Present(text_screen ? BlankTextFrame() : CurrentFrame());
    AwaitEvent(10);
  }
  view.discard_keys = false;
}

void SetTitle(const std::string& title) {
  SDL_SetWindowTitle(view.window, title.c_str());
}

}  // namespace

const Backend kWindowBackend = {
    .start = Start,
    .stop = Stop,
    .now = Now,
    .wait = Wait,
    .poll = Poll,
    .warp_mouse = WarpMouse,
    .show_cursor = ShowCursor,
    .tone = Tone,
    .wait_for_child = WaitForChild,
    .set_title = SetTitle,
};

}  // namespace kelpy::host::detail

// The module's one entry: the host looks it up by name when it opens a window.
extern "C" const kelpy::host::detail::Backend* kelpy_window_backend() {
  return &kelpy::host::detail::kWindowBackend;
}
