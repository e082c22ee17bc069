/*
 * Turns the text of an event script into Event values and hands them to the runner.
 * LoadEventScript reads the file, ParseEventScript cuts it into lines, and ParseEventLine finds
 * the event's name and passes the rest to ParseArguments, or to ParseType for typed text, where
 * blanks and '#' count. A step that fails returns false with a reason, to which the callers above
 * add the file and line. The runner's script is replaced only once the whole file has parsed.
 */
#include "host/events.h"

#include <charconv>
#include <filesystem>

#include "host/host.h"
#include "host/key_names.h"
#include "host/regular_file.h"

namespace kelpy::host::detail {

namespace {

// Far beyond any script written by hand or made by a test; a larger file is not an event script.
constexpr std::size_t kEventScriptMax = std::size_t{16} << 20;

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The words of the rest of a line, up to a word that begins a comment.
std::vector<std::string_view> Words(std::string_view text) {
  // The words are views into `text`, so they last only as long as the line they came from.
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto start = text.find_first_not_of(" \t", i);
    if (start == std::string_view::npos) break;
    // The last word has no blank after it, so npos is cut down to the size. Since `start` is on a
    // non-blank character, no word is empty, and DropComment may call front() on each.
    const auto end = std::min(text.find_first_of(" \t", start), text.size());
    words.push_back(text.substr(start, end - start));
    i = end;
  }
  return words;
}

// The first `keep` words are never taken for a comment: with keep 1, "key #" still names the #
// key, while "key q # quit" is cut to "q". A '#' inside a word does not begin a comment.
void DropComment(std::vector<std::string_view>& words, std::size_t keep) {
  for (std::size_t i = keep; i < words.size(); ++i)
    if (words[i].front() == '#') {
      words.resize(i);
      return;
    }
}

// The whole word must be a number from 0 up to the largest int. "10ms" stops at the 'm' before
// `end`, "-2" converts but is negative, and a number too large for int sets result.ec. `value` may
// have been changed even when this returns false.
bool ReadNumber(std::string_view word, int& value) {
  const auto* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && value >= 0;
}

bool ReadButton(std::string_view word, int& mask) {
  if (word == "left")
    mask = kLeftButton;
  else if (word == "right")
    mask = kRightButton;
  else if (word == "middle")
    mask = kMiddleButton;
  else
    return false;
  return true;
}

// Both bounds are inclusive. Callers check this before they index `args`, so it has to stay first
// in their && chains.
bool ArgumentCount(const std::vector<std::string_view>& args, std::size_t low, std::size_t high,
                   std::string_view usage, std::string& error) {
  if (args.size() >= low && args.size() <= high) return true;
  error = "usage: " + std::string(usage);
  return false;
}

bool ParseKey(const std::vector<std::string_view>& args, Event& event, std::string& error) {
  if (!ArgumentCount(args, 1, 1, "key NAME", error)) return false;
  const auto codes = KeyCodes(args[0]);
  if (!codes) {
    error = "unknown key '" + std::string(args[0]) + "' (" + KeyNameList() + ")";
    return false;
  }
  event.codes = *codes;
  return true;
}

bool ParseType(std::string_view rest, Event& event, std::string& error) {
  bool complete = false;
  event.codes = Cp437FromUtf8(rest, complete);
  if (!complete || event.codes.empty()) {
    // Characters without a code are dropped and clear `complete`. Empty codes with `complete`
    // still set therefore mean that no text was given; in the other cases something was lost.
    error = event.codes.empty() && complete ? "usage: type TEXT" : "text has characters no key gives";
    return false;
  }
  return true;
}

bool ParsePosition(const std::vector<std::string_view>& args, Event& event, std::string& error) {
  if (ReadNumber(args[0], event.x) && ReadNumber(args[1], event.y)) return true;
  error = "bad position '" + std::string(args[0]) + " " + std::string(args[1]) + "'";
  return false;
}

bool ParseButtonWord(std::string_view word, Event& event, std::string& error) {
  if (ReadButton(word, event.buttons)) return true;
  error = "unknown button '" + std::string(word) + "' (left, right or middle)";
  return false;
}

bool ParseArguments(std::string_view name, std::string_view rest, Event& event, std::string& error) {
  auto args = Words(rest);
  using Kind = Event::Kind;
  if (name == "key") {
    DropComment(args, 1);
    event.kind = Kind::Key;
    return ParseKey(args, event, error);
  }
  // With nothing kept, a comment may follow the name directly: "release # done" has no arguments.
  DropComment(args, 0);
  if (name == "move") {
    event.kind = Kind::Move;
    return ArgumentCount(args, 2, 2, "move X Y", error) && ParsePosition(args, event, error);
  }
  if (name == "click") {
    event.kind = Kind::Click;
    // The button mask for a click that names none; a third argument overwrites it.
    event.buttons = 1;
    return ArgumentCount(args, 2, 3, "click X Y [left|right|middle]", error) &&
           ParsePosition(args, event, error) && (args.size() == 2 || ParseButtonWord(args[2], event, error));
  }
  if (name == "hold") {
    event.kind = Kind::Hold;
    return ArgumentCount(args, 1, 1, "hold left|right|middle", error) &&
           ParseButtonWord(args[0], event, error);
  }
  if (name == "release") {
    event.kind = Kind::Release;
    return ArgumentCount(args, 0, 0, "release", error);
  }
  if (name == "wait") {
    event.kind = Kind::Wait;
    int ms = 0;
    if (!ArgumentCount(args, 1, 1, "wait MS", error)) return false;
    if (!ReadNumber(args[0], ms)) {
      error = "bad time '" + std::string(args[0]) + "'";
      return false;
    }
    // ReadNumber has refused negative values, so the cast cannot wrap.
    event.ms = static_cast<uint32_t>(ms);
    return true;
  }
  if (name == "snap") {
    event.kind = Kind::Snap;
    if (!ArgumentCount(args, 1, 1, "snap FILE", error)) return false;
    // Copied, since the word is a view into the script's text and the event outlives it.
    event.file = std::string(args[0]);
    return true;
  }
  if (name == "close") {
    event.kind = Kind::Close;
    return ArgumentCount(args, 0, 0, "close", error);
  }
  error = "unknown event '" + std::string(name) + "'";
  return false;
}

}  // namespace

bool ParseEventLine(std::string_view line, std::optional<Event>& event, std::string& error) {
  // Cleared first, so that a blank line, a comment and a bad line all leave it empty; only the
  // return value tells the bad line from the others.
  event.reset();
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  // Used to find the name only. `line` itself keeps its blanks for a type event, which is why its
  // line ending was removed above: a '\r' would otherwise be part of the text.
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == '#') return true;
  const auto name_end = std::min(trimmed.find_first_of(" \t"), trimmed.size());
  const std::string_view name = trimmed.substr(0, name_end);
  Event parsed;
  if (name == "type") {
    // The rest of the line is the text as typed, spaces and '#' included.
    const auto start = line.find("type") + 5;
    parsed.kind = Event::Kind::Type;
    // Only whitespace comes before the name, so find() hits the name itself, and 5 skips it and
    // one separator; further blanks are typed. For a bare "type", start is 5 and the size 4, where
    // substr would throw, so an empty view is passed instead.
    if (!ParseType(start <= line.size() ? line.substr(start) : std::string_view{}, parsed, error))
      return false;
  } else if (!ParseArguments(name, trimmed.substr(name_end), parsed, error)) {
    return false;
  }
  event = std::move(parsed);
  return true;
}

bool ParseEventScript(std::string_view text, const std::string& name, std::vector<Event>& events,
                      std::string& error) {
  // After a failure `events` holds the events of the lines before the bad one.
  events.clear();
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    // A last line without '\n' ends at the end of the text. The step to end + 1 then ends the
    // loop, and a final '\n' adds no extra line.
    const auto end = std::min(text.find('\n', start), text.size());
    // Blank and comment lines count too, so the number matches what an editor shows.
    ++number;
    std::optional<Event> event;
    std::string reason;
    if (!ParseEventLine(text.substr(start, end - start), event, reason)) {
      error = "events " + name + " line " + std::to_string(number) + ": " + reason;
      return false;
    }
    if (event) events.push_back(std::move(*event));
    start = end + 1;
  }
  return true;
}

bool LoadEventScript(const std::string& path, std::string& error) {
  std::vector<Event> events;
  // An empty path skips the reading and sets an empty script, replacing whatever was there.
  if (!path.empty()) {
    std::string reason;
    const auto bytes = ReadWholeRegularFile(path, kEventScriptMax, reason);
    if (!bytes) {
      error = "events " + path + ": " + reason;
      return false;
    }
    if (!ParseEventScript(std::string(bytes->begin(), bytes->end()), path, events, error)) return false;
    for (Event& event : events) {
      if (event.kind != Event::Kind::Snap) continue;
      // The error_code form does not throw when the current directory cannot be had; the name then
      // stays as written.
      std::error_code ec;
      const auto absolute = std::filesystem::absolute(event.file, ec);
      if (!ec) event.file = absolute.string();
    }
  }
  SetEventScript(std::move(events));
  return true;
}

}  // namespace kelpy::host::detail
