// SPDX-License-Identifier: GPL-3.0-or-later
#include "deleted_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "boxes.h"
#include "desktop/text.h"
#include "files/character_reading.h"
#include "look.h"
#include "pictures.h"
#include "workshop/shown.h"

namespace workshop::ui {

using velloran::desktop::toQt;

// Shows the deleted characters and items in one list and restores the chosen one. Both vectors are
// read once in the constructor and not changed afterwards, so a list row can be turned into an
// index for as long as the dialog lives. Each change of row asks whether that entry can be
// restored, which sets the note and the button. A successful restore stores the names for the
// caller and accepts the dialog; the caller reads them after that.
DeletedDialog::DeletedDialog(const std::filesystem::path& dataFolder, Boxes& boxes, QWidget* parent)
    : QDialog(parent),
      data_(dataFolder),
      boxes_(boxes),
      deleted_(ListDeleted(dataFolder)),
      items_(ListDeletedItems(dataFolder)),
      list_(new QListWidget(this)),
      note_(new QLabel(this)),
      restore_(new QPushButton(QStringLiteral("Вернуть"), this)) {
  setWindowTitle(QStringLiteral("Удалённые"));
  setFixedWidth(460);
  auto* title = new QLabel(QStringLiteral("Удалённые персонажи и предметы"), this);
  title->setFont(headingFont());
  auto* about = new QLabel(QStringLiteral("Удалённое хранится в папке .deleted в папке данных. Выберите персонажа, "
                                          "чтобы вернуть его в список, или предмет, чтобы вернуть его в ячейку его "
                                          "героя."),
                           this);
  about->setWordWrap(true);
  list_->setIconSize(QSize(45, 45));
  list_->setTextElideMode(Qt::ElideRight);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const auto [portraitWidth, portraitHeight] = velloran::PortraitFrame;
  // The characters must be added before the items, because selectionChanged() and doRestore() take
  // any row below deleted_.size() for a character. Passing list_ to the item appends it and gives
  // the list ownership.
  for (const DeletedCharacter& d : deleted_) {
    auto* item = new QListWidgetItem(toQt(DeletedLine(d)), list_);
    item->setIcon(QIcon(pixmapOf(ReadPictureFile(d.portrait, portraitWidth, portraitHeight, pictureBudget()))));
    item->setToolTip(toQt(d.name));
  }
  for (const DeletedItem& d : items_) {
    auto* item = new QListWidgetItem(toQt(DeletedLine(d)), list_);
    // Each picture is read at the frame size of the item's own slot. The slot is dereferenced here
    // and again in doRestore(), so every listed item must have one.
    const auto [width, height] = SlotFrameSize(*d.slot);
    item->setIcon(QIcon(pixmapOf(ReadPictureFile(d.picture, width, height, pictureBudget()))));
    item->setToolTip(toQt(d.name));
  }
  note_->setWordWrap(true);
  note_->setStyleSheet(refusalStyle());
  // Three lines are reserved, so a short reason can come and go without moving the list.
  note_->setMinimumHeight(note_->fontMetrics().lineSpacing() * 3);
  note_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  if (deleted_.empty() && items_.empty()) note_->setText(QStringLiteral("Удалённых персонажей и предметов нет."));

  auto* buttons = new QDialogButtonBox(this);
  // The button box's accepted signal is not connected, so this role alone does not close the
  // dialog; only doRestore() accepts it.
  buttons->addButton(restore_, QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(restore_, &QPushButton::clicked, this, &DeletedDialog::doRestore);
  connect(list_, &QListWidget::currentRowChanged, this, &DeletedDialog::selectionChanged);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    if (restore_->isEnabled()) doRestore();
  });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(about);
  layout->addWidget(list_, 1);
  layout->addWidget(note_);
  layout->addWidget(buttons);
  resize(460, 420);
  // With rows present this already triggers selectionChanged(). The direct call below covers the
  // empty list, where the current row stays -1 and no signal comes.
  if (list_->count() > 0) list_->setCurrentRow(0);
  selectionChanged();
}

// The characters' rows come first, then the items'.
void DeletedDialog::selectionChanged() {
  const int row = list_->currentRow();
  std::optional<std::string> problem;
  // The note is left alone here, so the constructor's message about an empty list stays visible.
  if (row < 0 || row >= list_->count()) {
    restore_->setEnabled(false);
    return;
  }
  const auto at = static_cast<std::size_t>(row);
  // With 3 characters and 2 items, row 2 is deleted_[2] and row 4 is items_[4 - 3], the second
  // item.
  problem = at < deleted_.size() ? RestoreProblem(data_, deleted_[at])
                                 : RestoreItemProblem(data_, items_[at - deleted_.size()]);
  note_->setText(problem ? toQt(*problem) : QString());
  restore_->setEnabled(!problem);
}

void DeletedDialog::doRestore() {
  const int row = list_->currentRow();
  if (row < 0 || row >= list_->count()) return;
  const auto at = static_cast<std::size_t>(row);
  try {
    if (at < deleted_.size()) {
      restored_ = RestoreCharacter(data_, deleted_[at].folder);
    } else {
      const DeletedItem& item = items_[at - deleted_.size()];
      // The results are set only after this returns, so an exception leaves them empty. For a
      // character the item and slot names stay empty, which is how the caller tells the two cases
      // apart.
      RestoreItem(data_, item);
      restored_ = item.hero;
      restoredItem_ = item.name;
      restoredSlot_ = std::string(item.slot->folder);
    }
  } catch (const std::exception& e) {
    // The dialog stays open after a failure, and another entry can be chosen.
    boxes_.error(this, toQt(e.what()));
    return;
  }
  accept();
}

}  // namespace workshop::ui
