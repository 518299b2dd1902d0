// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop_window.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "battles_page.h"
#include "boxes.h"
#include "character_page.h"
#include "check_window.h"
#include "deleted_dialog.h"
#include "desktop/text.h"
#include "items_page.h"
#include "look.h"
#include "new_character_dialog.h"
#include "pictures.h"
#include "shown_path.h"
#include "workshop/characters.h"
#include "workshop/names.h"
#include "workshop/shown.h"

namespace workshop::ui {

using velloran::desktop::fromQt;
using velloran::desktop::toQt;

namespace {
// Keeps the character list, the three pages and one Session in step. Choosing a row leads to
// opened(), which asks about unsaved edits, opens the character in the session and has showPages()
// fill the pages from it. Creating, renaming, deleting and restoring change the data folder first,
// then rebuild the list and select a row, which takes the same path. A timer and the window's
// activation look for changes made on disk, but not while a modal dialog is up. Rows are found by
// the name stored under this role, not by their visible text.
constexpr int NameRole = Qt::UserRole;
constexpr QSize PortraitIcon(45, 45);
// The list is as wide as its numbers need, within these.
constexpr int NarrowestList = 280;
constexpr int WidestList = 360;
}  // namespace

// The pages are built from session_, so it must stay declared before them in the class: members
// are initialised in the order of declaration, not in the order written here.
WorkshopWindow::WorkshopWindow(const std::filesystem::path& dataFolder, Boxes& boxes)
    : data_(dataFolder),
      boxes_(boxes),
      session_(dataFolder),
      list_(new QListWidget(this)),
      tabs_(new QTabWidget(this)),
      character_(new CharacterPage(session_, boxes, this)),
      items_(new ItemsPage(session_, boxes, this)),
      battles_(new BattlesPage(this)),
      new_(new QPushButton(QStringLiteral("Новый…"), this)),
      rename_(new QPushButton(QStringLiteral("Переименовать…"), this)),
      remove_(new QPushButton(QStringLiteral("Удалить…"), this)),
      deleted_(new QPushButton(QStringLiteral("Удалённые…"), this)),
      check_(new QPushButton(QStringLiteral("Проверка…"), this)) {
  setWindowTitle(WorkshopTitle);
  auto* title = new QLabel(QStringLiteral("Персонажи"), this);
  title->setFont(headingFont());
  list_->setIconSize(PortraitIcon);
  list_->setSpacing(1);
  // A long name is cut with "…"; the numbers below it keep their room.
  list_->setTextElideMode(Qt::ElideRight);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new_);
  buttons->addWidget(rename_);
  buttons->addWidget(remove_);
  auto* more = new QHBoxLayout;
  more->addWidget(deleted_);
  more->addWidget(check_);
  auto* left = new QVBoxLayout;
  left->addWidget(title);
  left->addWidget(list_, 1);
  left->addLayout(buttons);
  left->addLayout(more);
  tabs_->addTab(character_, QStringLiteral("Персонаж"));
  tabs_->addTab(items_, QStringLiteral("Снаряжение"));
  tabs_->addTab(battles_, QStringLiteral("Бои"));
  auto* central = new QWidget(this);
  auto* layout = new QHBoxLayout(central);
  layout->addLayout(left);
  layout->addWidget(tabs_, 1);
  setCentralWidget(central);
  statusBar()->showMessage(QStringLiteral("Папка данных: ") + QString::fromStdString(shownPath(dataFolder)));
  // Within a small screen, room left for the window's frame.
  resize(QSize(1100, 700).boundedTo(screen()->availableGeometry().size() - QSize(16, 48)));

  // This signal is what opens a character when a row is chosen. Code that rebuilds the list has to
  // block it, as refreshList() does.
  connect(list_, &QListWidget::currentItemChanged, this, &WorkshopWindow::opened);
  connect(new_, &QPushButton::clicked, this, &WorkshopWindow::makeCharacter);
  connect(rename_, &QPushButton::clicked, this, &WorkshopWindow::renameCharacter);
  connect(remove_, &QPushButton::clicked, this, &WorkshopWindow::deleteCharacter);
  connect(deleted_, &QPushButton::clicked, this, &WorkshopWindow::showDeleted);
  connect(check_, &QPushButton::clicked, this, &WorkshopWindow::showCheck);
  connect(character_, &CharacterPage::saved, this, [this] {
    refreshList();
    showPages();
  });
  connect(items_, &ItemsPage::changed, this, [this] {
    // The character's battle start and its line change with its equipment.
    session_.itemsChanged();
    refreshList();
    showPages();
  });
  // A game started or closed meanwhile changes what may be written.
  recheckTimer_.setInterval(1500);
  connect(&recheckTimer_, &QTimer::timeout, this, &WorkshopWindow::recheck);
  recheckTimer_.start();
  refreshList();
  // refreshList() works with signals blocked, so the first character is opened by this change of
  // row.
  if (list_->count() > 0) list_->setCurrentRow(0);
}

// Defined here, where CheckWindow is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
WorkshopWindow::~WorkshopWindow() = default;

// The check's window is created without a parent, so Qt would not close it along with this one.
void WorkshopWindow::closeEvent(QCloseEvent* event) {
  // The check's window goes with the workshop's.
  if (checkWindow_) checkWindow_->close();
  QMainWindow::closeEvent(event);
}

void WorkshopWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // ActivationChange also arrives when the window loses focus, hence the isActiveWindow() test.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !QApplication::activeModalWidget()) {
    refreshList();  // a game may have saved any of them
    recheck();
  }
}

void WorkshopWindow::recheck() {
  // The modal test comes first, so the session is not even asked while a dialog is open. The pages
  // are filled again only when the session reports a change.
  if (QApplication::activeModalWidget() || !session_.recheck()) return;
  refreshList();
  showPages();
}

QString WorkshopWindow::current() const {
  const QListWidgetItem* item = list_->currentItem();
  return item ? item->data(NameRole).toString() : QString();
}

void WorkshopWindow::refreshList() {
  const QString keep = current();
  list_->blockSignals(true);
  list_->clear();
  for (const CharacterEntry& e : ListCharacters(data_)) {
    auto* item = new QListWidgetItem(toQt(ListName(e)) + "\n" + toQt(SummaryLine(e)), list_);
    // Read as the game reads it: a FIFO or a huge picture in a portrait's place costs nothing.
    item->setIcon(QIcon(pixmapOf(ReadPortrait(data_, e.name, pictureBudget()))));
    item->setData(NameRole, toQt(e.name));
    // A long name or line is cut in the list; the whole of both here.
    item->setToolTip(item->text());
  }
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->data(NameRole).toString() == keep) list_->setCurrentRow(i);
  list_->blockSignals(false);
  fitList();
}

void WorkshopWindow::fitList() {
  // Wide enough for a line of numbers as heroes have them, beside its portrait
  // and with room kept for the scroll bar; whatever the characters hold, so
  // that the window's width stays the player's. A longer line is cut with "…".
  const int line =
      list_->fontMetrics().horizontalAdvance(QStringLiteral("Е.Ж. 1200/1200 · опыт 50000/100000 · золото 1000"));
  const int chrome = PortraitIcon.width() + 3 * list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 16 +
                     2 * list_->spacing() + 2 * list_->frameWidth() + list_->verticalScrollBar()->sizeHint().width();
  list_->setFixedWidth(std::clamp(line + chrome, NarrowestList, WidestList));
}

bool WorkshopWindow::selectCharacter(const QString& name) {
  for (int i = 0; i < list_->count(); ++i) {
    if (list_->item(i)->data(NameRole).toString() == name) {
      list_->setCurrentRow(i);
      // Setting the row emits nothing when it is already current, as it can be after refreshList()
      // has restored it with signals blocked. The session's name shows whether the character still
      // has to be opened.
      if (toQt(session_.name()) != name) opened();
      return true;
    }
  }
  return false;
}

bool WorkshopWindow::mayDropEdits() {
  if (!session_.editor().hasEdits()) return true;
  return boxes_.confirm(
      this, QStringLiteral("Изменения персонажа «%1» не сохранены. Отбросить их?").arg(toQt(session_.name())));
}

void WorkshopWindow::opened() {
  const QString name = current();
  // Ends the round trip when a selection is put back below, and avoids reopening the character
  // already shown.
  if (name == toQt(session_.name())) return;
  if (!mayDropEdits()) {
    // The list has already moved to the new row, so it is moved back. That calls opened() again,
    // which returns at once because the names now match.
    selectCharacter(toQt(session_.name()));
    return;
  }
  session_.open(fromQt(name));
  showPages();
}

void WorkshopWindow::showPages() {
  // The list's line of the character shown follows it too.
  if (const auto& entry = session_.editor().entry())
    for (int i = 0; i < list_->count(); ++i)
      if (list_->item(i)->data(NameRole).toString() == toQt(entry->name))
        list_->item(i)->setText(toQt(ListName(*entry)) + "\n" + toQt(SummaryLine(*entry)));
  character_->show();
  items_->show();
  battles_->show(session_.name(), session_.battles(), session_.battlesProblem());
  // Renaming and deleting need an open character that the session does not hold as read-only.
  const bool writable = !session_.name().empty() && !session_.readOnly();
  rename_->setEnabled(writable);
  remove_->setEnabled(writable);
}

void WorkshopWindow::makeCharacter() {
  NewCharacterDialog dialog(data_, boxes_, current(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  refreshList();
  // Selecting the new character goes through opened(), so unsaved edits of the previous one are
  // asked about there. If they are kept, the new character is still in the list but the old one
  // stays open.
  selectCharacter(dialog.made());
}

void WorkshopWindow::renameCharacter() {
  const QString name = current();
  if (name.isEmpty() || !mayDropEdits()) return;
  const auto answer = boxes_.askText(this, QStringLiteral("Новое имя для «%1»:").arg(name), name);
  if (!answer || *answer == name) return;
  // Said before it is done, while another name can still be chosen.
  if (const auto note = BattleWindowNameNote(fromQt(*answer), battleNameWidth()))
    if (!boxes_.confirm(this, toQt(*note) + QStringLiteral(" Переименовать всё равно?"))) return;
  try {
    RenameCharacter(data_, fromQt(name), fromQt(*answer));
  } catch (const std::exception& e) {
    boxes_.error(this, toQt(e.what()));
    return;
  }
  session_.open({});
  refreshList();
  selectCharacter(*answer);
}

void WorkshopWindow::deleteCharacter() {
  const QString name = current();
  if (name.isEmpty()) return;
  if (!boxes_.confirm(this, QStringLiteral("Удалить персонажа «%1»? Его папка будет перенесена в .deleted в папке "
                                           "данных, откуда её можно вернуть кнопкой «Удалённые…».")
                                .arg(name)))
    return;
  try {
    DeleteCharacter(data_, fromQt(name));
  } catch (const std::exception& e) {
    boxes_.error(this, toQt(e.what()));
    return;
  }
  session_.open({});
  refreshList();
  if (list_->count() > 0) list_->setCurrentRow(0);
  // When the change of row has already opened the first character, this finds equal names and does
  // nothing.
  opened();
}

void WorkshopWindow::showDeleted() {
  DeletedDialog dialog(data_, boxes_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  refreshList();
  const QString hero = toQt(dialog.restored());
  // An item came back to the hero shown: its edits stay, its equipment is read again.
  const bool shown = !dialog.restoredItem().empty() && hero == toQt(session_.name());
  if (!shown && (!mayDropEdits() || !selectCharacter(hero))) return;
  if (dialog.restoredItem().empty()) return;
  if (shown) {
    session_.itemsChanged();
    showPages();
  }
  tabs_->setCurrentWidget(items_);
  items_->select(dialog.restoredSlot(), dialog.restoredItem());
}

void WorkshopWindow::showCheck() {
  // The window is made on first use and kept afterwards, even when closed, so later calls have it
  // check again instead of building another.
  if (!checkWindow_) {
    // A window of its own: beside the main window, not kept above it.
    checkWindow_ = std::make_unique<CheckWindow>(data_);
    checkWindow_->setWindowIcon(windowIcon());
    connect(checkWindow_.get(), &CheckWindow::openCharacter, this, &WorkshopWindow::openFromCheck);
  } else {
    checkWindow_->recheck();
  }
  checkWindow_->show();
  checkWindow_->raise();
}

void WorkshopWindow::openFromCheck(const QString& character, const QString& slot, const QString& item) {
  // The character has to be open before an item is selected, since the items page works from the
  // same session. An empty slot means the row concerns the character itself.
  if (!selectCharacter(character)) return;
  if (slot.isEmpty()) {
    tabs_->setCurrentWidget(character_);
  } else {
    tabs_->setCurrentWidget(items_);
    items_->select(fromQt(slot), fromQt(item));
  }
  // The request comes from a separate top-level window, so this one has to be brought forward and
  // given the focus.
  raise();
  activateWindow();
}

}  // namespace workshop::ui
