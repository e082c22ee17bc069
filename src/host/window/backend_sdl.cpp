#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>

#include "host/backend.h"
#include "host/key_names.h"
#include "host/window/sdl_parts.h"
#include "host/window/view.h"
#include "host/window/wait_timeline.h"

namespace kelpy::host::detail {

namespace {

constexpr const char* kNoDisplay = "no display available; use --headless to run without a window";
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr const char* kTitle = "kelpy";
constexpr const char* kPausedTitle = " — Paused";
// The player's pointer is drawn at the size it would have on a 640 pixel wide picture.
constexpr double kPointerPictureWidth = 640.0;
// A wait for an event with nothing due: SDL takes a timeout in milliseconds as an int.
constexpr uint32_t kForever = 1u << 30;

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* frame = nullptr;    // the frame's pixels in colour
  SDL_Texture* sharp = nullptr;    // the frame scaled up by whole numbers, smoothed down on the final fit
  SDL_Texture* pointer = nullptr;  // the player's pointer
  int frame_width = 0, frame_height = 0;
  int sharp_width = 0, sharp_height = 0;
  int pointer_width = 0, pointer_height = 0;
  uint64_t texture_serial = 0;  // the frame the frame texture holds
  bool texture_filled = false;
  Layout layout;
  int shown_width = kDefaultWidth, shown_height = kDefaultHeight;  // the frame the layout is for
  std::chrono::steady_clock::time_point start_time = {};
  WaitTimeline waits;
  uint32_t refresh_ms = 16;
  uint32_t last_draw = 0;
  bool drawn = false;
  uint64_t shown_serial = 0;
  bool shown_program_screen = false;
  bool needs_redraw = true;
  uint64_t polled_serial = 0;
  int empty_polls = 0;  // polls in a row that found nothing, with no drawing and no wait between them
  bool sized_for_frame = false;
  bool discard_keys = false;
  // The system pointer's last place on the desktop, and what is left over of its moves in frame
  // pixels: the player's pointer follows the system pointer's moves, never the other way round.
  int pointer_x = 0, pointer_y = 0;
  double carry_x = 0, carry_y = 0;
  bool fullscreen = false;
  bool paused = false;
  bool muted = false;
  int tone_hz = 0;
  std::string title = kTitle;
  std::filesystem::path start_dir;
  Options options;
};

// After this many empty polls the player is plainly idle (the menu bar, a final wait): a poll may then
// sleep until something is due, still waking at once on input.
constexpr int kIdleAfterPolls = 20;

uint32_t Now();

Window view;
const HostServices* services = nullptr;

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

Size WindowSizeFor(int width, int height, double aspect) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kDefaultWidth, kDefaultHeight};
  return WindowSize(width, height, aspect, Size{usable.w, usable.h}, view.options.integer_scale,
                    view.options.scale);
}

// The window opens for a 4:3 picture and takes the first graphics frame's size once, which differs
// only with whole-number scales, square pixels or an explicit scale.
void SizeForFrame(const Frame& frame) {
  if (view.sized_for_frame || frame.text_mode) return;
  view.sized_for_frame = true;
  if (view.fullscreen || (SDL_GetWindowFlags(view.window) & SDL_WINDOW_MAXIMIZED)) return;
  const Size size = WindowSizeFor(frame.width, frame.height, AspectOf(frame));
  int width = 0, height = 0;
  SDL_GetWindowSize(view.window, &width, &height);
  if (size.width != width || size.height != height) SDL_SetWindowSize(view.window, size.width, size.height);
}

bool EnsureTexture(SDL_Texture*& texture, int access, int width, int height, int& have_width,
                   int& have_height, SDL_ScaleMode mode) {
  if (texture && have_width == width && have_height == height) return true;
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_ARGB8888, access, width, height);
  have_width = texture ? width : 0;
  have_height = texture ? height : 0;
  if (texture) SDL_SetTextureScaleMode(texture, mode);
  view.texture_filled = false;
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
  view.texture_serial = frame.serial;
  view.texture_filled = true;
}

// The system pointer shows beside the picture; over it the player's own pointer is the one that counts.
void UpdateSystemPointer() {
  int x = 0, y = 0;
  const bool over_window = SDL_GetMouseFocus() == view.window;
  SDL_GetMouseState(&x, &y);
  const double scale = OutputPerWindow();
  const Layout& at = view.layout;
  const double ox = x * scale, oy = y * scale;
  const bool over_picture =
      over_window && ox >= at.x && oy >= at.y && ox < at.x + at.width && oy < at.y + at.height;
  SDL_ShowCursor(over_picture ? SDL_DISABLE : SDL_ENABLE);
}

void DrawPlayerPointer() {
  if (!services->cursor_shown()) return;
  if (!view.pointer) view.pointer = PointerTexture(view.renderer, view.pointer_width, view.pointer_height);
  if (!view.pointer) return;
  int x = 0, y = 0, ox = 0, oy = 0;
  services->mouse_position(x, y);
  FrameToOutput(view.layout, view.shown_width, view.shown_height, x, y, ox, oy);
  const double scale = std::max(1.0, view.layout.width / kPointerPictureWidth);
  const SDL_Rect dest{ox, oy, static_cast<int>(std::lround(view.pointer_width * scale)),
                      static_cast<int>(std::lround(view.pointer_height * scale))};
  SDL_RenderCopy(view.renderer, view.pointer, nullptr, &dest);
}

// Scales by whole numbers without smoothing to at least the size shown, then shrinks the result to the
// window smoothly, so pixels stay sharp and even at any window size.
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
  const bool refill = !view.texture_filled || view.texture_serial != frame.serial;
  if (refill) FillFrameTexture(frame);
  const SDL_Rect dest{view.layout.x, view.layout.y, view.layout.width, view.layout.height};
  const bool whole = view.layout.width == frame.width * view.layout.sharp_x &&
                     view.layout.height == frame.height * view.layout.sharp_y;
  const bool sharp = !whole && SDL_RenderTargetSupported(view.renderer) &&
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
  DrawPlayerPointer();
  SDL_RenderPresent(view.renderer);
  UpdateSystemPointer();
}

// The kit moves the frame's serial on whenever what it shows may have changed; the blank screen shown
// while a program runs is the other thing the window may show.
bool Unshown(uint64_t serial, bool program_screen) {
  return view.needs_redraw || !view.drawn || serial != view.shown_serial ||
         program_screen != view.shown_program_screen;
}

// Only a frame not yet shown is built and drawn, and at most once a refresh; one held back is drawn by
// a later poll or wait, which wakes for it.
void Present(bool program_screen = false) {
  const uint64_t serial = program_screen ? 0 : services->frame_serial();
  if (!Unshown(serial, program_screen)) return;
  const uint32_t now = Now();
  if (view.drawn && now - view.last_draw < view.refresh_ms) return;
  view.drawn = true;
  view.last_draw = now;
  view.shown_serial = serial;
  view.shown_program_screen = program_screen;
  view.needs_redraw = false;
  Draw(program_screen ? services->blank_text_frame() : services->current_frame());
}

// How long a waiting loop may sleep: at most `limit`, and not past the moment a frame held back, the
// next scripted event or the closing of a silent sound device falls due.
uint32_t SleepLimit(uint64_t serial, uint32_t now, uint32_t limit) {
  if (Unshown(serial, false)) {
    const uint32_t since = now - view.last_draw;
    limit = std::min(limit, since >= view.refresh_ms ? 1 : view.refresh_ms - since);
  }
  for (const auto due : {services->next_event_time(), SilentDeviceCloseTime()})
    if (due) limit = std::min(limit, *due > now ? *due - now : 1);
  return limit;
}

void ShowTitle() {
  SetWindowTitle(view.window, view.paused ? view.title + kPausedTitle : view.title);
}

void SoundTone() {
  const int hz = view.paused || view.muted ? 0 : view.tone_hz;
  if (!SetDeviceTone(hz, Now())) services->say("no sound device; the speaker is silent");
}

void ToggleFullscreen() {
  view.fullscreen = !view.fullscreen;
  if (!SetFullscreenByWindowManager(view.window, view.fullscreen))
    SDL_SetWindowFullscreen(view.window, view.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  view.needs_redraw = true;
}

// kelpy-YYYYMMDD-HHMMSS.png in the directory the player was started in; a second one in the same
// second gets a number after it.
std::filesystem::path ScreenshotPath() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "kelpy-%Y%m%d-%H%M%S", &local);
  std::filesystem::path path = view.start_dir / (std::string(stamp) + ".png");
  std::error_code failed;
  for (int n = 2; std::filesystem::exists(path, failed); ++n)
    path = view.start_dir / (std::string(stamp) + "-" + std::to_string(n) + ".png");
  return path;
}

void TakeScreenshot() {
  const std::filesystem::path path = ScreenshotPath();
  if (services->write_snapshot(path.string()))
    services->say("screenshot " + path.string());
  else
    services->say("cannot write the screenshot " + path.string());
}

// The system pointer's place on the desktop: a window that moves or changes its size under a resting
// pointer does not move it.
void DesktopPointer(int& x, int& y) {
  SDL_GetGlobalMouseState(&x, &y);
}

void TakePointerPlace() {
  DesktopPointer(view.pointer_x, view.pointer_y);
  view.carry_x = view.carry_y = 0;
}

// The player's pointer moves as far, in the frame's pixels, as the system pointer moved over the picture.
void PointerMoved() {
  int x = 0, y = 0;
  DesktopPointer(x, y);
  const int dx = x - view.pointer_x, dy = y - view.pointer_y;
  view.pointer_x = x;
  view.pointer_y = y;
  UpdateSystemPointer();
  if ((dx == 0 && dy == 0) || view.layout.width <= 0 || view.layout.height <= 0) return;
  const double per_window = OutputPerWindow();
  view.carry_x += dx * per_window * view.shown_width / view.layout.width;
  view.carry_y += dy * per_window * view.shown_height / view.layout.height;
  const int step_x = static_cast<int>(view.carry_x), step_y = static_cast<int>(view.carry_y);
  if (step_x == 0 && step_y == 0) return;
  view.carry_x -= step_x;
  view.carry_y -= step_y;
  int px = 0, py = 0;
  services->mouse_position(px, py);
  services->set_mouse_position(std::clamp(px + step_x, 0, std::max(view.shown_width - 1, 0)),
                               std::clamp(py + step_y, 0, std::max(view.shown_height - 1, 0)));
  if (services->cursor_shown()) view.needs_redraw = true;
}

void Push(const std::vector<uint8_t>& codes) {
  if (view.discard_keys || view.paused) return;
  for (const uint8_t code : codes) services->push_key(code);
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

void Handle(const SDL_Event& event);

// Pause stops the player's clock and the speaker until Pause again; the window stays alive and the
// other host keys work meanwhile, and nothing typed reaches the presentation.
void PauseUntilResumed() {
  view.paused = true;
  ShowTitle();
  SoundTone();
  const auto began = std::chrono::steady_clock::now();
  while (view.paused) {
    SDL_Event event;
    if (SDL_WaitEvent(&event)) Handle(event);
    if (view.needs_redraw) {
      view.needs_redraw = false;
      Draw(services->current_frame());
    }
  }
  view.start_time += std::chrono::steady_clock::now() - began;
  TakePointerPlace();
  ShowTitle();
  SoundTone();
}

void HostKeyPressed(HostKey key) {
  switch (key) {
    case HostKey::Fullscreen:
      ToggleFullscreen();
      break;
    case HostKey::Screenshot:
      TakeScreenshot();
      break;
    case HostKey::Mute:
      view.muted = !view.muted;
      SoundTone();
      break;
    case HostKey::Pause:
      if (view.paused)
        view.paused = false;
      else
        PauseUntilResumed();
      break;
    case HostKey::None:
      break;
  }
}

void Handle(const SDL_Event& event) {
  if (IsInput(event)) view.empty_polls = 0;
  switch (event.type) {
    case SDL_QUIT:
      services->close_run();
      break;
    case SDL_WINDOWEVENT:
      view.needs_redraw = true;
      if (event.window.event == SDL_WINDOWEVENT_ENTER) TakePointerPlace();
      break;
    case SDL_KEYDOWN:
      if (const HostKey key = HostKeyOf(event.key.keysym); key != HostKey::None) {
        if (!event.key.repeat) HostKeyPressed(key);
      } else {
        Push(CodesOfKeyPress(event.key.keysym));
      }
      break;
    case SDL_TEXTINPUT: {
      bool complete = false;
      Push(Cp437FromUtf8(event.text.text, complete));
      break;
    }
    case SDL_MOUSEMOTION:
      if (view.paused)
        TakePointerPlace();
      else
        PointerMoved();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (!view.paused)
        services->set_device_button(ButtonsOf(SDL_BUTTON(event.button.button)),
                                    event.type == SDL_MOUSEBUTTONDOWN);
      break;
    default:
      break;
  }
}

void PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
  const uint32_t now = Now();
  services->run_due_events(now);
  CloseSilentDevice(now);
}

// Waits at most `ms` for a window event and handles it.
void AwaitEvent(uint32_t ms) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(std::clamp<uint32_t>(ms, 1, kForever)))) Handle(event);
}

uint32_t RefreshMs() {
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.refresh_rate <= 0) return 16;
  return static_cast<uint32_t>(std::max(1, 1000 / mode.refresh_rate));
}

bool OpenWindow(std::string& error) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (view.options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const Size size = WindowSizeFor(kDefaultWidth, kDefaultHeight, 1.0);
  view.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                 size.height, flags);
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
  view.fullscreen = options.fullscreen;
  std::error_code failed;
  view.start_dir = std::filesystem::current_path(failed);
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
  ShowTitle();
  TakePointerPlace();
  view.start_time = std::chrono::steady_clock::now();
  return true;
}

void Stop() {
  CloseSpeakerDevice();
  for (SDL_Texture* texture : {view.pointer, view.sharp, view.frame})
    if (texture) SDL_DestroyTexture(texture);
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

// A wait wakes a little late; a frame drawn on its way to the next wait is shown from the deadline,
// as the next wait counts from it, not from the moment the late wake-up happened to come.
uint32_t FrameTime() {
  return static_cast<uint32_t>(TimelineNow(view.waits, MicrosNow()) / 1000);
}

// Against a deadline, so the wait lasts its milliseconds however often window events wake it; the
// last fraction of a millisecond is slept, not waited for an event, which counts only whole ones.
void Wait(uint32_t ms) {
  view.empty_polls = 0;
  const int64_t deadline = WaitDeadline(view.waits, MicrosNow(), ms);
  for (;;) {
    PumpEvents();
    Present();
    const int64_t left_us = deadline - MicrosNow();
    if (left_us <= 0) break;
    const uint32_t now = Now();
    const uint32_t timeout = SleepLimit(services->frame_serial(), now, static_cast<uint32_t>(left_us / 1000));
    if (timeout == 0)
      std::this_thread::sleep_for(std::chrono::microseconds(left_us));
    else
      AwaitEvent(timeout);
  }
  services->record_until(Now());
}

// An empty poll sleeps about 1 ms; once the player is plainly idle, a waiting loop's poll sleeps until
// input, a frame held back, a scripted event or the sound device's closing is due.
void Poll() {
  PumpEvents();
  Present();
  const uint64_t serial = services->frame_serial();
  if (serial != view.polled_serial) view.empty_polls = 0;
  view.polled_serial = serial;
  if (services->input_waiting()) {
    view.empty_polls = 0;
  } else {
    const bool idle = ++view.empty_polls > kIdleAfterPolls;
    const uint32_t longest = !idle ? 1 : services->waiting_poll() ? kForever : view.refresh_ms;
    AwaitEvent(SleepLimit(serial, Now(), longest));
  }
  services->record_until(Now());
}

// The player put its pointer somewhere: only the drawn pointer goes there.
void WarpMouse(int, int) {
  if (services->cursor_shown()) view.needs_redraw = true;
}

void ShowCursor(bool) {
  view.needs_redraw = true;
}

void Tone(int hz) {
  view.tone_hz = hz;
  SoundTone();
}

// Keys typed meanwhile were meant for the program, not for the player.
void WaitForProgram(RunningProgram& program, bool text_screen) {
  view.discard_keys = true;
  while (!services->program_ended(program)) {
    PumpEvents();
    Present(text_screen);
    AwaitEvent(10);
  }
  view.discard_keys = false;
}

void SetTitle(const std::string& title) {
  view.title = title;
  ShowTitle();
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
    .wait_for_program = WaitForProgram,
    .set_title = SetTitle,
    .frame_time = FrameTime,
};

const Backend* OpenWindowBackend(const HostServices& given) {
  services = &given;
  return &kWindowBackend;
}

}  // namespace kelpy::host::detail

#ifndef KELPY_WINDOW_STATIC
// The module's one entry, the only name it exports: the host looks it up when it opens a window.
extern "C" __attribute__((visibility("default"))) const kelpy::host::detail::Backend* kelpy_window_backend(
    const kelpy::host::detail::HostServices& given) {
  return kelpy::host::detail::OpenWindowBackend(given);
}
#endif
