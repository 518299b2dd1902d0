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

// Plays a text script against the game. RunScript takes one line at a time, and Driver::run looks
// up its first word in the Commands table and calls the function there with the rest of the line.
// These functions share one Driver, which holds the application, the world, the queued answers and
// draws, and the network and duel once one is opened. A mistake in a line is thrown and stops the
// script with status 2, while a failed expect only sets a flag, so later lines still run and the
// status becomes 1. An open duel is served between lines and during waits for input.
constexpr long long kWaitMs = 10000;

// The script's lines: from the stream, or read from a descriptor directly so
// that nothing waits unseen in a buffer while the driver polls it.
class ScriptLines {
 public:
  // A negative fd selects the stream. With any other value the stream is not touched, and the
  // bytes pass through buffer_.
  ScriptLines(std::istream& in, int fd) : in_(in), fd_(fd) {}
  // Returns false at the end of the script or when waitForInput says to stop. waitForInput is
  // called only when buffer_ holds no whole line and the end has not been seen, just before a read
  // that could block.
  template <class Wait>
  bool next(std::string& line, Wait waitForInput) {
    if (fd_ < 0) return static_cast<bool>(std::getline(in_, line));
    for (;;) {
      // One read may bring several lines, so the buffer is searched before anything is waited for.
      // After reading "a\nb\nc", two calls return a and b without another read, and c has to wait
      // for its newline or the end.
      if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return true;
      }
      if (eof_) {
        if (buffer_.empty()) return false;
        // A last line without a newline still counts. Emptying the buffer here makes the following
        // call return false.
        line = std::exchange(buffer_, {});
        return true;
      }
      if (!waitForInput(fd_)) return false;
      char chunk[4096];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      // A signal is not the end of the input, so the loop goes round and waits again.
      if (n < 0 && errno == EINTR) continue;
      // A read error is treated like the end of input: what is already buffered is still handed
      // out.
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
    // With "answer yes no" queued, the first question gets true, the second false, and a third
    // finds the queue empty and gets false.
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  // Filled at the back by the answer command and emptied from the front by question().
  std::deque<bool> answers;

 private:
  std::ostream& out_;
};

// The system's time until a script sets its own.
class ScriptClock : public tk::Clock {
 public:
  // Once set, the time stands still at that value until another clock command replaces it.
  std::optional<tk::DateTime> fixed;
  tk::DateTime now() override { return fixed ? *fixed : system_.now(); }
  // Stays with the system even when the date is fixed, so fixing the date does not freeze the
  // counter.
  std::uint64_t counter() override { return system_.counter(); }

 private:
  tk::SystemClock system_;
};

// The words that get, expect and wait recognise as properties. Each one needs a branch for
// controls in Driver::value; a word added only here would be accepted and then refused there.
const char* kProperties[] = {"text", "checked", "visible", "enabled", "hint",
                             "left", "top",     "width",   "height",  "focused"};

bool isProperty(const std::string& word) {
  for (const char* p : kProperties)
    if (word == p) return true;
  return false;
}

// Splits off the first word; the rest keeps its spaces.
std::string firstWord(std::string& rest) {
  // Only spaces separate words, not tabs. Exactly one space after the word is dropped, so "  a  b"
  // gives "a" and leaves " b", which keeps the leading spaces of a TEXT.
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
  // Tried on a copy, so that a word that is no property stays in place: "hint Sword" gives hint
  // and leaves "Sword", while "Sword" gives text and is left whole.
  std::string probe = rest;
  std::string word = firstWord(probe);
  if (!isProperty(word)) return "text";
  rest = probe;
  return word;
}

// What follows a command's word on its line, taken from the front.
class Words {
 public:
  explicit Words(std::string rest) : rest_(std::move(rest)) {}
  // The next word.
  std::string next() { return firstWord(rest_); }
  // A TEXT: everything left (script_text).
  std::string text() const { return TextArgument(rest_); }
  // The property named before a TEXT, when the next word is one ("text" when not).
  std::string property() { return propertyBefore(rest_); }
  // The raw remainder, for a command that parses a format of its own.
  const std::string& rest() const { return rest_; }
  bool empty() const { return rest_.empty(); }

 private:
  std::string rest_;
};

// The game a script plays, and what the script has queued for it.
struct Driver {
  Driver(std::ostream& output, const DataFolder& data)
      : out(output), messages(output), random(generator), app(messages, clock, random) {
    // Seeding comes before createGame, so that draws made while the world is built already use the
    // seed. As the seed is the system counter, draws the script does not queue may differ from run
    // to run.
    generator.reseed(clock.counter());
    world = createGame(app, data);
  }

  bool ended() const { return app.terminated(); }

  // What came over the network is delivered between the script's lines.
  void deliver() {
    if (network) network->pump(0);
  }
  // Keeps the duel going until the descriptor has something to read; false
  // when the game ended meanwhile.
  bool waitForInput(int fd) {
    // Without a duel nothing needs serving, so the caller may simply block in its read.
    if (!network) return true;
    for (;;) {
      if (app.terminated()) return false;
      pollfd p{fd, POLLIN, 0};
      // A zero timeout only asks. A poll error counts as ready too, which leaves it to the read
      // that follows to find the end or the failure.
      if (::poll(&p, 1, 0) != 0) return true;
      network->pump(1000, fd);
      // What the game printed while being served must get out now, since no script line may follow
      // for a long time.
      out.flush();
    }
  }
  // The duel says goodbye, and the network sees what it said leave before the driver does.
  void finish() {
    // The duel was opened over this network, so it must go first.
    duel.reset();
    network.reset();
  }

  // Runs one line: its first word names the command.
  void run(const std::string& text, int number);

  // Throws for an unknown name, so callers can use the reference without a check.
  tk::Form& form(std::string_view name) const {
    if (tk::Form* f = app.findForm(name)) return *f;
    throw ScriptError("no window " + std::string(name));
  }

  // Splits at the first dot: Form5.Button3 means the control Button3 in the window Form5. Both
  // parts must exist, or the script stops.
  tk::Control& control(const std::string& name) const {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) throw ScriptError("name a control as Form.Control: " + name);
    tk::Form& f = form(name.substr(0, dot));
    if (tk::Control* c = f.find(name.substr(dot + 1))) return *c;
    throw ScriptError("no control " + name);
  }

  // Gives a property as the text that get prints and that expect and wait compare. A target
  // without a dot is a window, which has fewer properties and gives its title as text; flags come
  // out as 1 or 0.
  std::string value(const std::string& target, const std::string& property) const {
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
    // Compares addresses: true only for the very control its own window holds as focused.
    if (property == "focused") return c.form().focused() == &c ? "1" : "0";
    throw ScriptError("unknown property " + property);
  }

  void openDuel(const DuelRequest& request) {
    // Only finish() clears the duel, so a script can open one duel in its run.
    if (duel) throw ScriptError("a duel is open already");
    // Must exist before OpenDuel, which is given a reference to it. From here on deliver() and
    // waitForInput() have something to pump.
    network = std::make_unique<net::TcpNetwork>();
    duel = OpenDuel(*world, *network, request, RouterPortMapping());
  }

  std::ostream& out;
  PrintingMessages messages;
  ScriptClock clock;
  tk::LinearRandom generator;
  tk::ScriptedRandom random;
  // Members are built in the order of declaration: messages, clock and random are passed to app,
  // and generator to random, so they must stay above it.
  tk::Application app;
  std::unique_ptr<World> world;
  std::unique_ptr<net::TcpNetwork> network;
  // Declared last of the owners because destruction runs backwards: the duel goes before the
  // network, the world and the application even when finish() was not reached.
  std::unique_ptr<Duel> duel;
  // Set by press and taken by release, which therefore needs no button name and refuses to run
  // without a press before it.
  std::optional<tk::MouseButton> buttonDown;
  int line = 0;  // the number of the line being run
  // Set by expect and not cleared again; one mismatch is enough to make a completed script return
  // 1.
  bool failed = false;
};

// The commands, in the order --help lists them.

void Type(Driver& d, Words& w) {
  tk::Control& c = d.control(w.next());
  // The text is split into code points, so a Cyrillic letter, two bytes in UTF-8, is typed as one
  // character.
  d.app.type(c, tk::codePoints(w.text()));
}

void Erase(Driver& d, Words& w) { d.app.erase(d.control(w.next())); }

void Key(Driver& d, Words& w) {
  const std::string target = w.next();
  const std::string name = w.text();
  int vk = 0;
  // Zero means that no key press follows the key down, as for Shift, Enter and Escape.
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
    // An empty name and an unknown longer one both end here.
    if (cps.size() != 1) throw ScriptError("key takes Shift, Enter, Escape, Space or one character");
    ch = cps[0];
    // Letters share the code of their capital: a (97) becomes 65, the same as A, while 5 stays 53.
    // A character outside ASCII gets key code 0 but is still sent as a key press below.
    vk = (ch >= U'a' && ch <= U'z') ? static_cast<int>(ch - U'a' + U'A') : static_cast<int>(ch < 128 ? ch : 0);
  }
  // A window gets the key down alone; the key press is sent only to a control.
  if (target.find('.') == std::string::npos) {
    d.app.keyDown(d.form(target), vk);
    return;
  }
  tk::Control& c = d.control(target);
  d.app.keyDown(c, vk);
  if (ch) d.app.keyPress(c, ch);
}

void Focus(Driver& d, Words& w) { d.app.focus(d.control(w.next())); }

void Click(Driver& d, Words& w) { d.app.click(d.control(w.next())); }

void Press(Driver& d, Words& w) {
  tk::Control& c = d.control(w.next());
  const std::string which = w.next();
  // No word at all means the left button.
  if (!which.empty() && which != "left" && which != "right") throw ScriptError("press takes left or right");
  d.buttonDown = which == "right" ? tk::MouseButton::Right : tk::MouseButton::Left;
  d.app.mouseDown(c, *d.buttonDown);
}

void Release(Driver& d, Words& w) {
  tk::Control& c = d.control(w.next());
  const std::string where = w.next();
  if (where != "inside" && where != "outside") throw ScriptError("release takes inside or outside");
  if (!d.buttonDown) throw ScriptError("release without a press");
  const tk::MouseButton button = *d.buttonDown;
  // Cleared before the handlers run, so each press allows one release.
  d.buttonDown.reset();
  d.app.mouseUp(c, button, where == "inside");
}

void Move(Driver& d, Words& w) {
  const std::string target = w.next();
  if (target.find('.') == std::string::npos)
    d.app.mouseMove(d.form(target));
  else
    d.app.mouseMove(d.control(target));
}

void Tick(Driver& d, Words& w) {
  tk::Control& timer = d.control(w.next());
  // Checked here so that a mistyped name stops the script instead of passing for a timer event.
  if (timer.kind() != tk::Kind::Timer) throw ScriptError(timer.name() + " is not a timer");
  const std::string n = w.next();
  std::int32_t count = 1;
  // A missing count means 1, and 0 is accepted and does nothing; negative or non-numeric counts
  // are refused.
  if (!n.empty() && (!tk::tryToInt(n, count) || count < 0)) throw ScriptError("tick count must be a number");
  // A tick may end the game, so that is checked before each one and the remaining ticks are
  // dropped.
  for (std::int32_t i = 0; i < count && !d.app.terminated(); ++i) d.app.tick(timer);
}

void Close(Driver& d, Words& w) { d.app.requestClose(d.form(w.next())); }

void Random(Driver& d, Words& w) {
  for (std::string v = w.next(); !v.empty(); v = w.next()) {
    std::int32_t value = 0;
    if (!tk::tryToInt(v, value)) throw ScriptError("random takes whole numbers");
    // Added behind values still waiting, so several random lines join into one sequence.
    d.random.queue.push_back(value);
  }
}

void Answer(Driver& d, Words& w) {
  const std::string first = w.next();
  // A line without an answer is refused, unlike random, which accepts an empty list.
  if (first.empty()) throw ScriptError("answer takes yes or no");
  for (std::string v = first; !v.empty(); v = w.next()) {
    if (v != "yes" && v != "no") throw ScriptError("answer takes yes or no");
    d.messages.answers.push_back(v == "yes");
  }
}

void Clock(Driver& d, Words& w) {
  tk::DateTime t;
  // sscanf returns how many fields it filled. A date without a time fills three, so the line is
  // refused and the clock keeps its former setting.
  if (std::sscanf(w.rest().c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) != 6)
    throw ScriptError("clock takes YYYY-MM-DD HH:MM:SS");
  d.clock.fixed = t;
}

void Get(Driver& d, Words& w) {
  const std::string target = w.next();
  std::string property = w.next();
  if (property.empty()) property = "text";
  if (!isProperty(property)) throw ScriptError("unknown property " + property);
  d.out << Escape(d.value(target, property)) << "\n";
}

void Expect(Driver& d, Words& w) {
  const std::string target = w.next();
  const std::string property = w.property();
  const std::string expected = w.text();
  // Only text and hint can be empty. The other properties give a number, 1 or 0, so an empty value
  // there means the line is incomplete.
  if (expected.empty() && property != "text" && property != "hint") throw ScriptError("expect needs a value");
  const std::string actual = d.value(target, property);
  // Compared as text, not by meaning: a checked box is 1, and expecting "true" fails.
  if (actual != expected) {
    d.out << "FAIL line " << d.line << ": " << target << "." << property << " is " << Quote(actual) << ", expected "
          << Quote(expected) << "\n";
    // No exception here: the mismatch is printed and the next line still runs.
    d.failed = true;
  }
}

void Pixel(Driver& d, Words& w) {
  tk::Control& c = d.control(w.next());
  std::int32_t x = 0, y = 0;
  if (!tk::tryToInt(w.next(), x) || !tk::tryToInt(w.next(), y)) throw ScriptError("pixel takes X and Y");
  // A control with neither a surface nor a picture gives none without being asked for a pixel.
  const auto p = c.hasSurface() || c.picture() ? c.pixel(x, y) : std::nullopt;
  if (p) {
    char buf[16];
    // Seven characters and the final zero fit the buffer; red 255, green 0 and blue 10 give
    // #ff000a.
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", p->r, p->g, p->b);
    d.out << buf << "\n";
  } else {
    d.out << "none\n";
  }
}

void State(Driver& d, Words&) {
  const BattleState& b = d.world->battle;
  d.out << "Distance=" << b.Distance << "\nHeroTurn=" << b.HeroTurn << "\nHeroDefending=" << b.HeroDefending
        << "\nMonsterDefending=" << b.MonsterDefending << "\nHeroStrengthTurns=" << b.HeroStrengthTurns
        << "\nHeroProtectionTurns=" << b.HeroProtectionTurns << "\nHeroHasteTurns=" << b.HeroHasteTurns
        << "\nMonsterStrengthTurns=" << b.MonsterStrengthTurns
        << "\nMonsterProtectionTurns=" << b.MonsterProtectionTurns << "\nMonsterHasteTurns=" << b.MonsterHasteTurns
        << "\n";
  // Prints the totals of one side on a single line with a space between them. The first is
  // recognised by its address, so the loop must take each total by reference; a copy would never
  // match.
  auto bonus = [&](const char* name, const EquipmentBonus& e) {
    d.out << name << "=";
    for (const EquipmentTotal& total : EquipmentTotals)
      d.out << (&total == &EquipmentTotals.front() ? "" : " ") << e.*total.total;
    d.out << "\n";
  };
  bonus("HeroBonus", d.world->HeroBonus);
  bonus("MonsterBonus", d.world->MonsterBonus);
  d.out << "TwoHanded=" << d.world->TwoHanded << "\nHeroHasBow=" << d.world->HeroHasBow
        << "\nMonsterHasBow=" << d.world->MonsterHasBow << "\nHealPotions=" << d.world->HealPotions
        << "\nManaPotions=" << d.world->ManaPotions << "\n";
}

void Dump(Driver& d, Words& w) {
  // Text and hint come last and quoted, because they may contain spaces while the other columns
  // are split by them.
  for (const auto& c : d.form(w.next()).controls())
    d.out << c->name() << " " << tk::kindName(c->kind()) << " " << c->left() << " " << c->top() << " " << c->width()
          << " " << c->height() << " " << c->visible() << " " << c->enabled() << " " << Quote(c->text()) << " "
          << Quote(c->hint()) << "\n";
}

void Host(Driver& d, Words& w) {
  const std::string port = w.next();
  if (port.empty() || !w.empty()) throw ScriptError("host takes PORT (0 for any free one)");
  d.openDuel({DuelRole::Host, port});
  // The router's answer first, so the window shows where a guest reaches it.
  d.duel->waitForRouter();
  const tk::Form& window = d.form(DuelWindow::Form5);
  // An empty code field is the sign that opening failed; the script stops rather than print a line
  // no guest could use.
  if (window[DuelWindow::Code].text().empty()) throw ScriptError("the duel did not open");
  // The port is read back from the window, since with PORT 0 the argument does not tell which one
  // was taken.
  d.out << "host: " << window[DuelWindow::Port].text() << " " << window[DuelWindow::Code].text() << "\n";
}

void Join(Driver& d, Words& w) {
  const std::string address = w.next();
  // Counts as an invitation only when nothing follows it on the line; otherwise the address, port
  // and code are read one by one.
  if (net::IsInvitationLine(address) && w.empty()) {
    // As a clicked invitation opens the game: the window filled in from the line.
    const DuelOptions options = TakeDuelOptions({address});
    if (!options.request->refusal.empty()) throw ScriptError(options.request->refusal);
    d.openDuel(*options.request);
  } else {
    const std::string port = w.next();
    const std::string code = w.text();
    if (address.empty() || port.empty()) throw ScriptError("join takes ADDRESS PORT CODE, or an invitation line");
    std::uint16_t portNumber = 0;
    try {
      portNumber = net::ParsePort(port);
    } catch (const tk::Error& e) {
      // Turned into a ScriptError like the other mistakes in a line, keeping the message of the
      // parser.
      throw ScriptError(e.what());
    }
    d.openDuel({DuelRole::Guest, net::ShownDuelAddress({address, portNumber})});
    // The request carries only the address, so the code is typed into the window as a player would
    // do it.
    d.app.type(d.form(DuelWindow::Form5)[DuelWindow::Code], tk::codePoints(code));
  }
  // Both ways of joining meet here, with the window filled in, and go on with the same click.
  d.app.click(d.form(DuelWindow::Form5)[DuelWindow::Button1]);
}

void Clipboard(Driver& d, Words&) { d.out << d.app.clipboard() << "\n"; }

// Up to 10 s for a value to hold, the network going meanwhile; the game
// ending stops the wait, as nothing changes after.
void Wait(Driver& d, Words& w) {
  const std::string target = w.next();
  const std::string property = w.property();
  const std::string expected = w.text();
  using Clock = std::chrono::steady_clock;
  // One deadline for the whole wait, on a clock that changes to the system's date or the script's
  // own clock command cannot move. Clock is the alias above, not the clock command.
  const auto until = Clock::now() + std::chrono::milliseconds(kWaitMs);
  for (;;) {
    d.deliver();
    // Looked up afresh each round, as the network may have changed it. A window or control that
    // does not exist throws at once instead of being waited for.
    const std::string actual = d.value(target, property);
    // The end of the game is no error here: the command returns and RunScript stops at its next
    // check.
    if (actual == expected || d.app.terminated()) return;
    if (!d.network)
      throw ScriptError(target + "." + property + " is " + Quote(actual) + ", and no duel is open to change it");
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0)
      throw ScriptError("waited 10 s: " + target + "." + property + " is " + Quote(actual) + ", not " +
                        Quote(expected));
    // At most 100 ms are asked for at a time, and less near the deadline: with 40 ms left, 40.
    d.network->pump(std::min<long long>(left, 100));
  }
}

// Only sorts the commands into the two lists of the help; it has no effect on running them.
enum class Part { Game, Duel };

// A command: its word, what runs it, and what --help says of it: what follows
// the word, and what it does (one line of the help a line). A command written
// two ways has a row for each.
struct Command {
  std::string_view word;
  void (*run)(Driver&, Words&);
  Part part;
  std::string_view usage;
  std::string_view what;
};

// Serves both running and help. Driver::run takes the first row whose word matches, so rows
// sharing a word must share a function, as the two for join do. The order of the rows is the order
// in the help.
const Command Commands[] = {
    {"type", Type, Part::Game, "CONTROL TEXT", "focus the edit, then per character: key press, append, change"},
    {"erase", Erase, Part::Game, "CONTROL", "focus the edit and remove its last character (change runs)"},
    {"key", Key, Part::Game, "CONTROL KEY",
     "key down; KEY is a TEXT: Shift, Enter, Escape, Space or one\n"
     "character, which is followed by its key press"},
    {"focus", Focus, Part::Game, "CONTROL", "move the keyboard focus (exit, then enter)"},
    {"click", Click, Part::Game, "CONTROL", "left press and release over the control, then its click"},
    {"press", Press, Part::Game, "CONTROL [left|right]", "mouse button down"},
    {"release", Release, Part::Game, "CONTROL inside|outside",
     "mouse button up with the pointer inside or outside\n"
     "CONTROL; the pressed control gets it, as the mouse's grab\n"
     "does, and a left press released inside it clicks"},
    {"move", Move, Part::Game, "CONTROL", "mouse movement over a control, or over a window's background"},
    {"tick", Tick, Part::Game, "TIMER [N]", "N timer events (default 1), each only while the timer runs"},
    {"close", Close, Part::Game, "FORM", "a close request to the window"},
    {"random", Random, Part::Game, "V...", "queue values for the coming draws (taken modulo n)"},
    {"answer", Answer, Part::Game, "yes|no...", "queue answers for the coming questions, in order"},
    {"clock", Clock, Part::Game, "YYYY-MM-DD HH:MM:SS", "the date and time the game sees from now on"},
    {"get", Get, Part::Game, "CONTROL [PROPERTY]",
     "print a value: text (default), checked, visible, enabled,\n"
     "hint, left, top, width, height, focused"},
    {"expect", Expect, Part::Game, "CONTROL [PROPERTY] VALUE",
     "compare like get; VALUE is a TEXT. When its\n"
     "first word is a property's name, name the property first\n"
     "or quote VALUE"},
    {"pixel", Pixel, Part::Game, "CONTROL X Y", "a picture's pixel as #rrggbb, or none"},
    {"state", State, Part::Game, "", "the program-wide values, NAME=VALUE per line"},
    {"dump", Dump, Part::Game, "FORM", "every control of a window, one per line"},
    {"host", Host, Part::Duel, "PORT",
     "open a duel as its host, at PORT (0 for any free one),\n"
     "and ask the home router to open it (two seconds at\n"
     "most; VELLORAN_PORT_MAPPING=off asks nobody); prints\n"
     "\"host: PORT CODE\", CODE being the four words a guest\n"
     "must give. The \"Сетевой бой\" window is Form5; its\n"
     "Router says what the router did, and its Button3\n"
     "copies the invitation line"},
    {"join", Join, Part::Duel, "ADDRESS PORT CODE", "join the duel there as its guest, giving CODE"},
    {"join", Join, Part::Duel, "LINE",
     "the same from an invitation line\n"
     "(velloran://join/HOST:PORT/слово-слово-слово-слово)"},
    {"clipboard", Clipboard, Part::Duel, "", "print what the game copied"},
    {"wait", Wait, Part::Duel, "CONTROL [PROPERTY] VALUE",
     "like expect, but waits up to 10 s for the\n"
     "value to hold, the duel going meanwhile (a script\n"
     "error otherwise); the game ending stops the wait, and\n"
     "with no duel open it does not wait at all"},
};

// "  word usage" with what it does from the 26th column on, or three spaces
// after a longer usage; each further line of it below, from the same column.
std::string HelpOf(const Command& command) {
  constexpr std::size_t Column = 25;
  std::string text = "  " + std::string(command.word);
  if (!command.usage.empty()) text += " " + std::string(command.usage);
  // "  erase CONTROL" is 15 characters and gets 10 spaces. A text of 25 or more gets three, so the
  // description never touches the usage.
  text += text.size() < Column ? std::string(Column - text.size(), ' ') : "   ";
  for (const char c : command.what) text += c == '\n' ? "\n" + std::string(Column, ' ') : std::string(1, c);
  return text + "\n";
}

void Driver::run(const std::string& text, int number) {
  Words words(text);
  const std::string word = words.next();
  for (const Command& command : Commands)
    if (command.word == word) {
      // Set before the command runs, because expect prints it in its failure line.
      line = number;
      command.run(*this, words);
      return;
    }
  throw ScriptError("unknown command " + word);
}

}  // namespace

int RunScript(std::istream& script, std::ostream& out, const DataFolder& data, int scriptFd) {
  Driver driver(out, data);
  ScriptLines lines(script, scriptFd);
  std::string line;
  int number = 0;
  int status = 0;
  const auto waitForInput = [&driver](int fd) { return driver.waitForInput(fd); };
  // The end of the game is tested first, so that no further line is waited for once it is over.
  while (!driver.ended() && lines.next(line, waitForInput)) {
    // Messages that arrived while the line was awaited take effect before it runs. They may end
    // the game, and then the line is dropped.
    driver.deliver();
    if (driver.ended()) break;
    // Counted before blank lines and comments are skipped, so the number matches the one an editor
    // shows.
    ++number;
    // Removes what a CRLF line ending leaves behind; otherwise it would become part of the last
    // word or TEXT.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Applies to comment lines as well, since it comes before they are skipped.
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
    // Lets a program that feeds the script through a pipe read each answer before it sends the
    // next line.
    out.flush();
  }
  // Reached after errors too, so the duel is closed in order whatever the status.
  driver.finish();
  // A script error outranks earlier failed expectations: the result is 2 even when failed is set.
  if (status != 0) return status;
  if (driver.ended()) out << "ended\n";
  return driver.failed ? 1 : 0;
}

std::string CommandHelp() {
  std::string help;
  for (const Command& command : Commands)
    if (command.part == Part::Game) help += HelpOf(command);
  help += "\nA network duel (TCP, between two drivers or a driver and the game):\n";
  for (const Command& command : Commands)
    if (command.part == Part::Duel) help += HelpOf(command);
  help +=
      "While a duel is open, what comes over the network is taken between lines, and\n"
      "while the driver waits for a line on standard input.\n";
  return help;
}

}  // namespace velloran
