// In-process tests of the graphics kit alone: a headless host, the kit in a video mode, and a fresh
// directory of the test's own as the current directory. Nothing above the kit is started.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfx/gfx.h"
#include "host/host.h"
#include "support/run.h"

namespace kelpy::testing {

struct KitSetup {
  int mode = 16;
  Display display = Display::Svga;
  bool no_mouse = false;
  std::string events_file = {};  // relative to the test's directory; empty: none
  std::string record = {};       // the GIF of what the display shows, relative to it; empty: none
  bool verbose = false;          // the host's notices on stderr
};

class KitOnlyTest : public ::testing::Test {
 protected:
  void SetUp() override { StartKit({}); }
  void TearDown() override {
    host::Stop();
    std::filesystem::current_path(old_dir_);
  }

  // Restarts the host and the kit with another setup; a test may call it again after writing an event
  // script.
  void StartKit(const KitSetup& setup) {
    StartHostAndKit(setup);
    GfxSetMode(setup.mode);
  }

  // The host and the kit, before any mode is set.
  void StartHostAndKit(const KitSetup& setup) {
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
    options.record = setup.record;
    options.verbose = setup.verbose;
    std::string error;
    ASSERT_TRUE(host::Start(options, error)) << error;
    GfxSetDisplay(setup.display);
    GfxInit();
  }

  std::filesystem::path dir_;

 private:
  std::filesystem::path old_dir_;
};

}  // namespace kelpy::testing
