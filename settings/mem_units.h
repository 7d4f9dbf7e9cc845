// The memory unit table: the memories of the target board (RAM, flash, OTP
// ...) with their sections, activation registers, flash driver and status
// word layout, read from a preference file's [Memory] section or from a
// memory definition file; and the lookups by address and name.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace settings {

inline constexpr int kMemUnitCapacity = 33;
inline constexpr int kActivateCapacity = 6;
inline constexpr int kSectionCapacity = 21;
inline constexpr int kRegionCapacity = 5;
inline constexpr int kFeatureCapacity = 21;
inline constexpr int kStatusWordCapacity = 21;

struct TStatusBit {
  std::string Name;         // bit field whose lowest bit is this bit; empty for none
  std::int16_t Width = 0;   // 0 for none
};

struct TStatusWord {
  std::array<TStatusBit, 16> Bit{};
};

struct TMemRegion {
  std::int32_t StartAddress = 0;
  std::int32_t Length = 0;
  std::int16_t Mappable = 0;   // -1: has mapping data
  std::int32_t MapAddress = 0;
  std::string MapRegister;     // SFR name or hexadecimal address
  std::int32_t MapMask = 0;
  std::int16_t Mapped = 0;     // -1: lookups use MapAddress
};

struct TMemSection {
  std::int16_t RegionCount = 0;
  std::array<TMemRegion, kRegionCapacity> Region{};
};

struct TMemUnit {
  std::string Name;
  std::string UnitType;
  std::uint8_t Blank = 0;
  std::int16_t Burstsize = 0;
  std::int16_t ActivateCount = 0;
  std::array<std::string, kActivateCapacity> ActivateRegister{};
  std::array<std::int32_t, kActivateCapacity> ActivateMask{};
  std::int16_t SectionCount = 0;
  std::array<TMemSection, kSectionCapacity> Section{};
  std::string DriverPath;
  std::int16_t FeatureCount = 0;
  std::array<std::string, kFeatureCapacity> Feature{};
  std::int32_t DriverBufferAddress = 0;
  std::int16_t StatusWordCount = 0;
  std::array<TStatusWord, kStatusWordCapacity> StatusWord{};
  std::int16_t Activated = 0;     // -1 true
  std::int16_t DriverLoaded = 0;  // run time only
  std::int32_t DriverAddress = 0; // run time only
};

extern std::array<TMemUnit, kMemUnitCapacity> MemUnits;
extern std::int16_t MemUnitCount;
// The working copy that the "Memory Units" dialog edits.
extern TMemUnit MemUnitEdit;

// Gives a unit the state of a freshly started one (UnitType and the other
// fields the readers do not reset keep what they held).
void ResetMemUnit(TMemUnit& unit);

// Replaces MemUnits with the units of a memory definition file; a missing file
// keeps the table.
void LoadMemFile(const std::string& fileName);

// The unit, section and region whose range holds address (the last match in
// table order); all three -1 when none.
void FindUnitSection(std::int32_t address, std::int16_t& unit, std::int16_t& section,
                     std::int16_t& region);

// Index of the first unit of that name (any case); -1 when none.
std::int16_t FindMemUnit(const std::string& name);

// True when the unit offers the feature (exact comparison, case included);
// false for an index outside the table.
bool HasFeature(std::int16_t unit, const std::string& feature);

}  // namespace settings
