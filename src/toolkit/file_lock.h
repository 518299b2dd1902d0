#pragma once
// An advisory lock on a file (flock), held as long as the object lives. The
// system drops it when the process ends, however it ends.
#include <filesystem>

namespace tk {

class FileLock {
 public:
  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // Creates the file when it is missing and locks it exclusively without
  // waiting. Returns an unheld lock when another open file holds it; throws
  // tk::Error when the file cannot be opened.
  static FileLock tryTake(const std::filesystem::path& path);
  // Whether another open file holds a lock on it now. A missing file is free.
  static bool heldElsewhere(const std::filesystem::path& path);

  bool held() const { return fd_ >= 0; }
  const std::filesystem::path& path() const { return path_; }
  void release();

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace tk
