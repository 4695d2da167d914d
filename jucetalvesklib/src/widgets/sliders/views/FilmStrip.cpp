/*
 * Stateless helpers turn file names and values into frame numbers, tint lists and pixel offsets;
 * nothing here loads or draws a picture. A strip slider gives its position to ComputeFrame and
 * repeats its picture once per colour from TintPasses. A number takes two steps: NumberText rounds
 * the value and writes its figures without the point, then DigitFrames turns them into one frame
 * per position. DigitX and PointX place those pictures in the same centred row.
 */
#include "jucetalvesklib/src/widgets/sliders/views/FilmStrip.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "basictools/exception/CException.h"

namespace Talvesk::JuceTalveskLib::FilmStrip
{
namespace
{
std::string PrintF(double inValue)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", inValue);
    return buffer;
}
} // namespace

std::optional<int32_t> FrameCountFromFileName(const std::string& inPath)
{
    // A dot counts only after the last slash, so a dot in a folder name does not cut the path.
    const size_t slash = inPath.find_last_of("/\\");
    const size_t dot = inPath.find_last_of('.');
    const std::string stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash)
            ? inPath.substr(0, dot)
            : inPath;
    const size_t underscore = stem.find_last_of('_');
    std::string part = underscore == std::string::npos ? stem : stem.substr(underscore + 1);
    if (part.empty())
        return std::nullopt;
    const char first = part.front();
    if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '+'))
        return std::nullopt;
    if (first == '+')
        part.erase(0, 1);
    int64_t count = 0;
    const auto result = std::from_chars(part.data(), part.data() + part.size(), count);
    // The range is tested before the leftover text, so a part with too many digits throws even
    // when letters follow.
    if (result.ec == std::errc::result_out_of_range ||
        (result.ec == std::errc() && (count > INT32_MAX || count < INT32_MIN)))
        THROW_EXCEPTION("Frame count of " << inPath << " is out of range");
    if (result.ec != std::errc() || result.ptr != part.data() + part.size())
        return std::nullopt;
    return static_cast<int32_t>(count);
}

int32_t ComputeFrame(float inPosition, int32_t inFrameCount, const std::vector<float>* inTable)
{
    float f = inPosition;
    if (inTable != nullptr && !inTable->empty())
    {
        const std::vector<float>& t = *inTable;
        const size_t m = t.size();
        // Entries lie evenly over 0..1, joined by straight lines. With the table 0, 0.25, 1 and
        // position 0.75, p is 1.5, i is 1 and f is 0.25 + 0.5 * 0.75 = 0.625; of 64 frames that
        // shows frame 41.
        const float p = static_cast<float>(m - 1) * inPosition;
        const size_t i = std::min(static_cast<size_t>(std::max(p, 0.0f)), m - 1);
        const float next = i + 1 < m ? t[i + 1] : t[m - 1];
        f = t[i] + (p - static_cast<float>(i)) * (next - t[i]);
    }
    if (inFrameCount < 1)
        return 1;
    const double scaled = std::trunc(static_cast<double>(inFrameCount) * static_cast<double>(f));
    // A result that is not finite or exceeds 32 bits becomes INT32_MIN, which the clamp turns into
    // frame 1. At position 1 the clamp cuts 64 to 63, so the last frame shows.
    const int32_t e = std::isfinite(scaled) && scaled >= INT32_MIN && scaled <= INT32_MAX
                          ? static_cast<int32_t>(scaled)
                          : INT32_MIN;
    return std::max(std::min(e, inFrameCount - 1), 0) + 1;
}

std::vector<juce::Colour> TintPasses(juce::Colour inOverlay, bool inEnabled, bool inMouseOver,
                                     juce::Colour inHover, juce::Colour inForeground,
                                     juce::Colour inDisabled)
{
    std::vector<juce::Colour> passes;
    if (inOverlay.getAlpha() != 0)
        passes.push_back(inOverlay);
    if (inEnabled && inMouseOver && inHover.getAlpha() != 0)
        passes.push_back(inHover);
    if (inForeground.getAlpha() != 0)
        passes.push_back(inForeground);
    if (!inEnabled && inDisabled.getAlpha() != 0)
        passes.push_back(inDisabled);
    return passes;
}

// 3.14159 on four unsigned positions with no decimals given prints as 3.141590: g, the integer
// figures, is 1 and q, the decimals, is 3. It rounds to 3.142, loses its point and keeps 3142,
// with mPoint at 1.
DigitText NumberText(double inValue, size_t inDigits, bool inSigned, int32_t inDecimals)
{
    DigitText out;
    const size_t figures = inSigned && inDigits > 0 ? inDigits - 1 : inDigits;
    const double x = inSigned ? inValue : std::fabs(inValue);
    out.mZero = x == 0.0;
    std::string t = PrintF(x);
    const size_t p = t.find('.');
    bool point = false;
    int64_t g = 0;
    const int64_t sign = x < 0.0 ? 1 : 0;
    if (p == std::string::npos || p >= inDigits)
        g = p == std::string::npos ? 1 : static_cast<int64_t>(p) - sign;
    else
    {
        point = true;
        g = static_cast<int64_t>(p) - sign;
    }
    // Without given decimals, q turns negative for a wide integer part: 12346 on four unsigned
    // positions has g 5 and q -1, rounds to 12350 and keeps 1235.
    const int64_t q = inDecimals > 0 ? inDecimals : static_cast<int64_t>(figures) - g;
    const double scale = std::pow(10.0, static_cast<double>(q));
    const double rounded = std::round(x * scale) / scale;
    t = PrintF(rounded);
    if (point && p < t.size())
        t.erase(p, 1);
    const int64_t length = g + q;
    // Plain zeros replace the text so that a tiny negative value does not keep the minus of
    // -0.000000. mZero stays false for it, as it describes the unrounded value.
    if (rounded == 0.0)
        t = std::string(static_cast<size_t>(std::max<int64_t>(length, 0)), '0');
    else
    {
        const int64_t keep = std::max<int64_t>(rounded > 0.0 ? length : length + 1, 0);
        t = t.substr(0, std::min(t.size(), static_cast<size_t>(keep)));
    }
    out.mText = t;
    if (point && g < static_cast<int64_t>(figures) && static_cast<int64_t>(inDigits) >= q)
        out.mPoint = static_cast<size_t>(static_cast<int64_t>(inDigits) - q);
    return out;
}

std::vector<int32_t> DigitFrames(const DigitText& inText, size_t inDigits, bool inSigned,
                                 bool inZeroAsDash)
{
    std::vector<int32_t> frames;
    if (inText.mText.empty() || inDigits == 0)
        return frames;
    if (inText.mZero && inZeroAsDash)
    {
        frames.assign(inDigits, kFillerFrame);
        frames[inDigits / 2] = kMinusFrame;
        return frames;
    }
    const size_t figures = inSigned ? inDigits - 1 : inDigits;
    const bool negative = inSigned && inText.mText.front() == '-';
    // Character '0' is 48, so subtracting 47 gives frame 1 for it and frame 10 for '9'.
    for (size_t i = negative ? 1 : 0; i < inText.mText.size() && frames.size() < figures; ++i)
        frames.push_back(static_cast<int32_t>(inText.mText[i]) - 47);
    if (negative)
        frames.insert(frames.begin(), kMinusFrame);
    while (frames.size() < inDigits)
        frames.insert(frames.begin(), kFillerFrame);
    return frames;
}

int32_t DigitX(size_t inIndex, size_t inDigits, int32_t inWidth, float inSpacing,
               int32_t inFrameWidth)
{
    const auto row = static_cast<int32_t>(inSpacing * static_cast<float>(inWidth));
    const auto margin = static_cast<int32_t>((1.0f - inSpacing) * static_cast<float>(inWidth) * 0.5f);
    if (inDigits <= 1)
        return margin;
    // Multiplying before dividing keeps rounding from adding up along the row. Width 200, spacing
    // 0.5, frames 20 wide and five digits give left edges 50, 70, 90, 110 and 130, the last
    // picture ending with the row at 150.
    return margin + ((row - inFrameWidth) * static_cast<int32_t>(inIndex)) /
                        static_cast<int32_t>(inDigits - 1);
}

int32_t PointX(size_t inPosition, size_t inDigits, int32_t inWidth, float inSpacing,
               int32_t inFrameWidth)
{
    const auto row = static_cast<int32_t>(inSpacing * static_cast<float>(inWidth));
    const auto margin = static_cast<int32_t>((1.0f - inSpacing) * static_cast<float>(inWidth) * 0.5f);
    // The row is cut into inDigits equal cells, so inDigits must not be 0, and the point is
    // centred on the left border of cell inPosition. In the example of DigitX, position 2 gives 40
    // - 10 + 50 = 80.
    return (static_cast<int32_t>(inPosition) * row) / static_cast<int32_t>(inDigits) -
           inFrameWidth / 2 + margin;
}
} // namespace Talvesk::JuceTalveskLib::FilmStrip
