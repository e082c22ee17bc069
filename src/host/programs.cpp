/*
 * Looks up a program by name and runs it as a child process. RunExecutable spawns the child and
 * hands its RunningProgram to the active backend, which does the waiting. ProgramEnded and
 * AwaitProgramEnd both note the end in `ended`, so a pid already reaped is not waited for again.
 */
#include "host/programs.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/backend.h"
#include "host/dos_names.h"
#include "host/host.h"

extern char** environ;

namespace kelpy::host {

namespace detail {

struct RunningProgram {
  pid_t pid = 0;
  bool ended = false;
};

bool ProgramEnded(RunningProgram& program) {
  if (program.ended) return true;
  int status = 0;
  const pid_t done = ::waitpid(program.pid, &status, WNOHANG);
  // waitpid gives 0 while the child runs. An error other than EINTR, such as ECHILD, counts as the
  // end, or a polling caller would wait forever.
  program.ended = done == program.pid || (done < 0 && errno != EINTR);
  return program.ended;
}

void AwaitProgramEnd(RunningProgram& program) {
  int status = 0;
  while (!program.ended) {
    const pid_t done = ::waitpid(program.pid, &status, 0);
    program.ended = done == program.pid || (done < 0 && errno != EINTR);
  }
}

}  // namespace detail

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> FindIn(const std::string& dir, std::string_view name) {
  auto found = detail::ResolveIn(dir, name);
  if (found && IsRegularFile(*found)) return found;
  return std::nullopt;
}

std::optional<std::string> SearchProgram(std::string_view name) {
  if (auto here = FindIn("", name)) return here;
  const char* path = std::getenv("PATH");
  // A name that starts at the root cannot be joined to a PATH directory.
  if (!path || name.empty() || name.front() == '/' || name.front() == '\\') return std::nullopt;
  const std::string_view dirs(path);
  std::size_t start = 0;
  while (start <= dirs.size()) {
    // With "/bin::/usr/bin", `start` and `end` go 0-4, 5-5 (skipped) and 6-14; then `start` is 15,
    // past the size of 14, and the loop ends.
    const auto end = std::min(dirs.find(':', start), dirs.size());
    // An empty entry of PATH means the current directory, which has been searched already.
    if (end > start)
      if (auto found = FindIn(std::string(dirs.substr(start, end - start)), name)) return found;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindProgram(std::string_view name) {
  auto found = SearchProgram(name);
  if (!found) NoticeMissing(name);
  return found;
}

bool RunExecutable(const std::string& path, const std::vector<std::string>& args, bool text_screen) {
  // Directories pass the X_OK test too, hence the second check.
  if (::access(path.c_str(), X_OK) != 0 || !IsRegularFile(path)) return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  detail::RunningProgram program;
  // posix_spawn returns the error number itself, so anything but 0 is a failure. The child's exit
  // status is not passed on.
  if (posix_spawn(&program.pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  detail::ActiveBackend().wait_for_program(program, text_screen);
  return true;
}

}  // namespace kelpy::host
