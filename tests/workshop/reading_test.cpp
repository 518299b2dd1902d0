// SPDX-License-Identifier: GPL-3.0-or-later
// The workshop reads a data folder as the game does: its pictures through the
// character's opened folder, as much as the game shows, never waiting on a
// FIFO; a folder's change seen from its entries, never its bytes; the game's
// English words said in Russian first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data_folder_fixture.h"
#include "files/paths.h"
#include "support/character_folder.h"
#include "support/jpeg.h"
#include "toolkit/atomic_write.h"
#include "toolkit/input_file.h"
#include "workshop/characters.h"
#include "workshop/errors.h"
#include "workshop/picture_files.h"
#include "workshop/picture_size.h"

namespace workshop::testing {
namespace {

using velloran::testing::MakeJpeg;
using velloran::testing::WriteFile;

// A picture whose pixels say where they are: red the column, green the row.
std::string Gradient(int width, int height, bool progressive = false) {
  return MakeJpeg(
      width, height,
      [](int y, std::vector<unsigned char>& row) {
        for (std::size_t x = 0; x < row.size() / 3; ++x) {
          row[x * 3] = static_cast<unsigned char>(x);
          row[x * 3 + 1] = static_cast<unsigned char>(y);
          row[x * 3 + 2] = 64;
        }
      },
      progressive);
}

void MakeFifo(const fs::path& path) {
  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
}

using WorkshopReading = DataFolderTest;

TEST_F(WorkshopReading, PicturesAreReadAsTheGameShowsThem) {
  tk::PictureBudget budget(tk::GamePictureBudget);
  const fs::path warrior = hero("Воин");
  // The portrait of 3000 x 2000: the battle window shows its top left 90 x 90.
  WriteFile(warrior / "Воин.JPG", Gradient(3000, 2000));
  const ShownPicture big = ReadPortrait(data, "Воин", budget);
  ASSERT_EQ(big.problem, "");
  ASSERT_EQ(big.image.width, 90);
  ASSERT_EQ(big.image.height, 90);
  EXPECT_NEAR(big.image.rgb(80, 10).r, 80, 6) << "the left columns, not the whole picture scaled";
  EXPECT_NEAR(big.image.rgb(10, 80).g, 80, 6);
  EXPECT_EQ(budget.left(), budget.total()) << "nothing kept once it is shown";

  // An item's picture at its slot's frame.
  const ShownPicture sword = ReadItemPicture(data, "Воин", warrior / "Equipement/RightArm/Меч.jpg", 66, 81, budget);
  EXPECT_EQ(sword.problem, "");
  EXPECT_EQ(sword.image.width, 66);
  EXPECT_EQ(sword.image.height, 81);

  // A FIFO in the portrait's place is refused at once, never waited on.
  MakeFifo(warrior / "Воин.JPG");
  const ShownPicture fifo = ReadPortrait(data, "Воин", budget);
  EXPECT_TRUE(fifo.image.empty());
  EXPECT_NE(fifo.problem.find("это не обычный файл"), std::string::npos) << fifo.problem;

  // A missing one, in Russian first.
  fs::remove(warrior / "Воин.JPG");
  const ShownPicture missing = ReadPortrait(data, "Воин", budget);
  EXPECT_EQ(missing.problem.rfind("нет портрета «Воин.JPG» (игра: «Cannot open file", 0), 0) << missing.problem;

  // A link out of the characters' folder is not followed.
  WriteFile(data / "elsewhere.jpg", Gradient(90, 90));
  fs::create_symlink(data / "elsewhere.jpg", warrior / "Воин.JPG");
  EXPECT_NE(ReadPortrait(data, "Воин", budget).problem, "");

  // A deleted character's portrait, outside Characters/.
  WriteFile(data / ".deleted/Ян/Ян.JPG", Gradient(200, 200));
  const ShownPicture kept = ReadPictureFile(data / ".deleted/Ян/Ян.JPG", 90, 90, budget);
  EXPECT_EQ(kept.image.width, 90);
  MakeFifo(data / ".deleted/Ян/Ян.JPG");
  EXPECT_NE(ReadPictureFile(data / ".deleted/Ян/Ян.JPG", 90, 90, budget).problem, "");
}

// A game's save writes a new file in the old one's place: the stamp sees it
// from the entry alone, even with the same size within one tick of the clock,
// and reads nothing, so a FIFO or a huge sparse file costs nothing.
TEST_F(WorkshopReading, AFolderStampSeesASaveFromTheEntriesAlone) {
  const fs::path record = hero("Маг") / "Маг.hed";
  const std::string before = FolderStamp(data, "Маг");
  const std::string bytes = this->bytes(record);
  const auto time = fs::last_write_time(record);
  tk::writeFileAtomically(tk::FilePath(record), bytes);
  fs::last_write_time(record, time);
  EXPECT_NE(FolderStamp(data, "Маг"), before) << "the same bytes and time, but a new file";
  const std::string saved = FolderStamp(data, "Маг");
  EXPECT_EQ(FolderStamp(data, "Маг"), saved) << "nothing changed";

  MakeFifo(record);
  EXPECT_NE(FolderStamp(data, "Маг"), saved);
  fs::remove(record);
  { std::ofstream sparse(record, std::ios::binary); }
  fs::resize_file(record, std::uintmax_t{600} << 20);
  const std::string huge = FolderStamp(data, "Маг");
  EXPECT_NE(huge.find(std::to_string(std::uintmax_t{600} << 20)), std::string::npos) << huge;
}

TEST(WorkshopWords, TheGamesEnglishIsSaidInRussianFirst) {
  const struct {
    const char* game;
    const char* russian;  // what the workshop's words begin with
  } cases[] = {
      {"Cannot open file \"Characters/Ян/Equipement/RightArm/Меч.jpg\". No such file or directory",
       "нет картинки предмета «Меч.jpg» (игра: «Cannot open file"},
      {"Cannot open file \"Characters/Ян/Ян.JPG\". No such file or directory", "нет портрета «Ян.JPG»"},
      {"Cannot open file \"Characters/Ян/Ян.hed\". Permission denied",
       "файл персонажа «Ян.hed» не открывается: нет доступа"},
      {"Cannot open file \"Characters/Ян/Equipement/Ring/Кольцо.wep\". Is a directory",
       "файл предмета «Кольцо.wep» не открывается: это папка, а не файл"},
      {"Cannot read picture \"Characters/Ян/Ян.JPG\". Not a JPEG file: starts with 0x89 0x50",
       "портрет «Ян.JPG» не читается: это не картинка JPEG"},
      {"File not found", "нет файла персонажа (игра: «File not found»)"},
      {"'x' is not a valid integer value", "значение «x» — не целое число"},
      {"\"Characters/Ян/Ян.hed\", line 4: '' is not a valid integer value",
       "строка 4 файла «Ян.hed»: значение «» — не целое число"},
      {"Something else went wrong", "ошибка (игра: «Something else went wrong»)"},
      // The game's own Russian stands as it is.
      {"Не удалось открыть \"Characters/Ян/Ян.JPG\": это не обычный файл.",
       "Не удалось открыть \"Characters/Ян/Ян.JPG\": это не обычный файл."},
  };
  for (const auto& c : cases) {
    const std::string said = InRussian(c.game);
    EXPECT_EQ(said.rfind(c.russian, 0), 0u) << c.game << "\n -> " << said;
    EXPECT_NE(said.find(c.game), std::string::npos) << "the game's own words are quoted: " << said;
  }
}

// A picture a maker picks: its end looked for marker by marker, nothing decoded.
TEST(WorkshopPictures, AJpegCutShortIsToldFromAWholeOne) {
  const std::string baseline = Gradient(300, 200), progressive = Gradient(300, 200, true);
  const struct {
    const char* label;
    std::string bytes;
    bool endsEarly;
  } cases[] = {
      {"a whole baseline JPEG", baseline, false},
      {"a whole progressive JPEG", progressive, false},
      {"a photo with a video after its end", baseline + std::string(5000, '\x42'), false},
      {"cut in its picture", baseline.substr(0, baseline.size() * 2 / 3), true},
      {"cut in a later scan", progressive.substr(0, progressive.size() * 3 / 4), true},
      {"cut in its header", baseline.substr(0, 100), true},
      {"a PNG", "\x89PNG\r\n\x1a\n" + std::string(100, '\0'), false},
      {"an empty file", "", false},
  };
  const fs::path file = fs::absolute("cut-short.jpg");
  for (const auto& c : cases) {
    WriteFile(file, c.bytes);
    tk::InputFile input{tk::FilePath(file)};
    EXPECT_EQ(JpegEndsEarly(input), c.endsEarly) << c.label;
  }
  fs::remove(file);
}

}  // namespace
}  // namespace workshop::testing
