// Recorded videos read back through FFmpeg's own programs (ffprobe and ffmpeg, which the setup
// installs), for tests that compare a video with the GIF or the snapshots of a run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kelpy::testing {

// A program of the system's own, found on PATH as a shell would; the test fails when it is not there.
std::string Tool(const std::string& name);

struct Stream {
  std::string type, codec;
  int width = 0, height = 0;
};
struct Probed {
  std::vector<Stream> streams;
  double duration = 0;
  std::vector<double> frame_times;  // of the video's frames, in seconds
};
Probed Probe(const std::filesystem::path& video);

// The frames numbered `which` (in order), decoded to RGB.
std::vector<std::vector<uint8_t>> DecodeFrames(const std::filesystem::path& video,
                                               const std::vector<int>& which, int width, int height);

}  // namespace kelpy::testing
