#pragma once
// Builds curves from a numeric mapping type code and from the mapping names of the instrument and
// GUI descriptions (a type name with up to two arguments, for example "Exp(3)" or
// "BipolarVariableCenterInvPow(2,0.3)"). Construction runs on the message thread and throws
// CException on bad input.
#include <cstdint>
#include <string>

#include "basictools/math/mapping/PotardMappingVariant.h"

namespace Talvesk::MappingTools
{
// 0, 1 linear; 2 polynomial; 3 inverse polynomial; 4 exponential; 5 bipolar exponential;
// 6 bipolar polynomial; 7 bipolar variable-centre inverse power; 8 "PotA"; 9 envelope time;
// 10 mixer time; 11 VU meter; 12 harmonic; 13 reverse; 14 piecewise linear; 15 reciprocal;
// 16 semitones to frequency.
using PotardMappingType = uint32_t;

namespace PotardMappingUtils
{
inline constexpr PotardMappingType kMaxMappingType = 16;
// The fixed constants of type 8 ("PotA").
inline constexpr float kPotARate = 4.4294891f;
inline constexpr float kPotAScale = 0.012064393f;

// Curve of a type code with shape arguments a and b. Throws CException
// "Potard Mapping not found." for a type above 16, and the reciprocal curve's errors for type 15.
PotardMappingVariant CreateMapping(PotardMappingType inType, float inA, float inB);

// Curve of a mapping name. Throws CException for an unknown name or a malformed argument part.
PotardMappingVariant CreateMappingFromName(const std::string& inName);

// The name without its argument part: the text before the last "(", or the whole text.
std::string StripArguments(const std::string& inName);

// Reads up to two arguments; without "(" gives a = 1, b = 0.5; one argument gives b = 0.5.
// Throws CException "Not well formed mapping tag ..." when a number cannot be read.
void ParseArguments(const std::string& inName, float& outA, float& outB);
} // namespace PotardMappingUtils
} // namespace Talvesk::MappingTools
