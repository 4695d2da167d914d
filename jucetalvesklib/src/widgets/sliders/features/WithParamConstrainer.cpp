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
    const auto find = [&inParams](const char* inTitle)
    {
        const auto found = std::find(inParams.mTitles.begin(), inParams.mTitles.end(), inTitle);
        return found == inParams.mTitles.end()
                   ? -1
                   : static_cast<int32_t>(found - inParams.mTitles.begin());
    };
    mUpperIndex = find("constrain-upper");
    mLowerIndex = find("constrain-lower");
    if (mUpperIndex == -1 && mLowerIndex == -1)
        THROW_EXCEPTION("(" << inName << ") WithParamConstrainer requires at least a "
                                         "multiple-param with title \"constrain-upper\" or "
                                         "\"constrain-lower\"");
    const SliderFeatureDetail::XmlReader xml(inNode, ioShared);
    xml.Read("constrain-upper-margin", mUpperMargin);
    xml.Read("constrain-lower-margin", mLowerMargin);
}

int32_t WithParamConstrainer::IdAt(int32_t inIndex) const
{
    return inIndex == -1 ? INT32_MIN : GetSlider().GetParamIdFromIdx(inIndex);
}

void WithParamConstrainer::OnParamChanged(int32_t inParamId)
{
    const ISlider& slider = GetSlider();
    if (inParamId == IdAt(mUpperIndex))
        mUpperBound = slider.GetPosition(inParamId) - mUpperMargin;
    else if (inParamId == IdAt(mLowerIndex))
        mLowerBound = slider.GetPosition(inParamId) + mLowerMargin;
}

DraggedValue WithParamConstrainer::ComputeDraggedValue(float inBase, float inDelta,
                                                       int32_t inParamId)
{
    if (inParamId == IdAt(mUpperIndex) || inParamId == IdAt(mLowerIndex))
        return {-1.0f, false};
    // The lower bound wins when the bounds cross.
    return {std::max(std::min(inBase + inDelta, mUpperBound), mLowerBound), false};
}
} // namespace Talvesk::JuceTalveskLib
