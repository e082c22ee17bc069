// Finding files and programs by DOS names: a case-blind name in a directory of 5,140 files, and a
// program along the PATH of the machine.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/host.h"
#include "host/programs.h"

namespace {

namespace fs = std::filesystem;

// A directory of 5,140 files, one of them PICTURE.PCX; it is the current directory while it lives.
class LargeDirectory {
 public:
  LargeDirectory() : dir_(fs::temp_directory_path() / ("kelpy-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
    for (int i = 0; i < 5139; ++i) std::ofstream(dir_ / ("FILLER" + std::to_string(i) + ".DAT"));
    std::ofstream(dir_ / "PICTURE.PCX");
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  ~LargeDirectory() {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

 private:
  fs::path dir_, old_;
};

void ResolveOtherCaseAmong5140(benchmark::State& state) {
  const LargeDirectory dir;
  for (auto _ : state) benchmark::DoNotOptimize(kelpy::host::ResolveDosName("picture.pcx"));
}
BENCHMARK(ResolveOtherCaseAmong5140);

void ResolveDiskCaseAmong5140(benchmark::State& state) {
  const LargeDirectory dir;
  for (auto _ : state) benchmark::DoNotOptimize(kelpy::host::ResolveDosName("PICTURE.PCX"));
}
BENCHMARK(ResolveDiskCaseAmong5140);

void FindProgramAlongPath(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kelpy::host::FindProgram("NOTHING.EXE"));
}
BENCHMARK(FindProgramAlongPath);

}  // namespace
