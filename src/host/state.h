// State the host's parts share: the options of the run, the frame, the handlers, and the inner
// operations of the keyboard, mouse and speaker that the backends and the event script drive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"

namespace kelpy::host::detail {

const Options& CurrentOptions();
// The frame as the graphics kit describes it, with the kit's serial; a blank text screen in a text
// mode and before the kit has a mode.
Frame CurrentFrame();
// The serial of that frame, without building it.
uint64_t CurrentFrameSerial();
// The size of that frame, without building it.
FrameSize CurrentFrameSize();
// What a text mode shows: black, 640x400.
Frame BlankTextFrame();
// The picture's pixel aspect on a 4:3 screen (text modes count as 640x400).
double ShownAspect(const Frame& frame);

// The close handler, or an orderly exit when none is set.
void CloseRun();
// The events-done handler, if one is set.
void FinishScriptedRun();

void ClearKeyboard();
// Keys from the event script, each entering the buffer as a person's key would.
void PushScriptedKey(const std::vector<uint8_t>& codes);
bool ScriptedKeyUnread();

// What the poll in progress is for: a waiting loop asking for input, a flush, or a screen start.
enum class PollKind { Waiting, Flush, Pass };
PollKind CurrentPollKind();

// One error line on stderr; the run then exits with 1.
void ReportFailure(const std::string& line);

void ResetMouse(bool present);
void SetMousePosition(int x, int y);
// Where the pointer is, kept to the frame.
void MousePosition(int& x, int& y);
// Scripted buttons: a click is released by the first GetMouse that sees it.
void PressButtons(int mask, bool click);
void ReleaseButtons();
// Buttons held on the real mouse of a window.
// A press stays visible to one GetMouse even when its release came before the next poll.
void SetDeviceButton(int mask, bool down);
int HeldButtons();
bool ClickPending();
bool CursorShown();

// The speaker's recording: rendered up to `now` whenever the clock has moved.
bool StartRecording(const std::string& path, std::string& error);
void RecordUntil(uint32_t now);
void FinishRecording();
void ResetSpeaker();

// The --record recorder (host/recorder.h): nothing when `path` is empty.
bool StartFrameRecording(const std::string& path, int scale, std::string& error);
// The frame the display shows now goes into the recording if it is new.
void RecordShownFrame();
// Whether the recorder keeps the speaker's samples, and those samples as the speaker makes them.
bool RecorderWantsSound();
void RecordSound(uint64_t first, const int16_t* samples, std::size_t count);
void FinishFrameRecording();

}  // namespace kelpy::host::detail
