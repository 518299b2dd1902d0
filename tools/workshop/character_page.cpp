// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "workshop/names.h"
#include "workshop/shown.h"

namespace workshop::ui {

using velloran::desktop::fromQt;
using velloran::desktop::toQt;

// The editor in the session holds the values and the widgets only mirror it. Typing goes through
// edited() into the editor, showState() paints what the editor says of it, and previewNow() works
// out the battle's start a little later. Opening, reverting and a successful save go through
// show(), which fills the whole page again.
CharacterPage::CharacterPage(Session& session, Boxes& boxes, QWidget* parent)
    : QWidget(parent),
      session_(session),
      boxes_(boxes),
      portrait_(new QLabel(this)),
      title_(new ElidedLabel(this)),
      note_(new QLabel(this)),
      nameNote_(new ElidedLabel(this)),
      portraitButton_(new QPushButton(QStringLiteral("Сменить портрет…"), this)),
      problem_(new QLabel(this)),
      save_(new QPushButton(QStringLiteral("Сохранить"), this)),
      revert_(new QPushButton(QStringLiteral("Отменить изменения"), this)),
      saved_(new QLabel(this)),
      start_(new BattleStartView(this)) {
  portrait_->setFixedSize(90, 90);
  portrait_->setFrameShape(QFrame::Box);
  title_->setFont(headingFont(27));
  note_->setWordWrap(true);
  note_->setStyleSheet(refusalStyle());
  // Room for a note of three lines, kept when there is none, so that the
  // form below never moves when one appears.
  note_->setFixedHeight(note_->fontMetrics().lineSpacing() * 3);
  note_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  nameNote_->setStyleSheet(warningStyle());
  nameNote_->setFixedHeight(nameNote_->fontMetrics().lineSpacing());
  portrait_->setAlignment(Qt::AlignCenter);
  portrait_->setWordWrap(true);
  problem_->setWordWrap(true);
  // Room for a refusal of three lines, so that nothing moves when one appears.
  problem_->setMinimumHeight(problem_->fontMetrics().lineSpacing() * 3);
  problem_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  problem_->setStyleSheet(refusalStyle());
  saved_->setStyleSheet(doneStyle());
  saved_->setWordWrap(true);

  // The rows of the record's own table: a line alone, or the two of a pair.
  auto* values = new QGroupBox(QStringLiteral("Файл персонажа"), this);
  auto* grid = new QGridLayout(values);
  int row = 0;
  for (const FieldRow& r : CharacterFieldRows()) {
    int column = 0;
    // A zero stands for no field, so a line alone fills columns 0 and 1 and a pair fills 0 to 3,
    // label before edit.
    for (int line : {r.first, r.second}) {
      if (!line) continue;
      auto* e = new QLineEdit(values);
      e->setMaximumWidth(96);
      // Kept by line number, so that show() and showState() can ask the editor about each edit.
      edits_[line] = e;
      // The line is captured by value, since the loop's variable is gone when the signal comes.
      // textChanged also fires for setText, hence the test of showing_.
      connect(e, &QLineEdit::textChanged, this, [this, line](const QString& text) {
        if (!showing_) edited(line, text);
      });
      grid->addWidget(new QLabel(toQt(FieldLabel(line)), values), row, column++);
      grid->addWidget(e, row, column++);
    }
    ++row;
  }
  grid->addWidget(new QLabel(QStringLiteral("«Сейчас» — без снаряжения: игра прибавляет его при загрузке."), values),
                  row, 0, 1, 4);

  auto* header = new QHBoxLayout;
  header->addWidget(portrait_);
  auto* headerText = new QVBoxLayout;
  headerText->addWidget(title_);
  headerText->addWidget(nameNote_);
  headerText->addWidget(note_);
  headerText->addWidget(portraitButton_, 0, Qt::AlignLeft);
  headerText->addStretch();
  header->addLayout(headerText, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save_);
  buttons->addWidget(revert_);
  buttons->addWidget(saved_, 1);

  auto* left = new QVBoxLayout;
  left->addLayout(header);
  left->addWidget(values);
  left->addWidget(problem_);
  left->addLayout(buttons);
  left->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 3);
  layout->addWidget(start_, 2);

  // Each start() begins the 200 ms anew, so a run of quick keystrokes costs one preview, after the
  // last of them.
  previewTimer_.setSingleShot(true);
  previewTimer_.setInterval(200);
  connect(&previewTimer_, &QTimer::timeout, this, &CharacterPage::previewNow);
  connect(save_, &QPushButton::clicked, this, &CharacterPage::doSave);
  connect(revert_, &QPushButton::clicked, this, [this] {
    session_.editor().revert();
    show();
  });
  connect(portraitButton_, &QPushButton::clicked, this, &CharacterPage::pickPortrait);
  // Comes last: it reads edits_ and writes to the labels, buttons and preview set up above.
  show();
}

void CharacterPage::show() {
  const CharacterEditor& editor = session_.editor();
  title_->setFullText(toQt(editor.name()));
  nameNote_->setFullText(toQt(BattleWindowNameNote(editor.name(), battleNameWidth()).value_or("")));
  showPortrait();
  // Held while the edits are filled, or each setText would come back through edited() and write to
  // the editor in the middle of the loop. The state is then painted once, after all the edits
  // agree with the editor.
  showing_ = true;
  for (auto& [line, e] : edits_) e->setText(toQt(editor.text(line)));
  showing_ = false;
  showState();
  previewNow();
}

// A newly picked picture goes before the one on disk; with neither, as when there is no entry, the
// frame stays blank. The tooltip is reset apart from the label, which clear() leaves alone, so an
// old problem does not linger over a new picture.
void CharacterPage::showPortrait() {
  const CharacterEditor& editor = session_.editor();
  portrait_->clear();
  portrait_->setToolTip({});
  if (!editor.newPortrait().empty()) {
    portrait_->setPixmap(QPixmap::fromImage(imageFromBytes(editor.newPortrait())));
  } else if (editor.entry()) {
    // As the game shows it, read as the game reads it.
    const ShownPicture picture = ReadPortrait(session_.data(), editor.name(), pictureBudget());
    if (picture.problem.empty()) {
      portrait_->setPixmap(pixmapOf(picture));
    } else {
      portrait_->setText(QStringLiteral("портрет\nне читается"));
      portrait_->setToolTip(toQt(picture.problem));
    }
  }
}

// The editor must have the text before showState() runs, which reads the problems and the buttons'
// state back from it. Those change at once; only the preview waits.
void CharacterPage::edited(int line, const QString& text) {
  session_.editor().setText(line, fromQt(text));
  showState();
  previewTimer_.start();
}

// Reads the editor and changes nothing in it or in the edits' text, so it may run after every
// keystroke without moving the cursor.
void CharacterPage::showState() {
  const CharacterEditor& editor = session_.editor();
  note_->setText(toQt(editor.note()));
  QStringList problems;
  for (auto& [line, e] : edits_) {
    const auto problem = editor.problem(line);
    markField(*e, editor.readOnly(), problem);
    if (problem) problems << toQt(*problem);
  }
  // One problem to a line, in the order of edits_; with none the joined text is empty and clears
  // the label.
  problem_->setText(problems.join('\n'));
  portraitButton_->setEnabled(!editor.readOnly());
  save_->setEnabled(editor.canSave());
  revert_->setEnabled(editor.dirty());
  saved_->setText(toQt(editor.saved()));
}

void CharacterPage::previewNow() {
  // show() calls this directly, so a tick may still be pending from earlier typing; without the
  // stop the same preview would be worked out twice.
  previewTimer_.stop();
  if (session_.name().empty()) {
    start_->showNote(QStringLiteral("Выберите персонажа."));
    return;
  }
  // Empty when the values give no start, and the note then takes the place of the old figures.
  const auto start = session_.characterStart();
  if (!start)
    start_->showNote(QStringLiteral("Исправьте значения, и здесь появится начало боя."));
  else
    start_->show(*start);
}

void CharacterPage::doSave() {
  try {
    session_.save();
  } catch (const std::exception& e) {
    boxes_.error(this, toQt(e.what()));
    // Only the state is painted again: the edits are not refilled, so what the player typed is
    // still there for another try.
    showState();
    return;
  }
  // The page is filled again before the signal goes out, so a slot connected to it directly finds
  // the page already up to date.
  show();
  emit saved(toQt(session_.name()));
}

void CharacterPage::pickPortrait() {
  const auto portrait = askForPortrait(boxes_, this, toQt(PortraitTitle(session_.name())));
  if (!portrait) return;
  // The editor gets the picture as JPEG bytes, and showPortrait() draws from what the editor
  // holds, so this must come first. A cancelled dialog has returned above with nothing changed.
  session_.editor().setPortrait(jpegBytes(*portrait));
  showPortrait();
  showState();
  previewTimer_.start();
}

}  // namespace workshop::ui
