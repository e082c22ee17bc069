#include "host/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "host/host.h"

namespace kelpy::host {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Parts(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool IsDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// A directory's entries by their case-blind form, each with its names in sorted order, kept for as
// long as the directory stays the one listed: same device and inode, same modification time to the
// nanosecond, same size.
struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified = {};
  off_t size = 0;
  // Taken when the directory's last change lay seconds back. Otherwise a change made within the
  // same tick of the file system's clock might not have moved the modification time, so a name the
  // listing lacks is looked for again, and a name it holds is checked to be still there.
  bool settled = false;
  std::unordered_map<std::string, std::vector<std::string>> names;
};

constexpr time_t kSettledSeconds = 2;  // the coarsest clock of a common file system

std::unordered_map<std::string, Listing> listings;

bool Unchanged(const Listing& listing, const struct stat& info) {
  return listing.device == info.st_dev && listing.inode == info.st_ino &&
         listing.modified.tv_sec == info.st_mtim.tv_sec && listing.modified.tv_nsec == info.st_mtim.tv_nsec &&
         listing.size == info.st_size;
}

Listing ListDirectory(const std::string& dir, const struct stat& info) {
  Listing listing;
  listing.device = info.st_dev;
  listing.inode = info.st_ino;
  listing.modified = info.st_mtim;
  listing.size = info.st_size;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  listing.settled = now.tv_sec - info.st_mtim.tv_sec > kSettledSeconds;
  if (DIR* stream = ::opendir(dir.c_str())) {
    while (const dirent* entry = ::readdir(stream))
      listing.names[Folded(entry->d_name)].push_back(entry->d_name);
    ::closedir(stream);
  }
  for (auto& [folded, names] : listing.names) std::sort(names.begin(), names.end());
  return listing;
}

// The listing of `dir` as it is now: the kept one when the directory has not changed since.
const Listing* CurrentListing(const std::string& dir, bool fresh) {
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    listings.erase(dir);
    return nullptr;
  }
  auto kept = listings.find(dir);
  if (kept != listings.end() && !fresh && Unchanged(kept->second, info)) return &kept->second;
  return &(listings[dir] = ListDirectory(dir, info));
}

// The first name in sorted order among `names` that is still there and, for a part with more after
// it, a directory.
std::optional<fs::path> FirstFitting(const fs::path& dir, const std::vector<std::string>& names,
                                     bool need_directory, bool check_present) {
  for (const auto& name : names) {
    const fs::path path = dir / name;
    if (need_directory ? IsDirectory(path) : !check_present || Exists(path)) return path;
  }
  return std::nullopt;
}

// The entry of `dir` named `part` in any case: the first in sorted order, and for a part with more
// after it, only directories.
std::optional<fs::path> MatchBlind(const fs::path& dir, const std::string& part, bool need_directory) {
  const fs::path exact = dir / part;
  if (Exists(exact) && (!need_directory || IsDirectory(exact))) return exact;
  const std::string key = dir.empty() ? std::string(".") : dir.string();
  const std::string folded = Folded(part);
  for (const bool fresh : {false, true}) {
    const Listing* listing = CurrentListing(key, fresh);
    if (!listing) return std::nullopt;
    const auto names = listing->names.find(folded);
    if (names != listing->names.end())
      if (auto found = FirstFitting(dir, names->second, need_directory, !listing->settled)) return found;
    if (listing->settled || fresh) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

namespace detail {

std::optional<std::string> ResolveIn(const std::string& base, std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) return std::nullopt;
  const bool absolute = path.front() == '/';
  const fs::path written = absolute || base.empty() ? fs::path(path) : fs::path(base) / path;
  if (Exists(written)) return written.string();
  fs::path at = absolute ? fs::path("/") : fs::path(base);
  const auto parts = Parts(path);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (parts[i] == "." || parts[i] == "..") {
      at /= parts[i];
      continue;
    }
    const auto found = MatchBlind(at, parts[i], !last);
    if (!found) return std::nullopt;
    at = *found;
  }
  return at.string();
}

}  // namespace detail

std::optional<std::string> ResolveDosName(std::string_view name) {
  auto found = MatchDosName(name);
  if (!found) NoticeMissing(name);
  return found;
}

std::optional<std::string> MatchDosName(std::string_view name) {
  return detail::ResolveIn("", name);
}

}  // namespace kelpy::host
