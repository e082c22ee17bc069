/*
 * Finds FFmpeg's programs on PATH, runs them through Run in the video's own directory and parses
 * what they write. Probe reads text from ffprobe's standard output, while DecodeFrames has ffmpeg
 * write raw pixels to a file beside the video and cuts that into frames. A failed run is recorded
 * in the test, and whatever could be parsed is still returned.
 */
#include "support/video_read.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "support/run.h"

namespace kelpy::testing {

std::string Tool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin";
  // "/a:/b" is tried as "/a", then "/b", and ends when start reaches 6, past the size of 5. The <=
  // lets an empty entry after a trailing colon take its turn; an empty entry means the current
  // directory.
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  ADD_FAILURE() << name << " is not installed (scripts/setup.sh installs it)";
  return name;
}

Probed Probe(const std::filesystem::path& video) {
  const RunResult streams = Run(Tool("ffprobe"),
                                {"-v", "error", "-show_entries", "stream=codec_type,codec_name,width,height",
                                 "-show_entries", "format=duration", "-of", "default=nw=1", video.string()},
                                video.parent_path());
  EXPECT_EQ(streams.exit_code, 0) << streams.err;
  Probed probed;
  std::istringstream lines(streams.out);
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    // Each codec_name opens a new stream and the lines after it fill in that stream, so this
    // relies on ffprobe printing codec_name ahead of the stream's other fields.
    if (key == "codec_name") probed.streams.push_back({.type = "", .codec = value});
    if (probed.streams.empty()) continue;
    if (key == "codec_type") probed.streams.back().type = value;
    if (key == "width") probed.streams.back().width = std::atoi(value.c_str());
    if (key == "height") probed.streams.back().height = std::atoi(value.c_str());
    if (key == "duration") probed.duration = std::atof(value.c_str());
  }
  // A second run lists the video frames alone, one bare time to a line.
  const RunResult frames = Run(Tool("ffprobe"),
                               {"-v", "error", "-select_streams", "v", "-show_entries", "frame=pts_time",
                                "-of", "csv=p=0", video.string()},
                               video.parent_path());
  EXPECT_EQ(frames.exit_code, 0) << frames.err;
  std::istringstream times(frames.out);
  for (std::string line; std::getline(times, line);)
    if (!line.empty()) probed.frame_times.push_back(std::atof(line.c_str()));
  return probed;
}

std::vector<std::vector<uint8_t>> DecodeFrames(const std::filesystem::path& video,
                                               const std::vector<int>& which, int width, int height) {
  // Frames 0 and 5 give "eq(n\,0)+eq(n\,5)"; the backslash keeps the comma from ending the filter.
  // ffmpeg passes frames in video order and each once, so `which` should be ascending and free of
  // duplicates.
  std::string select;
  for (int n : which)
    select += (select.empty() ? "" : "+") + std::string("eq(n\\,") + std::to_string(n) + ")";
  const auto raw = video.parent_path() / "frames.rgb";
  // Passthrough stops ffmpeg from repeating or dropping frames to even out the rate, and -y
  // overwrites the file of an earlier call.
  const RunResult run =
      Run(Tool("ffmpeg"),
          {"-v", "error", "-y", "-i", video.string(), "-map", "0:v", "-vf", "select=" + select, "-fps_mode",
           "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", raw.string()},
          video.parent_path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string bytes = ReadFile(raw);
  // Raw video carries no header, so `width` and `height` must be the video's own: 320 x 200 is cut
  // every 192000 bytes. An incomplete last frame is left out, and the count below then shows it.
  const auto size = static_cast<std::size_t>(width) * height * 3;
  std::vector<std::vector<uint8_t>> frames;
  for (std::size_t at = 0; at + size <= bytes.size(); at += size)
    frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  EXPECT_EQ(frames.size(), which.size());
  return frames;
}

}  // namespace kelpy::testing
