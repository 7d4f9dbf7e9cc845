// The SFR window's lines: their form and adding, removing and checking them.
#include <gtest/gtest.h>

#include "memory/memory_image.h"
#include "settings/sfr_lines.h"
#include "settings/sfr_table.h"
#include "settings_fixture.h"
#include "test_support.h"

namespace {

using Lines = std::vector<std::string>;

class SfrWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memory::InitMemory();
    settings::ClearSfrLines();
    Table("SFR 0xFF10 PSW;\nSFR 0xFE12 SP;\nESFR 0xF000 AVERYLONGNAME;\nSFR 0xFF12 DPP0;\n");
    host.calls.clear();
  }
  void Table(const std::string& text) { settings::LoadSfrFile(folder.Write("t.sfr", settingstest::Crlf(text))); }
  std::int16_t Index(const char* name) { return settings::FindSfr(name); }
  Lines Names() {
    Lines out;
    for (const auto& l : settings::SfrLines()) out.push_back(settings::SfrLineName(l));
    return out;
  }

  testsupport::TempProgramFolder folder;
  testsupport::RecordingHost host;
};

TEST_F(SfrWindowTest, LineForm) {
  memory::SetMemByte(0xFF10, 0x03);
  memory::SetMemByte(0xFF11, 0x02);
  EXPECT_EQ(settings::SfrLine(Index("PSW")), "PSW        00FF10  0203");
  EXPECT_EQ(settings::SfrLine(Index("AVERYLONGNAME")), "AVERYLONGNAME00F000  0000");
  EXPECT_EQ(settings::SfrLineName("AVERYLONGNAME00F000  0000"), "AVERYLONGNAME00F000");
  EXPECT_EQ(settings::SfrLine(-1), "");
  EXPECT_EQ(settings::SfrLine(settings::SfrCount), "");
}

TEST_F(SfrWindowTest, AddAndRemove) {
  settings::AddSfr(Index("PSW"));
  settings::AddSfr(Index("SP"));
  settings::AddSfr(Index("PSW"));  // already shown
  EXPECT_EQ(Names(), (Lines{"PSW", "SP"}));
  EXPECT_EQ(settings::SfrTable[Index("PSW")].Shown, -1);
  EXPECT_EQ(host.Count("RefreshSfrWindow"), 2);

  settings::RemoveSfr(Index("DPP0"));  // no line: nothing removed, flag cleared
  settings::SfrTable[Index("DPP0")].Shown = -1;
  settings::RemoveSfr(Index("DPP0"));
  EXPECT_EQ(settings::SfrTable[Index("DPP0")].Shown, 0);
  settings::RemoveSfr(Index("PSW"));
  EXPECT_EQ(Names(), (Lines{"SP"}));
  EXPECT_EQ(settings::SfrTable[Index("PSW")].Shown, 0);
  settings::AddSfr(-1);
  settings::RemoveSfr(5000);
  EXPECT_EQ(Names(), (Lines{"SP"}));
}

TEST_F(SfrWindowTest, UnknownLinesGoAfterATableReload) {
  for (const char* n : {"PSW", "SP", "DPP0", "AVERYLONGNAME"}) settings::AddSfr(Index(n));
  Table("SFR 0xFF10 PSW;\n");  // SP, DPP0 (in a row) and the last line vanish
  settings::RemoveUnknownSfrLines();
  EXPECT_EQ(Names(), (Lines{"PSW"}));
  // The kept line's SFR is no longer flagged: adding it again gives a second line.
  settings::AddSfr(Index("PSW"));
  EXPECT_EQ(Names(), (Lines{"PSW", "PSW"}));
}

TEST_F(SfrWindowTest, LinesFindTheirSfrByTheIndexTheyCarry) {
  // A name of 11 characters or more runs into the address column of the text.
  settings::AddSfr(Index("AVERYLONGNAME"));
  settings::AddSfr(Index("PSW"));
  memory::SetMemByte(0xF000, 0x5A);
  ASSERT_EQ(settings::SfrWindowLines().size(), 2u);
  EXPECT_EQ(settings::SfrLineIndex(settings::SfrWindowLines()[0]), Index("AVERYLONGNAME"));
  settings::RemoveSfr(Index("AVERYLONGNAME"));
  EXPECT_EQ(Names(), (Lines{"PSW"}));
  // After a reload the index may stand for another SFR: the name decides.
  settings::AddSfr(Index("AVERYLONGNAME"));
  Table("SFR 0xFF10 PSW;\nESFR 0xF000 AVERYLONGNAME;\nSFR 0xFF20 ZED;\n");  // index 2 is ZED now
  EXPECT_EQ(settings::SfrLineIndex(settings::SfrWindowLines()[0]), Index("PSW"));
  EXPECT_EQ(settings::SfrLineIndex(settings::SfrWindowLines()[1]), Index("AVERYLONGNAME"));
  settings::RemoveUnknownSfrLines();
  EXPECT_EQ(settings::SfrWindowLines()[1].index, Index("AVERYLONGNAME"));
  // An index outside the table, and a name the table lacks, find nothing.
  settings::SfrWindowLine stray{"NOSUCH     001234  0000", "NOSUCH", 999};
  EXPECT_EQ(settings::SfrLineIndex(stray), -1);
}

}  // namespace
