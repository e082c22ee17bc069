// Event scripts: scripted input for a run, one event a line, each happening when the player's clock
// reaches its time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelpy::host::detail {

struct Event {
  enum class Kind { Key, Type, Move, Click, Hold, Release, Wait, Snap, Close };
  Kind kind = Kind::Key;
  std::vector<uint8_t> codes;  // Key: the codes of one key; Type: one code for each key
  int x = 0, y = 0;            // Move, Click
  int buttons = 0;             // Click, Hold
  uint32_t ms = 0;             // Wait
  std::string file;            // Snap
};

// One line of a script: nullopt for a blank or comment line. On a bad line returns false and the
// reason in `error`.
bool ParseEventLine(std::string_view line, std::optional<Event>& event, std::string& error);
// Reads a whole script; the error names the file and the line.
bool ParseEventScript(std::string_view text, const std::string& name, std::vector<Event>& events,
                      std::string& error);

// The script of the run. Loading an empty name gives a script that is over at once. The files that
// snap events name are taken relative to the current directory at loading.
bool LoadEventScript(const std::string& path, std::string& error);
void SetEventScript(std::vector<Event> events);
// Performs, in order, every event due by `now`. A key (each character of a type) waits until the
// player has read the scripted key before it; keys and presses wait while the poll in progress is a
// flush or a screen start.
void RunDueEvents(uint32_t now);
// When the next event falls due; nullopt when none is pending or the script waits for a click's release.
std::optional<uint32_t> NextEventTime();
// Every event has happened (a trailing wait included).
bool EventsFinished(uint32_t now);
// The mouse tells the script that a click has been seen and let go.
void ClickReleased(uint32_t now);
// Whether a click was let go since the last call: the poll after it is the one that sees the release.
bool TakeClickRelease();

}  // namespace kelpy::host::detail
