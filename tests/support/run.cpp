/*
 * Gives each test a directory on disk, runs a program there as a child process and turns what it
 * leaves behind into values a test can compare. PlayScreen writes the screen file and goes through
 * RunHeadless, which writes the event script, to Run, which spawns the program, waits with a time
 * limit and collects its output. The final screenshot stays in the directory until Snap decodes it
 * through libpng. Failures are recorded in the running test and a result is still returned, so
 * callers continue after them.
 */
#include "support/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

extern char** environ;

namespace kelpy::testing {

namespace fs = std::filesystem;

fs::path TestDir(std::string_view part) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "unnamed";
  if (!part.empty()) name += "." + std::string(part);
  // Parameterized tests have slashes in their names, which would make nested directories:
  // "Sizes/Draw.Line/0" becomes "Sizes_Draw.Line_0".
  for (char& c : name)
    if (c == '/') c = '_';
  fs::path dir = fs::path(KELPY_BUILD_DIR) / "test-runs" / name;
  // A second call with the same `part` in one test empties the directory again, so the path should
  // be kept rather than asked for anew.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const fs::path& path, std::span<const uint8_t> bytes) {
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path DemoCopy(std::string_view part) {
  const std::filesystem::path dir = TestDir(part);
  std::filesystem::copy(std::filesystem::path(KELPY_BUILD_DIR) / "demo", dir,
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove(dir / "resume");
  return dir;
}

// Text after the last line feed is not counted: "a\nb" gives 1.
int LineCount(std::string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::string ScreenFile(std::initializer_list<std::string> lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

namespace {

// Removes the file once read, so the captured output does not show up among the files a run left
// in its directory.
std::string Slurp(const fs::path& path) {
  std::string text = ReadFile(path);
  fs::remove(path);
  return text;
}

// A run that hangs fails its test instead of holding up the whole test run.
constexpr auto kRunTimeLimit = std::chrono::seconds(60);

// Returns the raw wait status, which Run decodes. WNOHANG makes waitpid return 0 while the child
// is still running, so the loop can check the deadline between naps of 5 ms.
int AwaitOrKill(pid_t pid, const std::string& program) {
  const auto deadline = std::chrono::steady_clock::now() + kRunTimeLimit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return status;
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  // Blocks only until the kill takes effect and reaps the child; the status then names SIGKILL,
  // which Run turns into 128 + 9 = 137.
  waitpid(pid, &status, 0);
  ADD_FAILURE() << program << " was still running after " << kRunTimeLimit.count() << " s";
  return status;
}

}  // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& args, const fs::path& dir) {
  const fs::path out_path = dir / ".stdout";
  const fs::path err_path = dir / ".stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions are carried out in this order, so the opens below happen inside `dir`. `dir`
  // should be absolute: a relative one would be applied a second time to the output paths.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The pointers lead into `program` and `args`, which outlive the spawn; the closing null marks
  // the end of the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  RunResult result;
  pid_t pid = 0;
  // posix_spawn does not search PATH, so `program` has to be a path; a bare name goes through a
  // lookup such as Tool() first.
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    // exit_code is still -1 here, which no finished run can give.
    return result;
  }
  const int status = AwaitOrKill(pid, program);
  // A death by signal is reported as a shell does: SIGSEGV, 11, becomes 139.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = Slurp(out_path);
  result.err = Slurp(err_path);
  return result;
}

RunResult RunHeadless(const fs::path& dir, std::string_view events, const std::vector<std::string>& args) {
  WriteFile(dir / "events.txt", events);
  std::vector<std::string> all = {"--headless", "--events", "events.txt"};
  all.insert(all.end(), args.begin(), args.end());
  return Run(KELPY_BINARY, all, dir);
}

std::string Paced(std::string_view events, int ms) {
  std::string out;
  std::istringstream in{std::string(events)};
  const std::string pause = "wait " + std::to_string(ms) + "\n";
  for (std::string line; std::getline(in, line);) {
    // rfind from position 0 can match only at the start of the line. With 40 ms, "type a b"
    // becomes key a, key Space and key b, each after its own "wait 40".
    if (line.rfind("type ", 0) == 0) {
      for (char c : line.substr(5))
        out += pause + (c == ' ' ? std::string("key Space") : "key " + std::string(1, c)) + "\n";
    } else {
      out += pause + line + "\n";
    }
  }
  // The run ends at the first idle poll after the last event: the trailing pause lets the player
  // finish what the last key started and come to rest first.
  return out + pause;
}

Played PlayScreen(std::string_view screen, std::string_view events, std::vector<std::string> options,
                  fs::path dir) {
  Played played{dir.empty() ? TestDir() : std::move(dir), {}};
  WriteFile(played.dir / "screen.scr", screen);
  // Added after the caller's options, so the screen file is the last argument.
  options.insert(options.end(), {"--screenshot", "end.png", "screen.scr"});
  played.run = RunHeadless(played.dir, events, options);
  EXPECT_EQ(played.run.exit_code, 0) << played.run.err;
  return played;
}

Snapshot Played::Snap(const char* name) const {
  return ReadSnapshot(dir / name);
}

// At() does not check its arguments, so the rectangle must lie inside the picture. Both corners
// count: from (0,0) to (1,1) is four pixels.
int Snapshot::Count(int x1, int y1, int x2, int y2, uint8_t index) const {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += At(x, y) == index;
  return n;
}

Snapshot ReadSnapshot(const fs::path& path) {
  Snapshot snap;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    ADD_FAILURE() << "no snapshot " << path;
    return snap;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so a damaged file ends here, whichever
  // of the calls below met it, and yields an empty snapshot.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    ADD_FAILURE() << "unreadable snapshot " << path;
    return Snapshot{};
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  snap.width = static_cast<int>(png_get_image_width(png, info));
  snap.height = static_cast<int>(png_get_image_height(png, info));
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE) << path;
  EXPECT_EQ(png_get_bit_depth(png, info), 8) << path;
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count))
    for (int i = 0; i < count; ++i)
      snap.palette.push_back((uint32_t{colours[i].red} << 16) | (uint32_t{colours[i].green} << 8) |
                             colours[i].blue);
  png_uint_32 px = 0, py = 0;
  int unit = 0;
  // pHYs holds pixels per unit of length, so x over y is a pixel's height over its width: 4000
  // across and 2000 down gives 2.0, a pixel twice as high as wide. Without the chunk the aspect
  // stays 1.0.
  if (png_get_pHYs(png, info, &px, &py, &unit) && py != 0)
    snap.pixel_aspect = static_cast<double>(px) / static_cast<double>(py);
  snap.pixels.resize(static_cast<std::size_t>(snap.width) * snap.height);
  // libpng writes through these row pointers straight into `pixels`, one byte per index, so
  // `pixels` must not be resized between here and the read.
  std::vector<png_bytep> rows(snap.height);
  for (int y = 0; y < snap.height; ++y)
    rows[y] = snap.pixels.data() + static_cast<std::size_t>(y) * snap.width;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return snap;
}

}  // namespace kelpy::testing
