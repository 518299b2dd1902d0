/*
 * Converts text between UTF-8 and Windows-1251, cuts it into lines, reads regular files, and
 * resolves the letter case and links of paths. Every read goes through InputFile, which checks
 * what it has opened before giving out a byte. The whole-file reader gathers blocks until the end,
 * while the first-lines reader feeds them to a LineCollector and stops once that has enough.
 * Failures to convert, open or read are thrown as Error or its subclass OpenError. The path
 * functions walk a path part by part, and isInside compares two paths only after followLinks has
 * resolved both.
 */
#include "toolkit/text.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "toolkit/error.h"

namespace tk {
namespace {

std::string convert(std::string_view in, const char* to, const char* from, const char* what) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw Error(std::string("Cannot convert text: ") + std::strerror(errno));
  std::string out;
  // Room for the worst case: a Windows-1251 byte takes at most three bytes in UTF-8, and the other
  // direction never grows. The output therefore cannot run out, and a failing iconv call points to
  // the input.
  out.resize(in.size() * 4 + 4);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  // iconv moves both pointers and lowers both counts itself. Empty input skips the loop and gives
  // an empty string.
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
      // Nothing closes the descriptor on its own, so it is closed before the throw as well as
      // after the loop.
      iconv_close(cd);
      throw Error(std::string(what) + ": \"" + std::string(in) + "\"");
    }
  }
  iconv_close(cd);
  // What is left of the buffer was never written and is cut off.
  out.resize(out.size() - dstLeft);
  return out;
}

}  // namespace

std::string utf8ToCp1251(std::string_view utf8) {
  return convert(utf8, "CP1251", "UTF-8", "The text cannot be written in Windows-1251");
}

std::string cp1251ToUtf8(std::string_view bytes) {
  // 0x98 is the one byte Windows-1251 leaves undefined; read it as a question mark.
  std::string cleaned(bytes);
  for (char& c : cleaned)
    if (static_cast<unsigned char>(c) == 0x98) c = '?';
  return convert(cleaned, "UTF-8", "CP1251", "The text is not Windows-1251");
}

std::string normaliseLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // The LF of a CR LF pair is skipped, so the pair counts as one break. "\n\r" is no pair and
      // becomes two breaks.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// The lines are views into `text` and copy nothing, so its bytes must outlive them.
std::vector<std::string_view> textLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Steps over the LF. For "a\n" the start becomes 2, the size of the text, so no empty line
    // follows; "a\n\n" gives "a" and one empty line.
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> splitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  for (std::string_view line : textLines(bytes)) lines.push_back(cp1251ToUtf8(line));
  return lines;
}

OpenError::OpenError(const std::filesystem::path& path, int code)
    : Error("Cannot open file \"" + displayPath(path) + "\". " + (code ? std::strerror(code) : "Not a regular file")),
      code_(code) {}

std::string OpenError::reason() const { return code_ ? std::strerror(code_) : "Not a regular file"; }

InputFile::InputFile(const std::filesystem::path& path) {
  // A first look keeps devices from being opened at all; the check that holds
  // is the one on the open file below.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw OpenError(path, errno);
  if (S_ISDIR(st.st_mode)) throw OpenError(path, EISDIR);
  if (!S_ISREG(st.st_mode)) throw OpenError(path, 0);
  // The path may name something else by now. O_NONBLOCK keeps a FIFO from waiting for a writer,
  // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
  // descriptor out of programs started later.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) throw OpenError(path, errno);
  // Here 0 means no fault, so a file of the wrong kind is marked -1 and turned into OpenError's 0
  // only at the throw.
  int code = 0;
  if (::fstat(fd_, &st) != 0)
    code = errno;
  else if (S_ISDIR(st.st_mode))
    code = EISDIR;
  else if (!S_ISREG(st.st_mode))
    code = -1;
  if (code == 0) {
    // Non-blocking mode was needed for the open alone; the other flags are kept.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) code = errno;
  }
  // A constructor that throws gets no destructor call, so the descriptor must be closed here.
  if (code != 0) {
    ::close(fd_);
    throw OpenError(path, code < 0 ? 0 : code);
  }
  // The size at opening. The readers below go on until read gives 0 and do not rely on it.
  size_ = static_cast<std::uint64_t>(st.st_size);
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    // Only an interrupted call is repeated. A result shorter than `size` is passed on, so callers
    // must loop until 0.
    if (n >= 0 || errno != EINTR) return n;
  }
}

namespace {

// Gathers the first lines of a text as its bytes come in, never holding more
// than one line's bound of an unfinished line.
class LineCollector {
 public:
  LineCollector(std::size_t count, std::size_t maxLength, const std::string& source)
      : count_(count), maxLength_(maxLength), source_(source) {}

  bool done() const { return lines_.size() >= count_; }

  // Takes the next bytes; true once every line wanted is complete.
  bool feed(std::string_view bytes) {
    // Bytes after the last wanted line are not looked at, so an overlong line there raises no
    // error.
    while (!bytes.empty() && !done()) {
      const std::size_t lf = bytes.find('\n');
      // Without an LF the piece is all that remains, and it waits in `line_` for the next call.
      const std::string_view piece = bytes.substr(0, lf);
      // A CR may still come off the end, so one byte over the bound waits.
      if (line_.size() + piece.size() > maxLength_ + 1) tooLong();
      line_.append(piece);
      if (lf == std::string_view::npos) break;
      endLine();
      bytes.remove_prefix(lf + 1);
    }
    return done();
  }

  std::vector<std::string> finish() {
    // A last line without a line break still counts, but an empty rest adds none. The lines are
    // moved out, so the collector is used up afterwards.
    if (!done() && !line_.empty()) endLine();
    return std::move(lines_);
  }

 private:
  void endLine() {
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    // Settles the extra byte feed lets through: with a bound of 5, "abcde\r" passes once its CR is
    // gone, while "abcdef" is refused.
    if (line_.size() > maxLength_) tooLong();
    lines_.push_back(std::move(line_));
    // A moved-from string has no certain content, and the next line must start empty.
    line_.clear();
  }
  [[noreturn]] void tooLong() const {
    // `lines_` holds the finished lines, so the current one is numbered one higher.
    throw Error("\"" + source_ + "\", line " + std::to_string(lines_.size() + 1) + ": the line is longer than " +
                std::to_string(maxLength_) + " characters");
  }

  std::size_t count_;
  std::size_t maxLength_;
  std::string source_;
  std::vector<std::string> lines_;
  std::string line_;
};

}  // namespace

std::vector<std::string> firstLines(std::string_view bytes, std::size_t count, std::size_t maxLength,
                                    const std::string& source) {
  LineCollector lines(count, maxLength, source);
  lines.feed(bytes);
  return lines.finish();
}

std::vector<std::string> readFirstLines(const std::filesystem::path& path, std::size_t count, std::size_t maxLength) {
  InputFile file(path);
  LineCollector lines(count, maxLength, displayPath(path));
  char buffer[16 * 1024];
  // With a count of 0 the file is opened but not read.
  while (!lines.done()) {
    const std::ptrdiff_t n = file.read(buffer, sizeof buffer);
    if (n < 0) throw Error("Cannot read file \"" + displayPath(path) + "\". " + std::strerror(errno));
    if (n == 0) break;
    lines.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  return lines.finish();
}

std::string readFileBytes(const std::filesystem::path& path) {
  InputFile file(path);
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const std::ptrdiff_t n = file.read(buffer, sizeof buffer);
    if (n < 0) throw Error("Cannot read file \"" + displayPath(path) + "\". " + std::strerror(errno));
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::string readFileBytes(const std::filesystem::path& path, const std::string& missingMessage) {
  try {
    return readFileBytes(path);
  } catch (const Error&) {
    // Any Error is replaced, one from a failed read included, so the system's reason is lost to
    // the caller.
    throw Error(missingMessage);
  }
}

char32_t foldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c - U'A' + U'a';
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;  // А..Я
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;  // Ѐ..Џ: Ё, Ђ, Ѓ, Є, Ѕ, І, Ї, Ј, Љ, Њ, Ћ, Ќ, Ў
  if (c == 0x0490) return 0x0491;                   // Ґ
  return c;
}

std::string foldCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // At the end of the text this is 0, which is no continuation byte, so a cut-off letter is
    // copied unchanged.
    const unsigned char d = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    // Every capital concerned is one or two bytes; anything else passes as it is.
    if (c < 0x80) {
      out += static_cast<char>(foldCase(static_cast<char32_t>(c)));
    } else if ((c == 0xD0 || c == 0xD2) && (d & 0xC0) == 0x80) {
      // Decodes two bytes, folds the letter and encodes it again. "Я" is D0 AF, or 0x42F; it
      // becomes 0x44F, written D1 8F. The lead byte may change, but the length stays two.
      const char32_t letter = foldCase(static_cast<char32_t>(((c & 0x1F) << 6) | (d & 0x3F)));
      out += static_cast<char>(0xC0 | (letter >> 6));
      out += static_cast<char>(0x80 | (letter & 0x3F));
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::filesystem::path resolveCase(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path current;
  bool missing = false;
  for (const auto& part : path) {
    fs::path next = current.empty() ? part : current / part;
    const bool plain = part.empty() || part == "." || part == ".." || part == part.root_path();
    // A dangling link is an entry as written too.
    if (!missing && !plain && !fs::exists(fs::symlink_status(next, ec))) {
      // A relative path is searched from the working directory, yet "." is not added to the
      // result.
      const fs::path folder = current.empty() ? fs::path(".") : current;
      const std::string wanted = foldCase(part.string());
      fs::path found;
      int matches = 0;
      // An unreadable folder sets `ec` and ends the scan instead of throwing, which leaves no
      // match.
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (foldCase(it->path().filename().string()) == wanted) {
          found = it->path().filename();
          ++matches;
        }
      }
      // A single match is required, because with several the choice would depend on the order of
      // the listing.
      if (matches == 1)
        next = current.empty() ? found : current / found;
      else
        missing = true;
    }
    current = next;
  }
  return current;
}

std::filesystem::path followLinks(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path absolute = path.is_absolute() ? path : fs::current_path(ec) / path;
  std::deque<fs::path> todo(absolute.begin(), absolute.end());
  fs::path done = "/";
  int links = 0;
  bool missing = false;
  while (!todo.empty()) {
    const fs::path part = todo.front();
    todo.pop_front();
    if (part.empty() || part == "." || part == part.root_path()) continue;
    // Handled after the links before it, as the kernel does, and not by shortening the written
    // path first.
    if (part == "..") {
      done = done.parent_path();
      continue;
    }
    const fs::path next = done / part;
    struct stat st {};
    if (!missing && ::lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ++links <= 40) {
      const fs::path target = fs::read_symlink(next, ec);
      if (!ec) {
        // An absolute target starts again from the root; a relative one goes on from the folder
        // holding the link.
        if (target.is_absolute()) done = "/";
        todo.insert(todo.begin(), target.begin(), target.end());
        continue;
      }
    }
    // A loop of links ends up here too; opening it fails, so it leads nowhere.
    if (!missing && (::lstat(next.c_str(), &st) != 0 || S_ISLNK(st.st_mode))) missing = true;
    done = next;
  }
  return done;
}

namespace {
std::vector<std::filesystem::path> parts(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> out;
  for (const auto& part : path)
    if (!part.empty()) out.push_back(part);
  return out;
}
}  // namespace

bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto inner = parts(followLinks(path));
  const auto outer = parts(followLinks(folder));
  // The strict length test excludes the folder itself and must come first, since std::equal reads
  // as many parts of `inner` as `outer` has.
  return inner.size() > outer.size() && std::equal(outer.begin(), outer.end(), inner.begin());
}

std::string displayPath(const std::filesystem::path& path) { return path.generic_string(); }

}  // namespace tk
