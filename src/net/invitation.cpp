// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/invitation.h"

#include <sys/random.h>

#include <cerrno>
#include <vector>

#include "toolkit/case_fold.h"
#include "toolkit/error.h"

namespace velloran::net {

// Turns four random bytes into four spoken words and typed words back into the same bytes. A
// word's position in this list is its byte value, and with 256 entries no byte lacks a word, so
// ShownCode indexes without a range check. Moving, adding or dropping an entry changes the value
// of the words after it. ReadInvitationCode folds the typed text before it splits it and looks
// each word up here by exact bytes, so entries must be in folded case and without "ё".
const std::array<std::string_view, CodeWordCount> CodeWordList = {
    "аист",   "алмаз",  "арфа",   "баран",  "бард",   "барон",  "барс",   "башня",  "белка",  "берег",  "блин",
    "бобр",   "болото", "бочка",  "буря",   "бык",    "ведро",  "ведьма", "вереск", "весло",  "весна",  "ветер",
    "ветка",  "вечер",  "вилка",  "вихрь",  "вишня",  "воин",   "волк",   "волна",  "вор",    "ворон",  "герой",
    "глина",  "гном",   "голубь", "гонец",  "гора",   "город",  "горох",  "граф",   "гриб",   "гроза",  "гром",
    "груша",  "гусь",   "дверь",  "дворец", "день",   "дом",    "дорога", "дракон", "дуб",    "дым",    "ель",
    "енот",   "жаба",   "жемчуг", "жрец",   "жук",    "замок",  "заря",   "заяц",   "звезда", "зерно",  "зима",
    "змея",   "золото", "зубр",   "ива",    "игра",   "искра",  "кабан",  "камень", "карп",   "карта",  "каша",
    "кедр",   "кит",    "клад",   "ключ",   "книга",  "князь",  "коза",   "колдун", "кольцо", "комар",  "компас",
    "конь",   "кора",   "корень", "король", "кот",    "краб",   "край",   "крыса",  "крюк",   "кубок",  "кувшин",
    "кузнец", "купец",  "лампа",  "лес",    "лето",   "лилия",  "липа",   "лира",   "лиса",   "лист",   "лодка",
    "ложка",  "лось",   "лотос",  "лук",    "луна",   "луч",    "лучник", "маг",    "малина", "масло",  "маяк",
    "медь",   "меч",    "мешок",  "молния", "молоко", "молот",  "монах",  "монета", "море",   "морж",   "мост",
    "мох",    "мука",   "муха",   "мышь",   "небо",   "нож",    "ночь",   "облако", "овраг",  "овца",   "огонь",
    "озеро",  "окно",   "олень",  "олово",  "ольха",  "орех",   "оса",    "осень",  "осина",  "остров", "парус",
    "пастух", "пекарь", "пепел",  "перо",   "песня",  "песок",  "печь",   "пещера", "пирог",  "пламя",  "плащ",
    "поле",   "порт",   "посох",  "пояс",   "принц",  "причал", "путь",   "пчела",  "радуга", "река",   "репа",
    "рог",    "рожь",   "роза",   "роща",   "рубин",  "ручей",  "рыба",   "рынок",  "рысь",   "рыцарь", "сад",
    "сапог",  "сахар",  "свет",   "свеча",  "свиток", "село",   "сеть",   "сказка", "скала",  "скамья", "слива",
    "слиток", "слон",   "снег",   "собака", "сова",   "сокол",  "солнце", "соль",   "сон",    "сосна",  "сталь",
    "стена",  "степь",  "стол",   "страж",  "стрела", "стул",   "сундук", "суп",    "сыр",    "танец",  "тень",
    "тигр",   "тополь", "топор",  "трава",  "тролль", "тропа",  "труба",  "туман",  "тюлень", "уголь",  "узел",
    "утка",   "утро",   "флейта", "фонарь", "хижина", "хлеб",   "холм",   "храм",   "хутор",  "цапля",  "царь",
    "цветок", "цепь",   "чаша",   "шапка",  "шишка",  "шлем",   "шут",    "щит",    "щука",   "эльф",   "эхо",
    "яблоко", "якорь",  "янтарь",
};

namespace {

// Fills exactly size bytes or throws, so a caller never gets a partly random code.
void SystemRandomBytes(void* out, std::size_t size) {
  auto* p = static_cast<unsigned char*>(out);
  while (size > 0) {
    const ssize_t n = ::getrandom(p, size, 0);
    if (n < 0) {
      // A signal came before any byte was written, so the same span is asked for again.
      if (errno == EINTR) continue;
      throw tk::Error("Нет источника случайных чисел для кода приглашения");
    }
    // getrandom may give less than was asked: after 3 of 4 bytes, p moves on by 3 and the last one
    // is fetched in the next pass.
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

// All of these are ASCII, and UTF-8 uses no ASCII byte inside a Cyrillic letter, so testing single
// bytes cannot split a letter.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '-' || c == ',' || c == '.'; }

// The index is at most 255, so the cast loses nothing.
std::optional<std::uint8_t> WordIndex(std::string_view word) {
  for (std::size_t i = 0; i < CodeWordList.size(); ++i)
    if (CodeWordList[i] == word) return static_cast<std::uint8_t>(i);
  return std::nullopt;
}

}  // namespace

InvitationCode MakeInvitationCode() {
  InvitationCode code;
  // Any four bytes make a valid code, so nothing is drawn again; a word may occur twice.
  SystemRandomBytes(code.words.data(), code.words.size());
  return code;
}

std::string ShownCode(const InvitationCode& code) {
  std::string out;
  for (std::uint8_t w : code.words) {
    if (!out.empty()) out += ' ';
    out += CodeWordList[w];
  }
  return out;
}

std::optional<InvitationCode> ReadInvitationCode(std::string_view typed) {
  std::string folded = tk::foldCase(typed);
  // "ё" and "Ё" (folded) read as "е".
  for (std::size_t at; (at = folded.find("ё")) != std::string::npos;) folded.replace(at, std::string("ё").size(), "е");
  // These views point into folded, which must not change from here on; that is why "ё" is replaced
  // before the split.
  std::vector<std::string_view> words;
  std::string_view rest = folded;
  while (!rest.empty()) {
    // Each pass eats a run of separators, then a word. "Кот-мост,, гора лес." gives four words;
    // the final dot leaves n at 0, which adds no empty fifth one.
    std::size_t i = 0;
    while (i < rest.size() && IsSeparator(rest[i])) ++i;
    rest.remove_prefix(i);
    std::size_t n = 0;
    while (n < rest.size() && !IsSeparator(rest[n])) ++n;
    if (n > 0) words.push_back(rest.substr(0, n));
    rest.remove_prefix(n);
  }
  // Checked before the lookup, which indexes words up to CodeWords - 1.
  if (words.size() != CodeWords) return std::nullopt;
  InvitationCode code;
  for (std::size_t i = 0; i < CodeWords; ++i) {
    const auto index = WordIndex(words[i]);
    if (!index) return std::nullopt;
    code.words[i] = *index;
  }
  return code;
}

}  // namespace velloran::net
