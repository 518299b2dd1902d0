#include "toolkit/atomic_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>

#include "toolkit/file_descriptor.h"
#include "toolkit/system_calls.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// Earlier versions named their temporary files .<file>.XXXXXX (mkstemp) and a
// killed save left them behind; they go with the next save of that file.
void removeOldTemporaries(const fs::path& folder, const std::string& file) {
  const std::string prefix = "." + file + ".";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool random = true;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
      random = random && std::isalnum(static_cast<unsigned char>(name[i]));
    if (random && entry.is_regular_file(ec) && !entry.is_symlink(ec)) fs::remove(entry.path(), ec);
  }
}

// Opens the file's one temporary and locks it, so that two writers of one file
// take turns. A writer that was waiting may find the file it opened already
// renamed into place; it then opens the new temporary.
FileDescriptor openTemporary(const fs::path& temporary, const FilePath& path) {
  for (;;) {
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) failWith("Cannot create file", path, errno);
    if (!lockFile(fd.get(), LOCK_EX)) failWith("Cannot create file", path, errno);
    struct stat opened {
    }, named{};
    if (::fstat(fd.get(), &opened) == 0 && ::lstat(temporary.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino)
      return fd;
  }
}

}  // namespace

FilePath temporaryFileFor(const FilePath& path) { return path.withFilename("." + path.filename().string() + ".tmp"); }

void writeFileAtomically(const FilePath& path, std::string_view bytes) {
  const fs::path target = path.full();
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const fs::path temporary = temporaryFileFor(path).full();
  removeOldTemporaries(folder, target.filename().string());
  FileDescriptor fd = openTemporary(temporary, path);
  // Whatever a killed save left in it is overwritten; on failure it goes.
  auto abandon = [&](int code) {
    ::unlink(temporary.c_str());
    failWith("Cannot write file", path, code);
  };
  if (::ftruncate(fd.get(), 0) != 0 || !writeAll(fd.get(), bytes)) abandon(errno);
  // Keep the permissions of the file being replaced.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    if (::access(target.c_str(), W_OK) != 0) abandon(errno);
    ::fchmod(fd.get(), old.st_mode & 07777);
  } else {
    ::fchmod(fd.get(), 0644);
  }
  if (::fsync(fd.get()) != 0) abandon(errno);
  // Renamed while still locked, so a waiting writer sees it is gone.
  if (::rename(temporary.c_str(), target.c_str()) != 0) abandon(errno);
  if (!fd.close()) failWith("Cannot write file", path, errno);
  // The new name lasts through a power cut too; a folder that cannot say so
  // still holds the whole file.
  const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.get());
}

}  // namespace tk
