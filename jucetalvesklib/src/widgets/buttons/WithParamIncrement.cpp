/*
 * Computes the next value of a discrete parameter for a button that steps through its items.
 * Configure must succeed first: it stores the item count, the step, the wrap rule and the skipped
 * items. GetParamValueForState then turns the current normalised value into an index, moves it,
 * passes over skipped items and converts it back. Until a count is set, it returns the current
 * value unchanged.
 */
#include "jucetalvesklib/src/widgets/buttons/WithParamIncrement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/ButtonFeatureNames.h"
#include "constants/ButtonVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kParamIncrementFunction = "Talvesk::JuceTalveskLib::WithParamIncrement::SetAttributes";

using DeclarativeUI::RowSource;
}

WithParamIncrement::WithParamIncrement()
{
    DeclarativeUI::ResetRows(Rows(), *this);
}

// The table is built on the first call and shared by all instances, so its lambdas get the object
// as an argument and capture nothing.
const DeclarativeUI::AttributeRows<WithParamIncrement>& WithParamIncrement::Rows()
{
    using W = WithParamIncrement;
    // Expressions over the build's constants, as the other parameter-button numbers; left out,
    // the value held.
    static const DeclarativeUI::AttributeRows<W> rows = {
        DeclarativeUI::Row(ButtonFeatureNames::kIncrementAttributeName, &W::mStep, 1)
            .ReadBy(
                [](const W& inRule, const RowSource& inSource,
                   const std::string& inName) -> std::optional<int32_t>
                {
                    return XMLUtils::GetIntAttributeWithVariables(
                        inName, inSource.GetNode(), inSource.GetStyle(), inRule.mStep,
                        inSource.GetShared().mDoubleConstants,
                        std::numeric_limits<int32_t>::max());
                })
            .OnlyWhenChanged([](W& ioRule, const int32_t& inStep) { ioRule.SetStep(inStep); }),
        DeclarativeUI::Row(ButtonVocabulary::kWrapAttributeName, &W::mWrap, true)
            .ReadBy(
                [](const W& inRule, const RowSource& inSource,
                   const std::string& inName) -> std::optional<bool>
                {
                    return XMLUtils::GetBoolAttributeWithVariables(
                        inName, inSource.GetNode(), inSource.GetStyle(), inRule.mWrap,
                        inSource.GetShared().mDoubleConstants, true);
                }),
    };
    return rows;
}

void WithParamIncrement::Configure(const std::string& inComponent, bool inDiscrete, int32_t inCount,
                                   int32_t inStep, bool inWrap, const std::vector<int32_t>& inSkipped)
{
    const std::string prefix = "[WithParamIncrement] " + inComponent;
    // Refusing a zero count here also protects the remainder below, which would divide by it.
    if (!inDiscrete || inCount <= 0)
        throw CException(prefix + " doesn't control a discrete parameter.", kParamIncrementFunction, __LINE__);
    mCount = inCount;
    // The remainder keeps the sign and makes the step smaller than the count: with 4 items, 5
    // becomes 1, -5 becomes -1 and 4 becomes 0.
    mStep = inStep % inCount;
    mWrap = inWrap;
    // An empty list means that nothing is skipped; clearing it drops the skips of an earlier
    // configuration.
    mAllowed.clear();
    if (inSkipped.empty())
        return;
    mAllowed.assign(static_cast<size_t>(inCount), true);
    for (const int32_t index : inSkipped)
    {
        if (index < 0 || index >= inCount)
            throw CException(prefix + ": invalid skipped value " + std::to_string(index) +
                                 ". Parameter only has " + std::to_string(inCount) +
                                 " discrete values.",
                             kParamIncrementFunction, __LINE__);
        mAllowed[static_cast<size_t>(index)] = false;
    }
    if (std::none_of(mAllowed.begin(), mAllowed.end(), [](bool inOn) { return inOn; }))
        throw CException(prefix + ": all its values are skipped, wtf bro ?", kParamIncrementFunction, __LINE__);
}

// The index is not checked against the list, so callers must pass one from 0 to the count minus 1.
bool WithParamIncrement::IsSkipped(int32_t inIndex) const
{
    return !mAllowed.empty() && !mAllowed[static_cast<size_t>(inIndex)];
}

float WithParamIncrement::GetParamValueForState(bool inState, bool inTriggerOnMouseDown,
                                                float inCurrent) const
{
    // Only one of the two states moves the value: true when triggering on mouse down, false
    // otherwise. The other gives the current value back.
    if (inState == !inTriggerOnMouseDown || mCount <= 0)
        return inCurrent;
    const int32_t n = mCount;
    const float value = std::isnan(inCurrent) ? 0.0f : std::clamp(inCurrent, 0.0f, 1.0f);
    // With 4 items, 1/3 gives 1.33 and so index 1, while 1 gives 4 and is clamped to 3.
    const int32_t current =
        std::clamp(static_cast<int32_t>(static_cast<float>(n) * value), 0, n - 1);
    int32_t first = 0;
    int32_t last = n - 1;
    // Narrows the range to allowed items at both ends, so a non-wrapping move never stops on a
    // skipped one. Skipping 0 and 3 of 4 leaves 1 to 2.
    if (!mAllowed.empty())
    {
        while (first < n - 1 && !mAllowed[static_cast<size_t>(first)])
            ++first;
        while (last > 0 && !mAllowed[static_cast<size_t>(last)])
            --last;
    }
    const auto place = [&](int64_t inIndex)
    {
        // Adding n handles negative remainders: with 4 items, -1 becomes 3.
        if (mWrap)
            return static_cast<int32_t>(((inIndex % n) + n) % n);
        return static_cast<int32_t>(std::clamp<int64_t>(inIndex, first, last));
    };
    int32_t index = place(static_cast<int64_t>(current) + mStep);
    // Skipped items are passed one at a time in the step's direction, whatever its size; a zero
    // step searches forward. From 0 with step 1 and item 1 of 4 skipped, the index goes to 1, then
    // 2, and the result is 2/3.
    const int32_t direction = mStep < 1 ? -1 : 1;
    // At most n moves: the configuration keeps one value allowed.
    for (int32_t moves = 0; IsSkipped(index) && moves < n; ++moves)
    {
        const int32_t next = place(static_cast<int64_t>(index) + direction);
        if (next == index)
            break;
        index = next;
    }
    // A single item has no span to divide by, so its value is 0.
    return n == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
}
} // namespace Talvesk::JuceTalveskLib
