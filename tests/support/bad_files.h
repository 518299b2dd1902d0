// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bad files of character folders from other players: archives with links,
// special files and oversized pictures in them, each case with the box the
// game's start shows. The start's own test plays each (tests/app/bad_files_test.cpp);
// the agreement test runs the workshop's preview, a duel's trial and the
// forge's check on each (tests/forge/agreement_test.cpp).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "files/chronicle.h"
#include "files/item.h"
#include "support/character_folder.h"
#include "support/jpeg.h"
#include "toolkit/cp1251.h"
#include "toolkit/input_file.h"

namespace velloran::testing {

namespace fs = std::filesystem;

// Every entry below a folder as lstat sees it, links not followed: the kind,
// a link's target, a file's size, time and (for small files) bytes. A
// folder's own time is left out: the start's lock file, and the early save's
// rename, change it.
inline std::map<std::string, std::string> Snapshot(const fs::path& root) {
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
inline std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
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

inline std::string ItemBytes(char kind) {
  ItemValues values;
  values.kind = kind;
  values.minAt = "1";
  values.maxAt = "2";
  values.defence = "3";
  const auto lines = EncodeItemLines(values);
  return lines[0] + "\r\n" + lines[1] + "\r\n";
}

inline void Fifo(const fs::path& path) {
  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

inline void Link(const fs::path& target, const fs::path& link) {
  fs::remove(link);
  fs::create_symlink(target, link);
}

inline void Socket(const fs::path& path) {
  fs::remove(path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string relative = fs::relative(path).string();
  relative.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << relative;
  ::close(fd);
}

inline std::string Repeated(const std::string& letter, int times) {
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

inline void MakeTree(const CharacterFolder& folder, const Tree& t) {
  folder.add(PlainCharacter{"Ян"});
  folder.add(PlainCharacter{"Бес"});
  folder.addItem("Ян", "RightArm", "Меч", ItemBytes('o'));
  WriteFile(t.outside() / "passwd", "root:x:0:0:root:/root:/bin/bash\n");
  WriteFile(t.outside() / "Чужой" / "Чужой.hed", CharacterBytes(PlainCharacter{"Чужой"}));
  WriteFile(t.outside() / "Чужой" / "Чужой.JPG", TinyJpeg());
  WriteFile(t.outside() / "Чужой.chr", "");
  WriteFile(t.outside() / "portrait.JPG", TinyJpeg());
  WriteFile(t.outside() / "Equipement" / "RightArm" / "Меч.wep", ItemBytes('o'));
  WriteFile(t.outside() / "Equipement" / "RightArm" / "Меч.jpg", TinyJpeg());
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
  // Refused by what the start writes (the hero's lock, the early save), not
  // by anything it reads: whatever only reads the files takes the folder.
  bool writes = false;
};

inline const std::string OutsideYan = "\" ведёт за пределы папки \"Characters\".";

inline std::vector<Case> BadFileCases() {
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
      {"a FIFO as the lock",
       [](const Tree& t) { Fifo(t.hero() / ".Ян.lock"); },
       "Ян",
       "Бес",
       "Не удалось открыть \"Characters/Ян/.Ян.lock\": это не обычный файл.",
       After::DialogStays,
       false,
       false,
       {},
       0,
       true},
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
       [](const Tree& t) { WriteFile(t.hero() / "Ян.JPG", JpegClaiming(20000, 20000)); }, "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/Ян.JPG\": в картинке 20000 x 20000 точек, а картинка может быть не больше "
       "25 миллионов точек и 16384 точек по стороне."},
      {"an item picture claiming 60000 x 60000",
       [](const Tree& t) { WriteFile(t.sword() / "Меч.jpg", JpegClaiming(60000, 60000)); }, "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/Equipement/RightArm/Меч.jpg\": в картинке 60000 x 60000 точек, а картинка "
       "может быть не больше 25 миллионов точек и 16384 точек по стороне."},
      {"an item picture whose scans take seconds",
       [](const Tree& t) { WriteFile(t.sword() / "Меч.jpg", RepeatedScans(2000, 2000, 499)); }, "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/Equipement/RightArm/Меч.jpg\": картинка 2000 x 2000 точек слишком "
       "сложная: её проходы вместе читают больше 4 миллионов блоков 8 x 8 точек, а больше игра не читает."},
      {"pictures of a character too heavy together",
       [](const Tree& t) {
         const std::string dense = NoisyJpeg(2000, 2000, 64, true, true);  // 0.15 s of decoding each
         WriteFile(t.hero() / "Ян.JPG", dense);
         WriteFile(t.sword() / "Меч.jpg", dense);
         WriteFile(t.hero() / "Equipement" / "LeftArm" / "Щит.wep", ItemBytes('q'));
         WriteFile(t.hero() / "Equipement" / "LeftArm" / "Щит.jpg", dense);
       },
       "Ян", "Бес",
       "Не удалось открыть \"Characters/Ян/Equipement/LeftArm/Щит.jpg\": картинки персонажа вместе слишком тяжелы "
       "для чтения: игра отводит на них около 0,35 секунды, и этой картинке времени уже не хватает."},
      {"a phone photo as the portrait", [](const Tree& t) { WriteFile(t.hero() / "Ян.JPG", TinyJpeg(4000, 3000)); },
       "Ян", "Бес", "", After::BattleShown},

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
       "Ян",
       "Бес",
       "Cannot write file \"Characters/Ян/Ян.hed\". Permission denied",
       After::DialogStays,
       true,
       false,
       {},
       0,
       true},
      {"a read-only folder",
       [](const Tree& t) {
         WriteFile(t.hero() / ".Ян.lock", "");  // a hero played before has one
         fs::permissions(t.hero() / "Ян.hed", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                  fs::perms::group_write | fs::perms::others_read |
                                                  fs::perms::others_write);
         fs::permissions(t.hero(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
       },
       "Ян",
       "Бес",
       "Cannot create file \"Characters/Ян/Ян.hed\". Permission denied",
       After::DialogStays,
       true,
       false,
       {},
       0,
       true},
      {"a full disk",
       [](const Tree&) {},
       "Ян",
       "Бес",
       "Cannot write file \"Characters/Ян/Ян.hed\". File too large",
       After::DialogStays,
       false,
       false,
       {},
       64,
       true},
  };
}

}  // namespace velloran::testing
