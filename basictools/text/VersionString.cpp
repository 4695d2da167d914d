/*
 * Turns dotted version texts into triples and compares them. ParseVersion splits the text at the
 * dots and reads up to three tokens through LeadingNumber, leaving absent fields at 0, so
 * malformed input still gives a comparable value. The comparisons rest on the triple's defaulted
 * ordering: major first, then minor, then patch.
 */
#include "basictools/text/VersionString.h"

#include <limits>

#include "basictools/log/CLog.h"
#include "basictools/text/TextHelpers.h"

namespace Talvesk
{
namespace
{
// Leading decimal digits with an optional sign; no digits give 0. Saturates to 32 bits.
int32_t LeadingNumber(std::string_view inText)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < inText.size() && (inText[i] == '+' || inText[i] == '-'))
        negative = inText[i++] == '-';
    int64_t value = 0;
    for (; i < inText.size() && inText[i] >= '0' && inText[i] <= '9'; ++i)
    {
        value = value * 10 + (inText[i] - '0');
        // Holding the value at one past the maximum keeps long digit runs from overflowing 64
        // bits, yet lets "-2147483648" come out exact: 2147483648 is kept, then negated.
        if (value > std::numeric_limits<int32_t>::max())
            value = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
} // namespace

VersionTriple ParseVersion(std::string_view inText)
{
    VersionTriple version;
    if (inText.empty())
    {
        TLOG("common", eLogNotice, "Empty version");
        return version;
    }
    const std::vector<std::string_view> tokens = SplitToViews(inText, ".");
    if (tokens.size() > 3)
        TLOG("common", eLogNotice,
             "Version provided with more than 3 numbers. Be careful, comparison is only "
             "performed on the 3 first numbers");
    int32_t* const fields[3] = {&version.mMajor, &version.mMinor, &version.mPatch};
    for (std::size_t i = 0; i < tokens.size() && i < 3; ++i)
        *fields[i] = LeadingNumber(tokens[i]);
    return version;
}

bool VersionLessOrEqual(const VersionTriple& inA, const VersionTriple& inB) { return inA <= inB; }

bool TextVersionAtLeast(std::string_view inText, const VersionTriple& inVersion)
{
    // Fields compare as numbers, not as text: "1.10" reads as 1.10.0 and so is at least 1.9.0.
    return ParseVersion(inText) >= inVersion;
}
} // namespace Talvesk
