#include "item_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "boxes.h"
#include "desktop/text.h"
#include "look.h"
#include "pictures.h"
#include "portrait_dialog.h"
#include "toolkit/input_file.h"
#include "toolkit/paths.h"
#include "workshop/battle_start.h"
#include "workshop/names.h"

namespace workshop::ui {

using velloran::desktop::fromQt;
using velloran::desktop::toQt;
using velloran::desktop::withLineFeeds;

namespace {

struct ValueField {
  const char* key;
  const char* caption;
  std::string velloran::ItemValues::*member;
};
const ValueField ValueFields[] = {
    {"minAt", "Атака от", &velloran::ItemValues::minAt},
    {"maxAt", "Атака до", &velloran::ItemValues::maxAt},
    {"defence", "Защита", &velloran::ItemValues::defence},
    {"health", "+ Е.Ж.", &velloran::ItemValues::health},
    {"mana", "+ Е.М.", &velloran::ItemValues::mana},
    {"streight", "+ Сила", &velloran::ItemValues::streight},
    {"dexterity", "+ Ловкость", &velloran::ItemValues::dexterity},
    {"intellegence", "+ Интеллект", &velloran::ItemValues::intellegence},
    {"wisdom", "+ Мудрость", &velloran::ItemValues::wisdom},
};

bool IsWeapon(char kind) { return velloran::IsWeaponKind(static_cast<unsigned char>(kind)); }

}  // namespace

ItemDialog::ItemDialog(const std::filesystem::path& dataFolder, const std::string& character,
                       const velloran::EquipmentSlot& slot, const ItemEntry* item, Boxes& boxes, QWidget* parent)
    : QDialog(parent),
      data_(dataFolder),
      character_(character),
      slot_(slot),
      previousName_(item ? item->name : ""),
      boxes_(boxes),
      name_(new QLineEdit(this)),
      kind_(new QComboBox(this)),
      picture_(new QLabel(this)),
      choose_(new QPushButton(QStringLiteral("Картинка…"), this)),
      problem_(new QLabel(this)),
      warning_(new QLabel(this)),
      hint_(new QLabel(this)),
      save_(new QPushButton(QStringLiteral("Сохранить"), this)) {
  std::tie(width_, height_) = SlotFrameSize(slot);
  setWindowTitle(item ? QStringLiteral("Предмет") : QStringLiteral("Новый предмет"));
  setMinimumWidth(460);
  auto* title = new QLabel(toQt(std::string(SlotTitle(slot))) + QStringLiteral(": ") +
                               (item ? toQt(item->name) : QStringLiteral("новый предмет")),
                           this);
  title->setFont(headingFont());

  for (char32_t k : slot.kinds) {
    const char kind = static_cast<char>(k);
    kind_->addItem(toQt(std::string(KindTitle(kind))), QChar(kind));
  }
  const velloran::ItemValues values = item ? velloran::ValuesOf(item->reading) : velloran::ItemValues{};
  const int at = kind_->findData(QChar(values.kind));
  if (at >= 0) kind_->setCurrentIndex(at);
  name_->setText(toQt(previousName_));
  name_->setMinimumWidth(320);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Имя:"), name_);
  form->addRow(QStringLiteral("Вид:"), kind_);
  for (const ValueField& f : ValueFields) {
    auto* e = new QLineEdit(toQt(values.*f.member), this);
    e->setMaximumWidth(90);
    values_[f.key] = e;
    auto* label = new QLabel(QString::fromUtf8(f.caption), this);
    form->addRow(label, e);
    rows_[std::string(f.key) + ".label"] = label;
    rows_[f.key] = e;
    connect(e, &QLineEdit::textChanged, this, &ItemDialog::check);
  }
  picture_->setFixedSize(width_, height_);
  picture_->setFrameShape(QFrame::Box);
  if (item) picture_->setPixmap(QPixmap(QString::fromStdString(item->picture.string())));
  auto* pictureRow = new QHBoxLayout;
  pictureRow->addWidget(picture_);
  pictureRow->addWidget(choose_, 0, Qt::AlignBottom);
  pictureRow->addWidget(new QLabel(QStringLiteral("%1 x %2").arg(width_).arg(height_), this), 0, Qt::AlignBottom);
  pictureRow->addStretch();
  form->addRow(QStringLiteral("Картинка:"), pictureRow);

  problem_->setWordWrap(true);
  // Room for a refusal of three lines, so that nothing moves when one appears.
  problem_->setMinimumHeight(problem_->fontMetrics().lineSpacing() * 5);
  problem_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  problem_->setStyleSheet(refusalStyle());
  warning_->setWordWrap(true);
  warning_->setStyleSheet(warningStyle());
  hint_->setWordWrap(true);
  auto* game = new QLabel(QStringLiteral("В игре (подсказка ячейки):"), this);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(save_, QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, &ItemDialog::doSave);
  connect(name_, &QLineEdit::textChanged, this, &ItemDialog::check);
  connect(kind_, &QComboBox::currentIndexChanged, this, &ItemDialog::kindChanged);
  connect(choose_, &QPushButton::clicked, this, &ItemDialog::pickPicture);

  hint_->setMinimumHeight(hint_->fontMetrics().lineSpacing() * 5);
  hint_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* layout = new QVBoxLayout(this);
  // The window grows with a long refusal instead of squeezing the fields.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  layout->addWidget(title);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(warning_);
  layout->addWidget(game);
  layout->addWidget(hint_);
  layout->addWidget(buttons);
  previewTimer_.setSingleShot(true);
  previewTimer_.setInterval(200);
  connect(&previewTimer_, &QTimer::timeout, this, &ItemDialog::previewNow);
  kindChanged();
}

velloran::ItemValues ItemDialog::draft() const {
  velloran::ItemValues v;
  v.kind = kind_->currentData().toChar().toLatin1();
  for (const ValueField& f : ValueFields) v.*f.member = fromQt(values_.at(f.key)->text().trimmed());
  return v;
}

void ItemDialog::kindChanged() {
  const bool weapon = IsWeapon(draft().kind);
  for (const char* key : {"minAt", "maxAt"}) {
    rows_.at(key)->setVisible(weapon);
    rows_.at(std::string(key) + ".label")->setVisible(weapon);
  }
  rows_.at("defence")->setVisible(!weapon);
  rows_.at("defence.label")->setVisible(!weapon);
  check();
}

void ItemDialog::check() {
  const velloran::ItemValues item = draft();
  std::optional<std::string> problem =
      NewItemNameProblem(SlotFolder(data_, character_, slot_), fromQt(name_->text()), previousName_);
  if (!problem) problem = ItemProblem(slot_, item);
  if (!problem && previousName_.empty() && pictureJpeg_.empty())
    problem = "Выберите картинку: без неё игра не начнёт бой.";
  // A new item's empty name is where the player starts, not a mistake to point out.
  const std::optional<std::string> shown = name_->text().isEmpty() ? ItemProblem(slot_, item) : problem;
  problem_->setText(shown ? toQt(*shown) : QString());
  const auto warning = ItemWarning(item);
  warning_->setText(warning ? toQt(*warning) : QString());
  save_->setEnabled(!problem);
  previewTimer_.start();
}

void ItemDialog::previewNow() {
  previewTimer_.stop();
  const velloran::ItemValues item = draft();
  const std::string name = fromQt(name_->text());
  if (ItemProblem(slot_, item) || name.empty()) {
    hint_->setText(QStringLiteral("—"));
    return;
  }
  const std::filesystem::path folder = std::filesystem::path("Equipement") / std::string(slot_.folder);
  FileOverrides overrides;
  if (!previousName_.empty() && previousName_ != name) {
    overrides[folder / (previousName_ + ".wep")] = "";
    overrides[folder / (previousName_ + ".jpg")] = "";
  }
  overrides[folder / (name + ".wep")] = ItemFileBytes(slot_, item);
  std::string picture = pictureJpeg_;
  if (picture.empty() && !previousName_.empty()) {
    try {
      picture = tk::readFileBytes(tk::resolveCase(SlotFolder(data_, character_, slot_) / (previousName_ + ".jpg")));
    } catch (const std::exception&) {
    }
  }
  if (!picture.empty()) overrides[folder / (name + ".jpg")] = picture;
  const BattleStart start = PreviewBattleStart(data_, character_, overrides);
  std::size_t index = 0;
  while (velloran::EquipmentSlots[index].folder != slot_.folder) ++index;
  if (!start.error.empty())
    hint_->setText(QStringLiteral("Игра не начнёт бой: ") + toQt(start.error));
  else if (start.hints[index].empty())
    hint_->setText(QStringLiteral("Ячейка пуста: игра не наденет этот предмет."));
  else if (start.hints[index].rfind(name + "\r", 0) != 0)
    hint_->setText(QStringLiteral("Игра наденет другой предмет этой ячейки (первый по алфавиту):\n") +
                   withLineFeeds(start.hints[index]));
  else
    hint_->setText(withLineFeeds(start.hints[index]));
}

void ItemDialog::pickPicture() {
  const auto picture = askForPicture(boxes_, this);
  if (!picture) return;
  const QImage framed = itemPictureFrom(*picture, width_, height_);
  pictureJpeg_ = jpegBytes(framed);
  picture_->setPixmap(QPixmap::fromImage(framed));
  check();
}

void ItemDialog::doSave() {
  try {
    SaveItem(data_, character_, slot_, {fromQt(name_->text()), previousName_, draft(), pictureJpeg_});
  } catch (const std::exception& e) {
    boxes_.error(this, QStringLiteral("Не удалось сохранить предмет: ") + toQt(e.what()));
    return;
  }
  accept();
}

}  // namespace workshop::ui
