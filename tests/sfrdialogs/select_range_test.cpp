// The Select Range dialog's logic: the end address of each of the 14 block
// sizes, the checks and formatting of the address boxes, OK adding the range.
#include "ui/select_range.h"

#include "../commands/command_fixture.h"

namespace {

using commandtest::CommandTest;

TEST(SelectRange, BlockSizesInTheirOrder) {
  const std::vector<std::string> sizes(ui::kBlockSizes.begin(), ui::kBlockSizes.end());
  EXPECT_EQ(sizes, (std::vector<std::string>{"16", "256", "512", "1024", "2048", "4096", "8192", "16384", "32768",
                                             "65536", "131072", "262144", "524288", "1048576"}));
}

TEST(SelectRange, EachBlockEndsItsSizeMinusOneAfterTheStart) {
  const char* const ends[] = {"00120F", "0012FF", "0013FF", "0015FF", "0019FF", "0021FF", "0031FF",
                              "0051FF", "0091FF", "0111FF", "0211FF", "0411FF", "0811FF", "1011FF"};
  for (std::size_t i = 0; i < ui::kBlockSizes.size(); ++i)
    EXPECT_EQ(ui::BlockEndText("001200", ui::kBlockSizes[i]), ends[i]) << ui::kBlockSizes[i];
  EXPECT_EQ(ui::BlockEndText("0F0000", "1048576"), "1EFFFF");
  EXPECT_EQ(ui::BlockEndText("", "16"), "00000F");  // an empty start counts as 0
  // Past FFFFFF the text is not cut; the end box then refuses it.
  EXPECT_EQ(ui::BlockEndText("FFFFFF", "16"), "100000E");
}

class SelectRangeBoxes : public CommandTest {};

TEST_F(SelectRangeBoxes, AddressBoxesTakeUpToSixHexDigits) {
  for (const char* good : {"", "0", "12a", "FFFFFF", "abcdef"}) EXPECT_TRUE(ui::AddressTextOk(good)) << good;
  EXPECT_TRUE(dialogs.asked.empty());
  for (const char* bad : {"G", "1234567", "100000E", "12 3", "-1"}) EXPECT_FALSE(ui::AddressTextOk(bad)) << bad;
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>(5, "No 6-digit hexadecimal number!"));
}

TEST_F(SelectRangeBoxes, LeavingABoxWritesSixDigits) {
  EXPECT_EQ(ui::FormatAddressText("12A"), "00012A");
  EXPECT_EQ(ui::FormatAddressText("ffffff"), "FFFFFF");
  EXPECT_EQ(ui::FormatAddressText(""), "000000");
}

TEST_F(SelectRangeBoxes, OkAddsTheRangeAsTypedAndRedraws) {
  ui::AddRange("1200", "12FF");
  ui::AddRange("", "000F");  // an empty box is 0
  ui::AddRange("1300", "13FF");  // touches the first range: merged
  EXPECT_EQ(List(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0x0, 0xF}, {0x1200, 0x13FF}}));
  EXPECT_EQ(host.calls.back(), "RefreshMemory");
  EXPECT_GE(host.Count("GotoPage 288"), 1);  // the page of 001200
  ExpectHourglassRestored(host);
}

}  // namespace
