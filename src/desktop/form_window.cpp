// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/form_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "desktop/fonts.h"
#include "desktop/keys.h"
#include "desktop/picture_view.h"
#include "desktop/text.h"
#include "toolkit/application.h"

namespace velloran::desktop {

using tk::Change;
using tk::Control;
using tk::Kind;

namespace {

// While the renderer applies the toolkit's own changes, the Qt events they cause
// (focus moving, windows activating, text set) are not the player's input.
int syncDepth = 0;
struct Syncing {
  Syncing() { ++syncDepth; }
  ~Syncing() { --syncDepth; }
  Syncing(const Syncing&) = delete;
  Syncing& operator=(const Syncing&) = delete;
};
bool syncing() { return syncDepth > 0; }

bool printable(char32_t ch) { return ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0); }

std::optional<tk::MouseButton> toolkitButton(Qt::MouseButton b) {
  if (b == Qt::LeftButton) return tk::MouseButton::Left;
  if (b == Qt::RightButton) return tk::MouseButton::Right;
  return std::nullopt;
}

Qt::WindowFlags flagsFor(tk::Border border) {
  if (border == tk::Border::None) return Qt::Tool | Qt::FramelessWindowHint;
  return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

QString tooltipText(const Control& c) {
  if (!c.showHint || c.hint().empty()) return {};
  const QString text = withLineFeeds(c.hint());
  return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

}  // namespace

FormWindow::FormWindow(tk::Form& form, Build build)
    : QWidget(nullptr, flagsFor(form.border)), form_(form), app_(form.app()) {
  Syncing guard;
  setAttribute(Qt::WA_QuitOnClose, false);  // the toolkit decides when the game ends
  setAttribute(Qt::WA_AlwaysShowToolTips);  // hints show over every window of the game, active or not
  setMouseTracking(true);
  setFont(qtFont(form_.font));
  setWindowTitle(toQt(form_.title()));
  applyGeometry();
  // A hidden window's timers run as the game made them; what it shows can wait
  // until the player first sees it, read then from the form as it stands.
  for (const auto& c : form_.controls()) {
    if (c->kind() != Kind::Timer) continue;
    create(*c);
    applyTimer(*c);
  }
  if (build == Build::Now || form_.visible()) buildControls();
  form_.addObserver(this);
  if (form_.visible()) {
    show();
    if (Control* f = form_.focused()) applyFocus(*f);
    if (app_.activeForm() == &form_) {
      raise();
      activateWindow();
    }
  }
}

FormWindow::~FormWindow() { form_.removeObserver(this); }

FormWindow::Entry* FormWindow::entry(const Control& control) {
  auto it = entries_.find(&control);
  return it == entries_.end() ? nullptr : &it->second;
}

QWidget* FormWindow::widget(const Control& control) const {
  auto it = entries_.find(&control);
  return it == entries_.end() ? nullptr : it->second.widget;
}

QTimer* FormWindow::timer(const Control& control) const {
  auto it = entries_.find(&control);
  return it == entries_.end() ? nullptr : it->second.timer;
}

tk::Control* FormWindow::controlFor(const QObject* object) const {
  auto it = controls_.find(object);
  return it == controls_.end() ? nullptr : it->second;
}

void FormWindow::buildControls() {
  built_ = true;
  for (const auto& c : form_.controls())
    if (!entry(*c)) create(*c);
  for (const auto& c : form_.controls())
    if (c->kind() != Kind::Timer) applyAll(*c);
  applyFocusPolicies();
}

FormWindow::Entry& FormWindow::create(Control& c) {
  Entry& e = entries_[&c];
  if (c.kind() == Kind::Timer) {
    e.timer = new QTimer(this);
    QObject::connect(e.timer, &QTimer::timeout, this, [this, &c] { app_.tick(c); });
    return e;
  }
  QWidget* parent = this;
  if (c.parent())
    if (QWidget* box = widget(*c.parent())) parent = box;

  QWidget* w = nullptr;
  switch (c.kind()) {
    case Kind::Label: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment((c.alignment == tk::Align::Center ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
      label->setWordWrap(c.wordWrap);
      w = label;
      break;
    }
    case Kind::Edit: {
      auto* edit = new QLineEdit(parent);
      edit->setReadOnly(c.readOnly);
      // Only the player's edits arrive here; the toolkit's own setText does not.
      QObject::connect(edit, &QLineEdit::textEdited, this, [this, &c](const QString& text) {
        if (syncing()) return;
        app_.dispatch([&] { c.userEdited(fromQt(text)); });
      });
      w = edit;
      break;
    }
    case Kind::Memo: {
      auto* memo = new QPlainTextEdit(parent);
      // The log is the toolkit's: the player reads it, never edits it.
      memo->setReadOnly(true);
      memo->setUndoRedoEnabled(false);  // an undo history would grow with every line
      memo->setLineWrapMode(c.wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
      memo->setVerticalScrollBarPolicy(c.scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      QWidget* viewport = memo->viewport();
      viewport->setMouseTracking(true);
      viewport->setAttribute(Qt::WA_NoMousePropagation);
      viewport->installEventFilter(this);
      controls_[viewport] = &c;
      w = memo;
      break;
    }
    case Kind::CheckBox: {
      auto* box = new QCheckBox(parent);
      // Mouse clicks go through the toolkit; this signal only comes from the keyboard.
      QObject::connect(box, &QCheckBox::clicked, this, [this, &c] { keyboardClick(c); });
      w = box;
      break;
    }
    case Kind::Button: {
      auto* button = new QPushButton(parent);
      button->setAutoDefault(true);  // Enter on a focused button presses it, as on Windows
      QObject::connect(button, &QPushButton::clicked, this, [this, &c] { keyboardClick(c); });
      w = button;
      break;
    }
    case Kind::GroupBox: {
      auto* frame = new QFrame(parent);
      frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
      w = frame;
      break;
    }
    case Kind::Picture:
      w = new PictureView(parent);
      break;
    case Kind::Timer:
      break;
  }
  w->setObjectName(toQt(c.name()));
  w->setMouseTracking(true);
  w->setAttribute(Qt::WA_NoMousePropagation);
  w->installEventFilter(this);
  if (c.font) w->setFont(qtFont(*c.font));
  if (c.color) {
    const QColor colour(c.color->r, c.color->g, c.color->b);
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    w->setPalette(palette);
  }
  controls_[w] = &c;
  e.widget = w;
  return e;
}

void FormWindow::applyAll(Control& c) {
  if (c.kind() == Kind::Timer) {
    applyTimer(c);
    return;
  }
  QWidget* w = widget(c);
  applyText(c);
  applyBounds(c);
  applyHint(c);
  applyPicture(c);
  if (auto* box = qobject_cast<QCheckBox*>(w)) box->setChecked(c.checked());
  w->setEnabled(c.enabled());
  w->setVisible(c.visible());
}

void FormWindow::applyGeometry() {
  const int w = std::max(0, form_.width()), h = std::max(0, form_.height());
  setFixedSize(w, h);
  if (form_.border == tk::Border::None) {
    setGeometry(form_.left(), form_.top(), w, h);  // no frame: the client area is the window
  } else {
    // A window's left and top are its frame's, as designed. move() places the
    // frame; Qt puts the client area inside it once the window manager reports
    // the frame's extents, and at the same point when there is no frame.
    move(form_.left(), form_.top());
  }
}

void FormWindow::applyBounds(Control& c) {
  QWidget* w = widget(c);
  if (!w) return;
  QWidget* parent = this;
  if (c.parent())
    if (QWidget* box = widget(*c.parent())) parent = box;
  if (w->parentWidget() != parent) {
    const bool visible = !w->isHidden();
    w->setParent(parent);
    w->setVisible(visible);
  }
  QRect r(c.left(), c.top(), c.width(), c.height());
  if (c.kind() == Kind::Label && c.autoSize) {
    // An auto-sized label wraps its caption, growing to the right and down.
    auto* label = static_cast<QLabel*>(w);
    if (c.wordWrap)
      r.setHeight(label->heightForWidth(c.width()));
    else
      r.setSize(label->sizeHint());
  }
  w->setGeometry(r);
}

void FormWindow::applyText(Control& c) {
  QWidget* w = widget(c);
  const QString text = toQt(c.text());
  switch (c.kind()) {
    case Kind::Label:
      static_cast<QLabel*>(w)->setText(text);
      if (c.autoSize) applyBounds(c);
      break;
    case Kind::Edit: {
      auto* edit = static_cast<QLineEdit*>(w);
      if (edit->text() != text) edit->setText(text);  // keeps the caret while typing
      break;
    }
    case Kind::Memo:
      static_cast<QPlainTextEdit*>(w)->setPlainText(withLineFeeds(c.text()));
      scrollToEnd(c);
      break;
    case Kind::CheckBox:
    case Kind::Button:
      static_cast<QAbstractButton*>(w)->setText(text);
      break;
    default:
      break;
  }
}

void FormWindow::applyHint(Control& c) {
  QWidget* w = widget(c);
  const QString tip = tooltipText(c);
  w->setToolTip(tip);
  // A hint rewritten while it is on screen (the gauges do that) shows at once.
  if (QToolTip::isVisible() && w->underMouse()) QToolTip::showText(QCursor::pos(), tip, w);
}

void FormWindow::applyPicture(Control& c) {
  auto* view = dynamic_cast<PictureView*>(widget(c));
  if (!view) return;
  const tk::Image* image = c.hasSurface() ? &c.surface() : c.picture().get();
  view->setImage(image);
}

void FormWindow::applyFocus(Control& c) {
  QWidget* w = widget(c);
  if (w && form_.focused() == &c && QApplication::focusWidget() != w) w->setFocus(Qt::OtherFocusReason);
}

void FormWindow::applyTimer(Control& c) {
  QTimer* t = timer(c);
  if (!t) return;
  // A Windows timer with interval 0 never fires; Qt's would spin.
  if (!c.enabled() || c.interval() <= 0 || app_.terminated()) {
    t->stop();
    return;
  }
  const int interval = std::max(c.interval(), kMinimumTimerInterval);
  if (t->interval() != interval) t->setInterval(interval);
  if (!t->isActive()) t->start();
}

void FormWindow::applyFocusPolicies() {
  for (const auto& c : form_.controls()) {
    QWidget* w = widget(*c);
    if (!w) continue;
    if (!tk::takesFocus(c->kind())) {
      w->setFocusPolicy(Qt::NoFocus);
      continue;
    }
    const bool tabStop = std::find(form_.tabOrder.begin(), form_.tabOrder.end(), c.get()) != form_.tabOrder.end();
    w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  }
  QWidget* previous = nullptr;
  for (Control* c : form_.tabOrder) {
    QWidget* w = widget(*c);
    if (!w) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

void FormWindow::scrollToEnd(Control& memo) {
  auto* edit = static_cast<QPlainTextEdit*>(widget(memo));
  QScrollBar* bar = edit->verticalScrollBar();
  bar->setValue(bar->maximum());
}

void FormWindow::changed(Control* control, Change what) {
  Syncing guard;
  if (!built_) {
    // Until the window is built only its timers follow the form; the rest is
    // read from the form when it is first shown.
    if (control && control->kind() != Kind::Timer) return;
    if (!control && what == Change::Visible && form_.visible()) buildControls();
  }
  if (!control) {
    switch (what) {
      case Change::Bounds:
        applyGeometry();
        break;
      case Change::Title:
        setWindowTitle(toQt(form_.title()));
        break;
      case Change::Visible:
        setVisible(form_.visible());
        if (form_.visible())
          if (Control* f = form_.focused()) applyFocus(*f);
        break;
      case Change::Raise:
        if (form_.visible()) {
          raise();
          activateWindow();
          // Showing picks the first control of the tab order after the Visible change.
          if (Control* f = form_.focused()) applyFocus(*f);
        }
        break;
      default:
        break;
    }
    return;
  }
  Entry* e = entry(*control);
  if (!e) {
    // A control added after the window was built.
    e = &create(*control);
    applyAll(*control);
    applyFocusPolicies();
    return;
  }
  QWidget* w = e->widget;
  switch (what) {
    case Change::Bounds:
      applyBounds(*control);
      break;
    case Change::Visible:
      if (w) w->setVisible(control->visible());
      break;
    case Change::Enabled:
      if (w) w->setEnabled(control->enabled());
      break;
    case Change::Hint:
      if (w) applyHint(*control);
      break;
    case Change::Text:
      if (w) applyText(*control);
      break;
    case Change::Checked:
      if (auto* box = qobject_cast<QCheckBox*>(w)) box->setChecked(control->checked());
      break;
    case Change::Picture:
      applyPicture(*control);
      break;
    case Change::Focus:
      applyFocus(*control);
      break;
    case Change::Timer:
      applyTimer(*control);
      break;
    default:
      break;
  }
}

void FormWindow::appended(Control& control, std::string_view piece) {
  if (!built_) return;  // the whole text is shown once the window is built
  Syncing guard;
  Entry* e = entry(control);
  auto* memo = e ? qobject_cast<QPlainTextEdit*>(e->widget) : nullptr;
  if (!memo) {
    if (e && e->widget) applyText(control);
    return;
  }
  // Inserting at the end keeps the cost independent of the log's length.
  QTextCursor cursor(memo->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(withLineFeeds(piece));
  scrollToEnd(control);
}

bool FormWindow::passesMouseOn(const Control& c) { return c.kind() == Kind::Edit || c.kind() == Kind::Memo; }

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watchedWindow_ && watched == watchedWindow_) {
    // The window's own events come before Qt hands them to a widget.
    if (event->type() == QEvent::MouseButtonRelease) {
      auto& e = static_cast<QMouseEvent&>(*event);
      mouseRelease(e, e.position().toPoint());
    }
    return false;
  }
  Control* c = controlFor(watched);
  if (!c) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      return mousePress(*c, static_cast<QMouseEvent&>(*event), false);
    case QEvent::MouseButtonDblClick:
      return mousePress(*c, static_cast<QMouseEvent&>(*event), true);
    case QEvent::MouseButtonRelease: {
      // Normally the window's filter gave it to the toolkit already; this is for
      // a release sent to the widget itself.
      auto& e = static_cast<QMouseEvent&>(*event);
      if (auto* w = qobject_cast<QWidget*>(watched)) mouseRelease(e, w->mapTo(this, e.position().toPoint()));
      return !passesMouseOn(*c);
    }
    case QEvent::MouseMove:
      return mouseMove(*c) && !passesMouseOn(*c);
    case QEvent::KeyPress:
      return keyPress(*c, static_cast<QKeyEvent&>(*event));
    case QEvent::FocusIn:
      if (!syncing() && c->takesFocus()) app_.focus(*c);
      return false;
    case QEvent::ToolTip:
      return !c->showHint;  // such a hint is never shown, not even the parent's
    default:
      return false;
  }
}

bool FormWindow::mousePress(Control& c, QMouseEvent& e, bool doubleClick) {
  const auto button = toolkitButton(e.button());
  if (!button) return !passesMouseOn(c);
  // Activation and focus come before the press, as on Windows, whatever the
  // window manager does (with none, a click does not activate a window).
  if (form_.visible() && app_.activeForm() != &form_) app_.dispatch([&] { app_.activate(form_); });
  if (!isActiveWindow()) activateWindow();
  if (c.takesFocus() && form_.focused() != &c) app_.focus(c);
  const bool graphic = c.kind() == Kind::Picture || c.kind() == Kind::Label || c.kind() == Kind::GroupBox;
  doubleClicked_ = doubleClick && graphic ? &c : nullptr;
  app_.mouseDown(c, *button);
  if (auto* b = qobject_cast<QAbstractButton*>(widget(c)); b && c.live()) b->setDown(true);
  e.accept();
  return !passesMouseOn(c);
}

void FormWindow::mouseRelease(QMouseEvent& e, QPoint where) {
  // Qt gives a release to the widget under the pointer once the pressed one is
  // hidden; the toolkit's release always goes to the pressed control.
  const auto button = toolkitButton(e.button());
  Control* pressed = app_.pressed();
  if (!button || !pressed) return;
  bool inside = false;
  if (QWidget* w = &pressed->form() == &form_ ? widget(*pressed) : nullptr) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setDown(false);
    if (pressed->kind() == Kind::Memo) w = static_cast<QPlainTextEdit*>(w)->viewport();
    inside = w->isVisible() && w->rect().contains(w->mapFrom(this, where));
  }
  if (doubleClicked_ == pressed) inside = false;
  doubleClicked_ = nullptr;
  app_.mouseUp(*button, inside);
}

bool FormWindow::mouseMove(Control& c) {
  app_.mouseMove(c);  // the toolkit passes it on when the control is disabled
  return true;
}

bool FormWindow::keyPress(Control& c, QKeyEvent& e) {
  if (e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab) return false;  // focus moves, as on Windows
  if (!tk::takesFocus(c.kind())) return true;
  if (const int vk = virtualKey(e)) app_.keyDown(c, vk);
  for (const uint ch : e.text().toUcs4())
    if (printable(static_cast<char32_t>(ch))) app_.keyPress(c, static_cast<char32_t>(ch));
  // A handler may have hidden or disabled the control: Qt must not edit it then.
  return !c.live();
}

void FormWindow::keyboardClick(Control& c) {
  if (auto* box = qobject_cast<QCheckBox*>(widget(c))) {
    // Qt toggled its own box already; the toolkit's state decides.
    Syncing guard;
    box->setChecked(c.checked());
  }
  app_.click(c);
}

void FormWindow::watchWindow() {
  QWindow* window = windowHandle();
  if (!window || window == watchedWindow_) return;
  window->installEventFilter(this);
  watchedWindow_ = window;
}

bool FormWindow::event(QEvent* event) {
  if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) watchWindow();
  if (event->type() == QEvent::WindowActivate && !syncing() && form_.visible() && app_.activeForm() != &form_)
    app_.dispatch([&] { app_.activate(form_); });
  return QWidget::event(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // Once the game has ended nothing stands in the way of closing.
  if (app_.terminated()) {
    event->accept();
    return;
  }
  // The toolkit runs the close event and hides the window itself when it agrees.
  event->ignore();
  if (!syncing()) app_.requestClose(form_);
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  // Keys a focused control did not take arrive here too; that control forwarded them already.
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus != this && controlFor(focus)) return QWidget::keyPressEvent(event);
  if (const int vk = virtualKey(*event)) app_.keyDown(form_, vk);
}

void FormWindow::mouseMoveEvent(QMouseEvent*) { app_.mouseMove(form_); }

}  // namespace velloran::desktop
