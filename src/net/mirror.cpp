// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/mirror.h"

#include "toolkit/error.h"
#include "toolkit/image.h"

namespace velloran::net {
namespace {

// The bit of a change the toolkit reports; 0 for what is never mirrored
// (focus, timers, a window's own changes).
unsigned BitOf(tk::Change what) {
  switch (what) {
    case tk::Change::Text:
      return MirrorText;
    case tk::Change::Visible:
      return MirrorVisible;
    case tk::Change::Enabled:
      return MirrorEnabled;
    case tk::Change::Checked:
      return MirrorChecked;
    case tk::Change::Hint:
      return MirrorHint;
    case tk::Change::Bounds:
      return MirrorBounds;
    case tk::Change::Picture:
      // One report covers a loaded picture and a drawn surface alike; changed() keeps the bit that
      // fits the control.
      return MirrorPicture | MirrorRedrawn;
    default:
      return 0;
  }
}

// The longest start of a text that fits a change and ends a line, so every
// piece is whole lines (the chronicle's check reads them so); a single line too
// long for one is cut on a whole character, never between CR and LF.
std::size_t PieceLength(std::string_view text) {
  if (text.size() <= MaxChangeTextBytes) return text.size();
  // With a limit of 8, "abc\r\ndefgh" has its last fitting LF at index 4, so the piece is the 5
  // bytes up to and including it.
  if (const std::size_t end = text.rfind('\n', MaxChangeTextBytes - 1); end != std::string_view::npos) return end + 1;
  // No line end fits, so the cut steps back over UTF-8 continuation bytes: with a limit of 8 and a
  // two-byte character at bytes 7 and 8, it moves to 7.
  std::size_t n = MaxChangeTextBytes;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  // rfind() could not see a LF at the limit itself; if a CR stands just before it, the pair goes
  // whole into the next piece.
  if (n > 0 && text[n - 1] == '\r' && text[n] == '\n') --n;
  return n;
}

// The bits in the order a snapshot sends them: the values first, the pictures
// next, and the redrawing last, when the values it draws from are in.
constexpr unsigned kSnapshotOrder[] = {MirrorBounds,  MirrorVisible, MirrorEnabled,
                                       MirrorChecked, MirrorHint,    MirrorText};

}  // namespace

MirrorSource::MirrorSource(MirrorPlan plan) : plan_(std::move(plan)) {
  for (tk::Form* form : plan_.forms) {
    for (const auto& c : form->controls()) {
      // Controls left out here are never marked in touched_ either, so design_.at() in snapshot()
      // finds its entry as long as the plan answers the same for a control each time.
      if (!plan_.mirrored(*c)) continue;
      design_[c.get()] = Design{c->text(), c->hint(), c->visible(), c->enabled(), c->checked(),
                                c->left(), c->top(),  c->width(),   c->height()};
    }
    form->addObserver(this);
  }
}

MirrorSource::~MirrorSource() {
  if (attached_)
    for (tk::Form* form : plan_.forms) form->removeObserver(this);
}

void MirrorSource::stop() {
  send_ = nullptr;
  if (attached_)
    for (tk::Form* form : plan_.forms) form->removeObserver(this);
  attached_ = false;
}

std::optional<std::uint8_t> MirrorSource::formIndex(const tk::Control& c) const {
  // Callers dereference the result unchecked: the controls they pass come from the plan's own
  // forms. The number is one byte, so it can tell 256 forms apart.
  for (std::size_t i = 0; i < plan_.forms.size(); ++i)
    if (plan_.forms[i] == &c.form()) return static_cast<std::uint8_t>(i);
  return std::nullopt;
}

void MirrorSource::sendText(const tk::Control& c, std::string_view text, bool whole) {
  const std::uint8_t form = *formIndex(c);
  bool first = whole;
  // The body runs before the test, so an empty text still sends one change. A whole text of three
  // pieces goes as Text, Append, Append; an appended one has no Text at its head.
  do {
    const std::size_t n = PieceLength(text);
    send_(Change{form, c.name(), first ? Property::Text : Property::Append, std::string(text.substr(0, n))});
    text.remove_prefix(n);
    first = false;
  } while (!text.empty());
}

void MirrorSource::sendPicture(const tk::Control& c) {
  const std::uint8_t form = *formIndex(c);
  const std::shared_ptr<const tk::Image>& image = c.picture();
  // The same picture again (the same item met twice) goes once.
  auto [it, fresh] = sentPictures_.try_emplace(&c, image);
  // The first report is sent even for a null picture, which try_emplace() has just stored; later
  // ones are compared by pointer.
  if (!fresh && it->second == image) return;
  it->second = image;
  std::string jpeg = image ? tk::encodeJpeg(*image, c.width(), c.height()) : std::string();
  // A null image gave empty bytes, so it cannot reach this second encode. A picture still too
  // large at quality 50 goes as empty bytes, which the guest takes as no picture.
  if (jpeg.size() > MaxMirroredPictureBytes) jpeg = tk::encodeJpeg(*image, c.width(), c.height(), 50);
  if (jpeg.size() > MaxMirroredPictureBytes) jpeg.clear();
  send_(Picture{form, c.name(), std::move(jpeg)});
}

void MirrorSource::sendProperty(const tk::Control& c, unsigned bit) {
  const std::uint8_t form = *formIndex(c);
  switch (bit) {
    case MirrorText:
      return sendText(c, c.text(), true);
    case MirrorVisible:
      return send_(Change{form, c.name(), Property::Visible, {}, c.visible()});
    case MirrorEnabled:
      return send_(Change{form, c.name(), Property::Enabled, {}, c.enabled()});
    case MirrorChecked:
      return send_(Change{form, c.name(), Property::Checked, {}, c.checked()});
    case MirrorHint: {
      // Hints are a few lines; one too long for a change is cut on a whole character.
      const std::string_view hint = c.hint();
      return send_(Change{form, c.name(), Property::Hint, std::string(hint.substr(0, PieceLength(hint)))});
    }
    case MirrorBounds: {
      Change change{form, c.name(), Property::Bounds};
      change.bounds = {c.left(), c.top(), c.width(), c.height()};
      return send_(change);
    }
    case MirrorPicture:
      return sendPicture(c);
    case MirrorRedrawn:
      return send_(Change{form, c.name(), Property::Redrawn});
  }
}

void MirrorSource::snapshot() {
  std::vector<const tk::Control*> redrawn;
  for (tk::Form* form : plan_.forms) {
    for (const auto& owned : form->controls()) {
      const tk::Control& c = *owned;
      const auto touched = touched_.find(&c);
      if (touched == touched_.end()) continue;
      const Design& d = design_.at(&c);
      // The entries must stand in the order of kSnapshotOrder, because one index reads both arrays
      // below.
      const bool differs[] = {c.left() != d.left || c.top() != d.top || c.width() != d.width || c.height() != d.height,
                              c.visible() != d.visible,
                              c.enabled() != d.enabled,
                              c.checked() != d.checked,
                              c.hint() != d.hint,
                              c.text() != d.text};
      // A value changed and then changed back sends nothing: a button hidden and shown again is
      // touched, but it equals the design the guest still has.
      for (std::size_t i = 0; i < std::size(kSnapshotOrder); ++i)
        if ((touched->second & kSnapshotOrder[i]) && differs[i]) sendProperty(c, kSnapshotOrder[i]);
      // A picture has no design value to compare, so a touched one goes regardless. It follows the
      // bounds because the guest checks its size against the control's.
      if (touched->second & MirrorPicture) sendProperty(c, MirrorPicture);
      if (touched->second & MirrorRedrawn) redrawn.push_back(&c);
    }
  }
  // Held back until every form is done, so a surface finds the values of controls later in the
  // lists already applied.
  for (const tk::Control* c : redrawn) sendProperty(*c, MirrorRedrawn);
  touched_.clear();
}

void MirrorSource::stream(Send send) {
  // Set first because snapshot() sends through it; from here on changed() sends at once instead of
  // marking touched_.
  send_ = std::move(send);
  snapshot();
}

void MirrorSource::changed(tk::Control* c, tk::Change what) {
  if (!c || !attached_) return;
  // The plan's mask drops what is not mirrored. A Picture report with both bits allowed is 0xC0; a
  // control with a surface keeps 0x80 (Redrawn), another keeps 0x40 (Picture).
  unsigned bit = BitOf(what) & plan_.mirrored(*c);
  // A drawing is redrawn on the other side; a loaded picture is sent.
  if (bit & (MirrorPicture | MirrorRedrawn)) bit = c->hasSurface() ? bit & MirrorRedrawn : bit & MirrorPicture;
  if (!bit) return;
  if (!send_) {
    // Only the fact is kept, as snapshot() reads the value later; ten changes of a flag cost at
    // most one message.
    touched_[c] |= bit;
    return;
  }
  sendProperty(*c, bit);
}

void MirrorSource::appended(tk::Control& c, std::string_view piece) {
  if (!attached_ || !(plan_.mirrored(c) & MirrorText)) return;
  if (!send_) {
    touched_[&c] |= MirrorText;
    return;
  }
  sendText(c, piece, false);
}

MirrorSink::MirrorSink(MirrorPlan plan, std::function<void(tk::Control&)> redraw)
    : plan_(std::move(plan)), redraw_(std::move(redraw)) {}

tk::Control& MirrorSink::target(std::uint8_t form, const std::string& control, unsigned bit) const {
  // The form number comes off the wire, so it is checked before it indexes. apply() gets its
  // control here before any setter runs, so a refusal leaves the window as it was.
  if (form >= plan_.forms.size()) throw ProtocolError("неизвестное окно");
  tk::Control* c = plan_.forms[form]->find(control);
  if (!c) throw ProtocolError("неизвестный элемент окна " + control);
  if (!(plan_.mirrored(*c) & bit)) throw ProtocolError("элемент окна " + control + " не повторяется");
  return *c;
}

void MirrorSink::checkText(const tk::Control& c, std::string_view text) const {
  if (!plan_.checkText) return;
  if (auto problem = plan_.checkText(c, text)) throw ProtocolError(*problem);
}

void MirrorSink::apply(const Change& m) {
  switch (m.property) {
    case Property::Text: {
      tk::Control& c = target(m.form, m.control, MirrorText);
      checkText(c, m.text);
      c.setText(m.text);
      return;
    }
    case Property::Append: {
      tk::Control& c = target(m.form, m.control, MirrorText);
      // One piece is bounded by its frame, but many could add up; this sum limits the whole.
      // checkText() below sees the new piece alone.
      if (c.text().size() + m.text.size() > MaxMirroredTextBytes)
        throw ProtocolError("слишком длинный текст в " + m.control);
      checkText(c, m.text);
      c.append(m.text);
      return;
    }
    case Property::Visible:
      return target(m.form, m.control, MirrorVisible).setVisible(m.flag);
    case Property::Enabled:
      return target(m.form, m.control, MirrorEnabled).setEnabled(m.flag);
    case Property::Checked:
      return target(m.form, m.control, MirrorChecked).setChecked(m.flag);
    case Property::Hint:
      return target(m.form, m.control, MirrorHint).setHint(m.text);
    case Property::Bounds:
      return target(m.form, m.control, MirrorBounds).setBounds(m.bounds[0], m.bounds[1], m.bounds[2], m.bounds[3]);
    case Property::Redrawn: {
      tk::Control& c = target(m.form, m.control, MirrorRedrawn);
      if (redraw_) redraw_(c);
      return;
    }
  }
}

void MirrorSink::apply(const Picture& m) {
  tk::Control& c = target(m.form, m.control, MirrorPicture);
  if (m.jpeg.empty()) return c.setPicture(nullptr);
  // The host sends what the control shows, so nothing larger is taken, and the
  // size is known before a pixel is decoded.
  const auto size = tk::jpegSize(m.jpeg);
  if (!size) throw ProtocolError("картинка для " + m.control + " не читается");
  // The control's present size is the limit, so a Bounds change must arrive before the picture
  // that needs it: with a control still 80 wide, a JPEG 100 wide is refused.
  if (size->first <= 0 || size->second <= 0 || size->first > c.width() || size->second > c.height() ||
      size->first > MaxMirroredPictureSide || size->second > MaxMirroredPictureSide)
    throw ProtocolError("картинка для " + m.control + " больше своего места");
  // Decoding ends before setPicture() is called, so if it throws, the old picture stays. The
  // toolkit's error becomes the ProtocolError that callers of apply() expect.
  try {
    c.setPicture(std::make_shared<const tk::Image>(tk::decodeJpeg(m.jpeg, m.control)));
  } catch (const tk::Error&) {
    throw ProtocolError("картинка для " + m.control + " не читается");
  }
}

}  // namespace velloran::net
