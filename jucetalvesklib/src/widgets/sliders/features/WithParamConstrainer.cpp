#include "jucetalvesklib/src/widgets/sliders/features/WithParamConstrainer.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
void WithParamConstrainer::AddAttributes(UI::AttributesTable& ioTable)
{
    ioTable.AddMemberAttribute<WithParamConstrainer>("constrain-upper-margin",
                                                     &WithParamConstrainer::mUpperMargin, 0.0f);
    ioTable.AddMemberAttribute<WithParamConstrainer>("constrain-lower-margin",
                                                     &WithParamConstrainer::mLowerMargin, 0.0f);
}

void WithParamConstrainer::InitFromXML(const rapidxml::xml_node<char>* inNode,
                                       const std::string& inName, UI::SShared& ioShared,
                                       const UI::ParametersAttributes& inParams)
{
    const auto indexOf = [&inParams](const char* inTitle)
    {
        const auto found = std::find(inParams.mTitles.begin(), inParams.mTitles.end(), inTitle);
        return found == inParams.mTitles.end()
                   ? -1
                   : static_cast<int32_t>(found - inParams.mTitles.begin());
    };
    mUpperIndex = indexOf("constrain-upper");
    mLowerIndex = indexOf("constrain-lower");
    if (mUpperIndex < 0 && mLowerIndex < 0)
        THROW_EXCEPTION("(" << inName
                            << ") WithParamConstrainer requires at least a multiple-param with "
                               "title \"constrain-upper\" or \"constrain-lower\"");
    const UI::RowSource xml(inNode, ioShared);
    xml.Read("constrain-upper-margin", mUpperMargin);
    xml.Read("constrain-lower-margin", mLowerMargin);
}

bool WithParamConstrainer::IsParamAt(int32_t inIndex, int32_t inParamId) const
{
    return inIndex >= 0 && GetSlider().GetParamIdFromIdx(inIndex) == inParamId;
}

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
    if (IsParamAt(mUpperIndex, inParamId) || IsParamAt(mLowerIndex, inParamId))
        return {-1.0f, false};
    // The upper bound first: the lower one wins when they cross.
    return {std::max(std::min(inBase + inDelta, mUpperBound), mLowerBound), false};
}
} // namespace Talvesk::JuceTalveskLib
