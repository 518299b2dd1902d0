// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of velloran against a bare Qt 6 program with the start dialog's
// controls, interleaved on a private Xvfb screen: time until the dialog is
// drawn, resident memory with it shown, and wake-ups per second once settled.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The start dialog's client area on the screen (no window manager runs).
constexpr int kLeft = 389, kTop = 222, kSize = 121;

// cpuMs is read just after startMs is taken; the other two belong to the settled program.
struct Sample {
  double startMs = 0, cpuMs = 0, residentMiB = 0, wakeupsPerSecond = 0;
};

// The field order matters: main() fills the first three by position for its warm-up starts.
struct Options {
  int rounds = 11;
  double settleSeconds = 1.0;
  double wakeupSeconds = 5.0;
  std::string game = VELLORAN_GAME;
  std::string bare = VELLORAN_BARE;
};

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// An empty value removes the variable from the child's environment instead of setting it to
// nothing.
pid_t spawn(const std::vector<std::string>& command, const std::vector<std::pair<std::string, std::string>>& env) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const auto& [name, value] : env) {
      if (value.empty())
        ::unsetenv(name.c_str());
      else
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    // Silences the child, so its output can't mix with the results table.
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(127);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    // Reached only when the program couldn't be run. _exit leaves the parent's exit handlers and
    // copied output buffers alone; measure() then sees the child end early.
    _exit(127);
  }
  return pid;
}

// Asks politely, waits up to 200 × 10 ms = 2 s, then kills. Either way the child is reaped, so no
// zombie is left.
void stop(pid_t pid) {
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    sleepFor(0.01);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Owns the Xvfb process and a connection to it, through which the pixels of the programs' windows
// are read.
class Screen {
 public:
  Screen() {
    // Takes the first display number from 91 up with neither a socket nor a lock file, so a
    // running server isn't disturbed.
    for (display_ = 91; fs::exists("/tmp/.X11-unix/X" + std::to_string(display_)) ||
                        fs::exists("/tmp/.X" + std::to_string(display_) + "-lock");
         ++display_) {
    }
    // A black root, so a window not yet drawn is black.
    server_ = spawn({"Xvfb", name(), "-screen", "0", "1024x768x24", "-br", "-nolisten", "tcp"}, {});
    // Tries for about 5 s (100 × 50 ms), as the server needs a moment before it accepts
    // connections.
    for (int i = 0; i < 100 && !connection_; ++i) {
      sleepFor(0.05);
      xcb_connection_t* c = xcb_connect(name().c_str(), nullptr);
      // xcb_connect returns an object even on failure, and that object must be disconnected too.
      if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        continue;
      }
      connection_ = c;
    }
    if (!connection_) {
      std::cerr << "startup bench: Xvfb did not start (is it installed?)\n";
      std::exit(2);
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }
  ~Screen() {
    if (connection_) xcb_disconnect(connection_);
    stop(server_);
  }
  std::string name() const { return ":" + std::to_string(display_); }

  // The dialog is drawn: its background is no longer black and the button
  // holds dark text.
  bool dialogDrawn() {
    // Grabs the dialog's 121 × 121 square from the root window, so whichever program is on the
    // screen is seen without knowing its window.
    xcb_get_image_cookie_t cookie =
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, kLeft, kTop, kSize, kSize, ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
    // A failed grab counts as not drawn yet; the caller just polls again.
    if (!reply) return false;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
    auto brightness = [&](int x, int y) {
      // Adds the three colour bytes, from 0 for black to 765 for white. The indexing relies on 32
      // bits per pixel and rows without padding.
      const std::uint32_t p = pixels[y * kSize + x];
      return ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
    };
    // One point lies below the button, the other in the upper edit field. Both must be light,
    // since a black screen alone would pass the text test.
    bool background = brightness(115, 115) > 300 && brightness(115, 5) > 300;
    bool text = false;
    // Searches only the button's inside, a few pixels in from its edges, so a dark border isn't
    // taken for text.
    for (int y = 85; y < 100 && !text; ++y)
      for (int x = 35; x < 90 && !text; ++x) text = brightness(x, y) < 200;
    std::free(reply);
    return background && text;
  }

 private:
  int display_ = 0;
  pid_t server_ = -1;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
};

// Voluntary and involuntary context switches of every thread of a process.
long contextSwitches(pid_t pid) {
  // With the error code given, a process already gone yields no tasks and a total of 0 instead of
  // an exception.
  long total = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line))
      if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
        total += std::atol(line.substr(line.find(':') + 1).c_str());
  }
  return total;
}

// CPU time of every thread so far, from the scheduler's nanosecond counts.
double cpuMs(pid_t pid) {
  double total = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream schedstat(task.path() / "schedstat");
    double runNs = 0;
    // The first number is the time spent running: 12500000 ns adds 12.5 ms.
    if (schedstat >> runNs) total += runNs / 1e6;
  }
  return total;
}

// The kernel gives VmRSS in kB, so 51200 becomes 50 MiB. Without such a line the result is 0.
double residentMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:")) return std::atof(line.substr(6).c_str()) / 1024.0;
  return 0;
}

// Runs one program from start to stop and fills the sample. False means it ended early or drew
// nothing, and its process is gone by then.
bool measure(Screen& screen, const std::string& program, const std::string& home, const Options& options,
             Sample& sample) {
  // Taken before the fork, so creating the process and loading the program count as start-up.
  const auto start = Clock::now();
  // Clearing the platform and Wayland variables sends both programs to the private X screen, and
  // without XDG_DATA_HOME user data follows the scratch home.
  const pid_t pid = spawn({program}, {{"DISPLAY", screen.name()},
                                      {"HOME", home},
                                      {"XDG_DATA_HOME", ""},
                                      {"QT_QPA_PLATFORM", ""},
                                      {"WAYLAND_DISPLAY", ""}});
  bool drawn = false;
  while (Clock::now() - start < std::chrono::seconds(20)) {
    if (screen.dialogDrawn()) {
      drawn = true;
      break;
    }
    // This waitpid also reaps the ended child, so no stop() is needed on this path.
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      std::cerr << "startup bench: " << program << " ended before its window was drawn\n";
      return false;
    }
    // Together with the screen grab, this pause sets how finely the start time is resolved.
    sleepFor(0.0005);
  }
  sample.startMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  sample.cpuMs = cpuMs(pid);
  if (!drawn) {
    std::cerr << "startup bench: " << program << " drew no dialog within 20 s\n";
    stop(pid);
    return false;
  }
  // Lets start-up work die down, so it isn't counted as memory or wake-ups of the idle dialog.
  sleepFor(options.settleSeconds);
  sample.residentMiB = residentMiB(pid);
  // Counters run from the process's start, so only the difference counts: 1250 then 1300 over 5 s
  // is 10 per second.
  const long before = contextSwitches(pid);
  sleepFor(options.wakeupSeconds);
  sample.wakeupsPerSecond = static_cast<double>(contextSwitches(pid) - before) / options.wakeupSeconds;
  stop(pid);
  // Let the screen go black again before the next program.
  for (int i = 0; i < 200 && screen.dialogDrawn(); ++i) sleepFor(0.01);
  return true;
}

// Works on its own copy, which it sorts. Of 11 values it takes the sixth; of 4, the mean of the
// second and third.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool value = i + 1 < argc;
    if (arg == "--rounds" && value) {
      // At least one round, even for text that atoi reads as 0.
      options.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--wakeup-seconds" && value) {
      // The floor of half a second also keeps the wake-up division away from zero.
      options.wakeupSeconds = std::max(0.5, std::atof(argv[++i]));
    } else if (arg == "--game" && value) {
      options.game = argv[++i];
    } else if (arg == "--bare" && value) {
      options.bare = argv[++i];
    } else {
      std::cout << "usage: velloran_bench_startup [--rounds N] [--wakeup-seconds S] [--game PROGRAM] [--bare PROGRAM]\n"
                   "Starts velloran and the bare Qt program in turn on a private Xvfb screen and prints\n"
                   "the medians of start time, resident memory and wake-ups per second, and their ratios.\n";
      std::exit(arg == "--help" ? 0 : 2);
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  // mkdtemp writes the real name over the X's, so it needs this modifiable string. Every start
  // shares the folder, which lets the warm-up fill it.
  std::string home = (fs::temp_directory_path() / "velloran-startup-XXXXXX").string();
  if (!::mkdtemp(home.data())) {
    std::perror("mkdtemp");
    return 2;
  }
  Screen screen;
  std::vector<Sample> game, bare;
  Sample warm;
  // One unmeasured start each: the data folder is filled, the caches are warm.
  if (!measure(screen, options.game, home, {1, 0.2, 0.5}, warm) ||
      !measure(screen, options.bare, home, {1, 0.2, 0.5}, warm))
    return 1;
  for (int round = 0; round < options.rounds; ++round) {
    const bool gameFirst = round % 2 == 0;
    for (int turn = 0; turn < 2; ++turn) {
      // Swaps the order each round, so drift in the machine's speed falls on both: round 0 runs
      // velloran then bare, round 1 bare then velloran.
      const bool isGame = (turn == 0) == gameFirst;
      Sample sample;
      if (!measure(screen, isGame ? options.game : options.bare, home, options, sample)) return 1;
      (isGame ? game : bare).push_back(sample);
    }
    // Progress goes to stderr, which leaves only the table on stdout.
    std::cerr << "." << std::flush;
  }
  std::cerr << std::endl;
  fs::remove_all(home);

  // Takes a pointer to a Sample field, so one function serves every row of the table.
  auto column = [](const std::vector<Sample>& samples, double Sample::*field) {
    std::vector<double> values;
    for (const Sample& s : samples) values.push_back(s.*field);
    return median(values);
  };
  std::printf("Start-up of velloran and of a bare Qt 6 dialog, %d rounds interleaved on Xvfb (medians)\n",
              options.rounds);
  std::printf("%-34s %10s %10s %7s\n", "", "velloran", "bare Qt", "ratio");
  const struct {
    const char* name;
    double Sample::*field;
  } rows[] = {{"start until the dialog is drawn, ms", &Sample::startMs},
              {"CPU time until then, ms", &Sample::cpuMs},
              {"resident memory, MiB", &Sample::residentMiB},
              {"wake-ups per second, settled", &Sample::wakeupsPerSecond}};
  for (const auto& row : rows) {
    const double g = column(game, row.field), b = column(bare, row.field);
    // A bare median of 0, possible for wake-ups, prints a ratio of 0.00 instead of dividing by it.
    std::printf("%-34s %10.1f %10.1f %7.2f\n", row.name, g, b, b > 0 ? g / b : 0.0);
  }
  return 0;
}
