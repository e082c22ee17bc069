/*
 * Checks on real files that IdentifyFile goes by the file reached, not by its spelling or
 * contents.
 */
#include "host/file_identity.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/run.h"

namespace kelpy::host {
namespace {

namespace fs = std::filesystem;

TEST(FileIdentity, EverySpellingOfOneFileIsOneFile) {
  const fs::path dir = testing::TestDir();
  testing::WriteFile(dir / "x", "one");
  testing::WriteFile(dir / "y", "one");
  // Has to exist, since the system looks up "sub" before it follows the ".." after it.
  fs::create_directories(dir / "sub");
  fs::create_symlink(dir / "x", dir / "link");
  const std::optional<FileIdentity> x = IdentifyFile((dir / "x").string());
  // Two empty results compare equal, so without this the loop could pass with nothing found.
  ASSERT_TRUE(x.has_value());
  for (const fs::path& spelling :
       {dir / "./x", dir / ".//x", dir / "././x", dir / "sub/../x", dir / "link", dir / "sub//..//./x"})
    EXPECT_EQ(IdentifyFile(spelling.string()), x) << spelling;
  EXPECT_NE(IdentifyFile((dir / "y").string()), x) << "a file with the same bytes is another file";
  EXPECT_EQ(IdentifyFile((dir / "missing").string()), std::nullopt);
}

}  // namespace
}  // namespace kelpy::host
