// The bootstrap launch of loader and monitor kernel, and the switch of the
// link from the chip's ASC0 to its ASC1. The connect and switch commands call
// these steps in their fixed order.
#pragma once

#include <cstdint>
#include <vector>

namespace targetlink {

extern std::vector<std::uint8_t> LoaderData;
extern std::int32_t LoaderLength;
extern std::vector<std::uint8_t> MonitorData;
extern std::int32_t MonitorLength;
extern std::int16_t IdByte;      // -1 none
extern std::int16_t LoaderAck;   // -1 none
extern std::int16_t MonitorAck;  // -1 none

// Read the loader (kernel) HEX file of the interface in use and build the
// image; the image's bytes become Valid. 0; -1 when the file is missing,
// malformed or holds no data (its terminal line written; the image is left
// empty) or the link is busy.
[[nodiscard]] std::int16_t Loader_pre();
[[nodiscard]] std::int16_t Tovirex_pre();
// Reset prompt, zero byte, IdByte. 0; -1 cancelled or the link busy (nothing
// sent).
[[nodiscard]] std::int16_t Initiate();
// Sends the loader, receives LoaderAck. 0; -1 the link busy.
[[nodiscard]] std::int16_t Loader_new();
// Sends the kernel, receives MonitorAck, sets MonitorStart and MonitorEnd.
// 0; -1 the link busy.
[[nodiscard]] std::int16_t Tovirex_new();
// Terminal lines for the three bytes; 0, -1 wrong kernel acknowledge, -2 none.
[[nodiscard]] std::int16_t Receive_ID_TovirexACK();

// 0; -1 cancelled (or the link busy); -2 no answer.
[[nodiscard]] std::int16_t Asc02Asc1_pre();
// 0; -1 not confirmed (or the link busy); -2 no acknowledge; -3 wrong flag.
[[nodiscard]] std::int16_t Asc02Asc1_ASC1Connection();

}  // namespace targetlink
