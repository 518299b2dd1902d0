// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/shown.h"

#include <algorithm>

#include "files/names.h"
#include "workshop/errors.h"
#include "workshop/names.h"

namespace workshop {

// Puts what the workshop has already read (character entries, items, battle starts, battles, check
// rows, deleted things) into the Russian text its windows show. The functions keep no state
// between calls, so they can be called in any order. Several of them choose one sentence from a
// chain of early returns, where the order of the tests decides which fact the player sees when
// more than one holds. Raw problem and error texts pass through InRussian first, while an item's
// refusal is shown as it stands. Sums and readable forms come from helpers such as SumBattles and
// SummaryLine, and only the wording is settled here.
std::string ListName(const CharacterEntry& entry) {
  std::string name = entry.name;
  if (entry.isTemplate) name += TemplateMark;
  if (entry.inPlay) name += InPlayMark;
  return name;
}

// The list is taken by value because it is reordered here, and the caller's own order must stay.
// The partition is stable, so each group keeps its incoming order: Ян, Воин (a template), Ада
// becomes Воин, Ян, Ада.
std::vector<SourceChoice> NewCharacterSources(std::vector<CharacterEntry> characters) {
  std::stable_partition(characters.begin(), characters.end(), [](const CharacterEntry& e) { return e.isTemplate; });
  std::vector<SourceChoice> sources;
  // An entry without values is dropped, a template too. The bare name is kept beside the title,
  // and the title gets no in-play mark, unlike in ListName.
  for (const CharacterEntry& e : characters)
    if (e.values) sources.push_back({e.name, e.name + std::string(e.isTemplate ? TemplateMark : "")});
  return sources;
}

std::string PortraitTitle(const std::string& name) {
  return name.empty() ? "Портрет нового персонажа" : "Портрет персонажа «" + name + "»";
}

// The first test that holds wins, so an unreadable item is reported as such whatever its other
// flags say. A refusal counts only for an equipped item; one lying unused falls through to the
// later answers.
std::string ItemState(const ItemEntry& item, const std::string& slotHint, const BattleStart& start) {
  if (!item.problem.empty()) return "не читается: " + InRussian(item.problem);
  if (item.equipped && !item.refusal.empty()) return "игра не начнёт бой: " + item.refusal;
  if (!item.fits) return "не подходит к ячейке: игра его пропустит";
  // An empty hint is put down to a two-handed weapon only when the start had no error. After a
  // failed start the hint proves nothing, so the item is simply called worn.
  if (item.equipped && slotHint.empty() && start.error.empty()) return "не надет: двуручное оружие занимает обе руки";
  if (item.equipped) return "надет";
  return "лежит: игра берёт первый по алфавиту";
}

std::string SlotHeading(const SlotView& slot) {
  return std::string(slot.title) + "  (" + std::to_string(slot.width) + " x " + std::to_string(slot.height) + ")";
}

std::string SlotHint(const std::string& hint) { return hint.empty() ? "(пусто)" : hint; }

std::vector<ShownValue> StartValues(const BattleStart& s) {
  namespace F = velloran::Field;
  // The fields are joined as text, with no parsing or clamping, so health above its maximum shows
  // as it is, like "130 / 120". The rows appear in the order listed here.
  auto f = [&](tk::Name field) { return s.field(field); };
  return {{"Е.Ж.", f(F::Health) + " / " + f(F::MaxHealth)},
          {"Е.М.", f(F::Mana) + " / " + f(F::MaxMana)},
          {"Сила", f(F::Streight)},
          {"Ловкость", f(F::Dexterity)},
          {"Интеллект", f(F::Intellegence)},
          {"Мудрость", f(F::Wisdom)},
          {"Защита", f(F::Defence)},
          {"Атака", f(F::MinAt) + "-" + f(F::MaxAt)},
          {"Сопротивление", f(F::Resist)},
          {"ЕХ", s.actionPoints}};
}

std::string StartTotals(const BattleStart& s) {
  const velloran::EquipmentBonus& t = s.totals;
  std::string text = "Снаряжение даёт: Е.Ж. " + std::to_string(t.Health) + ", Е.М. " + std::to_string(t.Mana) +
                     ", сила " + std::to_string(t.Streight) + ", ловкость " + std::to_string(t.Dexterity) +
                     ", интеллект " + std::to_string(t.Intellegence) + ", мудрость " + std::to_string(t.Wisdom) +
                     ", атака " + std::to_string(t.MinAt) + "-" + std::to_string(t.MaxAt) + ", защита " +
                     std::to_string(t.Defence) + ".";
  // The bow is tested first, so a start with both flags set gets only the sentence about the bow.
  if (s.hasBow)
    text += " В руках лук: стрельба доступна.";
  else if (s.twoHanded)
    text += " Оружие двуручное: левая рука не используется.";
  return text;
}

std::string StartActions(const BattleStart& s) {
  std::string text;
  // The separator goes before an action and only once text holds something, so "Назад" and
  // "Вперед" give "Назад, Вперед" with no comma at either end.
  for (const std::string& action : s.actions) text += (text.empty() ? "" : ", ") + action;
  return "Действия: " + text + ".";
}

std::string StartRefusal(const BattleStart& s) {
  if (s.error.empty()) return {};
  return "Игра не начнёт бой с этим героем: " + InRussian(s.error);
}

// A missing hero is answered first, then a chronicle that cannot be read, so an empty list reaches
// its own answer only when reading raised no problem.
std::string BattlesSummary(const std::string& hero, const std::vector<Battle>& battles, const std::string& problem) {
  if (hero.empty()) return "Выберите героя.";
  if (!problem.empty()) return "Летопись не читается: " + InRussian(problem);
  if (battles.empty())
    return velloran::IsTemplateName(hero) ? "Образцы не ведут летопись боёв."
                                          : "У героя ещё нет летописи боёв (" + velloran::ShownName(hero) + ".chr).";
  // The number of battles is the length of the list, while the other figures come from these
  // totals. The sentence about unsaved battles is added only when there are some.
  const BattleTotals t = SumBattles(battles);
  return "Боёв: " + std::to_string(battles.size()) + " — побед " + std::to_string(t.won) + ", поражений " +
         std::to_string(t.lost) + ", не окончено " + std::to_string(t.undecided) + ". Нанесено урона " +
         std::to_string(t.dealt) + ", получено " + std::to_string(t.taken) + "; опыта " + std::to_string(t.experience) +
         ", золота " + std::to_string(t.gold) + "." +
         (t.notSaved == 0 ? std::string()
                          : " Не сохранено: " + std::to_string(t.notSaved) +
                                " — их сохранение оборвалось до записи героя, игра их не считает и уберёт при "
                                "следующем сохранении.");
}

std::string CheckSummary(const std::vector<CheckRow>& rows) {
  // count_if returns a signed number, hence the cast before the subtraction. Notes are a subset of
  // the rows, so the difference cannot wrap: 5 rows with 2 notes leave 3 problems.
  const auto notes =
      static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const CheckRow& r) { return r.note; }));
  const std::size_t problems = rows.size() - notes;
  // Returns before the closing hint about double-clicking, since an empty table has no row to
  // open.
  if (rows.empty()) return "Всё в порядке: игра прочтёт каждого персонажа и каждый предмет.";
  std::string text = problems == 0 ? "Неполадок нет: игра прочтёт каждого персонажа и каждый предмет."
                                   : "Неполадок: " + std::to_string(problems) + " — на них игра споткнётся.";
  if (notes > 0)
    text += " Заметок: " + std::to_string(notes) + " (серым): это игра обходит без вреда, как предметы в запасе.";
  return text + " Двойной щелчок открывает персонажа или предмет.";
}

// The view points at string literals, which live as long as the program, so the caller may keep
// it.
std::string_view CheckRowKind(const CheckRow& row) { return row.note ? "заметка" : "неполадка"; }

std::string DeletedLine(const DeletedCharacter& deleted) {
  std::string line = deleted.name;
  // The folder is named only when it differs from the character's name.
  if (deleted.folder != deleted.name) line += " (папка «" + deleted.folder + "»)";
  if (!deleted.values) return line + "\nфайл не читается: " + InRussian(deleted.problem);
  return line + "\n" + SummaryLine(*deleted.values);
}

std::string DeletedLine(const DeletedItem& deleted) {
  return deleted.name + "\nпредмет персонажа «" + velloran::ShownName(deleted.hero) + "», ячейка «" +
         std::string(SlotTitle(*deleted.slot)) + "»";
}

}  // namespace workshop
