// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/duel_character.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "files/character_record.h"
#include "files/item.h"
#include "files/paths.h"
#include "support/character_folder.h"
#include "support/jpeg.h"
#include "toolkit/error.h"
#include "toolkit/image.h"
#include "toolkit/input_file.h"
#include "toolkit/paths.h"

namespace velloran::testing {
namespace {

namespace fs = std::filesystem;

// Builds a guest's character folder on disk, reads it into a net::DuelCharacter, turns that into
// messages and feeds them one by one to a CharacterReceiver, which writes below a PrivateFolder.
// The fixture holds one character with two worn items, and the tests then disturb one thing each,
// such as the order of messages, a picture's size or a symlink. Receivers are declared after the
// PrivateFolder whose charactersRoot() they were given, so they are destroyed before it.
std::string AnItem(char kind, const char* defence) {
  ItemValues v;
  v.kind = kind;
  v.defence = defence;
  v.minAt = "3";
  v.maxAt = "9";
  v.health = "5";
  return ItemBytes(v);
}

class DuelCharacterTest : public ::testing::Test {
 protected:
  DuelCharacterTest() {
    folder.add(PlainCharacter{"Крыса"});
    // The two items differ in kind and in defence, "0" against "7", so a mix-up between slots
    // shows when the values are compared.
    folder.addItem("Крыса", "RightArm", "Меч", AnItem('o', "0"));
    folder.addItem("Крыса", "Head", "Шлем", AnItem('h', "7"));
  }
  DataFolder home() const { return DataFolder(folder.root()); }
  // Initialised before the constructor's body runs, so add() and addItem() have a folder to work
  // on. The running test's name tells one test's folder from another's; current_test_info() is set
  // here because gtest builds the fixture anew for each test.
  CharacterFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

// What the host's readers see in the private folder is what the guest's see at home.
TEST_F(DuelCharacterTest, TheHostReadsTheGuestsFolderAsTheGuestWould) {
  const net::DuelCharacter sent = net::ReadDuelCharacter(home(), "Крыса");
  // ASSERT, because items[0] and items[1] are indexed next. RightArm is expected before Head, so
  // the order is not alphabetical.
  ASSERT_EQ(sent.items.size(), 2u);
  EXPECT_EQ(sent.items[0].slot, "RightArm");
  EXPECT_EQ(sent.items[1].slot, "Head");

  net::PrivateFolder privateFolder;
  net::CharacterReceiver receiver(privateFolder.charactersRoot());
  const std::vector<net::Message> messages = net::CharacterMessages(sent);
  // take() returns true only for the message that completes the character: of six messages, 0 to 4
  // give false and 5 gives true.
  for (std::size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(receiver.take(messages[i]), i + 1 == messages.size());
  EXPECT_EQ(receiver.name(), "Крыса");

  const DataFolder there = privateFolder.data();
  CheckCharacterPaths(there, "Крыса", false);
  EXPECT_EQ(ReadCharacterFile(CharacterFile(there, "Крыса", RecordEnding)),
            ReadCharacterFile(CharacterFile(home(), "Крыса", RecordEnding)));
  EXPECT_EQ(tk::loadJpegFile(CharacterFile(there, "Крыса", PortraitEnding)).width, 4);
  for (const char* slot : {"RightArm", "Head"}) {
    const auto atHome = FirstItemFile(EquipmentFolder(home(), "Крыса", slot));
    const auto away = FirstItemFile(EquipmentFolder(there, "Крыса", slot));
    // Ends the test if either file is missing, since both optionals are dereferenced below.
    ASSERT_TRUE(atHome && away) << slot;
    EXPECT_EQ(away->filename(), atHome->filename());
    // Defence differs between the items and is compared with the one at home; health is "5" in
    // both, so a constant is enough.
    EXPECT_EQ(ValuesOf(ReadItemFile(*away)).defence, ValuesOf(ReadItemFile(*atHome)).defence);
    EXPECT_EQ(ValuesOf(ReadItemFile(*away)).health, "5");
    EXPECT_EQ(tk::readFileBytes(ItemPictureFile(*away)), TinyJpeg());
  }
  // Its messages name the files as the guest's.
  EXPECT_EQ(CharacterFile(there, "Крыса", RecordEnding).text(), "соперник/Characters/Крыса/Крыса.hed");
}

TEST_F(DuelCharacterTest, TheFolderMustComeInItsOrder) {
  const net::DuelCharacter c = net::ReadDuelCharacter(home(), "Крыса");
  const std::vector<net::Message> whole = net::CharacterMessages(c);  // Begin Record Portrait Item Item End
  const struct {
    const char* label;
    // Indices into whole, sent in turn. {0, 1, 2, 4, 4} is in order up to the second 4, which
    // brings the same item for a slot already filled.
    std::vector<std::size_t> order;
    const char* message;
  } cases[] = {
      {"record first", {1}, "части папки персонажа не по порядку"},
      {"portrait before the record", {0, 2}, "части папки персонажа не по порядку"},
      {"an item before the portrait", {0, 1, 3}, "части папки персонажа не по порядку"},
      {"the end without a portrait", {0, 1, 5}, "части папки персонажа не по порядку"},
      {"a second begin", {0, 1, 0}, "части папки персонажа не по порядку"},
      {"one slot twice", {0, 1, 2, 4, 4}, "два предмета на одном месте"},
  };
  for (const auto& test : cases) {
    // A new folder and receiver for each case, so nothing written or remembered by one can cause
    // the refusal in the next.
    net::PrivateFolder privateFolder;
    net::CharacterReceiver receiver(privateFolder.charactersRoot());
    try {
      // The test does not check which message threw, only the text of the refusal.
      for (std::size_t i : test.order) receiver.take(whole[i]);
      ADD_FAILURE() << test.label << ": taken";
    } catch (const net::ProtocolError& e) {
      EXPECT_EQ(std::string(e.what()), test.message) << test.label;
    }
  }
}

TEST_F(DuelCharacterTest, AFolderAboveItsBoundIsRefusedOnBothSides) {
  // At home, from the file's size, before its bytes are read.
  const fs::path portrait = folder.folder("Крыса") / "Крыса.JPG";
  // Grows the file to one byte above the bound, the smallest size that must be refused.
  fs::resize_file(portrait, net::MaxFolderPictureBytes + 1);
  try {
    net::ReadDuelCharacter(home(), "Крыса");
    ADD_FAILURE() << "read";
  } catch (const tk::Error& e) {
    EXPECT_NE(std::string(e.what()).find("больше 8 МБ"), std::string::npos) << e.what();
  }
  // On the host, from what has come so far.
  net::PrivateFolder privateFolder;
  net::CharacterReceiver receiver(privateFolder.charactersRoot());
  // Exactly at the bound for one picture, so no single message is too large by itself. Only the
  // JPEG start marker is real; the three takes below that must succeed rely on the rest not being
  // decoded.
  const std::string big = "\xFF\xD8" + std::string(net::MaxFolderPictureBytes - 2, 'x');
  receiver.take(net::CharacterBegin{"Крыса"});
  receiver.take(net::CharacterRecord{{"ab"}});
  receiver.take(net::CharacterPortrait{big});
  receiver.take(net::CharacterItem{"RightArm", "a", {}, big});
  receiver.take(net::CharacterItem{"LeftArm", "b", {}, big});
  // Portrait and two item pictures fit; the fourth picture of the same size takes the running
  // total over the bound.
  EXPECT_THROW(receiver.take(net::CharacterItem{"Head", "c", {}, big}), net::ProtocolError);
}

TEST_F(DuelCharacterTest, ALinkOutOfTheGuestsFolderIsRefusedBeforeAnythingIsRead) {
  const fs::path outside = folder.root() / "outside";
  fs::create_directories(outside);
  // A well-formed item and picture, so the refusal cannot be put down to bad contents. They lie
  // under the data root but not under the character's folder.
  WriteFile(outside / "Секрет.wep", AnItem('h', "1"));
  WriteFile(outside / "Секрет.jpg", TinyJpeg());
  fs::create_directory_symlink(outside, folder.folder("Крыса") / "Equipement" / "Body");
  EXPECT_THROW(net::ReadDuelCharacter(home(), "Крыса"), tk::Error);
}

TEST_F(DuelCharacterTest, TheHostNeverWritesThroughALinkNorOverAFile) {
  net::PrivateFolder privateFolder;
  const fs::path victim = folder.root() / "victim.txt";
  WriteFile(victim, "mine");
  net::CharacterReceiver receiver(privateFolder.charactersRoot());
  // Begin has to come first: it makes the character's folder, and create_symlink does not create
  // missing parents.
  receiver.take(net::CharacterBegin{"Крыса"});
  // Planted under the name the record is about to be written to. If the link were followed,
  // victim.txt would receive the record's bytes.
  fs::create_symlink(victim, privateFolder.charactersRoot() / "Крыса" / "Крыса.hed");
  EXPECT_THROW(receiver.take(net::CharacterRecord{{"ab"}}), tk::Error);
  EXPECT_EQ(tk::readFileBytes(victim), "mine");
}

TEST_F(DuelCharacterTest, ThePrivateFolderIsTheUsersAloneAndGoesAway) {
  // Declared outside the block, so the path can still be checked after the PrivateFolder is
  // destroyed.
  fs::path where;
  {
    net::PrivateFolder privateFolder;
    where = privateFolder.path();
    struct stat st {};
    ASSERT_EQ(::stat(where.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode; what remains must be read, write and search
    // for the owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(tk::isInside(tk::FilePath(where), home().characters()));
    net::CharacterReceiver receiver(privateFolder.charactersRoot());
    for (const net::Message& m : net::CharacterMessages(net::ReadDuelCharacter(home(), "Крыса"))) receiver.take(m);
    // A refused character leaves room for the next.
    receiver.reset();
    EXPECT_FALSE(fs::exists(privateFolder.charactersRoot() / "Крыса"));
    // False because a character has only begun. That Begin is taken at all shows reset() put the
    // receiver back at its start, as a second Begin midway is refused.
    EXPECT_FALSE(receiver.take(net::CharacterBegin{"Волк"}));
  }
  // The folder goes even though the second character was never finished.
  EXPECT_FALSE(fs::exists(where));
}

// What a killed game left is removed by the next private folder; what a live
// game holds, or what is no private folder of this user's, stays.
TEST_F(DuelCharacterTest, LeftoverPrivateFoldersGoAndLiveOnesStay) {
  // A temporary directory of the test's own, so the sweep never touches the real one.
  const fs::path base = folder.root() / "tmp";
  fs::create_directories(base);
  const auto made = [&](const std::string& name, bool lockFile) {
    fs::create_directories(base / name / "Characters");
    // The stream is a temporary, closed at once: the lock file exists, but nobody holds it.
    if (lockFile) std::ofstream(base / name / "in-use") << "";
    return base / name;
  };
  const fs::path killed = made("velloran-duel-killed", true);
  const fs::path fresh = made("velloran-duel-fresh", false);  // one being made, or an older game's
  const fs::path old = made("velloran-duel-old", false);
  const auto twoHoursAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
  // Set after made() has finished, since creating Characters inside would renew the folder's time.
  // Age is the one difference between old and fresh, neither of which has a lock file.
  fs::last_write_time(old, twoHoursAgo);
  // Has an unheld lock file just like killed, so only its name keeps it.
  const fs::path other = made("velloran-other", true);
  fs::create_directories(base / "elsewhere");
  fs::create_directory_symlink(base / "elsewhere", base / "velloran-duel-link");
  // Copied into a string, because the pointer from getenv may not outlive the setenv below.
  const std::string before = ::getenv("TMPDIR") ? ::getenv("TMPDIR") : "";
  ::setenv("TMPDIR", base.c_str(), 1);
  {
    // The constructor does the sweep, so TMPDIR must already point at base.
    net::PrivateFolder live;
    EXPECT_FALSE(fs::exists(killed)) << "no process holds its lock";
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(base / "elsewhere")) << "a link is never followed";
    // A second game's sweep leaves the first one's folder alone while it lives.
    net::RemoveLeftoverFolders(base);
    EXPECT_TRUE(fs::exists(live.path()));
  }
  if (before.empty())
    ::unsetenv("TMPDIR");
  else
    ::setenv("TMPDIR", before.c_str(), 1);
}

}  // namespace
}  // namespace velloran::testing
