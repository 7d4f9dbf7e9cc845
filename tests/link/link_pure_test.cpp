// The parts of the link that need no line: the settings text, the dialog's
// rate index, the frame byte builders, the device path of a port number.
#include <gtest/gtest.h>

#include <cstdlib>

#include "link/frame_bytes.h"
#include "link/serial_port.h"
#include "platform/serial_port.h"
#include "settings/globals.h"

namespace {

// Checks the link's helpers that turn settings and numbers into text, bytes and limits without
// opening a port. The settings text is tested from both ends: CSettings builds it from the
// globals, and the port's parser has to read the same form, leading space included. The frame
// helpers fix the low-byte-first order, the checksum and the block limits that the frames depend
// on.
TEST(LinkSettingsText, FromTheLinkSettings) {
  struct Case {
    std::int32_t baud;
    std::int16_t parity, data, stop;
    const char* text;
  };
  const Case cases[] = {
      {9600, 0, 8, 1, " 9600,n, 8, 1"},
      {19200, 2, 7, 2, " 19200,e, 7, 2"},
      {115200, 1, 8, 1, " 115200,o, 8, 1"},
      {14400, 0, 8, 1, " 14400,n, 8, 1"},
      {9600, 3, 8, 1, " 9600,, 8, 1"},  // no letter: refused when the port opens
  };
  for (const Case& c : cases) {
    settings::BaudRate = c.baud;
    settings::Parity = c.parity;
    settings::DataBits = c.data;
    settings::StopBits = c.stop;
    // Old content shows that the text is replaced and not added to.
    std::string text = "old";
    targetlink::CSettings(text);
    EXPECT_EQ(text, c.text);
  }
}

TEST(LinkSettingsText, ParsedByThePort) {
  platform::LineSettings s;
  ASSERT_TRUE(platform::ParseLineSettings(" 19200,e, 7, 2", s));
  EXPECT_EQ(s.baud, 19200);
  EXPECT_EQ(s.parity, 'e');
  EXPECT_EQ(s.dataBits, 7);
  EXPECT_EQ(s.stopBits, 2);
  // In turn: no parity letter, an unknown letter, no stop bits, nine data bits, three stop bits,
  // nothing at all, and a rate that is no number.
  for (const char* bad : {" 9600,, 8, 1", " 9600,x, 8, 1", "9600,n,8", " 9600,n, 9, 1", " 9600,n, 8, 3", "", "a,n,8,1"})
    EXPECT_FALSE(platform::ParseLineSettings(bad, s)) << bad;
}

TEST(LinkSettingsText, BaudIndexKeepsItsChoiceForOtherRates) {
  EXPECT_EQ(targetlink::BaudRateIndex(300, 7), 0);
  EXPECT_EQ(targetlink::BaudRateIndex(9600, 7), 5);
  EXPECT_EQ(targetlink::BaudRateIndex(115200, 7), 10);
  // 14400 is not among the listed rates, so the index passed in, 7, comes back.
  EXPECT_EQ(targetlink::BaudRateIndex(14400, 7), 7);
}

TEST(SerialDevice, PortNumberNamesTheDevice) {
  ::setenv("TOVIREX_COM3", "/tmp/some-board", 1);
  // The variable goes before the built-in name; once it is removed, port n becomes ttyS with n -
  // 1.
  EXPECT_EQ(platform::SerialDevicePath(3), "/tmp/some-board");
  ::unsetenv("TOVIREX_COM3");
  EXPECT_EQ(platform::SerialDevicePath(3), "/dev/ttyS2");
  EXPECT_EQ(platform::SerialDevicePath(1), "/dev/ttyS0");
}

TEST(FrameBytes, AddressWordAndChecksum) {
  EXPECT_EQ(targetlink::AddressBytes(0xE00024), (std::array<std::uint8_t, 3>{0x24, 0x00, 0xE0}));
  EXPECT_EQ(targetlink::AddressBytes(0x00FE30), (std::array<std::uint8_t, 3>{0x30, 0xFE, 0x00}));
  EXPECT_EQ(targetlink::WordBytes(0x1234), (std::array<std::uint8_t, 2>{0x34, 0x12}));
  EXPECT_EQ(targetlink::WordBytes(0x12345), (std::array<std::uint8_t, 2>{0x45, 0x23}));
  // -1 keeps its low sixteen bits, all set.
  EXPECT_EQ(targetlink::WordBytes(-1), (std::array<std::uint8_t, 2>{0xFF, 0xFF}));
  EXPECT_EQ(targetlink::BlockChecksum({0x01, 0x02, 0x04, 0x08}), 0x0F);
  // 12 XOR 34 is 26; a sum would give 46. An empty block gives the starting value 0.
  EXPECT_EQ(targetlink::BlockChecksum({0x12, 0x34}), 0x26);
  EXPECT_EQ(targetlink::BlockChecksum({}), 0x00);
  EXPECT_EQ(targetlink::WordOf(0x38, 0x12), 0x1238);
}

TEST(FrameBytes, BlockLimits) {
  EXPECT_TRUE(targetlink::BlockInRange(0, 1));
  EXPECT_TRUE(targetlink::BlockInRange(0, 65535));
  EXPECT_TRUE(targetlink::BlockInRange(0xFFFFFF, 1));
  // FF0001 + 65535 - 1 is FFFFFF, so the longest block just fits.
  EXPECT_TRUE(targetlink::BlockInRange(0xFF0001, 65535));
  EXPECT_FALSE(targetlink::BlockInRange(0, 0));
  EXPECT_FALSE(targetlink::BlockInRange(0, 65536));
  EXPECT_FALSE(targetlink::BlockInRange(0xFFFFFF, 2));
  EXPECT_FALSE(targetlink::BlockInRange(0x1000000, 1));
  EXPECT_FALSE(targetlink::BlockInRange(-1, 1));
  // Address plus count exceeds 32 signed bits here, so a check that simply added them could
  // overflow and let the block pass.
  EXPECT_FALSE(targetlink::BlockInRange(0x7FFFFFFF, 0x7FFF));
}

}  // namespace
