/*
 * Shows two parameters as a handle on a pad and lets the mouse drag it within a circle. A drag
 * writes both parameters and then calls UpdateViewFromModel, which reads them back into mX and mY
 * for Draw. Vertically the view runs against the parameter, so each crossing between the two uses
 * 1 - y. The view is not refreshed while the pad is hidden, and visibilityChanged catches up when
 * it shows.
 */
#include "jucetalvesklib/src/widgets/editors/VocalFilterComponentXY.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "basictools/exception/CException.h"
#include "constants/XYPadVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
VocalFilterComponentXY::VocalFilterComponentXY(const std::string& inName,
                                               UI::IParameterControllerGenerator* inGenerator,
                                               const std::vector<int32_t>& inIds, IPresetManager* inPresets)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), mPresets(inPresets)
{
    // The pad reads and writes both positions on every drag.
    if (inIds.size() < 2)
        THROW_EXCEPTION("Vocal filter pad " << inName << " needs 2 parameters, got " << inIds.size());
    RegisterSlot<void()>(std::string(XYPadVocabulary::kInitcurrentxySlotName),
                         UI::SlotFunction<void()>([this] { InitCurrentXY(); }));
}

std::unique_ptr<UI::SmartComponent> VocalFilterComponentXY::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    return std::make_unique<VocalFilterComponentXY>(ioRequest.mTitle, params.mGenerator, params.mIds,
                                                    ioRequest.mBuilder.GetPresetManager());
}

// Without a preset manager, nothing counts as loading.
bool VocalFilterComponentXY::IsLoading() const
{
    return mPresets != nullptr && (mPresets->IsPresetLoading() || mPresets->IsRestoringState());
}

void VocalFilterComponentXY::InitCurrentXY()
{
    // Moves the handle off the exact centre, and only from there, so a position already chosen or
    // one being loaded is kept. A second call does nothing.
    if (mX != 0.5f || mY != 0.5f || IsLoading())
        return;
    // Set directly because UpdateViewFromModel returns early while the pad is not showing. The
    // vertical parameter gets 0.4 to match, since 1 - 0.4 = 0.6.
    mX = 0.6f;
    mY = 0.6f;
    WriteAt(*this, 0, 0.6f, false);
    WriteAt(*this, 1, 0.4f, false);
    UpdateViewFromModel(-1);
}

void VocalFilterComponentXY::mouseDown(const juce::MouseEvent& inEvent)
{
    mDragging = true;
    SmartComponent::mouseDown(inEvent);
}

void VocalFilterComponentXY::mouseUp(const juce::MouseEvent& inEvent)
{
    mDragging = false;
    SmartComponent::mouseUp(inEvent);
}

void VocalFilterComponentXY::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (mDragging && getWidth() > 0 && getHeight() > 0)
    {
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        const float cx = w / 2.0f;
        const float cy = h / 2.0f;
        float x = inEvent.position.x;
        float y = inEvent.position.y;
        const float dx = x - cx;
        const float dy = y - cy;
        // The limit is a circle of radius sqrt(w * h) / 2, which touches the edges of a square
        // pad. A point outside is pulled back along its line to the centre. On a 200 by 200 pad,
        // (200, 200) has s = 0.707 and lands at about (170.7, 170.7), which writes 0.854 and
        // 0.146.
        if (dx * dx + dy * dy > cx * cy)
        {
            const float s = 1.0f / std::sqrt((dx * dx + dy * dy) / (cx * cy));
            x = cx + s * dx;
            y = cy + s * dy;
        }
        WriteAt(*this, 0, x / w, false);
        WriteAt(*this, 1, 1.0f - y / h, false);
        UpdateViewFromModel(-1);
    }
    SmartComponent::mouseDrag(inEvent);
}

void VocalFilterComponentXY::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (isShowing())
        UpdateViewFromModel(-1);
}

void VocalFilterComponentXY::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The height once the children are loaded is the 100% size against which Draw scales the
    // handle and line width.
    mReferenceHeight = getHeight();
}

void VocalFilterComponentXY::LayoutChildren()
{
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        UI::SmartComponent* child = GetChildAt(i);
        const UI::ChildRecord* record = GetChildRecord(child);
        if (child == nullptr || record == nullptr)
            continue;
        // Adding 0.5 before the cut rounds to the nearest pixel: a quarter of 150 is 37.5 and
        // gives 38.
        child->setSize(static_cast<int>(static_cast<double>(getWidth()) * record->mRelWidth + 0.5),
                       static_cast<int>(static_cast<double>(getHeight()) * record->mRelHeight + 0.5));
    }
    UpdateViewFromModel(-1);
}

void VocalFilterComponentXY::UpdateViewFromModel(int32_t)
{
    if (!isShowing())
        return;
    mX = ValueAt(*this, 0, mX);
    // The present position is passed along in the parameter's direction, 1 - mY, so that the outer
    // subtraction turns it back into mY.
    mY = 1.0f - ValueAt(*this, 1, 1.0f - mY);
    repaint();
}

void VocalFilterComponentXY::ResetParamsToDefault(bool inUpdateView)
{
    IViewControlled::ResetParamsToDefault(inUpdateView);
    for (size_t i = 0; i < GetChildCount(); ++i)
        if (auto* bound = dynamic_cast<UI::IViewControlled*>(GetChildAt(i)))
            bound->ResetParamsToDefault(inUpdateView);
}

void VocalFilterComponentXY::Draw(juce::Graphics& ioGraphics)
{
    const float k = mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    const float d = 24.0f * k;
    const juce::Colour colour = std::as_const(*this).GetForeground().GetColour();
    // The handle's travel is shortened by its diameter, so positions 0 to 1 keep it inside. On a
    // pad 200 wide with a handle of 24, position 1 puts its left edge at 176.
    const float lx = (static_cast<float>(getWidth()) - d) * mX;
    const float ly = (static_cast<float>(getHeight()) - d) * mY;
    const float hw = static_cast<float>(getWidth() / 2);
    const float hh = static_cast<float>(getHeight() / 2);
    // The circle is centred on the pad and passes through the middle of the handle. On a 200 by
    // 200 pad at scale 1, mX = mY = 0.6 puts that middle at 117.6 and gives a radius of about
    // 24.9.
    const float r = std::hypot(hw - (lx + d / 2.0f), hh - (ly + d / 2.0f));
    ioGraphics.setColour(colour);
    ioGraphics.drawEllipse(hw - r, hh - r, 2.0f * r, 2.0f * r, 2.0f * k);
    ioGraphics.setColour(colour.withAlpha(static_cast<juce::uint8>(51)));
    ioGraphics.fillEllipse(hw - r, hh - r, 2.0f * r, 2.0f * r);
    ioGraphics.setColour(colour.withAlpha(static_cast<juce::uint8>(204)));
    // Drawn last so that the handle lies over the ring and the faint disc.
    ioGraphics.fillEllipse(lx, ly, d, d);
}

bool RegisterVocalFilterWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"vocalfilter", {}, 0, &VocalFilterComponentXY::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
