// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/duel_options.h"
#include "app/game.h"
#include "duel/duel.h"
#include "names/duel_window_names.h"
#include "net/duel_address.h"
#include "net/invitation_line.h"
#include "net/tcp_network.h"
#include "script_text.h"
#include "toolkit/error.h"
#include "toolkit/integer.h"
#include "toolkit/utf8.h"

namespace velloran {
namespace {

using script::Escape;
using script::Quote;
using script::TextArgument;

constexpr long long kWaitMs = 10000;

// The script's lines: from the stream, or read from a descriptor directly so
// that nothing waits unseen in a buffer while the driver polls it.
class ScriptLines {
 public:
  ScriptLines(std::istream& in, int fd) : in_(in), fd_(fd) {}
  template <class Wait>
  bool next(std::string& line, Wait waitForInput) {
    if (fd_ < 0) return static_cast<bool>(std::getline(in_, line));
    for (;;) {
      if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return true;
      }
      if (eof_) {
        if (buffer_.empty()) return false;
        line = std::exchange(buffer_, {});
        return true;
      }
      if (!waitForInput(fd_)) return false;
      char chunk[4096];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        eof_ = true;
      else
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  std::istream& in_;
  int fd_;
  std::string buffer_;
  bool eof_ = false;
};

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PrintingMessages : public tk::MessageService {
 public:
  explicit PrintingMessages(std::ostream& out) : out_(out) {}
  void message(const std::string&, const std::string& text) override { out_ << "message: " << Escape(text) << "\n"; }
  void error(const std::string&, const std::string& text) override { out_ << "error: " << Escape(text) << "\n"; }
  // Answered from the script's queued answers; "Нет" when none is left.
  bool question(const std::string&, const std::string& text) override {
    out_ << "question: " << Escape(text) << "\n";
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  std::deque<bool> answers;

 private:
  std::ostream& out_;
};

// The system's time until a script sets its own.
class ScriptClock : public tk::Clock {
 public:
  std::optional<tk::DateTime> fixed;
  tk::DateTime now() override { return fixed ? *fixed : system_.now(); }
  std::uint64_t counter() override { return system_.counter(); }

 private:
  tk::SystemClock system_;
};

const char* kProperties[] = {"text", "checked", "visible", "enabled", "hint",
                             "left", "top",     "width",   "height",  "focused"};

bool isProperty(const std::string& word) {
  for (const char* p : kProperties)
    if (word == p) return true;
  return false;
}

// Splits off the first word; the rest keeps its spaces.
std::string firstWord(std::string& rest) {
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string::npos) {
    rest.clear();
    return {};
  }
  const std::size_t end = rest.find(' ', start);
  std::string word = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
  rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
  return word;
}

// The property named before a command's TEXT, when its first word is one
// ("text" when not), taken off `rest`.
std::string propertyBefore(std::string& rest) {
  std::string probe = rest;
  std::string word = firstWord(probe);
  if (!isProperty(word)) return "text";
  rest = probe;
  return word;
}

class Driver {
 public:
  Driver(std::ostream& out, const DataFolder& data)
      : out_(out), messages_(out), random_(generator_), app_(messages_, clock_, random_) {
    generator_.reseed(clock_.counter());
    world_ = createGame(app_, data);
  }

  bool ended() const { return app_.terminated(); }
  bool failed() const { return failed_; }

  // What came over the network is delivered between the script's lines.
  void deliver() {
    if (network_) network_->pump(0);
  }
  // Keeps the duel going until the descriptor has something to read; false
  // when the game ended meanwhile.
  bool waitForInput(int fd) {
    if (!network_) return true;
    for (;;) {
      if (app_.terminated()) return false;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 0) != 0) return true;
      network_->pump(1000, fd);
      out_.flush();
    }
  }
  // The duel says goodbye, and the network sees what it said leave before the driver does.
  void finish() {
    duel_.reset();
    network_.reset();
  }

  void run(const std::string& line, int number) {
    std::string rest = line;
    const std::string command = firstWord(rest);
    if (command == "type") {
      tk::Control& c = control(firstWord(rest));
      app_.type(c, tk::codePoints(TextArgument(rest)));
    } else if (command == "erase") {
      app_.erase(control(firstWord(rest)));
    } else if (command == "key") {
      const std::string target = firstWord(rest);
      key(target, TextArgument(rest));
    } else if (command == "focus") {
      app_.focus(control(firstWord(rest)));
    } else if (command == "click") {
      app_.click(control(firstWord(rest)));
    } else if (command == "press") {
      tk::Control& c = control(firstWord(rest));
      const std::string which = firstWord(rest);
      if (!which.empty() && which != "left" && which != "right") throw ScriptError("press takes left or right");
      buttonDown_ = which == "right" ? tk::MouseButton::Right : tk::MouseButton::Left;
      app_.mouseDown(c, *buttonDown_);
    } else if (command == "release") {
      tk::Control& c = control(firstWord(rest));
      const std::string where = firstWord(rest);
      if (where != "inside" && where != "outside") throw ScriptError("release takes inside or outside");
      if (!buttonDown_) throw ScriptError("release without a press");
      const tk::MouseButton button = *buttonDown_;
      buttonDown_.reset();
      app_.mouseUp(c, button, where == "inside");
    } else if (command == "move") {
      const std::string target = firstWord(rest);
      if (target.find('.') == std::string::npos)
        app_.mouseMove(form(target));
      else
        app_.mouseMove(control(target));
    } else if (command == "tick") {
      tk::Control& timer = control(firstWord(rest));
      if (timer.kind() != tk::Kind::Timer) throw ScriptError(timer.name() + " is not a timer");
      const std::string n = firstWord(rest);
      std::int32_t count = 1;
      if (!n.empty() && (!tk::tryToInt(n, count) || count < 0)) throw ScriptError("tick count must be a number");
      for (std::int32_t i = 0; i < count && !app_.terminated(); ++i) app_.tick(timer);
    } else if (command == "close") {
      app_.requestClose(form(firstWord(rest)));
    } else if (command == "random") {
      for (std::string v = firstWord(rest); !v.empty(); v = firstWord(rest)) {
        std::int32_t value = 0;
        if (!tk::tryToInt(v, value)) throw ScriptError("random takes whole numbers");
        random_.queue.push_back(value);
      }
    } else if (command == "answer") {
      const std::string first = firstWord(rest);
      if (first.empty()) throw ScriptError("answer takes yes or no");
      for (std::string v = first; !v.empty(); v = firstWord(rest)) {
        if (v != "yes" && v != "no") throw ScriptError("answer takes yes or no");
        messages_.answers.push_back(v == "yes");
      }
    } else if (command == "clock") {
      tk::DateTime t;
      if (std::sscanf(rest.c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) != 6)
        throw ScriptError("clock takes YYYY-MM-DD HH:MM:SS");
      clock_.fixed = t;
    } else if (command == "get") {
      const std::string target = firstWord(rest);
      std::string property = firstWord(rest);
      if (property.empty()) property = "text";
      if (!isProperty(property)) throw ScriptError("unknown property " + property);
      out_ << Escape(value(target, property)) << "\n";
    } else if (command == "expect") {
      const std::string target = firstWord(rest);
      const std::string property = propertyBefore(rest);
      const std::string expected = TextArgument(rest);
      if (expected.empty() && property != "text" && property != "hint") throw ScriptError("expect needs a value");
      const std::string actual = value(target, property);
      if (actual != expected) {
        out_ << "FAIL line " << number << ": " << qualified(target) << "." << property << " is " << Quote(actual)
             << ", expected " << Quote(expected) << "\n";
        failed_ = true;
      }
    } else if (command == "pixel") {
      tk::Control& c = control(firstWord(rest));
      std::int32_t x = 0, y = 0;
      if (!tk::tryToInt(firstWord(rest), x) || !tk::tryToInt(firstWord(rest), y))
        throw ScriptError("pixel takes X and Y");
      const auto p = c.hasSurface() || c.picture() ? c.pixel(x, y) : std::nullopt;
      if (p) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", p->r, p->g, p->b);
        out_ << buf << "\n";
      } else {
        out_ << "none\n";
      }
    } else if (command == "host") {
      const std::string port = firstWord(rest);
      if (port.empty() || !rest.empty()) throw ScriptError("host takes PORT (0 for any free one)");
      openDuel({DuelRole::Host, port});
      // The router's answer first, so the window shows where a guest reaches it.
      duel_->waitForRouter();
      const tk::Form& window = form(DuelWindow::Form5);
      if (window[DuelWindow::Code].text().empty()) throw ScriptError("the duel did not open");
      out_ << "host: " << window[DuelWindow::Port].text() << " " << window[DuelWindow::Code].text() << "\n";
    } else if (command == "join") {
      const std::string address = firstWord(rest);
      if (net::IsInvitationLine(address) && rest.empty()) {
        // As a clicked invitation opens the game: the window filled in from the line.
        const DuelOptions options = TakeDuelOptions({address});
        if (!options.request->refusal.empty()) throw ScriptError(options.request->refusal);
        openDuel(*options.request);
      } else {
        const std::string port = firstWord(rest);
        const std::string code = TextArgument(rest);
        if (address.empty() || port.empty()) throw ScriptError("join takes ADDRESS PORT CODE, or an invitation line");
        std::uint16_t portNumber = 0;
        try {
          portNumber = net::ParsePort(port);
        } catch (const tk::Error& e) {
          throw ScriptError(e.what());
        }
        openDuel({DuelRole::Guest, net::ShownDuelAddress({address, portNumber})});
        app_.type(form(DuelWindow::Form5)[DuelWindow::Code], tk::codePoints(code));
      }
      app_.click(form(DuelWindow::Form5)[DuelWindow::Button1]);
    } else if (command == "clipboard") {
      out_ << app_.clipboard() << "\n";
    } else if (command == "wait") {
      const std::string target = firstWord(rest);
      const std::string property = propertyBefore(rest);
      wait(target, property, TextArgument(rest));
    } else if (command == "state") {
      state();
    } else if (command == "dump") {
      dump(form(firstWord(rest)));
    } else {
      throw ScriptError("unknown command " + command);
    }
  }

 private:
  tk::Form& form(std::string_view name) {
    if (tk::Form* f = app_.findForm(name)) return *f;
    throw ScriptError("no window " + std::string(name));
  }

  tk::Control& control(const std::string& name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) throw ScriptError("name a control as Form.Control: " + name);
    tk::Form& f = form(name.substr(0, dot));
    if (tk::Control* c = f.find(name.substr(dot + 1))) return *c;
    throw ScriptError("no control " + name);
  }

  std::string qualified(const std::string& target) { return target; }

  void openDuel(const DuelRequest& request) {
    if (duel_) throw ScriptError("a duel is open already");
    network_ = std::make_unique<net::TcpNetwork>();
    duel_ = OpenDuel(*world_, *network_, request, RouterPortMapping());
  }

  // Up to 10 s for a value to hold, the network going meanwhile; the game
  // ending stops the wait, as nothing changes after.
  void wait(const std::string& target, const std::string& property, const std::string& expected) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(kWaitMs);
    for (;;) {
      deliver();
      const std::string actual = value(target, property);
      if (actual == expected || app_.terminated()) return;
      if (!network_)
        throw ScriptError(target + "." + property + " is " + Quote(actual) + ", and no duel is open to change it");
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0)
        throw ScriptError("waited 10 s: " + target + "." + property + " is " + Quote(actual) + ", not " +
                          Quote(expected));
      network_->pump(std::min<long long>(left, 100));
    }
  }

  void key(const std::string& target, const std::string& name) {
    int vk = 0;
    char32_t ch = 0;
    if (name == "Shift")
      vk = tk::keys::Shift;
    else if (name == "Enter")
      vk = tk::keys::Enter;
    else if (name == "Escape")
      vk = tk::keys::Escape;
    else if (name == "Space")
      vk = tk::keys::Space, ch = U' ';
    else {
      const std::u32string cps = tk::codePoints(name);
      if (cps.size() != 1) throw ScriptError("key takes Shift, Enter, Escape, Space or one character");
      ch = cps[0];
      vk = (ch >= U'a' && ch <= U'z') ? static_cast<int>(ch - U'a' + U'A') : static_cast<int>(ch < 128 ? ch : 0);
    }
    if (target.find('.') == std::string::npos) {
      app_.keyDown(form(target), vk);
      return;
    }
    tk::Control& c = control(target);
    app_.keyDown(c, vk);
    if (ch) app_.keyPress(c, ch);
  }

  std::string value(const std::string& target, const std::string& property) {
    if (target.find('.') == std::string::npos) {
      tk::Form& f = form(target);
      if (property == "left") return tk::fromInt(f.left());
      if (property == "top") return tk::fromInt(f.top());
      if (property == "width") return tk::fromInt(f.width());
      if (property == "height") return tk::fromInt(f.height());
      if (property == "visible") return f.visible() ? "1" : "0";
      if (property == "text") return f.title();
      throw ScriptError("a window has no " + property);
    }
    tk::Control& c = control(target);
    if (property == "text") return c.text();
    if (property == "checked") return c.checked() ? "1" : "0";
    if (property == "visible") return c.visible() ? "1" : "0";
    if (property == "enabled") return c.enabled() ? "1" : "0";
    if (property == "hint") return c.hint();
    if (property == "left") return tk::fromInt(c.left());
    if (property == "top") return tk::fromInt(c.top());
    if (property == "width") return tk::fromInt(c.width());
    if (property == "height") return tk::fromInt(c.height());
    if (property == "focused") return c.form().focused() == &c ? "1" : "0";
    throw ScriptError("unknown property " + property);
  }

  void state() {
    const BattleState& b = world_->battle;
    out_ << "Distance=" << b.Distance << "\nHeroTurn=" << b.HeroTurn << "\nHeroDefending=" << b.HeroDefending
         << "\nMonsterDefending=" << b.MonsterDefending << "\nHeroStrengthTurns=" << b.HeroStrengthTurns
         << "\nHeroProtectionTurns=" << b.HeroProtectionTurns << "\nHeroHasteTurns=" << b.HeroHasteTurns
         << "\nMonsterStrengthTurns=" << b.MonsterStrengthTurns
         << "\nMonsterProtectionTurns=" << b.MonsterProtectionTurns << "\nMonsterHasteTurns=" << b.MonsterHasteTurns
         << "\n";
    auto bonus = [&](const char* name, const EquipmentBonus& e) {
      out_ << name << "=" << e.Health << " " << e.Mana << " " << e.Streight << " " << e.Dexterity << " "
           << e.Intellegence << " " << e.Wisdom << " " << e.MinAt << " " << e.MaxAt << " " << e.Defence << "\n";
    };
    bonus("HeroBonus", world_->HeroBonus);
    bonus("MonsterBonus", world_->MonsterBonus);
    out_ << "TwoHanded=" << world_->TwoHanded << "\nHeroHasBow=" << world_->HeroHasBow
         << "\nMonsterHasBow=" << world_->MonsterHasBow << "\nHealPotions=" << world_->HealPotions
         << "\nManaPotions=" << world_->ManaPotions << "\n";
  }

  void dump(tk::Form& f) {
    for (const auto& c : f.controls())
      out_ << c->name() << " " << tk::kindName(c->kind()) << " " << c->left() << " " << c->top() << " " << c->width()
           << " " << c->height() << " " << c->visible() << " " << c->enabled() << " " << Quote(c->text()) << " "
           << Quote(c->hint()) << "\n";
  }

  std::ostream& out_;
  PrintingMessages messages_;
  ScriptClock clock_;
  tk::LinearRandom generator_;
  tk::ScriptedRandom random_;
  tk::Application app_;
  std::unique_ptr<World> world_;
  std::unique_ptr<net::TcpNetwork> network_;
  std::unique_ptr<Duel> duel_;
  std::optional<tk::MouseButton> buttonDown_;
  bool failed_ = false;
};

}  // namespace

int RunScript(std::istream& script, std::ostream& out, const DataFolder& data, int scriptFd) {
  Driver driver(out, data);
  ScriptLines lines(script, scriptFd);
  std::string line;
  int number = 0;
  int status = 0;
  const auto waitForInput = [&driver](int fd) { return driver.waitForInput(fd); };
  while (!driver.ended() && lines.next(line, waitForInput)) {
    driver.deliver();
    if (driver.ended()) break;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!tk::isUtf8(line)) {
      out << "script error line " << number << ": the line is not UTF-8 text (save the script as UTF-8)\n";
      status = 2;
      break;
    }
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    try {
      driver.run(line.substr(start), number);
    } catch (const ScriptError& e) {
      out << "script error line " << number << ": " << e.what() << "\n";
      status = 2;
      break;
    } catch (const std::exception& e) {
      out << "script error line " << number << ": " << e.what() << "\n";
      status = 2;
      break;
    }
    out.flush();
  }
  driver.finish();
  if (status != 0) return status;
  if (driver.ended()) out << "ended\n";
  return driver.failed() ? 1 : 0;
}

}  // namespace velloran
