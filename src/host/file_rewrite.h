// A file written anew whole or not at all, as the resume file is: the new contents go to a file of a
// unique name beside it, made exclusively and never through a link, and replace the old file by a
// rename only once they are synced to disk; the directory is synced after the rename. Where the
// directory takes no new file, the old file itself is emptied and written, but only a regular file
// with no other name (a hard link's other names would change with it). A file its owner made read-only
// is left as it is.
#pragma once

#include <string>
#include <string_view>

namespace kelpy::host {

class FileRewrite {
 public:
  FileRewrite() = default;
  FileRewrite(FileRewrite&& other) noexcept;
  FileRewrite& operator=(FileRewrite&& other) noexcept;
  FileRewrite(const FileRewrite&) = delete;
  FileRewrite& operator=(const FileRewrite&) = delete;
  // An unfinished rewrite is abandoned: the old file stays as it was.
  ~FileRewrite();

  // Starts rewriting the file at `path` (the file need not be there yet). On failure nothing is
  // changed, the rewrite is not open and `error` holds the errno.
  static FileRewrite Start(const std::string& path, int& error);
  bool IsOpen() const { return fd_ >= 0; }
  // False with `error` set when the bytes cannot all be written: the rewrite is then abandoned.
  bool Write(std::string_view bytes, int& error);
  // Syncs the new contents and puts them in the old file's place; false when that fails, and then the
  // old file is as it was (unless it was being rewritten in place).
  bool Finish();
  void Abandon();

 private:
  int fd_ = -1;
  std::string path_;
  std::string temp_path_;  // empty when `path_` itself is rewritten
};

// True when `path` names, not through a link, a regular file of the one name, owned by whoever runs
// the player, with permission bits alone, that holds exactly `bytes`: rewriting it would leave every
// one of those as it is, so it need not be written or synced again.
bool AlreadyHolds(const std::string& path, std::string_view bytes);

}  // namespace kelpy::host
