/*
 * Routes a mouse gesture to the slider's second parameter by rewriting the parameter id that
 * travels with the event; no value is written here. The choice is made at the press and latched
 * until the release, so Shift can be let go during the drag. The same latch flags the tooltip
 * entry. When both parameters are shown, the slider's current index is left alone and the second
 * value gets its own marker, which is repainted as it changes.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithSecondaryParam.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
bool WantsSecondary(const juce::ModifierKeys& inMods)
{
    return inMods.isShiftDown() || inMods.isRightButtonDown();
}

const UI::AttributeRows<WithSecondaryParam>& SecondaryRows()
{
    using F = WithSecondaryParam;
    namespace V = SliderViewVocabulary;
    // One table, built on first use and shared by all instances, gives the constructor its
    // defaults, the attribute table its entries and the XML reading its names.
    static const UI::AttributeRows<F> rows = {
        SliderFeatureDetail::Row<F>(V::kHideSecondaryTooltipAttributeName,
                                    &F::mHideSecondaryTooltip, false),
        SliderFeatureDetail::Row<F>(V::kShowBothParamsAttributeName, &F::mShowBothParams, false),
        SliderFeatureDetail::Row<F>(V::kSecondaryColorAttributeName, &F::mSecondaryColour,
                                    juce::Colour(0xffffffffu)),
    };
    return rows;
}
} // namespace

WithSecondaryParam::WithSecondaryParam()
{
    // The colour and the two flags get their defaults here; the flags have no initializer in the
    // class and would otherwise be indeterminate.
    UI::ResetRows(SecondaryRows(), *this);
}

void WithSecondaryParam::AddAttributes(UI::AttributesTable& ioTable)
{
    UI::AddRows(SecondaryRows(), ioTable);
}

void WithSecondaryParam::InitFromXML(const rapidxml::xml_node<char>* inNode,
                                     const std::string& inName, UI::SShared& ioShared,
                                     const UI::ParametersAttributes& inParams)
{
    const auto found = std::find(inParams.mTitles.begin(), inParams.mTitles.end(), "secondary");
    if (found == inParams.mTitles.end())
        THROW_EXCEPTION("(" << inName << ") WithSecondaryParam requires a multiple-param with title "
                            << "\"secondary\" ");
    // The place in the title list is later used as a parameter index, so titles and parameters
    // must be in the same order.
    mSecondaryIndex = static_cast<int32_t>(found - inParams.mTitles.begin());
    UI::ApplyRows(SecondaryRows(), UI::RowSource(inNode, ioShared), *this);
}

int32_t WithSecondaryParam::GetSecondaryParamId() const
{
    return GetSlider().GetParamIdFromIdx(mSecondaryIndex);
}

void WithSecondaryParam::Draw(juce::Graphics& ioGraphics)
{
    if (!mShowBothParams)
        return;
    ISlider& slider = GetSlider();
    const int32_t id = GetSecondaryParamId();
    slider.DrawValueMarker(ioGraphics, slider.GetPosition(id), mSecondaryColour,
                           slider.GetMidiLearnOverlay(id), id);
}

bool WithSecondaryParam::HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent,
                                          int32_t& ioParamId)
{
    ISlider& slider = GetSlider();
    // Any id other than -1 or the first parameter's has already been directed elsewhere, so the
    // event is left as it is.
    if (ioParamId != -1 && ioParamId != slider.GetParamIdFromIdx(0))
        return false;
    const bool wanted = WantsSecondary(inEvent.mods);
    if (inKind == kSliderMouseUp)
    {
        // The index goes back to 0 only where the press moved it, and the latch must be read
        // before it is cleared below.
        if (mRedirecting && !mShowBothParams)
            slider.SetCurrentParamIndex(0);
        mRedirecting = false;
    }
    else if (inKind == kSliderMouseDown && wanted)
    {
        mRedirecting = true;
        if (!mShowBothParams)
            slider.SetCurrentParamIndex(static_cast<size_t>(mSecondaryIndex));
    }
    // The release has just cleared the latch and a double click may come without it, so these two
    // kinds also go by the modifiers they carry themselves.
    if (mRedirecting ||
        (wanted && (inKind == kSliderMouseUp || inKind == kSliderMouseDoubleClick)))
        ioParamId = GetSecondaryParamId();
    return false;
}

float WithSecondaryParam::GetDragSensitivity(const juce::MouseEvent& inEvent, int32_t inParamId)
{
    if (inParamId != GetSecondaryParamId() || inEvent.mods.isCtrlDown())
        return 1000.0f;
    return GetSlider().mSensitivity;
}

void WithSecondaryParam::AddParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& ioInfos)
{
    if (mHideSecondaryTooltip)
        return;
    ISlider& slider = GetSlider();
    const int32_t id = GetSecondaryParamId();
    if (slider.FindParamController(id) == nullptr)
        return;
    UI::ParamDisplayInfo info;
    info.mParamId = id;
    info.mTitle = slider.GetParamName(id);
    info.mValueText = slider.GetParamValueText(id);
    info.mColour = 0x00ffffffu;
    info.mFlag = mRedirecting;
    ioInfos.push_back(std::move(info));
}

void WithSecondaryParam::OnParamChanged(int32_t inParamId)
{
    if (!mShowBothParams || inParamId != GetSecondaryParamId())
        return;
    const float position = GetSlider().GetPosition(inParamId);
    // The stored position starts at -1, outside the 0 to 1 range, so the first change seen
    // repaints even if it is to 0. The repaint needs the old position as well as the new one, so
    // the old one is overwritten only afterwards.
    if (position != mLastSecondaryPosition)
    {
        GetSlider().RepaintValueChange(mLastSecondaryPosition, position);
        mLastSecondaryPosition = position;
    }
}
} // namespace Talvesk::JuceTalveskLib
