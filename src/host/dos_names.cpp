#include "host/dos_names.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/host.h"

namespace kelpy::host {

namespace fs = std::filesystem;

namespace {

bool SameBlind(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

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

// The entry of `dir` named `part` in any case: the first in sorted order, and for a part with more
// after it, only directories.
std::optional<fs::path> MatchBlind(const fs::path& dir, const std::string& part, bool need_directory) {
  const fs::path exact = dir / part;
  if (Exists(exact) && (!need_directory || IsDirectory(exact))) return exact;
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
       it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  for (const auto& name : names)
    if (SameBlind(name, part) && (!need_directory || IsDirectory(dir / name))) return dir / name;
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
