// In-process tests of the player's modules: the kit-only fixture with the program-wide flags and every
// interaction module started as start-up starts them, and the video mode chosen as the player chooses it.
#pragma once

#include "common/shared.h"
#include "support/kit_only.h"
#include "ui/draw_state.h"
#include "ui/input.h"
#include "ui/message_box.h"
#include "ui/status_bar.h"
#include "ui/video_mode.h"

namespace kelpy::testing {

class HeadlessKitTest : public KitOnlyTest {
 protected:
  void SetUp() override { StartKit({}); }

  // Restarts everything with another setup; a test may call it again after writing an event script.
  void StartKit(const KitSetup& setup) {
    StartHostAndKit(setup);
    InitProgramFlags();
    InitInput();
    InitPointer();
    InitDrawState();
    InitMessageBoxes();
    InitStatusBar();
    InitInteraction();
    ASSERT_TRUE(SelectVideoMode(static_cast<int16_t>(setup.mode))) << "mode " << setup.mode;
  }
};

}  // namespace kelpy::testing
