// SPDX-License-Identifier: GPL-3.0-or-later
#include "duel/duel_window.h"

namespace velloran {

namespace D = DuelWindow;

tk::Form& BuildDuelWindow(tk::Application& app, DuelRole role) {
  using tk::Kind;
  tk::Form& f = app.createForm(D::Form5.str());
  f.border = tk::Border::Dialog;
  f.setTitle("Сетевой бой");
  if (role == DuelRole::Host) {
    // The host reads its addresses, what the router did, the port and the code
    // out to the guest, or copies them in one invitation line, and reads the
    // guest's character before it accepts the duel.
    f.setBounds(520, 222, 281, 395);
    f.build({
        {D::AddressLabel, Kind::Label, 8, 11, 40, 13, "Адрес:"},
        {D::Addresses, Kind::Memo, 56, 8, 217, 44},
        {D::RouterLabel, Kind::Label, 8, 59, 45, 13, "Роутер:"},
        {D::Router, Kind::Memo, 56, 56, 217, 70},
        {D::PortLabel, Kind::Label, 8, 137, 40, 13, "Порт:"},
        {D::Port, Kind::Edit, 56, 134, 60, 21},
        {D::CodeLabel, Kind::Label, 8, 164, 40, 13, "Код:"},
        {D::Code, Kind::Edit, 56, 161, 217, 21},
        {D::Button3, Kind::Button, 56, 188, 217, 25, "Скопировать приглашение", "", true, false},
        {D::OpponentLabel, Kind::Label, 8, 220, 60, 13, "Соперник:"},
        {D::Opponent, Kind::Memo, 8, 235, 265, 90},
        {D::Status, Kind::Label, 8, 329, 265, 30, "Нажмите «Открыть», чтобы ждать соперника."},
        {D::Button1, Kind::Button, 103, 362, 75, 25, "Открыть"},
        {D::Timer1, Kind::Timer, 0, 0, 0, 0, "", "", true, false},
    });
    f[D::Addresses].readOnly = true;
    f[D::Router].readOnly = true;
    f[D::Router].wordWrap = true;
    f[D::Code].readOnly = true;
    // The router's answer comes within seconds, and a lost mapping any time.
    f[D::Timer1].setInterval(500);
    f.tabOrder = {&f[D::Port],      &f[D::Button1], &f[D::Button3], &f[D::Code],
                  &f[D::Addresses], &f[D::Router],  &f[D::Opponent]};
  } else {
    // The guest types where the host is and the code it was told (or pastes
    // the invitation line into the address), and reads the host's hero before
    // it accepts the duel.
    f.setBounds(520, 222, 281, 241);
    f.build({
        {D::AddressLabel, Kind::Label, 8, 11, 40, 13, "Адрес:"},
        {D::Address, Kind::Edit, 56, 8, 217, 21},
        {D::CodeLabel, Kind::Label, 8, 38, 40, 13, "Код:"},
        {D::Code, Kind::Edit, 56, 35, 217, 21},
        {D::OpponentLabel, Kind::Label, 8, 62, 60, 13, "Соперник:"},
        {D::Opponent, Kind::Memo, 8, 77, 265, 90},
        {D::Status, Kind::Label, 8, 171, 265, 30, "Введите адрес соперника и код."},
        {D::Button1, Kind::Button, 36, 208, 95, 25, "Подключиться"},
        {D::Button2, Kind::Button, 150, 208, 95, 25, "Принять бой", "", false},
    });
    f.tabOrder = {&f[D::Address], &f[D::Code], &f[D::Button1], &f[D::Button2], &f[D::Opponent]};
  }
  f[D::Opponent].readOnly = true;
  f[D::Status].autoSize = false;
  f[D::Status].wordWrap = true;
  return f;
}

void ShowDuelStatus(tk::Form& window, const std::string& text) { window[DuelWindow::Status].setText(text); }

}  // namespace velloran
