#pragma once
// Waveform identifiers written as display values into the NKS parameter metadata.
#include <string_view>

namespace Talvesk::NksWaveformNames
{
extern const std::string_view kWaveformDefaultName;
extern const std::string_view kSineName;
extern const std::string_view kSquareName;
extern const std::string_view kTriangleName;
extern const std::string_view kSawName;
extern const std::string_view kSaw2Name;
extern const std::string_view kSaw3Name;
extern const std::string_view kNoiseName;
} // namespace Talvesk::NksWaveformNames
