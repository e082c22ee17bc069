// What tests of the player's files need of the system: work done in a child process as an ordinary
// user (for root every file and directory is writable whatever its mode says) with a umask of the
// test's choosing, what the test then finds on disk, and how much the test process has read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace kelpy::testing {

// Runs `work` in a child process whose current directory is `dir`, as the user nobody when the tests
// run as root, with the umask `mask` when one is given. Fails the test when the child could not be
// set up that way.
void RunAsUser(const std::filesystem::path& dir, const std::function<void()>& work,
               std::optional<unsigned> mask = std::nullopt);
// Gives `dir` and everything under it (links themselves, not what they point to) to the user
// RunAsUser runs as; nothing when the tests do not run as root.
void GiveToUser(const std::filesystem::path& dir);
// Gives the file itself (not what a link points to) back to root; false when that cannot be done, as
// when the tests do not run as root.
bool GiveToRoot(const std::filesystem::path& path);

// What lstat says of a file; nullopt when there is none.
struct FileFacts {
  unsigned mode = 0;  // the permission bits
  bool regular = false;
  uint64_t device = 0, inode = 0, links = 0;
};
std::optional<FileFacts> LookAt(const std::filesystem::path& path);

// The bytes this process has read from files so far (the kernel's count of what every read returned).
uint64_t BytesReadSoFar();

}  // namespace kelpy::testing
