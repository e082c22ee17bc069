// In-process tests of the player's modules: a headless host, the kit in a video mode, the interaction
// defaults, and a fresh directory of the test's own as the current directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfx/gfx.h"
#include "host/host.h"
#include "support/run.h"
#include "ui/video_mode.h"

namespace kelpy::testing {

struct KitSetup {
  int mode = 16;
  Display display = Display::Svga;
  bool no_mouse = false;
  std::string events_file = {};  // relative to the test's directory; empty: none
};

class HeadlessKitTest : public ::testing::Test {
 protected:
  void SetUp() override { StartKit({}); }
  void TearDown() override {
    host::Stop();
    std::filesystem::current_path(old_dir_);
  }

  // Restarts everything with another setup; a test may call it again after writing an event script.
  void StartKit(const KitSetup& setup) {
    if (dir_.empty()) {
      dir_ = TestDir();
      old_dir_ = std::filesystem::current_path();
      std::filesystem::current_path(dir_);
    }
    host::Stop();
    host::Options options;
    options.headless = true;
    options.no_mouse = setup.no_mouse;
    options.events_file = setup.events_file;
    std::string error;
    ASSERT_TRUE(host::Start(options, error)) << error;
    GfxSetDisplay(setup.display);
    GfxInit();
    InitInteraction();
    ASSERT_TRUE(SelectVideoMode(static_cast<int16_t>(setup.mode))) << "mode " << setup.mode;
  }

  std::filesystem::path dir_;

 private:
  std::filesystem::path old_dir_;
};

}  // namespace kelpy::testing
