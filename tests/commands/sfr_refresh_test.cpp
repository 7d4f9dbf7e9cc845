// The SFR window's refresh: two one-byte reads per listed SFR while
// connected, the image alone otherwise.
#include "commands/sfr_refresh.h"
#include "line_fixture.h"
#include "settings/sfr_lines.h"

namespace {

using namespace commandtest;

// Checks that a refresh rewrites the value of each listed SFR the table knows from the memory
// image, after fetching its two bytes from the board when the link allows it. The tests fill the
// list, prepare board, image or link state, call RefreshSfr once and compare the resulting lines.
// SetUp starts the board first and then empties the list, so no entry carries over between tests.
class SfrRefresh : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    StartBoard(MonitorConfig());
    settings::ClearSfrLines();
  }
};

TEST_F(SfrRefresh, ReadsEachListedSfrByteByByteWhenConnected) {
  board->PokeWord(0xFF10, 0x0203);
  board->PokeWord(0xFE06, 0xA55A);
  settings::AddSfr(settings::FindSfr("PSW"));
  settings::SfrWindowLines().push_back({"NOSUCH     001234  0000", "NOSUCH", 0});  // not in the table: left as it is
  settings::AddSfr(settings::FindSfr("DPP3"));
  // Emptied just before the refresh, so the last check sees its calls alone: one window update for
  // three rows.
  host.calls.clear();

  commands::RefreshSfr();
  EXPECT_EQ(settings::SfrLines(), (std::vector<std::string>{"PSW        00FF10  0203", "NOSUCH     001234  0000",
                                                      "DPP3       00FE06  A55A"}));
  const auto frames = MainFrames(FromPc());
  ASSERT_EQ(frames.size(), 4u);
  // Low byte first: 0203h is read as 03 from FF10 and 02 from FF11. NOSUCH adds no frame.
  const std::int32_t order[] = {0xFF10, 0xFF11, 0xFE06, 0xFE07};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(frames[i].code, 0x85);
    EXPECT_EQ(frames[i].addr, order[i]);
    EXPECT_EQ(frames[i].count, 1);
  }
  EXPECT_EQ(targetlink::ReceiveThreshold(), 1);
  EXPECT_EQ(host.calls, std::vector<std::string>{"RefreshSfrWindow"});
}

TEST_F(SfrRefresh, NotConnectedRebuildsFromTheImageAlone) {
  settings::AddSfr(settings::FindSfr("PSW"));
  memory::SetMemByte(0xFF10, 0x34);
  memory::SetMemByte(0xFF11, 0x12);
  settings::TargetState = 0;
  commands::RefreshSfr();
  EXPECT_EQ(settings::SfrLines(), std::vector<std::string>{"PSW        00FF10  1234"});
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(targetlink::ReceiveThreshold(), 1);
}

TEST_F(SfrRefresh, FailedReadShowsWhatTheImageHolds) {
  settings::AddSfr(settings::FindSfr("PSW"));
  memory::SetMemByte(0xFF10, 0x77);
  // With no answer from the board, the 77h already in the image must survive and still be shown.
  board->SetSilent(true);
  commands::RefreshSfr();
  EXPECT_EQ(settings::SfrLines(), std::vector<std::string>{"PSW        00FF10  0077"});
}

TEST_F(SfrRefresh, WhileAnotherExchangeWaitsReadsNothingAndLeavesItsThreshold) {
  settings::AddSfr(settings::FindSfr("PSW"));
  memory::SetMemByte(0xFF10, 0x77);
  OtherExchangeWaiting other;
  commands::RefreshSfr();
  EXPECT_EQ(settings::SfrLines(), std::vector<std::string>{"PSW        00FF10  0077"});
  // The waiting exchange's threshold is 0; the other refreshes end with 1.
  EXPECT_EQ(targetlink::ReceiveThreshold(), 0);
  EXPECT_TRUE(FromPc().empty());
}

}  // namespace
