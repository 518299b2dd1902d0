#include "workshop_window.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "battles_page.h"
#include "boxes.h"
#include "character_page.h"
#include "check_window.h"
#include "desktop/text.h"
#include "items_page.h"
#include "look.h"
#include "new_character_dialog.h"
#include "shown_path.h"
#include "workshop/characters.h"

namespace workshop::ui {

using velloran::desktop::fromQt;
using velloran::desktop::toQt;

namespace {
constexpr int NameRole = Qt::UserRole;
}

WorkshopWindow::WorkshopWindow(const std::filesystem::path& dataFolder, Boxes& boxes)
    : data_(dataFolder),
      boxes_(boxes),
      list_(new QListWidget(this)),
      tabs_(new QTabWidget(this)),
      character_(new CharacterPage(dataFolder, boxes, this)),
      items_(new ItemsPage(dataFolder, boxes, this)),
      battles_(new BattlesPage(dataFolder, this)),
      new_(new QPushButton(QStringLiteral("Новый…"), this)),
      rename_(new QPushButton(QStringLiteral("Переименовать…"), this)),
      remove_(new QPushButton(QStringLiteral("Удалить…"), this)),
      check_(new QPushButton(QStringLiteral("Проверка…"), this)) {
  setWindowTitle(WorkshopTitle);
  auto* title = new QLabel(QStringLiteral("Персонажи"), this);
  title->setFont(headingFont());
  list_->setIconSize(QSize(45, 45));
  list_->setMinimumWidth(280);
  list_->setSpacing(1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new_);
  buttons->addWidget(rename_);
  buttons->addWidget(remove_);
  auto* left = new QVBoxLayout;
  left->addWidget(title);
  left->addWidget(list_, 1);
  left->addLayout(buttons);
  left->addWidget(check_);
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

  connect(list_, &QListWidget::currentItemChanged, this, &WorkshopWindow::opened);
  connect(new_, &QPushButton::clicked, this, &WorkshopWindow::makeCharacter);
  connect(rename_, &QPushButton::clicked, this, &WorkshopWindow::renameCharacter);
  connect(remove_, &QPushButton::clicked, this, &WorkshopWindow::deleteCharacter);
  connect(check_, &QPushButton::clicked, this, &WorkshopWindow::showCheck);
  connect(character_, &CharacterPage::saved, this, [this](const QString& name) {
    shownStamp_ = FolderStamp(data_, fromQt(name));
    refreshList();
    selectCharacter(name);
  });
  connect(items_, &ItemsPage::changed, this, [this] {
    // The character's battle start and its line change with its equipment.
    character_->previewNow();
    refreshList();
  });
  // A game started or closed meanwhile changes what may be written.
  recheckTimer_.setInterval(1500);
  connect(&recheckTimer_, &QTimer::timeout, this, &WorkshopWindow::recheck);
  recheckTimer_.start();
  refreshList();
  if (list_->count() > 0) list_->setCurrentRow(0);
}

void WorkshopWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !QApplication::activeModalWidget()) {
    refreshList();  // a game may have saved any of them
    recheck();
  }
}

void WorkshopWindow::recheck() {
  if (shown_.isEmpty() || QApplication::activeModalWidget()) return;
  const std::string stamp = FolderStamp(data_, fromQt(shown_));
  if (stamp == shownStamp_) return;
  shownStamp_ = stamp;
  refreshList();
  // Unsaved edits stay; saving them is refused when the file changed under them.
  if (!character_->dirty()) showCharacter();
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
    QString name = toQt(e.name);
    if (e.isTemplate) name += QStringLiteral(" (образец)");
    if (e.inPlay) name += QStringLiteral(" (в игре)");
    auto* item = new QListWidgetItem(name + "\n" + toQt(SummaryLine(e)), list_);
    QPixmap portrait(QString::fromStdString(e.portrait.string()));
    item->setIcon(QIcon(portrait));
    item->setData(NameRole, toQt(e.name));
  }
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->data(NameRole).toString() == keep) list_->setCurrentRow(i);
  list_->blockSignals(false);
}

bool WorkshopWindow::selectCharacter(const QString& name) {
  for (int i = 0; i < list_->count(); ++i) {
    if (list_->item(i)->data(NameRole).toString() == name) {
      list_->setCurrentRow(i);
      if (shown_ != name) opened();
      return true;
    }
  }
  return false;
}

void WorkshopWindow::opened() {
  const QString name = current();
  if (name == shown_) return;
  if (character_->dirty() &&
      !boxes_.confirm(this, QStringLiteral("Изменения персонажа «%1» не сохранены. Отбросить их?").arg(shown_))) {
    selectCharacter(shown_);
    return;
  }
  shown_ = name;
  showCharacter();
}

void WorkshopWindow::showCharacter() {
  const std::string hero = fromQt(shown_);
  shownStamp_ = hero.empty() ? std::string() : FolderStamp(data_, hero);
  character_->open(hero);
  items_->open(hero, character_->readOnly());
  battles_->open(hero);
  rename_->setEnabled(!shown_.isEmpty() && !character_->readOnly());
  remove_->setEnabled(!shown_.isEmpty() && !character_->readOnly());
}

void WorkshopWindow::makeCharacter() {
  NewCharacterDialog dialog(data_, boxes_, current(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  refreshList();
  selectCharacter(dialog.made());
}

void WorkshopWindow::renameCharacter() {
  const QString name = current();
  if (name.isEmpty()) return;
  const auto answer = boxes_.askText(this, QStringLiteral("Новое имя для «%1»:").arg(name), name);
  if (!answer || *answer == name) return;
  try {
    RenameCharacter(data_, fromQt(name), fromQt(*answer));
  } catch (const std::exception& e) {
    boxes_.error(this, toQt(e.what()));
    return;
  }
  shown_.clear();
  refreshList();
  selectCharacter(*answer);
}

void WorkshopWindow::deleteCharacter() {
  const QString name = current();
  if (name.isEmpty()) return;
  if (!boxes_.confirm(this, QStringLiteral("Удалить персонажа «%1»? Его папка будет перенесена в .deleted в папке "
                                           "данных, откуда её можно вернуть.")
                                .arg(name)))
    return;
  try {
    DeleteCharacter(data_, fromQt(name));
  } catch (const std::exception& e) {
    boxes_.error(this, toQt(e.what()));
    return;
  }
  shown_.clear();
  refreshList();
  if (list_->count() > 0) list_->setCurrentRow(0);
  opened();
}

void WorkshopWindow::showCheck() {
  if (!checkWindow_) {
    checkWindow_ = new CheckWindow(data_, this);
    connect(checkWindow_, &CheckWindow::openCharacter, this, &WorkshopWindow::openFromCheck);
  } else {
    checkWindow_->recheck();
  }
  checkWindow_->show();
  checkWindow_->raise();
}

void WorkshopWindow::openFromCheck(const QString& character, const QString& slot, const QString& item) {
  if (!selectCharacter(character)) return;
  if (slot.isEmpty()) {
    tabs_->setCurrentWidget(character_);
    return;
  }
  tabs_->setCurrentWidget(items_);
  items_->select(fromQt(slot), fromQt(item));
  raise();
  activateWindow();
}

}  // namespace workshop::ui
