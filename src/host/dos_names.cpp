#include "host/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "host/host.h"

namespace kelpy::host {

namespace fs = std::filesystem;

namespace {

// A DOS name with its backslashes made slashes.
std::string SlashPath(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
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

// What stat says of a path: nothing there, a directory, a regular file, or something else.
enum class Kind { Missing, Directory, Regular, Other };

Kind KindOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Kind::Missing;
  if (S_ISDIR(info.st_mode)) return Kind::Directory;
  return S_ISREG(info.st_mode) ? Kind::Regular : Kind::Other;
}

// An entry found, and whether it was seen to be a regular file (by stat, or by a settled listing).
struct Found {
  fs::path path;
  bool regular = false;
};

bool Fits(Kind kind, bool need_directory) {
  return need_directory ? kind == Kind::Directory : kind != Kind::Missing;
}

uint8_t Folded(uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c;
}

// Eight bytes at once, A to Z made a to z: a byte whose low seven bits lie from 'A' to 'Z' and whose
// top bit is clear gains 0x20.
uint64_t FoldedWord(uint64_t bytes) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  const uint64_t low = bytes & ~kHighs;
  const uint64_t from_a = low + (0x80 - 'A') * kOnes;      // top bit set where the byte is 'A' or more
  const uint64_t past_z = low + (0x80 - 'Z' - 1) * kOnes;  // top bit set where it is past 'Z'
  const uint64_t upper = from_a & ~past_z & ~bytes & kHighs;
  return bytes | upper >> 2;
}

// The case-blind form's hash, eight bytes a step, computed as the directory is read.
uint64_t FoldedHash(std::string_view name) {
  uint64_t hash = 0x9e3779b97f4a7c15 ^ name.size();
  for (std::size_t at = 0; at < name.size(); at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, name.data() + at, std::min<std::size_t>(8, name.size() - at));
    hash = (hash ^ FoldedWord(word)) * 0xff51afd7ed558ccd;
    hash ^= hash >> 32;
  }
  return hash;
}

bool FoldedEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Folded(static_cast<uint8_t>(a[i])) != Folded(static_cast<uint8_t>(b[i]))) return false;
  return true;
}

// A directory's entries, hashed by their case-blind form as they are read, kept for as long as the
// directory stays the one listed: same device and inode, same modification time to the nanosecond,
// same size. A lookup then costs one hash probe, whatever the size of the directory.
class Listing {
 public:
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified = {};
  off_t size = 0;
  // Taken when the directory's last change lay seconds back. Otherwise a change made within the
  // same tick of the file system's clock might not have moved the modification time, so a name the
  // listing lacks is looked for again, and a name it holds is checked to be still there.
  bool settled = false;

  void Add(std::string_view name, unsigned char type) {
    if (2 * (entries_.size() + 1) > slots_.size()) Grow();
    const uint64_t hash = FoldedHash(name);
    const auto index = static_cast<uint32_t>(entries_.size());
    entries_.push_back({.offset = static_cast<uint32_t>(names_.size()),
                        .length = static_cast<uint32_t>(name.size()),
                        .hash = hash,
                        .type = type});
    names_.append(name);
    uint32_t& slot = slots_[Probe(hash, name)];
    // The same case-blind form again: the entry joins the chain of the first.
    entries_.back().next = slot;
    slot = index + 1;
  }

  // Whether the directory held `name` as written, an entry of directory-entry type `type`.
  bool Holds(std::string_view name, unsigned char type) const {
    bool held = false;
    ForEachNamed(name, [&](std::string_view entry, unsigned char entry_type) {
      held = held || (entry == name && entry_type == type);
    });
    return held;
  }

  // The entries whose case-blind form is `name`'s, each as its name and its directory-entry type.
  template <class Visit>
  void ForEachNamed(std::string_view name, Visit visit) const {
    if (slots_.empty()) return;
    for (uint32_t at = slots_[Probe(FoldedHash(name), name)]; at != 0; at = entries_[at - 1].next)
      visit(Name(entries_[at - 1]), entries_[at - 1].type);
  }

 private:
  struct Entry {
    uint32_t offset = 0, length = 0;
    uint64_t hash = 0;
    uint32_t next = 0;  // the next entry of the same case-blind form, plus one; 0 ends the chain
    unsigned char type = DT_UNKNOWN;
  };

  std::string_view Name(const Entry& entry) const { return {names_.data() + entry.offset, entry.length}; }

  // The slot of `name`'s case-blind form: the one that holds its chain, or the empty one where it goes.
  std::size_t Probe(uint64_t hash, std::string_view name) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const uint32_t slot = slots_[at];
      if (slot == 0) return at;
      const Entry& entry = entries_[slot - 1];
      if (entry.hash == hash && FoldedEqual(Name(entry), name)) return at;
    }
  }

  void Grow() {
    const std::vector<uint32_t> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(64, 2 * old.size()), 0);
    for (const uint32_t head : old)
      if (head != 0) slots_[Probe(entries_[head - 1].hash, Name(entries_[head - 1]))] = head;
  }

  std::string names_;  // every name, one after the other
  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;  // open addressing: the chain's first entry plus one, 0 when empty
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
    while (const dirent* entry = ::readdir(stream)) listing.Add(entry->d_name, entry->d_type);
    ::closedir(stream);
  }
  return listing;
}

// The listing of `dir` as it is now (one stat of the directory): the kept one when the directory
// has not changed since, or when `fresh`, a new one.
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

// `part` in lower case and in upper case, ASCII letters only.
std::string Lowered(std::string part) {
  for (char& c : part) c = static_cast<char>(Folded(static_cast<uint8_t>(c)));
  return part;
}
std::string Raised(std::string part) {
  for (char& c : part)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return part;
}

// The spellings of `part` a directory is asked for first, in order: as written, in lower case and in
// upper case, each once. Files copied from a DOS disk keep one case for all their names, so one of
// these finds them with a stat each, and no listing of the directory is needed.
std::vector<std::string> Spellings(const std::string& part) {
  std::vector<std::string> spellings{part};
  for (std::string other : {Lowered(part), Raised(part)})
    if (std::find(spellings.begin(), spellings.end(), other) == spellings.end())
      spellings.push_back(std::move(other));
  return spellings;
}

// The entry of the listed `dir` that `part` names: the first of its spellings the directory holds,
// else the first in sorted order of the same case-blind form, and for a part with more after it only
// directories. Nothing more is asked of the system when the listing is settled and says what each
// entry is; otherwise the entry is checked to be there, and to be a directory. `regular` tells
// whether the entry found was seen to be a regular file.
std::optional<fs::path> FromListing(const Listing& listing, const fs::path& dir, const std::string& part,
                                    bool need_directory, bool& regular) {
  // A name made after an unsettled listing within its clock tick is not in it; as written comes first.
  if (!listing.settled) {
    const Kind kind = KindOf((dir / part).string());
    regular = kind == Kind::Regular;
    if (Fits(kind, need_directory)) return dir / part;
  }
  auto fits = [&](std::string_view name, unsigned char type) {
    regular = listing.settled && type == DT_REG;
    if (listing.settled && (!need_directory || type == DT_DIR)) return true;
    if (listing.settled && type != DT_LNK && type != DT_UNKNOWN) return false;
    const Kind kind = KindOf((dir / name).string());
    regular = kind == Kind::Regular;
    return Fits(kind, need_directory);
  };
  std::vector<std::pair<std::string_view, unsigned char>> same;
  listing.ForEachNamed(part,
                       [&](std::string_view name, unsigned char type) { same.emplace_back(name, type); });
  std::sort(same.begin(), same.end());
  for (const std::string& spelling : Spellings(part)) {
    const auto held = std::find_if(same.begin(), same.end(), [&](const auto& entry) {
      return entry.first == std::string_view(spelling);
    });
    if (held != same.end() && fits(held->first, held->second)) return dir / spelling;
  }
  for (const auto& [name, type] : same)
    if (fits(name, type)) return dir / name;
  return std::nullopt;
}

// The entry of `dir` named `part` in any case. Without a listing of `dir` its spellings are tried
// first (a stat each); with one, the listing answers for them too, after one stat of the directory
// that shows the listing is current.
std::optional<Found> MatchBlind(const fs::path& dir, const std::string& part, bool need_directory) {
  const std::string key = dir.empty() ? std::string(".") : dir.string();
  if (!listings.contains(key)) {
    for (const std::string& spelling : Spellings(part)) {
      const fs::path path = dir / spelling;
      const Kind kind = KindOf(path.string());
      if (Fits(kind, need_directory)) return Found{path, kind == Kind::Regular};
    }
  }
  for (const bool fresh : {false, true}) {
    const Listing* listing = CurrentListing(key, fresh);
    if (!listing) return std::nullopt;
    bool regular = false;
    if (auto found = FromListing(*listing, dir, part, need_directory, regular)) return Found{*found, regular};
    if (listing->settled || fresh) return std::nullopt;
  }
  return std::nullopt;
}

// `name` found under `base`, and whether its last part was seen to be a regular file.
std::optional<ResolvedFile> ResolveFileIn(const std::string& base, std::string_view name) {
  const std::string path = SlashPath(name);
  if (path.empty()) return std::nullopt;
  const bool absolute = path.front() == '/';
  Found at{absolute ? fs::path("/") : fs::path(base)};
  const auto parts = Parts(path);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (parts[i] == "." || parts[i] == "..") {
      at = {at.path / parts[i]};
      continue;
    }
    auto found = MatchBlind(at.path, parts[i], !last);
    if (!found) return std::nullopt;
    at = std::move(*found);
  }
  return ResolvedFile{at.path.string(), at.regular};
}

}  // namespace

namespace detail {

std::optional<std::string> ResolveIn(const std::string& base, std::string_view name) {
  auto found = ResolveFileIn(base, name);
  if (!found) return std::nullopt;
  return std::move(found->path);
}

}  // namespace detail

std::optional<std::string> ListedAsWritten(std::string_view name) {
  const std::string path = SlashPath(name);
  if (path.empty()) return std::nullopt;
  fs::path at = path.front() == '/' ? fs::path("/") : fs::path();
  const auto parts = Parts(path);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == "." || parts[i] == "..") return std::nullopt;
    const auto kept = listings.find(at.empty() ? std::string(".") : at.string());
    const unsigned char type = i + 1 == parts.size() ? DT_REG : DT_DIR;
    if (kept == listings.end() || !kept->second.settled || !kept->second.Holds(parts[i], type))
      return std::nullopt;
    at /= parts[i];
  }
  return at.string();
}

std::optional<ResolvedFile> ResolveDosFile(std::string_view name) {
  auto found = ResolveFileIn("", name);
  if (!found) NoticeMissing(name);
  return found;
}

std::optional<std::string> ResolveDosName(std::string_view name) {
  auto found = MatchDosName(name);
  if (!found) NoticeMissing(name);
  return found;
}

std::optional<std::string> MatchDosName(std::string_view name) {
  return detail::ResolveIn("", name);
}

}  // namespace kelpy::host
