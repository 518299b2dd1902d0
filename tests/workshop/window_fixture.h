// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The workshop's windows on Qt's offscreen platform, over a private copy of
// the bundled characters, with the questions answered by the test.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "boxes.h"
#include "data_folder_fixture.h"

namespace workshop::ui::testing {

QApplication& qtApp();

class ScriptedBoxes : public Boxes {
 public:
  std::vector<QString> errors, questions;
  bool answer = true;
  std::deque<QString> pictures;  // handed out in turn by choosePicture
  std::optional<QString> text;   // the answer to askText
  void error(QWidget*, const QString& t) override { errors.push_back(t); }
  bool confirm(QWidget*, const QString& q) override {
    questions.push_back(q);
    return answer;
  }
  std::optional<QString> askText(QWidget*, const QString& q, const QString&) override {
    questions.push_back(q);
    return text;
  }
  std::optional<QString> choosePicture(QWidget*) override {
    if (pictures.empty()) return std::nullopt;
    const QString p = pictures.front();
    pictures.pop_front();
    return p;
  }
};

// Runs `act` on the next modal dialog of type T once it is open, as a player
// would act on it; the call that opens the dialog returns after `act` closes it.
template <class T>
void WhenOpen(std::function<void(T&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(*dialog);
    }
  });
  timer->start();
}

class WindowTest : public workshop::testing::DataFolderTest {
 protected:
  void SetUp() override {
    qtApp();
    DataFolderTest::SetUp();
  }
  ScriptedBoxes boxes;
};

// A photo-like test picture: a face on a warm background, drawn here.
QImage TestPhoto(int width, int height);

}  // namespace workshop::ui::testing
