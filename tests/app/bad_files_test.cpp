// SPDX-License-Identifier: GPL-3.0-or-later
// Character folders come from other players as archives, with links, special
// files and oversized pictures in them. This table starts the game on each
// such folder and shows, for every case, the box the player sees, that no file
// changed, and that nothing outside Characters/ was opened.
//
// Damaged contents of ordinary files are tested where they are read, not here:
// the digit codes of a record (tests/files/character_file_test.cpp), every kind
// of damaged item (tests/files/equipment_test.cpp, item_format_test.cpp), a
// missing or corrupt portrait, a missing record and bad reserves
// (StartSequence.EachLoadErrorReachesTheErrorBox), a value that is no 32-bit
// integer (StartSequence.A*ValueThatIsNoInteger*), refused names
// (tests/files/character_name_test.cpp), pictures above the size bound
// (tests/toolkit/image_test.cpp), running out of memory
// (Toolkit.RunningOutOfMemorySaysSoAndNamesTheAction), and the forge's check of
// such folders (tests/forge/check_tree_test.cpp).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "files/chronicle.h"
#include "files/hero_lock.h"
#include "files/item.h"
#include "game/saving.h"
#include "names/battle_window.h"
#include "names/start_dialog.h"
#include "support/as_player.h"
#include "support/character_folder.h"
#include "support/child.h"
#include "support/file_limit.h"
#include "support/game_fixture.h"
#include "toolkit/cp1251.h"
#include "toolkit/input_file.h"

namespace fs = std::filesystem;

namespace velloran {
namespace {

using testing::CharacterFolder;
using testing::GameFixture;
using testing::PlainCharacter;
using testing::WriteFile;

// Every entry below a folder as lstat sees it, links not followed: the kind,
// a link's target, a file's size, time and (for small files) bytes. A
// folder's own time is left out: the start's lock file, and the early save's
// rename, change it.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& path = it->path();
    const std::string name = path.lexically_relative(root).generic_string();
    if (name.size() > 5 && name.substr(name.size() - 5) == ".lock") continue;  // a start's empty lock file
    struct stat st {};
    ::lstat(path.c_str(), &st);
    std::string entry = std::to_string(st.st_mode);
    if (!S_ISDIR(st.st_mode))
      entry += " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec);
    if (S_ISLNK(st.st_mode)) {
      entry += " -> " + fs::read_symlink(path).string();
    } else if (S_ISREG(st.st_mode) && st.st_size < (1 << 20)) {
      std::ifstream in(path, std::ios::binary);
      entry += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    if (it->is_symlink()) it.disable_recursion_pending();
    entries[name] = entry;
  }
  return entries;
}

// The entries that differ between two snapshots, for a short failure message.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [name, entry] : before)
    if (!after.count(name) || after.at(name) != entry) changed.push_back(name);
  for (const auto& [name, entry] : after)
    if (!before.count(name)) changed.push_back(name + " (new)");
  return changed;
}

// Reports every open, read or change of the entries of the watched folders.
class OpenWatch {
 public:
  OpenWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~OpenWatch() { ::close(fd_); }
  void watch(const fs::path& folder, const std::string& ignored = {}) {
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), IN_ALL_EVENTS & ~(IN_CLOSE_NOWRITE));
    folders_[wd] = {folder, ignored};
  }
  void watchTree(const fs::path& folder) {
    std::vector<fs::path> folders{folder};
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_directory() && !entry.is_symlink()) folders.push_back(entry.path());
    for (const fs::path& f : folders) watch(f);
  }
  // What happened since the watches were set, "folder/name" per event.
  std::vector<std::string> events() {
    std::vector<std::string> seen;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        const auto& [folder, ignored] = folders_[event->wd];
        const std::string name = event->len ? event->name : "";
        if (!(event->mask & IN_IGNORED) && (ignored.empty() || name != ignored))
          seen.push_back((folder / name).generic_string());
        p += sizeof(inotify_event) + event->len;
      }
    }
    return seen;
  }

 private:
  int fd_;
  std::map<int, std::pair<fs::path, std::string>> folders_;
};

std::string ItemBytes(char kind) {
  ItemValues values;
  values.kind = kind;
  values.minAt = "1";
  values.maxAt = "2";
  values.defence = "3";
  const auto lines = EncodeItemLines(values);
  return lines[0] + "\r\n" + lines[1] + "\r\n";
}

void Fifo(const fs::path& path) {
  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

void Link(const fs::path& target, const fs::path& link) {
  fs::remove(link);
  fs::create_symlink(target, link);
}

void Socket(const fs::path& path) {
  fs::remove(path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string relative = fs::relative(path).string();
  relative.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << relative;
  ::close(fd);
}

std::string Repeated(const std::string& letter, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += letter;
  return out;
}

// Ян plays Бес; Ян has a sword in the right arm. Outside Characters/ lie a
// fake system file, a whole character, a chronicle and equipment to link to.
struct Tree {
  fs::path root;
  fs::path characters() const { return root / "Characters"; }
  fs::path hero() const { return characters() / "Ян"; }
  fs::path monster() const { return characters() / "Бес"; }
  fs::path sword() const { return hero() / "Equipement" / "RightArm"; }
  fs::path outside() const { return root / "outside"; }
};

void MakeTree(const CharacterFolder& folder, const Tree& t) {
  folder.add(PlainCharacter{"Ян"});
  folder.add(PlainCharacter{"Бес"});
  folder.addItem("Ян", "RightArm", "Меч", ItemBytes('o'));
  WriteFile(t.outside() / "passwd", "root:x:0:0:root:/root:/bin/bash\n");
  WriteFile(t.outside() / "Чужой" / "Чужой.hed", testing::CharacterBytes(PlainCharacter{"Чужой"}));
  WriteFile(t.outside() / "Чужой" / "Чужой.JPG", testing::TinyJpeg());
  WriteFile(t.outside() / "Чужой.chr", "");
  WriteFile(t.outside() / "portrait.JPG", testing::TinyJpeg());
  WriteFile(t.outside() / "Equipement" / "RightArm" / "Меч.wep", ItemBytes('o'));
  WriteFile(t.outside() / "Equipement" / "RightArm" / "Меч.jpg", testing::TinyJpeg());
}

enum class After { DialogStays, BattleShown };

struct Case {
  const char* what;
  std::function<void(const Tree&)> damage;
  std::string hero = "Ян", monster = "Бес";
  std::string message;  // the error box; empty: the game starts
  After after = After::DialogStays;
  bool asPlayer = false;  // root may read and write anything, so such cases run as "nobody"
  // The battle is then closed, which saves it; the hero's chronicle changes too.
  bool closed = false;
  // Entries in the hero's folder the game may remove: its own temporary's name.
  std::vector<std::string> removed = {};
  // A file size limit while the game starts, as a full disk.
  std::uintmax_t fileLimit = 0;
};

const std::string OutsideYan = "\" ведёт за пределы папки \"Characters\".";

std::vector<Case> Cases() {
  return {
      // Links out of Characters/: refused by name before anything is read.
      {"the hero's folder linked outside", [](const Tree& t) { Link("../outside/Чужой", t.characters() / "Чужой"); },
       "Чужой", "Бес", "Персонажа «Чужой» нельзя взять: \"Characters/Чужой" + OutsideYan},
      {"the Monster's folder linked outside", [](const Tree& t) { Link("../outside/Чужой", t.characters() / "Чужой"); },
       "Ян", "Чужой", "Персонажа «Чужой» нельзя взять: \"Characters/Чужой" + OutsideYan},
      {"the record linked to a system file", [](const Tree& t) { Link("../../outside/passwd", t.hero() / "Ян.hed"); },
       "Ян", "Бес", "Персонажа «Ян» нельзя взять: \"Characters/Ян/Ян.hed" + OutsideYan},
      {"the Monster's record linked to a system file",
       [](const Tree& t) { Link("../../outside/passwd", t.monster() / "Бес.hed"); }, "Ян", "Бес",
       "Персонажа «Бес» нельзя взять: \"Characters/Бес/Бес.hed" + OutsideYan},
      {"the record linked to /dev/zero", [](const Tree& t) { Link("/dev/zero", t.hero() / "Ян.hed"); }, "Ян", "Бес",
       "Персонажа «Ян» нельзя взять: \"Characters/Ян/Ян.hed" + OutsideYan},
      {"the portrait linked outside", [](const Tree& t) { Link("../../outside/portrait.JPG", t.hero() / "Ян.JPG"); },
       "Ян", "Бес", "Персонажа «Ян» нельзя взять: \"Characters/Ян/Ян.JPG" + OutsideYan},
      {"the chronicle linked outside", [](const Tree& t) { Link("../../outside/Чужой.chr", t.hero() / "Ян.chr"); },
       "Ян", "Бес", "Персонажа «Ян» нельзя взять: \"Characters/Ян/Ян.chr" + OutsideYan},
      {"the chronicle a dangling link outside",
       [](const Tree& t) { Link("../../outside/new.chr", t.hero() / "Ян.chr"); }, "Ян", "Бес",
       "Персонажа «Ян» нельзя взять: \"Characters/Ян/Ян.chr" + OutsideYan},
      {"the equipment folder linked outside",
       [](const Tree& t) {
         fs::remove_all(t.hero() / "Equipement");
         Link("../../outside/Equipement", t.hero() / "Equipement");
       },
       "Ян", "Бес", "Персонажа «Ян» нельзя взять: \"Characters/Ян/Equipement/RightArm" + OutsideYan},
      {"an item linked outside",
       [](const Tree& t) { Link("../../../../outside/Equipement/RightArm/Меч.wep", t.sword() / "Меч.wep"); }, "Ян",
       "Бес", "Персонажа «Ян» нельзя взять: \"Characters/Ян/Equipement/RightArm/Меч.wep" + OutsideYan},
      {"an item picture linked outside",
       [](const Tree& t) { Link("../../../../outside/Equipement/RightArm/Меч.jpg", t.sword() / "Меч.jpg"); }, "Ян",
       "Бес", "Персонажа «Ян» нельзя взять: \"Characters/Ян/Equipement/RightArm/Меч.jpg" + OutsideYan},
      {"links that stay inside",
       [](const Tree& t) {
         Link("../Бес/Бес.JPG", t.hero() / "Ян.JPG");
         fs::rename(t.monster(), t.characters() / "Бес2");
         Link("Бес2", t.monster());
       },
       "Ян", "Бес", "", After::BattleShown},

      // Special and huge files: refused on the open file, read only as far as used.
      {"a FIFO as the record", [](const Tree& t) { Fifo(t.hero() / "Ян.hed"); }, "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/Ян.hed\": это не обычный файл."},
      {"a FIFO as the portrait", [](const Tree& t) { Fifo(t.hero() / "Ян.JPG"); }, "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/Ян.JPG\": это не обычный файл."},
      {"a FIFO as an item", [](const Tree& t) { Fifo(t.sword() / "Меч.wep"); }, "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/Equipement/RightArm/Меч.wep\": это не обычный файл."},
      {"a FIFO as an item picture", [](const Tree& t) { Fifo(t.sword() / "Меч.jpg"); }, "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/Equipement/RightArm/Меч.jpg\": это не обычный файл."},
      {"a FIFO as the Monster's portrait", [](const Tree& t) { Fifo(t.monster() / "Бес.JPG"); }, "Ян", "Бес",
       "Не удалось открыть \"Characters/Бес/Бес.JPG\": это не обычный файл."},
      {"a socket as the record", [](const Tree& t) { Socket(t.hero() / "Ян.hed"); }, "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/Ян.hed\": это не обычный файл."},
      {"a folder as the record",
       [](const Tree& t) {
         fs::remove(t.hero() / "Ян.hed");
         fs::create_directory(t.hero() / "Ян.hed");
       },
       "Ян", "Бес", "Cannot open file \"Characters/Ян/Ян.hed\". Is a directory"},
      {"an 8 GB sparse record",
       [](const Tree& t) {
         fs::remove(t.hero() / "Ян.hed");
         std::ofstream(t.hero() / "Ян.hed");
         fs::resize_file(t.hero() / "Ян.hed", std::uintmax_t{8} << 30);
       },
       "Ян", "Бес", "\"Characters/Ян/Ян.hed\", строка 1: строка длиннее 65536 знаков."},
      {"8 GB of nothing behind a whole record",
       [](const Tree& t) { fs::resize_file(t.hero() / "Ян.hed", std::uintmax_t{8} << 30); }, "Ян", "Бес", "",
       After::BattleShown},
      {"an item line over the bound",
       [](const Tree& t) { WriteFile(t.sword() / "Меч.wep", "o" + std::string(70000, 'g') + "\r\n"); }, "Ян", "Бес",
       "\"Characters/Ян/Equipement/RightArm/Меч.wep\", строка 1: строка длиннее 65536 знаков."},

      // Files the saves write: never opened when a FIFO is there, never written
      // through a second name, and the hero's chronicle looked at when loaded.
      // What holds a temporary's name, if the game never makes it, stays
      // untouched and blocks no save; what killed saves left goes at the start.
      {"a FIFO as the temporary", [](const Tree& t) { Fifo(t.hero() / ".Ян.hed.tmp"); }, "Ян", "Бес", "",
       After::BattleShown, false, true},
      {"a folder as the temporary", [](const Tree& t) { fs::create_directories(t.hero() / ".Ян.hed.tmp" / "мой"); },
       "Ян", "Бес", "", After::BattleShown, false, true},
      {"a folder as the chronicle's temporary",
       [](const Tree& t) {
         WriteFile(t.hero() / "Ян.chr", tk::utf8ToCp1251(EncodeChronicleLine("Ян ударил Беса = 3")));
         ASSERT_EQ(::link((t.hero() / "Ян.chr").c_str(), (t.outside() / "Ян.chr").c_str()), 0);
         fs::create_directories(t.hero() / ".Ян.chr.tmp");
       },
       "Ян", "Бес", "", After::BattleShown, false, true},
      {"temporaries killed saves left",
       [](const Tree& t) {
         WriteFile(t.hero() / ".Ян.hed.tmp", tk::readFileBytes(t.hero() / "Ян.hed"));
         WriteFile(t.hero() / ".Ян.chr.tmp", tk::utf8ToCp1251(EncodeChronicleLine("Ян ударил Беса = 3")));
         WriteFile(t.hero() / ".Ян.hed.tm3", "");
       },
       "Ян",
       "Бес",
       "",
       After::BattleShown,
       false,
       false,
       {"Characters/Ян/.Ян.hed.tmp", "Characters/Ян/.Ян.chr.tmp", "Characters/Ян/.Ян.hed.tm3"}},
      {"a FIFO as the lock", [](const Tree& t) { Fifo(t.hero() / ".Ян.lock"); }, "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/.Ян.lock\": это не обычный файл."},
      {"a FIFO as the chronicle", [](const Tree& t) { Fifo(t.hero() / "Ян.chr"); }, "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/Ян.chr\": это не обычный файл."},
      {"the chronicle a link that stays inside", [](const Tree& t) { Link("../Бес/Бес.hed", t.hero() / "Ян.chr"); },
       "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/Ян.chr\": это ссылка, а бои героя дописываются только в его собственный "
       "файл."},
      {"a folder as the chronicle", [](const Tree& t) { fs::create_directories(t.hero() / "Ян.chr"); }, "Ян", "Бес",
       "Cannot open file \"Characters/Ян/Ян.chr\". Is a directory"},
      {"the temporary hard-linked outside",
       [](const Tree& t) { fs::create_hard_link(t.outside() / "passwd", t.hero() / ".Ян.hed.tmp"); },
       "Ян",
       "Бес",
       "",
       After::BattleShown,
       false,
       true,
       {"Characters/Ян/.Ян.hed.tmp"}},
      {"the chronicle hard-linked outside",
       [](const Tree& t) {
         WriteFile(t.outside() / "Чужой.chr", tk::utf8ToCp1251(EncodeChronicleLine("Чужой бой")));
         fs::create_hard_link(t.outside() / "Чужой.chr", t.hero() / "Ян.chr");
       },
       "Ян", "Бес", "", After::BattleShown, false, true},
      {"a backup made with cp -al",
       [](const Tree& t) {
         WriteFile(t.hero() / "Ян.chr", tk::utf8ToCp1251(EncodeChronicleLine("Ян ударил Беса = 3")));
         ASSERT_EQ(
             std::system(
                 ("cp -al '" + t.characters().string() + "' '" + (t.outside() / "backup").string() + "'").c_str()),
             0);
       },
       "Ян", "Бес", "", After::BattleShown, false, true},
      {"player files that look like old temporaries",
       [](const Tree& t) {
         WriteFile(t.hero() / ".Ян.hed.backup", "мой");
         WriteFile(t.hero() / ".Ян.hed.a1B2c3", "мой");
         WriteFile(t.hero() / ".Ян.chr.old123", "мой");
       },
       "Ян", "Бес", "", After::BattleShown, false, true},

      // Pictures: the header is read first.
      {"a portrait claiming 20000 x 20000",
       [](const Tree& t) { WriteFile(t.hero() / "Ян.JPG", testing::JpegClaiming(20000, 20000)); }, "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/Ян.JPG\": в картинке 20000 x 20000 точек, а картинка может быть не больше "
       "25 миллионов точек и 16384 точек по стороне."},
      {"an item picture claiming 60000 x 60000",
       [](const Tree& t) { WriteFile(t.sword() / "Меч.jpg", testing::JpegClaiming(60000, 60000)); }, "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/Equipement/RightArm/Меч.jpg\": в картинке 60000 x 60000 точек, а картинка "
       "может быть не больше 25 миллионов точек и 16384 точек по стороне."},
      {"an item picture whose scans take seconds",
       [](const Tree& t) { WriteFile(t.sword() / "Меч.jpg", testing::RepeatedScans(2000, 2000, 499)); }, "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/Equipement/RightArm/Меч.jpg\": картинка 2000 x 2000 точек слишком "
       "сложная: её проходы вместе читают больше 4 миллионов блоков 8 x 8 точек, а больше игра не читает."},
      {"a phone photo as the portrait",
       [](const Tree& t) { WriteFile(t.hero() / "Ян.JPG", testing::TinyJpeg(4000, 3000)); }, "Ян", "Бес", "",
       After::BattleShown},

      // Messages that say what happened.
      {"a name of 10,000 letters", [](const Tree&) {}, Repeated("Я", 10000), "Бес",
       "Имя «" + Repeated("Я", 40) + "…» не годится для персонажа: оно слишком длинное для имени файла."},
      {"an empty name", [](const Tree&) {}, "", "Бес", "Имя «» не годится для персонажа."},
      {"a record the player may not read",
       [](const Tree& t) {
         fs::permissions(t.hero(), fs::perms::all);  // the lock file is made first
         fs::permissions(t.hero() / "Ян.hed", fs::perms::none);
       },
       "Ян", "Бес", "Cannot open file \"Characters/Ян/Ян.hed\". Permission denied", After::DialogStays, true},

      // An early save that fails: the start dialog stays, with its one error,
      // nothing is shown, no file changes, and the hero is not held in play.
      {"a read-only record",
       [](const Tree& t) {
         fs::permissions(t.hero(), fs::perms::all);
         fs::permissions(t.hero() / "Ян.hed", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "Ян", "Бес", "Cannot write file \"Characters/Ян/Ян.hed\". Permission denied", After::DialogStays, true},
      {"a read-only folder",
       [](const Tree& t) {
         WriteFile(t.hero() / ".Ян.lock", "");  // a hero played before has one
         fs::permissions(t.hero() / "Ян.hed", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                  fs::perms::group_write | fs::perms::others_read |
                                                  fs::perms::others_write);
         fs::permissions(t.hero(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
       },
       "Ян", "Бес", "Cannot create file \"Characters/Ян/Ян.hed\". Permission denied", After::DialogStays, true},
      {"a full disk",
       [](const Tree&) {},
       "Ян",
       "Бес",
       "Cannot write file \"Characters/Ян/Ян.hed\". File too large",
       After::DialogStays,
       false,
       false,
       {},
       64},
  };
}

// The boxes the player saw, where the windows stand, and whether the game
// holds the hero in play.
struct Outcome {
  std::vector<std::string> errors, messages;
  bool dialog = false, battle = false, locked = false;
};

Outcome Start(const std::string& hero, const std::string& monster, bool closed) {
  GameFixture g;
  g.dialog()[StartDialog::Edit1].setText(hero);
  g.dialog()[StartDialog::Edit2].setText(monster);
  g.app.click(g.dialog()[StartDialog::Button1]);
  Outcome outcome{g.boxes.errors, g.boxes.messages, g.dialog().visible(), g.battle().visible(), false};
  // Only the tree's own hero: another name may lead outside.
  if (hero == "Ян") outcome.locked = HeroInPlay(DataFolder(fs::current_path()), hero);
  if (closed && g.boxes.errors.empty()) {
    g.battle()[BattleWindow::Memo2].setText(EncodeChronicleLine("Ян ударил Беса = 5"));
    g.app.requestClose(g.battle());
    outcome.errors = g.boxes.errors;
  }
  return outcome;
}

// An outcome through a child's pipe: the boxes one a line, then the windows and the lock.
std::string Sent(const Outcome& o) {
  std::string text;
  for (const std::string& e : o.errors) text += "error " + e + "\n";
  for (const std::string& m : o.messages) text += "message " + m + "\n";
  return text + (o.dialog ? "1" : "0") + (o.battle ? "1" : "0") + (o.locked ? "1" : "0");
}

Outcome Received(const std::string& text) {
  Outcome o;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = text.substr(from, end - from);
    (line.rfind("error ", 0) == 0 ? o.errors : o.messages).push_back(line.substr(line.find(' ') + 1));
  }
  const std::string flags = text.substr(from);
  if (flags.size() != 3) {
    o.errors.push_back("the child said: " + text);
    return o;
  }
  o.dialog = flags[0] == '1';
  o.battle = flags[1] == '1';
  o.locked = flags[2] == '1';
  return o;
}

TEST(BadFiles, EachIsRefusedWithItsMessageChangesNothingAndOpensNothingOutside) {
  const std::vector<Case> cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    CharacterFolder folder("bad_files_" + std::to_string(i));
    const Tree tree{folder.root()};
    MakeTree(folder, tree);
    c.damage(tree);
    const auto before = Snapshot(tree.root);
    OpenWatch watch;
    watch.watchTree(tree.outside());
    watch.watch(tree.root, "Characters");  // nothing but Characters/ is touched there
    watch.events();                        // none yet, but keep the count honest

    Outcome outcome;
    ::alarm(30);  // a hang fails the case rather than the suite
    if (c.asPlayer) {
      outcome = Received(testing::AsPlayer([&] { return Sent(Start(c.hero, c.monster, c.closed)); }));
    } else if (c.fileLimit) {
      testing::SmallFileLimit limit(c.fileLimit);
      outcome = Start(c.hero, c.monster, c.closed);
    } else {
      outcome = Start(c.hero, c.monster, c.closed);
    }
    ::alarm(0);

    EXPECT_EQ(watch.events(), std::vector<std::string>{}) << "opened outside Characters/";
    auto after = Snapshot(tree.root);
    if (c.after == After::BattleShown) {
      // The early save rewrote the hero's record, with the values it read, as designed.
      EXPECT_NE(after.count("Characters/Ян/Ян.hed"), 0u);
      after["Characters/Ян/Ян.hed"] = before.at("Characters/Ян/Ян.hed");
    }
    if (c.closed) {
      // The battle went into the hero's own chronicle, and only there.
      const auto texts = DecodeChronicle(tk::cp1251ToUtf8(tk::readFileBytes(tree.hero() / "Ян.chr")));
      EXPECT_EQ(texts.back(), "Ян ударил Беса = 5");
      EXPECT_EQ(fs::hard_link_count(tree.hero() / "Ян.chr"), 1u);
      if (before.count("Characters/Ян/Ян.chr"))
        after["Characters/Ян/Ян.chr"] = before.at("Characters/Ян/Ян.chr");
      else
        after.erase("Characters/Ян/Ян.chr");
    }
    for (const std::string& gone : c.removed) {
      EXPECT_EQ(after.count(gone), 0u) << gone;
      if (before.count(gone)) after[gone] = before.at(gone);
    }
    EXPECT_EQ(Changed(before, after), std::vector<std::string>{}) << "a file changed";
    EXPECT_TRUE(outcome.messages.empty()) << "the plain box instead of the error box";
    EXPECT_EQ(outcome.errors, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(outcome.dialog, c.after == After::DialogStays);
    EXPECT_EQ(outcome.battle, c.after == After::BattleShown);
    EXPECT_EQ(outcome.locked, c.after == After::BattleShown && c.hero == "Ян") << "a refused start holds no lock";
  }
}

// A link made outside while the game runs: the battle-end save refuses it and
// writes nothing, neither there nor in the hero's folder.
TEST(BadFiles, ASaveThroughALinkMadeDuringTheBattleWritesNothing) {
  CharacterFolder folder("bad_files_save");
  const Tree tree{folder.root()};
  MakeTree(folder, tree);
  GameFixture g;
  g.dialog()[StartDialog::Edit1].setText("Ян");
  g.dialog()[StartDialog::Edit2].setText("Бес");
  g.app.click(g.dialog()[StartDialog::Button1]);
  ASSERT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
  g.battle()[BattleWindow::Memo2].setText("запись\r\n");
  Link("../../outside/Чужой.chr", tree.hero() / "Ян.chr");
  const auto before = Snapshot(tree.root);
  OpenWatch watch;
  watch.watchTree(tree.outside());
  g.app.requestClose(g.battle());
  EXPECT_EQ(watch.events(), std::vector<std::string>{});
  EXPECT_EQ(Changed(before, Snapshot(tree.root)), std::vector<std::string>{});
  ASSERT_FALSE(g.boxes.errors.empty());
  EXPECT_EQ(g.boxes.errors[0], "Персонажа «Ян» нельзя взять: \"Characters/Ян/Ян.chr" + OutsideYan);
}

// The bound leaves room for every file of the name: the longest name that fits
// plays and saves, its lock and temporary files included.
TEST(BadFiles, TheLongestNameThatFitsPlaysAndSaves) {
  CharacterFolder folder("bad_files_long_name");
  const std::string name = Repeated("Я", 123);  // 246 bytes
  folder.add(PlainCharacter{name});
  folder.add(PlainCharacter{"Бес"});
  GameFixture g;
  g.dialog()[StartDialog::Edit1].setText(name);
  g.dialog()[StartDialog::Edit2].setText("Бес");
  g.app.click(g.dialog()[StartDialog::Button1]);
  ASSERT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
  g.battle()[BattleWindow::Memo2].setText("запись\r\n");
  g.app.requestClose(g.battle());
  EXPECT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
  EXPECT_TRUE(g.app.terminated());
  EXPECT_TRUE(fs::is_regular_file(folder.folder(name) / (name + ".chr")));
}

// The hero's folder swapped with another again and again while the game saves
// (renameat2 with RENAME_EXCHANGE), with a link to a folder outside and with a
// folder from outside itself: every save goes to the hero's own folder, the
// one the start opened, wherever it is at that moment, or fails; nothing is
// ever written outside, and the hero's record stays whole.
TEST(BadFiles, AHeroFolderSwappedInALoopDuringSavesGetsNothingWrittenOutside) {
  const struct {
    const char* what;
    std::function<fs::path(const Tree&)> partner;
  } cases[] = {
      {"a link to a folder outside",
       [](const Tree& t) {
         Link("../outside/Чужой", t.characters() / ".Ян");
         return t.characters() / ".Ян";
       }},
      {"a folder outside", [](const Tree& t) { return t.outside() / "Чужой"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CharacterFolder folder(std::string("bad_files_swap_") + std::to_string(&c - cases));
    const Tree tree{folder.root()};
    MakeTree(folder, tree);
    GameFixture g;
    g.dialog()[StartDialog::Edit1].setText("Ян");
    g.dialog()[StartDialog::Edit2].setText("Бес");
    g.app.click(g.dialog()[StartDialog::Button1]);
    ASSERT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
    const fs::path partner = c.partner(tree);
    const CharacterRecord read = CharacterLinesFromBytes(tk::readFileBytes(tree.hero() / "Ян.hed"));
    const auto outsideBefore = Snapshot(tree.outside());
    struct stat real {};
    ::stat(tree.hero().c_str(), &real);

    const pid_t swapper = velloran::testing::RepeatUntilKilled(
        [&](long) { ::renameat2(AT_FDCWD, tree.hero().c_str(), AT_FDCWD, partner.c_str(), RENAME_EXCHANGE); });
    ASSERT_GT(swapper, 0);
    int saved = 0, failed = 0;
    for (int i = 0; i < 100; ++i) {
      g.battle()[BattleWindow::Memo2].setText(EncodeChronicleLine("Ян ударил Беса = " + std::to_string(i)));
      try {
        EarlySave(*g.world, *g.world->heroFolder, read, HeroChronicle{});
        BattleEndSave(*g.world);
        ++saved;
      } catch (const tk::Error&) {
        ++failed;
      }
    }
    ::kill(swapper, SIGKILL);
    ::waitpid(swapper, nullptr, 0);
    // The hero's own folder back in its place.
    struct stat now {};
    ::stat(tree.hero().c_str(), &now);
    if (now.st_ino != real.st_ino) {
      ASSERT_EQ(::renameat2(AT_FDCWD, tree.hero().c_str(), AT_FDCWD, partner.c_str(), RENAME_EXCHANGE), 0);
    }

    EXPECT_EQ(Changed(outsideBefore, Snapshot(tree.outside())), std::vector<std::string>{}) << "written outside";
    const CharacterRecord record = CharacterLinesFromBytes(tk::readFileBytes(tree.hero() / "Ян.hed"));
    EXPECT_EQ(record[1], "Ян");
    std::size_t battles = 0;
    for (const std::string& text : DecodeChronicle(tk::cp1251ToUtf8(tk::readFileBytes(tree.hero() / "Ян.chr"))))
      battles += ReadBattleMark(text).has_value();
    EXPECT_EQ(battles, static_cast<std::size_t>(saved));
    EXPECT_GT(saved, 0) << failed << " saves failed";
  }
}

}  // namespace
}  // namespace velloran
