#include "workshop/record.h"

#include <vector>

#include "forge/character_form.h"
#include "forge/format_limits.h"
#include "forge/plain_form.h"
#include "toolkit/error.h"

namespace workshop {

const std::array<RecordField, 17> RecordFields{{
    {3, "Золото", "Gold"},
    {4, "Е.Ж. сейчас", "Health"},
    {5, "Е.Ж. наибольшие", "MaxHealth"},
    {6, "Е.М. сейчас", "Mana"},
    {7, "Е.М. наибольшие", "MaxMana"},
    {8, "Сила сейчас", "Streight"},
    {9, "Сила, показатель", "MaxStreight"},
    {10, "Ловкость сейчас", "Dexterity"},
    {11, "Ловкость, показатель", "MaxDexterity"},
    {12, "Интеллект сейчас", "Intellegence"},
    {13, "Интеллект, показатель", "MaxIntellegence"},
    {14, "Мудрость сейчас", "Wisdom"},
    {15, "Мудрость, показатель", "MaxWisdom"},
    {16, "Опыт", "Now"},
    {17, "Опыт до уровня", "Next"},
    {18, "Запас лечения", ""},
    {19, "Запас маны", ""},
}};

namespace {

// The plain form's pair keys and the line of each pair's first value.
struct PairKey {
  const char* key;
  int line;
};
constexpr PairKey PairKeys[] = {{"health", 4},        {"mana", 6},    {"strength", 8},    {"dexterity", 10},
                                {"intelligence", 12}, {"wisdom", 14}, {"experience", 16}, {"potions", 18}};

std::string LabelOf(int line) {
  for (const RecordField& f : RecordFields)
    if (f.line == line) return std::string(f.label);
  return "строка " + std::to_string(line);
}

}  // namespace

RecordValues ReadRecord(std::string_view bytes) {
  const std::string plain = forge::DecodeCharacter(bytes);
  const std::vector<forge::Entry> entries = forge::ParsePlainForm(plain, {{"stamp", true},
                                                                          {"noise", true},
                                                                          {"line1", true},
                                                                          {"name"},
                                                                          {"gold"},
                                                                          {"health"},
                                                                          {"mana"},
                                                                          {"strength"},
                                                                          {"dexterity"},
                                                                          {"intelligence"},
                                                                          {"wisdom"},
                                                                          {"experience"},
                                                                          {"potions"}});
  RecordValues values;
  const forge::Entry& first = entries.front();
  values.lineOne = first.key + "=" + first.value;
  values.name = forge::UnescapeValue(*forge::Find(entries, "name"));
  values.value(3) = *forge::Find(entries, "gold");
  for (const PairKey& k : PairKeys) {
    const std::string& pair = *forge::Find(entries, k.key);
    const std::size_t slash = pair.find('/');
    values.value(k.line) = pair.substr(0, slash);
    values.value(k.line + 1) = pair.substr(slash + 1);
  }
  return values;
}

std::optional<std::string> FieldProblem(int line, std::string_view text) {
  const forge::ValueRange range = forge::RecordLineRange(line);
  const std::string limits = "от " + std::to_string(range.min) + " до " + std::to_string(range.max);
  switch (forge::RecordValueFault(line, text)) {
    case forge::ValueFault::None:
      return std::nullopt;
    case forge::ValueFault::NotInteger:
      return LabelOf(line) + ": нужно целое число " + limits + ".";
    case forge::ValueFault::TooManyDigits:
      return LabelOf(line) + ": строка файла вмещает не больше " + std::to_string(range.digits) + " цифр.";
    case forge::ValueFault::OutOfRange:
      return LabelOf(line) + ": игра считает в 32 битах, нужно число " + limits + ".";
  }
  return std::nullopt;
}

std::optional<std::string> RecordProblem(const RecordValues& values) {
  for (const RecordField& f : RecordFields)
    if (auto problem = FieldProblem(f.line, values.value(f.line))) return problem;
  return std::nullopt;
}

std::string RecordFileBytes(const RecordValues& values) {
  if (auto problem = RecordProblem(values)) throw tk::Error(*problem);
  std::string plain = values.lineOne + "\n";
  plain += "name=" + forge::EscapeValue(values.name) + "\n";
  plain += "gold=" + values.value(3) + "\n";
  for (const PairKey& k : PairKeys)
    plain += std::string(k.key) + "=" + values.value(k.line) + "/" + values.value(k.line + 1) + "\n";
  return forge::EncodeCharacter(plain);
}

}  // namespace workshop
