// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tiny world for the file rules: the four windows with only the controls
// these rules touch, fake services, and a scratch folder as working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/world.h"
#include "toolkit/application.h"
#include "toolkit/cp1251.h"
#include "toolkit/input_file.h"

namespace velloran::testing {

class NoteMessages : public tk::MessageService {
 public:
  std::vector<std::string> messages, errors;
  void message(const std::string&, const std::string& text) override { messages.push_back(text); }
  void error(const std::string&, const std::string& text) override { errors.push_back(text); }
  std::vector<std::string> questions;
  bool question(const std::string&, const std::string& text) override {
    questions.push_back(text);
    return false;
  }
};

inline const char* const SheetFields[] = {"Label9",       "Health",          "Mana",      "Streight", "Dexterity",
                                          "Intellegence", "Wisdom",          "MaxHealth", "MaxMana",  "MaxStreight",
                                          "MaxDexterity", "MaxIntellegence", "MaxWisdom", "Defence",  "MinAt",
                                          "MaxAt",        "Resist",          "Now",       "Next",     "Gold",
                                          "NewLevel"};
inline const char* const SheetPictures[] = {"Image2", "Image3", "Image4", "Image5", "Image6", "Image7", "Image8"};

struct FilesWorld {
  NoteMessages boxes;
  tk::FixedClock clock;
  tk::LinearRandom generator{7};
  tk::ScriptedRandom random{generator};
  tk::Application app{boxes, clock, random};
  // Plays in the folder the test runs in (a ScratchFolder made before it).
  World world{app, DataFolder(std::filesystem::current_path())};

  FilesWorld() {
    world.Form3 = &app.createForm("Form3");
    world.Form2 = &app.createForm("Form2");
    world.Form1 = &app.createForm("Form1");
    world.Form4 = &app.createForm("Form4");
    for (const char* name : {"Edit1", "Edit2"}) world.Form3->add(name, tk::Kind::Edit);
    for (const char* name : {"Label1", "Label2", "LastEvent"}) world.Form1->add(name, tk::Kind::Label);
    for (const char* name : {"Memo1", "Memo2"}) world.Form1->add(name, tk::Kind::Memo);
    for (tk::Form* sheet : {world.Form2, world.Form4}) {
      for (const char* name : SheetFields) sheet->add(name, tk::Kind::Label).setText("0");
      for (const char* name : SheetPictures) sheet->add(name, tk::Kind::Picture);
    }
    world.heroSheet.emplace(*world.Form2, true, world.HeroBonus);
    world.monsterSheet.emplace(*world.Form4, false, world.MonsterBonus);
  }
};

// Runs a test inside a fresh folder of its own and returns to the old one after.
class ScratchFolder {
 public:
  // Named after the running test, since CTest runs tests side by side.
  ScratchFolder() : old_(std::filesystem::current_path()), folder_(old_ / ("scratch-" + TestName())) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  const std::filesystem::path& path() const { return folder_; }

 private:
  static std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    return name;
  }

  std::filesystem::path old_, folder_;
};

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) { return tk::readFileBytes(path); }

// Windows-1251 file text from UTF-8 lines, each ended by CR LF.
inline std::string FileText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return tk::utf8ToCp1251(text);
}

// A small grey JPEG, enough for the picture loader.
void WriteJpeg(const std::filesystem::path& path);

}  // namespace velloran::testing
