// SPDX-License-Identifier: GPL-3.0-or-later
#include "new_character_dialog.h"

#include <QCheckBox>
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
#include "workshop/characters.h"
#include "workshop/names.h"
#include "workshop/shown.h"

namespace workshop::ui {

using velloran::desktop::fromQt;
using velloran::desktop::toQt;

// Lets the maker set up a new character from an existing one and hands the request to
// MakeCharacter. Typing a name runs check(), which refreshes the refusal, the notes and the state
// of the create button. The portrait shown follows the source until a picture is picked into
// chosen_, which then takes its place. The dialog is accepted once MakeCharacter has returned
// without throwing, and made_ is filled just before that.
NewCharacterDialog::NewCharacterDialog(const std::filesystem::path& dataFolder, Boxes& boxes, const QString& source,
                                       QWidget* parent)
    : QDialog(parent),
      data_(dataFolder),
      boxes_(boxes),
      source_(new QComboBox(this)),
      name_(new QLineEdit(this)),
      copy_(new QCheckBox(QStringLiteral("Скопировать снаряжение"), this)),
      portrait_(new QLabel(this)),
      choose_(new QPushButton(QStringLiteral("Портрет из картинки…"), this)),
      problem_(new QLabel(this)),
      nameNote_(new QLabel(this)),
      create_(new QPushButton(QStringLiteral("Создать"), this)) {
  setWindowTitle(QStringLiteral("Новый персонаж"));
  // A fixed width, so that a refusal wraps the same way and its room below the
  // portrait is known.
  setFixedWidth(480);
  auto* title = new QLabel(QStringLiteral("Новый персонаж"), this);
  title->setFont(headingFont());

  // Templates first: they are what a new hero usually starts from.
  for (const SourceChoice& choice : NewCharacterSources(ListCharacters(dataFolder)))
    source_->addItem(toQt(choice.title), toQt(choice.name));
  // Looks for the name stored as the entry's data, not for the title shown. findData gives -1 when
  // the name is not listed, and the first entry then stays chosen.
  const int at = source_->findData(source);
  if (at >= 0) source_->setCurrentIndex(at);
  copy_->setChecked(true);
  portrait_->setFixedSize(90, 90);
  portrait_->setFrameShape(QFrame::Box);
  problem_->setWordWrap(true);
  // Room for the longest refusal, so that nothing moves when one appears.
  problem_->setMinimumHeight(problem_->fontMetrics().lineSpacing() * 5);
  problem_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  problem_->setStyleSheet(refusalStyle());
  nameNote_->setWordWrap(true);
  nameNote_->setStyleSheet(warningStyle());
  // Its room kept, whether it says anything or not.
  nameNote_->setFixedHeight(nameNote_->fontMetrics().lineSpacing() * 3);
  nameNote_->setAlignment(Qt::AlignTop | Qt::AlignLeft);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Образец:"), source_);
  form->addRow(QStringLiteral("Имя:"), name_);
  form->addRow(QString(), copy_);
  auto* pictureRow = new QHBoxLayout;
  pictureRow->addWidget(portrait_);
  pictureRow->addWidget(choose_, 0, Qt::AlignBottom);
  pictureRow->addStretch();
  form->addRow(QStringLiteral("Портрет:"), pictureRow);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(create_, QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The button goes to make() rather than straight to accept(), so a failed attempt can leave the
  // dialog open. The button box's accepted signal is left unconnected for the same reason.
  connect(create_, &QPushButton::clicked, this, &NewCharacterDialog::make);
  connect(name_, &QLineEdit::textChanged, this, &NewCharacterDialog::check);
  // A picture the maker picked outlives a change of source; without the test, choosing another
  // source would replace it on screen while make() still used it.
  connect(source_, &QComboBox::currentIndexChanged, this, [this] {
    if (chosen_.isNull()) showSourcePortrait();
  });
  connect(choose_, &QPushButton::clicked, this, &NewCharacterDialog::pickPortrait);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(nameNote_);
  layout->addWidget(buttons);
  // The first fill is done by hand: the source was chosen before its signal was connected, and the
  // empty name has sent no textChanged. Without these two calls the portrait would be blank and
  // the create button would not reflect the check.
  showSourcePortrait();
  check();
  // The name is what a maker types first.
  name_->setFocus();
}

// The text of a refusal and the right to create come from separate members of the result, so the
// button follows canMake and not whether something was said.
void NewCharacterDialog::check() {
  const NewCharacterCheck check =
      CheckNewCharacter(data_, fromQt(name_->text()), fromQt(source_->currentData().toString()));
  problem_->setText(check.said ? toQt(*check.said) : QString());
  const std::string name = fromQt(name_->text());
  QStringList notes;
  // Up to two notes share one label, joined by a space. They inform without blocking: neither one
  // touches the create button.
  for (const auto& note : {BattleWindowNameNote(name, battleNameWidth()), NameLengthNote(name)})
    if (note) notes << toQt(*note);
  nameNote_->setText(notes.join(' '));
  markField(*name_, false, check.said);
  create_->setEnabled(check.canMake);
}

// When the picture cannot be shown, pixmapOf gives a null pixmap, which clears the portrait of the
// source chosen before. The reason goes into the tooltip; an empty one removes the old tooltip.
void NewCharacterDialog::showSourcePortrait() {
  const ShownPicture picture = ReadPortrait(data_, fromQt(source_->currentData().toString()), pictureBudget());
  portrait_->setPixmap(pixmapOf(picture));
  portrait_->setToolTip(toQt(picture.problem));
}

void NewCharacterDialog::pickPortrait() {
  const auto portrait = askForPortrait(boxes_, this, toQt(PortraitTitle(fromQt(name_->text()))));
  // Giving up leaves chosen_ and the portrait on screen as they were, including a picture picked
  // earlier.
  if (!portrait) return;
  chosen_ = *portrait;
  portrait_->setPixmap(QPixmap::fromImage(chosen_));
}

void NewCharacterDialog::make() {
  NewCharacter request;
  request.name = fromQt(name_->text());
  request.source = fromQt(source_->currentData().toString());
  request.copyEquipment = copy_->isChecked();
  // Bytes are passed just when a picture was picked; otherwise the request keeps its default,
  // which stands for the source's own portrait.
  if (!chosen_.isNull()) request.portraitJpeg = jpegBytes(chosen_);
  try {
    MakeCharacter(data_, request);
  } catch (const std::exception& e) {
    // After the error box the dialog stays open with everything typed still in place, so the maker
    // can change it and try again.
    boxes_.error(this, toQt(e.what()));
    return;
  }
  // Stored before accept(), so that the name is ready for whoever acts on the acceptance.
  made_ = name_->text();
  accept();
}

}  // namespace workshop::ui
