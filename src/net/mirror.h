// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host's windows shown on the guest's: the host watches its controls and
// sends their changes; the guest applies them to the same windows, built from
// the same tables, refusing anything its plan does not mirror.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/messages.h"
#include "toolkit/form.h"

namespace velloran::net {

// What of a control is mirrored.
enum Mirrored : unsigned {
  MirrorText = 1u << 0,  // caption or text, appends included
  MirrorVisible = 1u << 1,
  MirrorEnabled = 1u << 2,
  MirrorChecked = 1u << 3,
  MirrorHint = 1u << 4,
  MirrorBounds = 1u << 5,
  MirrorPicture = 1u << 6,  // a loaded picture, sent once as JPEG
  MirrorRedrawn = 1u << 7,  // a drawn surface: the guest draws its own from its mirrored values
};

// The same on both sides, so what the host may send is what the guest takes.
struct MirrorPlan {
  // The mirrored windows; their order numbers them on the wire.
  std::vector<tk::Form*> forms;
  // What of each control is mirrored; 0 leaves it each side's own.
  std::function<unsigned(const tk::Control&)> mirrored;
  // An extra check of a text the guest is given for a control (a piece, for
  // an append): a Russian reason to refuse it, or nothing. May be empty.
  std::function<std::optional<std::string>(const tk::Control&, std::string_view text)> checkText;
};

class MirrorSource : public tk::Observer {
 public:
  // Watches the plan's windows from now on. They must be as their design
  // made them, as the guest's still are.
  explicit MirrorSource(MirrorPlan plan);
  ~MirrorSource() override;
  MirrorSource(const MirrorSource&) = delete;
  MirrorSource& operator=(const MirrorSource&) = delete;

  using Send = std::function<void(const Message&)>;
  // Sends what differs from the design now, and from then on every change as
  // it happens, in order.
  void stream(Send send);
  // Nothing more is sent.
  void stop();

  void changed(tk::Control* control, tk::Change what) override;
  void appended(tk::Control& control, std::string_view piece) override;

 private:
  struct Design {
    std::string text, hint;
    bool visible, enabled, checked;
    int left, top, width, height;
  };
  std::optional<std::uint8_t> formIndex(const tk::Control& c) const;
  void sendProperty(const tk::Control& c, unsigned bit);
  void sendText(const tk::Control& c, std::string_view text, bool whole);
  void sendPicture(const tk::Control& c);
  void snapshot();

  MirrorPlan plan_;
  std::map<const tk::Control*, Design> design_;
  std::map<const tk::Control*, unsigned> touched_;  // what changed before streaming
  std::map<const tk::Control*, std::shared_ptr<const tk::Image>>
      sentPictures_;  // kept, so no new picture takes an old one's place
  Send send_;
  bool attached_ = true;
};

class MirrorSink {
 public:
  // redraw draws a mirrored surface again (a gauge from the guest's copy of
  // the sheet); it may be empty.
  MirrorSink(MirrorPlan plan, std::function<void(tk::Control&)> redraw);
  // Applies one change. Throws ProtocolError for a window, control or
  // property the plan does not mirror, or a value beyond a bound or the
  // plan's check; nothing is changed then.
  void apply(const Change& change);
  void apply(const Picture& picture);

 private:
  tk::Control& target(std::uint8_t form, const std::string& control, unsigned bit) const;
  void checkText(const tk::Control& c, std::string_view text) const;

  MirrorPlan plan_;
  std::function<void(tk::Control&)> redraw_;
};

}  // namespace velloran::net
