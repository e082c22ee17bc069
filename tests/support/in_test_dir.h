// For tests of files and programs found by name: a fresh directory of the test's own as the current
// directory, with the current directory and PATH put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/run.h"

namespace kelpy::testing {

class InTestDir : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_dir_ = std::filesystem::current_path();
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "";
    dir_ = TestDir();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(saved_dir_);
    setenv("PATH", saved_path_.c_str(), 1);
  }

  std::filesystem::path dir_;

 private:
  std::filesystem::path saved_dir_;
  std::string saved_path_;
};

}  // namespace kelpy::testing
