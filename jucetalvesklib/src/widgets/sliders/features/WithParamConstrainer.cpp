/*
 * Keeps a dragged value between limits that follow other parameters. OnParamChanged stores a limit
 * whenever a bounding parameter moves, and ComputeDraggedValue clamps against the stored limits,
 * so they are as fresh as the last notification.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithParamConstrainer.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
const UI::AttributeRows<WithParamConstrainer>& ConstrainerRows()
{
    using F = WithParamConstrainer;
    namespace V = SliderViewVocabulary;
    static const UI::AttributeRows<F> rows = {
        SliderFeatureDetail::Row<F>(V::kConstrainUpperMarginAttributeName, &F::mUpperMargin, 0.0f),
        SliderFeatureDetail::Row<F>(V::kConstrainLowerMarginAttributeName, &F::mLowerMargin, 0.0f),
    };
    return rows;
}
} // namespace

WithParamConstrainer::WithParamConstrainer()
{
    // Sets both margins to 0, as the row defaults say.
    UI::ResetRows(ConstrainerRows(), *this);
}

void WithParamConstrainer::AddAttributes(UI::AttributesTable& ioTable)
{
    UI::AddRows(ConstrainerRows(), ioTable);
}

void WithParamConstrainer::InitFromXML(const rapidxml::xml_node<char>* inNode,
                                       const std::string& inName, UI::SShared& ioShared,
                                       const UI::ParametersAttributes& inParams)
{
    mUpperIndex = SliderFeatureDetail::IndexOfTitle(inParams, "constrain-upper");
    mLowerIndex = SliderFeatureDetail::IndexOfTitle(inParams, "constrain-lower");
    // One bounding parameter is enough; the side without one keeps index -1.
    if (mUpperIndex < 0 && mLowerIndex < 0)
        THROW_EXCEPTION("(" << inName
                            << ") WithParamConstrainer requires at least a multiple-param with "
                               "title \"constrain-upper\" or \"constrain-lower\"");
    UI::ApplyRows(ConstrainerRows(), UI::RowSource(inNode, ioShared), *this);
}

// A negative index stands for a missing slot and matches no parameter.
bool WithParamConstrainer::IsParamAt(int32_t inIndex, int32_t inParamId) const
{
    return inIndex >= 0 && GetSlider().GetParamIdFromIdx(inIndex) == inParamId;
}

// The margins narrow the allowed range: an upper parameter at 0.8 with a margin of 0.1 gives a
// limit of 0.7. Both tests run, so one parameter may serve both slots.
void WithParamConstrainer::OnParamChanged(int32_t inParamId)
{
    const ISlider& slider = GetSlider();
    if (IsParamAt(mUpperIndex, inParamId))
        mUpperBound = slider.GetPosition(inParamId) - mUpperMargin;
    if (IsParamAt(mLowerIndex, inParamId))
        mLowerBound = slider.GetPosition(inParamId) + mLowerMargin;
}

DraggedValue WithParamConstrainer::ComputeDraggedValue(float inBase, float inDelta,
                                                       int32_t inParamId)
{
    // The bounding parameters are not limited by their own bounds; the negative value marks that
    // no result is given.
    if (IsParamAt(mUpperIndex, inParamId) || IsParamAt(mLowerIndex, inParamId))
        return {-1.0f, false};
    // The upper bound first: the lower one wins when they cross.
    return {std::max(std::min(inBase + inDelta, mUpperBound), mLowerBound), false};
}
} // namespace Talvesk::JuceTalveskLib
