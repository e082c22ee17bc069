// Which video a --record file name asks for, by its extension: .mp4 is H.264 and AAC, .webm VP9 and
// Opus, .mkv FFV1 and FLAC (lossless); any other name is a GIF.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace kelpy::host::detail {

enum class VideoKind { Mp4, WebM, Mkv };

inline std::optional<VideoKind> VideoKindOf(std::string_view path) {
  const auto ends = [&](std::string_view end) {
    return path.size() >= end.size() &&
           std::equal(end.begin(), end.end(), path.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char e, char c) { return e == (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  };
  if (ends(".mp4")) return VideoKind::Mp4;
  if (ends(".webm")) return VideoKind::WebM;
  if (ends(".mkv")) return VideoKind::Mkv;
  return std::nullopt;
}

}  // namespace kelpy::host::detail
