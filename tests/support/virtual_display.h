// A virtual X server for tests of the window backend, and a fixture that runs each test on one.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>

namespace kelpy::testing {

// A virtual X server on a display number it picks itself (-displayfd), stopped when the test ends.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const char* screen = "1280x1024x24");
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or empty when the server could not be started.
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
};

// Each test on a virtual display of its own, which DISPLAY names for the players it starts; skipped in a
// build without the window backend.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() = default;
  explicit WindowTest(const char* screen) : display_(screen) {}

  void SetUp() override;
  VirtualDisplay display_;
};

}  // namespace kelpy::testing
