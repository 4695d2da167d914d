/*
 * Turns raw meter inputs into what the widgets show or use: amplitudes into positions,
 * milliseconds into ticks, image names into peak strip names, levels into text and item numbers
 * into reset settings. The functions keep no state and do not call each other.
 */
#include "jucetalvesklib/src/widgets/meters/MeterCurve.h"

#include <cmath>
#include <charconv>
#include <limits>

#include "basictools/strings/PathUtils.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
float ToPpmPosition(float inAmplitude)
{
    // Every test is strict: a level on a breakpoint belongs to the lower segment, and the
    // segments meet there without a jump. NaN fails every test and gives 0.
    const double x = static_cast<double>(inAmplitude);
    if (!(x > 0.00031622776))
        return 0.f;
    const double l = std::log10(x);
    double position = 0.0;
    // Tested from loud to quiet, so each branch needs only its lower bound. An amplitude of 0.05
    // has l = -1.301 and takes the second branch: 0.9 - 0.52 = 0.38.
    if (x > 0.1)
        position = 1.0 + 0.5 * l;
    else if (x > 0.031622775)
        position = 0.9 + 0.4 * l;
    else if (x > 0.01)
        position = 0.75 + 0.3 * l;
    else if (x > 0.0031622776)
        position = 0.45 + 0.15 * l;
    else if (x > 0.001)
        position = 0.2 + 0.05 * l;
    else
        position = 0.35 + 0.1 * l;
    return static_cast<float>(position);
}

int32_t MillisecondsToTicks(double inMs)
{
    // The factor is 1/40, one tick per 40 ms, and fractions are dropped: 1500 ms is 37.5 and gives
    // 37.
    const double ticks = std::trunc(inMs * 0.025);
    // Written as a negation so that NaN enters here too and becomes 0. Casting an out-of-range
    // double to an integer is undefined, so both limits are handled before the cast.
    if (!(ticks > static_cast<double>(std::numeric_limits<int32_t>::min())))
        return ticks != ticks ? 0 : std::numeric_limits<int32_t>::min();
    if (ticks >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(ticks);
}

std::string DerivePeakImagePath(const std::string& inImagePath, int32_t inFrameCount,
                                bool inBracketForStrips)
{
    if (inFrameCount <= 1)
        return inImagePath;
    const std::string extension = GetExtension(inImagePath);
    // A result that equals the whole path, is empty or lacks a leading dot counts as no extension;
    // the count then goes at the very end, as in meter -> meter10.
    const bool hasExtension = extension != inImagePath && !extension.empty() && extension[0] == '.';
    if (inBracketForStrips && hasExtension && extension == ".astr")
        return inImagePath + "[" + std::to_string(inFrameCount) + "]";
    if (!hasExtension)
        return inImagePath + std::to_string(inFrameCount);
    return RemoveExtension(inImagePath) + std::to_string(inFrameCount) + extension;
}

std::string PeakDisplayText(float inLevel, bool inShowUnit)
{
    if (inLevel == 0.f)
        return "-inf";
    if (inLevel == 1.f)
        return "CLIP";
    // to_chars never looks at the process locale: the decimal mark stays ".".
    char buffer[64];
    // A level of 0.5 gives -6.02 and prints "-6.0". The buffer is ample, as a non-zero float stays
    // within about 900 dB either side of 0.
    const double db = 20.0 * std::log10(static_cast<double>(inLevel));
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), db, std::chars_format::fixed, 1);
    std::string text(buffer, result.ptr);
    if (inShowUnit)
        text += " dB";
    text += "\n";
    return text;
}

ResetModeChoice PeakDisplayResetMode(int32_t inItem)
{
    switch (inItem)
    {
    case 0: return {false, 0, false};
    case 2: return {true, 1500, false};
    case 3: return {true, 3000, false};
    default: return {false, 0, true};
    }
}

// Not interchangeable with PeakDisplayResetMode: item 0 is a timed reset here but untimed there,
// and the default clears the time instead of keeping it.
ResetModeChoice ClipResetMode(int32_t inItem)
{
    switch (inItem)
    {
    case 0: return {true, 200, false};
    case 2: return {true, 1500, false};
    case 3: return {true, 3000, false};
    default: return {false, 0, false};
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
