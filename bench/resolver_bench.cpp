// Finding files by DOS names: the 132 picture names of a screen among 5,140 and among 100,000 files
// (the directory's last change an hour back, as a presentation's files are), written in another
// case than stored (found case-blind, after the one listing the first lookup makes) and in the
// disk's case; beside them the reference, a plain stat() of each name in the disk's case. And a
// program along the PATH of the machine.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/programs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNames = 132;

std::string PictureName(const char* format, int i) {
  char name[16];
  std::snprintf(name, sizeof name, format, i);
  return name;
}

// A directory of `files` files, kNames of them PIC001.PCX ... PIC132.PCX, made once per size and
// removed when the program ends.
class LargeDirectory {
 public:
  explicit LargeDirectory(int files)
      : dir_(fs::temp_directory_path() /
             ("kelpy-bench-" + std::to_string(::getpid()) + "-" + std::to_string(files))) {
    fs::create_directories(dir_);
    for (int i = 0; i < files - kNames; ++i) {
      const int fd =
          ::open((dir_ / ("FILLER" + std::to_string(i) + ".DAT")).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) ::close(fd);
    }
    for (int i = 1; i <= kNames; ++i) {
      const int fd = ::open((dir_ / PictureName("PIC%03d.PCX", i)).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) ::close(fd);
    }
    const timespec hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, dir_.c_str(), hour_ago, 0);
  }
  ~LargeDirectory() { fs::remove_all(dir_); }
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

// The directory of that size, made the current one.
void EnterDirectoryOf(int files) {
  static std::map<int, std::unique_ptr<LargeDirectory>> made;
  auto& dir = made[files];
  if (!dir) dir = std::make_unique<LargeDirectory>(files);
  fs::current_path(dir->path());
}

std::vector<std::string> Names(const char* format) {
  std::vector<std::string> names;
  for (int i = 1; i <= kNames; ++i) names.push_back(PictureName(format, i));
  return names;
}

void Resolve(benchmark::State& state, const char* format) {
  EnterDirectoryOf(static_cast<int>(state.range(0)));
  const std::vector<std::string> names = Names(format);
  benchmark::DoNotOptimize(kelpy::host::ResolveDosName(names.front()));  // the listing, if one is made
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(kelpy::host::ResolveDosName(name));
  state.SetItemsProcessed(state.iterations() * kNames);
}

void ResolveDiskCase(benchmark::State& state) {
  Resolve(state, "PIC%03d.PCX");
}
BENCHMARK(ResolveDiskCase)->Arg(5140)->Arg(100000)->Unit(benchmark::kMicrosecond);

void ResolveOtherCase(benchmark::State& state) {
  Resolve(state, "pic%03d.pcx");
}
BENCHMARK(ResolveOtherCase)->Arg(5140)->Arg(100000)->Unit(benchmark::kMicrosecond);

void ReferenceStatDiskCase(benchmark::State& state) {
  EnterDirectoryOf(static_cast<int>(state.range(0)));
  const std::vector<std::string> names = Names("PIC%03d.PCX");
  for (auto _ : state) {
    for (const std::string& name : names) {
      struct stat info {};
      benchmark::DoNotOptimize(::stat(name.c_str(), &info));
      benchmark::DoNotOptimize(info);
    }
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(ReferenceStatDiskCase)->Arg(5140)->Arg(100000)->Unit(benchmark::kMicrosecond);

void FindProgramAlongPath(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kelpy::host::FindProgram("NOTHING.EXE"));
}
BENCHMARK(FindProgramAlongPath);

}  // namespace
