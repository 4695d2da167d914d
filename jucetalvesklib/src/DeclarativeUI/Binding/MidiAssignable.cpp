/*
 * Keeps the assignment state of one bound parameter and derives from it the overlay colour and
 * whether mouse input belongs to an assignment. Init supplies the manager and widget and has to
 * come before SetController, which reads the controller's capabilities and the learned control
 * through them. Painting and IsAssigning then combine those capabilities with the mode flags set
 * from outside. Record and controller point at each other, so a move has to repair the
 * controller's pointer.
 */
#include "jucetalvesklib/src/DeclarativeUI/Binding/MidiAssignable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IMidiLearnSource.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"

#include <algorithm>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// Replaces the top byte and keeps the RGB part: 0xFFFF0000 becomes 0x80FF0000.
constexpr uint32_t WithHalfAlpha(uint32_t inColour)
{
    return (inColour & 0x00FFFFFFu) | 0x80000000u;
}
} // namespace

MidiAssignable::MidiAssignable(MidiAssignable&& ioOther) noexcept
{
    *this = std::move(ioOther);
}

MidiAssignable& MidiAssignable::operator=(MidiAssignable&& ioOther) noexcept
{
    // Without this test a self-move would clear its own mController further down.
    if (this == &ioOther)
        return *this;
    mLearnable = ioOther.mLearnable;
    mMappable = ioOther.mMappable;
    mMacroTarget = ioOther.mMacroTarget;
    mIsMapTarget = ioOther.mIsMapTarget;
    mMacroAssigned = ioOther.mMacroAssigned;
    mTransferable = ioOther.mTransferable;
    mIsTransferTarget = ioOther.mIsTransferTarget;
    mLearnTarget = ioOther.mLearnTarget;
    mMidiLearnOn = ioOther.mMidiLearnOn;
    mMapModeOn = ioOther.mMapModeOn;
    mMacroMapModeOn = ioOther.mMacroMapModeOn;
    mTransferModeOn = ioOther.mTransferModeOn;
    mAssignedController = ioOther.mAssignedController;
    mAssignedChannel = ioOther.mAssignedChannel;
    mManager = ioOther.mManager;
    mWidget = ioOther.mWidget;
    mController = ioOther.mController;
    // The source lets go of the controller before the controller learns the new address, so only
    // one record refers to it afterwards.
    ioOther.mController = nullptr;
    if (mController != nullptr)
        mController->SetMidiAssignable(this);
    return *this;
}

void MidiAssignable::Init(IMidiLearnSource* inManager, juce::Component* inWidget)
{
    // The check precedes both assignments, so a failed Init leaves the previous manager and widget
    // in place.
    if (inWidget == nullptr)
        THROW_EXCEPTION("Cannot have a parent null");
    mManager = inManager;
    mWidget = inWidget;
}

void MidiAssignable::SetController(IParameterController* inController, int32_t inParamId)
{
    mController = inController;
    // Learning needs a widget as well as a willing controller; the other three capabilities below
    // depend on the controller alone.
    mLearnable = mWidget != nullptr && inController != nullptr && inController->IsMidiAssignable();
    if (inController != nullptr)
        inController->SetMidiAssignable(this);
    // Without a manager there is nothing to ask, and the pair shown so far stays.
    if (mManager != nullptr)
        ReadAssignment(inParamId);
    if (mLearnable)
        Repaint();
    mMappable = inController != nullptr && inController->IsMappable();
    mMacroTarget = inController != nullptr && inController->IsAutomatable();
    mTransferable = inController != nullptr && inController->IsTransferAssignable();
    // Target marks belong to the previous binding and would otherwise put a frame on the new
    // parameter.
    mLearnTarget = false;
    mIsMapTarget = false;
}

void MidiAssignable::ReadAssignment(int32_t inParamId)
{
    const auto all = mManager->GetLearnedControllers(inParamId, false);
    if (all.empty())
    {
        mAssignedController = -1;
        mAssignedChannel = -1;
        return;
    }
    // The true flag narrows the query to non-exclusive bindings, so a pair found in the first list
    // but not in this one is exclusive. If all holds (7, 1) and (11, 2) and this list holds (7,
    // 1), controller 11 on channel 2 is shown.
    const auto nonExclusive = mManager->GetLearnedControllers(inParamId, true);
    // An exclusive binding is the one shown; with only non-exclusive ones the shown pair stays.
    for (const auto& pair : all)
        if (std::find(nonExclusive.begin(), nonExclusive.end(), pair) == nonExclusive.end())
        {
            // The pairs hold the controller first and the channel second, the reverse of
            // SetAssignment's argument order.
            mAssignedController = pair.first;
            mAssignedChannel = pair.second;
            return;
        }
}

void MidiAssignable::SetAssignment(int32_t inChannel, int32_t inController)
{
    mAssignedChannel = inChannel;
    mAssignedController = inController;
}

bool MidiAssignable::AnyModeOn() const
{
    return mMidiLearnOn || mMapModeOn || mMacroMapModeOn || mTransferModeOn;
}

bool MidiAssignable::IsWidgetDisabled() const
{
    // Counting a missing widget as disabled lets callers use mWidget once this has returned false.
    if (mWidget == nullptr)
        return true;
    const juce::Component* parent = mWidget->getParentComponent();
    if (mWidget->isEnabled() && (parent == nullptr || parent->isEnabled()))
        return false;
    // A disabled SmartComponent that still reacts to the mouse counts as enabled here, so it can
    // be assigned; any other disabled component cannot.
    const auto* smart = dynamic_cast<const SmartComponent*>(mWidget);
    return smart == nullptr || !smart->GetReactToMouseWhenDisabled();
}

bool MidiAssignable::IsAssigning() const
{
    if (IsWidgetDisabled())
        return false;
    // Each mode counts only with its matching capability, so a learnable parameter ignores
    // transfer mode unless it is transferable too.
    return (mLearnable && mMidiLearnOn) || (mMacroTarget && (mMapModeOn || mMacroMapModeOn)) ||
           (mTransferable && mTransferModeOn);
}

uint32_t MidiAssignable::GetMidiLearnOverlayColour() const
{
    uint32_t colour = kNoOverlayColour;
    if (IsWidgetDisabled() || !AnyModeOn())
        return colour;
    constexpr uint32_t assigned = WithHalfAlpha(kAssignedColour);
    constexpr uint32_t unassigned = WithHalfAlpha(kUnassignedColour);
    // These rules run in sequence and overwrite each other. An unassigned macro target gives
    // 0x808A2BE2 here, but if learn mode is also on and controller 7 is assigned, the next rule
    // changes it to 0x80FF0000. A widget that fits none of the active modes keeps the transparent
    // colour.
    if (mMacroTarget && (mMapModeOn || mMacroMapModeOn))
        colour = (mMacroAssigned || mIsMapTarget) ? assigned : unassigned;
    if (mLearnable && mMidiLearnOn)
        colour = mAssignedController != -1 ? assigned : unassigned;
    if (mTransferable && mTransferModeOn)
        colour = mIsTransferTarget ? assigned : unassigned;
    return colour;
}

bool MidiAssignable::PaintMidiLearnOverlay(juce::Graphics& ioGraphics) const
{
    if (mManager == nullptr || IsWidgetDisabled() || !AnyModeOn())
        return false;
    if (mLearnTarget || mIsMapTarget)
    {
        ioGraphics.setColour(juce::Colours::black);
        // The line is 2 thick and centred on its path, so an inset of 1 keeps it inside the
        // bounds: a 40 by 20 widget gets a 38 by 18 path at (1, 1).
        ioGraphics.drawRoundedRectangle(1.0f, 1.0f, static_cast<float>(mWidget->getWidth() - 2),
                                        static_cast<float>(mWidget->getHeight() - 2), 1.0f, 2.0f);
    }
    // Set after the frame, because drawing the frame left black as the current colour. True is
    // returned even when the colour is transparent.
    ioGraphics.setColour(juce::Colour(GetMidiLearnOverlayColour()));
    return true;
}

void MidiAssignable::Repaint() const
{
    if (mWidget != nullptr)
        mWidget->repaint();
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
