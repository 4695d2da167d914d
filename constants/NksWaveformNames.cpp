#include "constants/NksWaveformNames.h"

namespace Talvesk::NksWaveformNames
{
constexpr std::string_view kWaveformDefaultName = "default";
constexpr std::string_view kSineName = "sine";
constexpr std::string_view kSquareName = "square";
constexpr std::string_view kTriangleName = "triangle";
constexpr std::string_view kSawName = "saw";
constexpr std::string_view kSaw2Name = "saw2";
constexpr std::string_view kSaw3Name = "saw3";
constexpr std::string_view kNoiseName = "noise";
} // namespace Talvesk::NksWaveformNames
