#include "character_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "battle_start_view.h"
#include "boxes.h"
#include "desktop/text.h"
#include "look.h"
#include "pictures.h"
#include "portrait_dialog.h"
#include "workshop/battle_start.h"
#include "workshop/characters.h"

namespace workshop::ui {

using velloran::desktop::fromQt;
using velloran::desktop::toQt;

namespace {

// The sheet window's two columns: the values now, and the base values.
struct AttributeRow {
  const char* caption;
  int now, base;
};
constexpr AttributeRow AttributeRows[] = {{"Е.Ж.", 4, 5},       {"Е.М.", 6, 7},        {"Сила", 8, 9},
                                          {"Ловкость", 10, 11}, {"Интеллект", 12, 13}, {"Мудрость", 14, 15}};
struct SingleRow {
  const char* caption;
  int line;
};
constexpr SingleRow SingleRows[] = {
    {"Золото", 3}, {"Опыт", 16}, {"Опыт до уровня", 17}, {"Запас лечения (Е.Ж.)", 18}, {"Запас маны (Е.М.)", 19}};

}  // namespace

CharacterPage::CharacterPage(const std::filesystem::path& dataFolder, Boxes& boxes, QWidget* parent)
    : QWidget(parent),
      data_(dataFolder),
      boxes_(boxes),
      portrait_(new QLabel(this)),
      title_(new QLabel(this)),
      note_(new QLabel(this)),
      portraitButton_(new QPushButton(QStringLiteral("Сменить портрет…"), this)),
      problem_(new QLabel(this)),
      save_(new QPushButton(QStringLiteral("Сохранить"), this)),
      revert_(new QPushButton(QStringLiteral("Отменить изменения"), this)),
      start_(new BattleStartView(this)) {
  portrait_->setFixedSize(90, 90);
  portrait_->setFrameShape(QFrame::Box);
  title_->setFont(headingFont(27));
  note_->setWordWrap(true);
  note_->setStyleSheet(refusalStyle());
  problem_->setWordWrap(true);
  // Room for a refusal of three lines, so that nothing moves when one appears.
  problem_->setMinimumHeight(problem_->fontMetrics().lineSpacing() * 3);
  problem_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  problem_->setStyleSheet(refusalStyle());

  auto* values = new QGroupBox(QStringLiteral("Файл персонажа"), this);
  auto* grid = new QGridLayout(values);
  grid->addWidget(new QLabel(QStringLiteral("Сейчас"), values), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Показатели"), values), 0, 2);
  auto edit = [&](int line) {
    auto* e = new QLineEdit(values);
    e->setMaximumWidth(110);
    edits_[line] = e;
    connect(e, &QLineEdit::textChanged, this, &CharacterPage::edited);
    return e;
  };
  int row = 1;
  for (const AttributeRow& r : AttributeRows) {
    grid->addWidget(new QLabel(QString::fromUtf8(r.caption), values), row, 0);
    grid->addWidget(edit(r.now), row, 1);
    grid->addWidget(edit(r.base), row, 2);
    ++row;
  }
  for (const SingleRow& r : SingleRows) {
    grid->addWidget(new QLabel(QString::fromUtf8(r.caption), values), row, 0);
    grid->addWidget(edit(r.line), row, 1);
    ++row;
  }
  grid->addWidget(new QLabel(QStringLiteral("«Сейчас» — без снаряжения: игра прибавляет его при загрузке."), values),
                  row, 0, 1, 3);

  auto* header = new QHBoxLayout;
  header->addWidget(portrait_);
  auto* headerText = new QVBoxLayout;
  headerText->addWidget(title_);
  headerText->addWidget(note_);
  headerText->addWidget(portraitButton_, 0, Qt::AlignLeft);
  headerText->addStretch();
  header->addLayout(headerText, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save_);
  buttons->addWidget(revert_);
  buttons->addStretch();

  auto* left = new QVBoxLayout;
  left->addLayout(header);
  left->addWidget(values);
  left->addWidget(problem_);
  left->addLayout(buttons);
  left->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 3);
  layout->addWidget(start_, 2);

  previewTimer_.setSingleShot(true);
  previewTimer_.setInterval(200);
  connect(&previewTimer_, &QTimer::timeout, this, &CharacterPage::previewNow);
  connect(save_, &QPushButton::clicked, this, &CharacterPage::doSave);
  connect(revert_, &QPushButton::clicked, this, [this] { open(name_); });
  connect(portraitButton_, &QPushButton::clicked, this, &CharacterPage::pickPortrait);
  open({});
}

void CharacterPage::open(const std::string& name) {
  name_ = name;
  newPortrait_.clear();
  loaded_.reset();
  const auto entry = name.empty() ? std::nullopt : ReadCharacter(data_, name);
  title_->setText(toQt(name));
  QImage portrait;
  if (entry) portrait.load(QString::fromStdString(entry->portrait.string()));
  portrait_->setPixmap(portrait.isNull() ? QPixmap() : QPixmap::fromImage(portrait.scaled(90, 90)));
  readOnly_ = !entry || entry->inPlay || !entry->values;
  QString note;
  if (entry && entry->inPlay)
    note = toQt(*WriteRefusal(data_, name));
  else if (entry && !entry->values)
    note = QStringLiteral("Файл персонажа не читается: ") + toQt(entry->problem);
  note_->setText(note);
  if (entry && entry->values) loaded_ = entry->values;
  for (auto& [line, e] : edits_) {
    e->setText(loaded_ ? toQt(loaded_->value(line)) : QString());
    e->setReadOnly(readOnly_);
    e->setStyleSheet({});
    e->setToolTip({});
  }
  portraitButton_->setEnabled(!readOnly_);
  problem_->clear();
  edited();
  previewNow();
}

RecordValues CharacterPage::current() const {
  RecordValues values = loaded_ ? *loaded_ : RecordValues{};
  for (const auto& [line, e] : edits_) values.value(line) = fromQt(e->text());
  return values;
}

bool CharacterPage::dirty() const {
  if (!loaded_) return false;
  return current().lines != loaded_->lines || !newPortrait_.empty();
}

void CharacterPage::edited() {
  QStringList problems;
  for (auto& [line, e] : edits_) {
    const auto problem = FieldProblem(line, fromQt(e->text()));
    e->setStyleSheet(problem ? QStringLiteral("QLineEdit { background: #f2c9c4; }") : QString());
    e->setToolTip(problem ? toQt(*problem) : QString());
    if (problem) problems << toQt(*problem);
  }
  problem_->setText(problems.join('\n'));
  save_->setEnabled(!readOnly_ && problems.isEmpty() && dirty());
  revert_->setEnabled(!readOnly_ && dirty());
  previewTimer_.start();
}

void CharacterPage::previewNow() {
  previewTimer_.stop();
  if (name_.empty()) {
    start_->showNote(QStringLiteral("Выберите персонажа."));
    return;
  }
  if (!dirty()) {
    start_->show(PreviewBattleStart(data_, name_));
    return;
  }
  const RecordValues values = current();
  if (RecordProblem(values)) {
    start_->showNote(QStringLiteral("Исправьте значения, и здесь появится начало боя."));
    return;
  }
  FileOverrides overrides{{name_ + ".hed", RecordFileBytes(values)}};
  if (!newPortrait_.empty()) overrides[name_ + ".JPG"] = newPortrait_;
  start_->show(PreviewBattleStart(data_, name_, overrides));
}

void CharacterPage::doSave() {
  try {
    SaveCharacter(data_, name_, current(), newPortrait_, loaded_ ? &*loaded_ : nullptr);
  } catch (const std::exception& e) {
    boxes_.error(this, QStringLiteral("Не удалось сохранить: ") + toQt(e.what()));
    return;
  }
  const std::string name = name_;
  open(name);
  emit saved(toQt(name));
}

void CharacterPage::pickPortrait() {
  const auto portrait = askForPortrait(boxes_, this);
  if (!portrait) return;
  newPortrait_ = jpegBytes(*portrait);
  portrait_->setPixmap(QPixmap::fromImage(*portrait));
  edited();
}

}  // namespace workshop::ui
