// SPDX-License-Identifier: GPL-3.0-or-later
#include "deleted_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "boxes.h"
#include "desktop/text.h"
#include "look.h"
#include "workshop/shown.h"

namespace workshop::ui {

using velloran::desktop::toQt;

// Lists the deleted characters found when the dialog is built and restores the chosen one. List
// row i stands for deleted_[i], which both selectionChanged and doRestore rely on. Moving the
// selection asks RestoreProblem about that character, and the answer sets the note and the button.
// A successful restore keeps its result in restored_ and accepts the dialog; a failed one shows
// the error and leaves it open.
DeletedDialog::DeletedDialog(const std::filesystem::path& dataFolder, Boxes& boxes, QWidget* parent)
    : QDialog(parent),
      data_(dataFolder),
      boxes_(boxes),
      deleted_(ListDeleted(dataFolder)),
      list_(new QListWidget(this)),
      note_(new QLabel(this)),
      restore_(new QPushButton(QStringLiteral("Вернуть"), this)) {
  setWindowTitle(QStringLiteral("Удалённые"));
  setFixedWidth(460);
  auto* title = new QLabel(QStringLiteral("Удалённые персонажи"), this);
  title->setFont(headingFont());
  auto* about = new QLabel(QStringLiteral("Удалённые персонажи хранятся в папке .deleted в папке данных. Выберите "
                                          "персонажа, чтобы вернуть его в список."),
                           this);
  about->setWordWrap(true);
  list_->setIconSize(QSize(45, 45));
  list_->setTextElideMode(Qt::ElideRight);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (const DeletedCharacter& d : deleted_) {
    auto* item = new QListWidgetItem(toQt(DeletedLine(d)), list_);
    item->setIcon(QIcon(QPixmap(QString::fromStdString(d.portrait.string()))));
    item->setToolTip(toQt(d.name));
  }
  note_->setWordWrap(true);
  note_->setStyleSheet(refusalStyle());
  note_->setMinimumHeight(note_->fontMetrics().lineSpacing() * 3);
  note_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  // This text survives the selectionChanged call below, which returns before touching the note
  // when no row is current.
  if (deleted_.empty()) note_->setText(QStringLiteral("Удалённых персонажей нет."));

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(restore_, QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
  // Only rejected is connected: the restore button must not close the dialog by itself, as
  // doRestore calls accept once the restore has succeeded.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(restore_, &QPushButton::clicked, this, &DeletedDialog::doRestore);
  connect(list_, &QListWidget::currentRowChanged, this, &DeletedDialog::selectionChanged);
  // A double click bypasses the button, so it checks the button's state to obey the same
  // RestoreProblem answer.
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
  if (!deleted_.empty()) list_->setCurrentRow(0);
  // With an empty list no row change is signalled, so this call is what disables the button.
  selectionChanged();
}

void DeletedDialog::selectionChanged() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(deleted_.size())) {
    restore_->setEnabled(false);
    return;
  }
  const auto problem = RestoreProblem(data_, deleted_[static_cast<std::size_t>(row)]);
  note_->setText(problem ? toQt(*problem) : QString());
  restore_->setEnabled(!problem);
}

void DeletedDialog::doRestore() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(deleted_.size())) return;
  try {
    restored_ = RestoreCharacter(data_, deleted_[static_cast<std::size_t>(row)].folder);
  } catch (const std::exception& e) {
    boxes_.error(this, toQt(e.what()));
    return;
  }
  accept();
}

}  // namespace workshop::ui
