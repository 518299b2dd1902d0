// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/recording.h"

#include <gtest/gtest.h>

#include "files/chronicle.h"
#include "files/files_fixture.h"
#include "names/battle_window_names.h"

namespace velloran {
namespace {

// Sets LastEvent's text and calls RecordChronicle, which must add that text to Memo2 as one
// encoded line behind the earlier ones: an unchanged event recorded twice gives two equal lines,
// and an empty one still adds its own line.
TEST(RecordChronicle, AppendsOneLinePerCallToTheHiddenMemo) {
  testing::FilesWorld w;
  tk::Form& battle = *w.world.Form1;
  battle[BattleWindow::LastEvent].setText("Волк = 5");
  RecordChronicle(w.world);
  RecordChronicle(w.world);
  battle[BattleWindow::LastEvent].setText("");
  RecordChronicle(w.world);
  const std::string wolf = EncodeChronicleLine("Волк = 5");
  EXPECT_EQ(battle[BattleWindow::Memo2].text(), wolf + wolf + EncodeChronicleLine(""));
  EXPECT_EQ(battle[BattleWindow::LastEvent].text(), "");
}

}  // namespace
}  // namespace velloran
