// SPDX-License-Identifier: GPL-3.0-or-later
// Writes each harness's libFuzzer dictionary from the formats' own tables, so
// the dictionaries can never drift from the codes the readers look for.
// Usage: fuzz_dictionaries FOLDER
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <string_view>

#include "app/game.h"
#include "files/chronicle.h"
#include "files/digit_tables.h"
#include "files/item.h"
#include "net/invitation.h"
#include "net/invitation_line.h"
#include "toolkit/application.h"
#include "toolkit/cp1251.h"

namespace {

// Gathers the distinct byte strings of one input format and writes them as a libFuzzer dictionary,
// one quoted token to a line. The program fills one such set for each format, partly from the
// readers' own tables and partly from literals, then writes it into the folder given as its
// argument. Tokens must already be in the encoding the harness is fed, so Cyrillic text is
// converted first for the chronicle but stays UTF-8 for the script. The results of the writes are
// gathered into one flag, which decides the exit status.
class Dictionary {
 public:
  // Tokens are the file's own bytes: Windows-1251 for the files, UTF-8 for scripts.
  void add(std::string_view token) {
    // An empty code in a table is dropped here, since it would become a line with nothing between
    // its quotes.
    if (!token.empty()) tokens_.insert(std::string(token));
  }
  void addText(std::string_view utf8) { add(tk::utf8ToCp1251(utf8)); }
  bool write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& token : tokens_) {
      out << '"';
      for (char byte : token) {
        // Without the unsigned type, a byte such as 0xFF could reach %02X as -1 and print as
        // FFFFFFFF.
        const auto c = static_cast<unsigned char>(byte);
        // A bare quote would end the token early and a bare backslash would start an escape, so
        // both go out as hex: a quote becomes \x22.
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7F) {
          // Four characters, as in \xD0, and the terminating zero.
          char escaped[5];
          std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
          out << escaped;
        } else {
          out << static_cast<char>(c);
        }
      }
      out << "\"\n";
    }
    // A file that could not be opened leaves the stream failed, the output above then does
    // nothing, and this gives false.
    return static_cast<bool>(out);
  }

 private:
  // The set drops codes that several tables share and keeps the output sorted, whatever the order
  // of adding.
  std::set<std::string> tokens_;
};

void AddTable(Dictionary& d, const velloran::DigitTable& table) {
  for (std::string_view code : table.digits) d.add(code);
  d.add(table.minus);
  d.add(table.point);
  d.add(table.colon);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_dictionaries FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = true;

  Dictionary character;
  // The table pointer is dereferenced unchecked, so every line from 3 to 19 must have a table.
  for (int line = 3; line <= 19; ++line) AddTable(character, *velloran::CharacterLineTable(line));
  AddTable(character, velloran::StampDigits);
  for (std::string_view code : velloran::NoiseCodes) character.add(code);
  character.add("\r\n");
  // The &= does not short-circuit: after one failed write the remaining dictionaries are still
  // written.
  ok &= character.write(folder + "/character_file.dict");
  ok &= character.write(folder + "/character_roundtrip.dict");

  Dictionary item;
  for (char kind : std::string_view("otwqhabrz")) item.add(std::string(1, kind));
  item.add(velloran::AttackTag);
  item.add(velloran::AttackSeparator);
  item.add(velloran::DefenceTag);
  for (const velloran::BonusTag& tag : velloran::BonusTags) item.add(tag.tag);
  for (char digit : velloran::ItemDigits) item.add(std::string(1, digit));
  item.add("\r\n");
  ok &= item.write(folder + "/item_file.dict");

  Dictionary chronicle;
  for (const velloran::ChronicleCode& code : velloran::ChronicleCodes) chronicle.addText(code.code);
  chronicle.addText(velloran::ChronicleEnd);
  chronicle.addText(velloran::EncodeChronicleLine(velloran::BattleMarkText(tk::DateTime{})));
  chronicle.addText(velloran::EncodeBattleMark({tk::DateTime{}, 1u, "Ян", "Бес \"Старый\""}));
  chronicle.add("\r\n");
  ok &= chronicle.write(folder + "/chronicle.dict");

  Dictionary jpeg;
  for (std::string_view marker :
       {"\xFF\xD8", "\xFF\xD9", "\xFF\xC0", "\xFF\xC1", "\xFF\xC2", "\xFF\xC4", "\xFF\xCC", "\xFF\xDA", "\xFF\xDB",
        "\xFF\xDD", "\xFF\xDE", "\xFF\xE0", "\xFF\xE1", "\xFF\xEE", "\xFF\xFE", "JFIF", "Exif", "Adobe"})
    jpeg.add(marker);
  // The braces make a two-byte string, FF D0 to FF D7; parentheses would take the first value as a
  // repeat count.
  for (int restart = 0xD0; restart <= 0xD7; ++restart) jpeg.add(std::string{'\xFF', static_cast<char>(restart)});
  ok &= jpeg.write(folder + "/jpeg.dict");

  // The driver's commands and properties, and every control of the game's windows.
  Dictionary script;
  for (const char* word :
       {"type",  "erase", "key",    "focus",   "click",  "press", "release", "move",    "tick",    "close",   "random",
        "clock", "get",   "expect", "pixel",   "state",  "dump",  "answer",  "inside",  "outside", "left",    "right",
        "yes",   "no",    "Shift",  "Enter",   "Escape", "Space", "text",    "checked", "visible", "enabled", "hint",
        "top",   "width", "height", "focused", "\\r",    "\\n",   "\\\\",    "\\\"",    "#"})
    script.add(word);
  // Added without conversion, so each Cyrillic letter stays two UTF-8 bytes.
  for (const char* name : {"Воин", "Лучник", "Маг", "Монах", "Крыса", "Волк", "Гоблин", "Орк", "Дракон"})
    script.add(name);
  tk::SilentMessages boxes;
  tk::FixedClock clock;
  tk::LinearRandom random;
  tk::Application app(boxes, clock, random);
  // Only the windows are read: no file is opened.
  const auto world = velloran::createGame(app, velloran::DataFolder("."));
  for (const auto& form : app.forms()) {
    script.add(form->name());
    for (const auto& control : form->controls()) script.add(form->name() + "." + control->name());
  }
  ok &= script.write(folder + "/script.dict");

  // The invitation line's parts and words, and the start of a record's header.
  Dictionary channel;
  channel.add(std::string(velloran::net::InvitationScheme) + "://join/");
  for (const char* part : {"[", "]:", ":47470", "/", "%", "%20", "%D0", "%D1", "?", "#", "::1"}) channel.add(part);
  for (std::string_view word : velloran::net::CodeWordList) channel.add(std::string(word) + "-");
  // The explicit length keeps the zero bytes; built from the literal alone, the string would be
  // empty and dropped.
  channel.add(std::string("\x00\x00\x00", 3));
  channel.add(std::string(8, '\0'));
  ok &= channel.write(folder + "/net_channel.dict");

  if (!ok) std::cerr << "fuzz_dictionaries: cannot write into " << folder << "\n";
  return ok ? 0 : 1;
}
