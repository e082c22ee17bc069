/*
 * Does file work in a forked child that gives up root first, while the test process itself changes
 * owners and reads back file facts and its own read count. A tree is handed to the same ids the
 * child takes, so the work finds itself the owner.
 */
#include "support/os.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace kelpy::testing {

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

void RunAsUser(const std::filesystem::path& dir, const std::function<void()>& work,
               std::optional<unsigned> mask) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (mask) ::umask(static_cast<mode_t>(*mask));
    // The directory is entered while still root, as the user may not be able to reach it, and the
    // group changes before the user, since setgid would be refused afterwards.
    const bool ok =
        ::chdir(dir.c_str()) == 0 && (::geteuid() != 0 || (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0));
    // Leaving through _exit keeps the child from running the test program's exit handlers or
    // flushing its copied output buffers.
    if (ok) work();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not become a user";
}

void GiveToUser(const std::filesystem::path& dir) {
  if (::geteuid() != 0) return;
  (void)::lchown(dir.c_str(), kNobody, kNobody);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    (void)::lchown(entry.path().c_str(), kNobody, kNobody);
}

bool GiveToRoot(const std::filesystem::path& path) {
  return ::geteuid() == 0 && ::lchown(path.c_str(), 0, 0) == 0;
}

std::optional<FileFacts> LookAt(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  // 07777 keeps the setuid, setgid and sticky bits along with the nine permission bits.
  return FileFacts{static_cast<unsigned>(info.st_mode & 07777), S_ISREG(info.st_mode),
                   static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                   static_cast<uint64_t>(info.st_nlink)};
}

uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

}  // namespace kelpy::testing
