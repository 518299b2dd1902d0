// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the battle window by its frame ends the program, whatever other
// windows are open.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "desktop/desktop.h"
#include "names/start_dialog_names.h"
#include "qt_environment.h"
#include "support/character_folder.h"
#include "support/game_fixture.h"

namespace velloran::desktop {
namespace {

using velloran::testing::CharacterFolder;
using velloran::testing::GameFixture;
using velloran::testing::PlainCharacter;

// Plays a battle from the start dialog to the closing of its real window, once for each
// combination of open sheets. The clicks are queued before the event loop starts and run inside
// it, and the loop's exit code tells a proper end, 0, from the watchdog's 99.
TEST(ClosingWindows, ClosingTheBattleWindowEndsTheEventLoopWithAnySheetOpen) {
  testing::qtApp();
  const struct {
    const char* what;
    std::vector<const char*> portraits;  // clicked before closing
  } cases[] = {{"no sheet", {}},
               {"the hero's sheet", {"Image1"}},
               {"the Monster's sheet", {"Image3"}},
               {"both sheets", {"Image1", "Image3"}}};
  for (const auto& c : cases) {
    // The distance from the start of the array is the case's index, which gives every round its
    // own folder name.
    CharacterFolder folder(std::string("closing_") + std::to_string(&c - cases));
    folder.add(PlainCharacter{"Ян"});
    folder.add(PlainCharacter{"Бес"});
    GameFixture game;
    game.dialog()[StartDialog::Edit1].setText("Ян");
    game.dialog()[StartDialog::Edit2].setText("Бес");
    game.app.click(game.dialog()[StartDialog::Button1]);
    // Without a battle the steps below have no window to work on, so a failed start stops here.
    ASSERT_TRUE(game.boxes.errors.empty()) << game.boxes.errors.front();
    Desktop desktop(game.app);
    FormWindow& battle = desktop.window(game.battle());
    bool sheetsShown = true;
    // The delay of 0 holds this back until the loop runs. Capturing by reference works because
    // run() returns before the locals go.
    QTimer::singleShot(0, [&] {
      for (const char* portrait : c.portraits)
        QTest::mouseClick(battle.widget(ByName(game.battle(), portrait)), Qt::LeftButton);
      // Checked only after all clicks, so a first sheet that vanished when the second opened would
      // be noticed.
      for (const char* portrait : c.portraits) {
        const tk::Form& sheet = std::string(portrait) == "Image1" ? game.heroWindow() : game.monsterWindow();
        sheetsShown = sheetsShown && desktop.window(sheet).isVisible();
      }
      battle.close();  // as the window manager's close button does
    });
    QTimer watchdog;  // the loop that does not end goes on until it stops it
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    EXPECT_EQ(desktop.run(), 0) << c.what;
    EXPECT_TRUE(sheetsShown) << c.what;
    EXPECT_TRUE(game.app.terminated()) << c.what;
    EXPECT_TRUE(game.boxes.errors.empty()) << c.what;
  }
}

}  // namespace
}  // namespace velloran::desktop
