// SPDX-License-Identifier: GPL-3.0-or-later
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

namespace workshop::ui {

using velloran::desktop::fromQt;
using velloran::desktop::toQt;
using velloran::desktop::withLineFeeds;

// Edits one item through an ItemEditor that the dialog owns. Each change in a box goes into the
// editor at once, then check() reads back the problems, the warning and whether saving is allowed,
// so the rules stay in the editor. A change of kind also shows or hides value boxes before that
// check. The slot hint follows with a delay, through a timer that check() restarts. Saving is left
// to the editor, and the dialog is accepted only if that does not throw.
ItemDialog::ItemDialog(ItemEditor editor, Boxes& boxes, QWidget* parent)
    : QDialog(parent),
      editor_(std::move(editor)),
      boxes_(boxes),
      name_(new QLineEdit(this)),
      kind_(new QComboBox(this)),
      picture_(new QLabel(this)),
      choose_(new QPushButton(QStringLiteral("Картинка…"), this)),
      problem_(new QLabel(this)),
      warning_(new QLabel(this)),
      hint_(new QLabel(this)),
      save_(new QPushButton(QStringLiteral("Сохранить"), this)) {
  const auto [width, height] = editor_.pictureSize();
  setWindowTitle(editor_.isNew() ? QStringLiteral("Новый предмет") : QStringLiteral("Предмет"));
  setMinimumWidth(460);
  auto* title = new ElidedLabel(this);
  title->setFullText(toQt(editor_.title()));
  title->setFont(headingFont());

  // The list is filled and the current kind chosen before currentIndexChanged is connected;
  // otherwise the first added entry would run kindChanged() and overwrite the editor's kind. The
  // kind's character is stored as the entry's data, so it is found by value and not by position.
  for (const KindChoice& choice : editor_.kinds()) kind_->addItem(toQt(choice.title), QChar(choice.kind));
  kind_->setCurrentIndex(kind_->findData(QChar(editor_.kind())));
  name_->setText(toQt(editor_.name()));
  name_->setMinimumWidth(320);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Имя:"), name_);
  form->addRow(QStringLiteral("Вид:"), kind_);
  for (const ItemField& f : ItemFields) {
    // The box gets its text before textChanged is connected, so the first filling does not count
    // as an edit.
    auto* e = new QLineEdit(toQt(editor_.text(f.field)), this);
    e->setMaximumWidth(90);
    auto* label = new QLabel(toQt(f.label), this);
    // Both maps need an entry for each of ItemFields, since kindChanged() and check() look them up
    // with at(), which throws on a missing key.
    values_[f.field.str()] = e;
    labels_[f.field.str()] = label;
    form->addRow(label, e);
    connect(e, &QLineEdit::textChanged, this, [this, field = f.field](const QString& text) {
      editor_.setText(field, fromQt(text));
      check();
    });
  }
  picture_->setFixedSize(width, height);
  picture_->setFrameShape(QFrame::Box);
  // A new item has no picture to read yet, so its frame starts empty.
  if (!editor_.isNew()) {
    // As the game shows it, read as the game reads it.
    const ShownPicture shown = editor_.readPicture(pictureBudget());
    picture_->setPixmap(pixmapOf(shown));
    picture_->setToolTip(toQt(shown.problem));
  }
  auto* pictureRow = new QHBoxLayout;
  pictureRow->addWidget(picture_);
  pictureRow->addWidget(choose_, 0, Qt::AlignBottom);
  pictureRow->addWidget(new QLabel(QStringLiteral("%1 x %2").arg(width).arg(height), this), 0, Qt::AlignBottom);
  pictureRow->addStretch();
  form->addRow(QStringLiteral("Картинка:"), pictureRow);

  problem_->setWordWrap(true);
  // Room for a refusal of five lines, so that nothing moves when one appears.
  problem_->setMinimumHeight(problem_->fontMetrics().lineSpacing() * 5);
  problem_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  problem_->setStyleSheet(refusalStyle());
  warning_->setWordWrap(true);
  warning_->setStyleSheet(warningStyle());
  hint_->setWordWrap(true);
  hint_->setMinimumHeight(hint_->fontMetrics().lineSpacing() * 5);
  hint_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* game = new QLabel(QStringLiteral("В игре (подсказка ячейки):"), this);

  auto* buttons = new QDialogButtonBox(this);
  // Nothing is connected to the box's accepted signal, so a press runs doSave() and a failed save
  // leaves the dialog open.
  buttons->addButton(save_, QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, &ItemDialog::doSave);
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
    editor_.setName(fromQt(text));
    check();
  });
  connect(kind_, &QComboBox::currentIndexChanged, this, &ItemDialog::kindChanged);
  connect(choose_, &QPushButton::clicked, this, &ItemDialog::pickPicture);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(warning_);
  layout->addWidget(game);
  layout->addWidget(hint_);
  layout->addWidget(buttons);
  // Each check() restarts the wait, so changes at 0, 100 and 150 ms give one preview, at about 350
  // ms.
  previewTimer_.setSingleShot(true);
  previewTimer_.setInterval(200);
  connect(&previewTimer_, &QTimer::timeout, this, &ItemDialog::previewNow);
  // Called directly for the first state: it hides the boxes this kind does not use, fills in the
  // problems and starts the preview timer.
  kindChanged();
}

void ItemDialog::kindChanged() {
  // The editor must know the kind before shows() is asked below. The kind travels as one Latin-1
  // character; toLatin1() gives 0 for anything outside that range.
  editor_.setKind(kind_->currentData().toChar().toLatin1());
  for (const ItemField& f : ItemFields) {
    // Hiding a box does not clear it, so its text is there again when the kind is switched back.
    values_.at(f.field.str())->setVisible(editor_.shows(f.field));
    labels_.at(f.field.str())->setVisible(editor_.shows(f.field));
  }
  check();
}

void ItemDialog::check() {
  for (const ItemField& f : ItemFields) markField(*values_.at(f.field.str()), false, editor_.fieldProblem(f.field));
  // An empty name is not marked on its box, so a new item does not open with a mark on it; the
  // editor's overall problem and canSave() are still asked below.
  markField(*name_, false, editor_.name().empty() ? std::nullopt : editor_.nameProblem());
  const auto problem = editor_.problem();
  problem_->setText(problem ? toQt(*problem) : QString());
  const auto warning = editor_.warning();
  warning_->setText(warning ? toQt(*warning) : QString());
  save_->setEnabled(editor_.canSave());
  previewTimer_.start();
}

void ItemDialog::previewNow() {
  // A direct call may come while the timer is running; stopping it avoids a second preview of the
  // same state.
  previewTimer_.stop();
  hint_->setText(withLineFeeds(editor_.previewHint()));
}

void ItemDialog::pickPicture() {
  const auto picture = askForPicture(boxes_, this);
  // Without a picture from the player, the editor and the frame keep what they had.
  if (!picture) return;
  const auto [width, height] = editor_.pictureSize();
  // The picture is first brought to the slot's size. The editor gets it as JPEG bytes, while the
  // label shows the same image before compression.
  const QImage framed = itemPictureFrom(*picture, width, height);
  editor_.setPicture(jpegBytes(framed));
  picture_->setPixmap(QPixmap::fromImage(framed));
  check();
}

void ItemDialog::doSave() {
  try {
    editor_.save();
  } catch (const std::exception& e) {
    // The entries stay in the dialog after a failed save, so the player can try again.
    boxes_.error(this, toQt(e.what()));
    return;
  }
  accept();
}

}  // namespace workshop::ui
