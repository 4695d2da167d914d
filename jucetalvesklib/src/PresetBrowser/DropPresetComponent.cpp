/*
 * Turns drags carrying a preset into widget signals and a colour overlay. Create builds the
 * component from its UI node, and the constructor publishes its signals and slots by name. Drag
 * callbacks and the flash timer both paint through one current colour, so each drag callback that
 * acts stops the timer before setting it. A target that takes drops accepts a drag of exactly one
 * preset and emits its path with the slot number; a drag-only target emits just the hover signals.
 */
#include "jucetalvesklib/src/PresetBrowser/DropPresetComponent.h"

#include <stdexcept>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/IPresetDragSource.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Null when the dragging component is already gone, since JUCE holds it by weak reference, or when
// it is no preset source.
IPresetDragSource* PresetSourceOf(const juce::DragAndDropTarget::SourceDetails& inDetails)
{
    return dynamic_cast<IPresetDragSource*>(inDetails.sourceComponent.get());
}
} // namespace

DropPresetComponent::DropPresetComponent(const std::string& inName, int32_t inSlot, bool inDragOnly)
    : SmartComponent(inName), mSlot(inSlot), mDragOnly(inDragOnly)
{
    RegisterSignal("SlotToLoad", &mSlotToLoad);
    RegisterSignal("DragEnteredOnDragOnly", &mDragEnteredOnDragOnly);
    RegisterSignal("DragEnter", &mDragEnter);
    RegisterSignal("DragExit", &mDragExit);
    RegisterSignal("DragIsOver", &mDragIsOver);
    RegisterSlot<void()>("StartDraggingPreset", [this] { StartDraggingPreset(); });
    RegisterSlot<void(int)>("DisableDropPreset", [this](int inValue) { DisableDropPreset(inValue); });
}

// Stopped here because the members that timerCallback uses are destroyed before the juce::Timer
// base.
DropPresetComponent::~DropPresetComponent()
{
    stopTimer();
}

std::unique_ptr<DeclarativeUI::SmartComponent> DropPresetComponent::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const rapidxml::xml_node<char>* style = shared.GetStyleNode(&ioRequest.mNode);
    // A node without the attribute gets slot 0.
    int32_t slot = 0;
    if (const auto* attribute = ioRequest.mNode.first_attribute("slot"))
    {
        const std::string text = shared.ExpandConstants(attribute->value());
        try
        {
            size_t used = 0;
            slot = std::stoi(text, &used, 10);
            // std::stoi stops at the first non-digit: "3x" gives 3 with one of two characters
            // used, so the length check rejects it. This throw, like stoi's own for empty or
            // overflowing text, becomes the CException below.
            if (used != text.size())
                throw std::invalid_argument(text);
        }
        catch (const std::exception&)
        {
            throw CException("[droppresetcomponent] " + ioRequest.mTitle + ": slot \"" + text +
                                 "\" is not a number",
                             "DropPresetComponent::Create", __LINE__);
        }
    }
    // Presence alone decides; the attribute's value is not read.
    const bool dragOnly = XMLUtils::FindAttribute("drag_only", &ioRequest.mNode, style) != nullptr;
    auto component = std::make_unique<DropPresetComponent>(ioRequest.mTitle, slot, dragOnly);
    if (const auto* colour = XMLUtils::FindAttribute("fg_drag_color", &ioRequest.mNode, style))
        component->SetDragColour(AColour::EvaluateColour(colour->value(), shared));
    return component;
}

void DropPresetComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The background is read only after the base class has finished loading. It is the colour that
    // leaving or dropping returns to; a drag-only target never paints a highlight, so it needs
    // none.
    if (!mDragOnly)
        mRestColour = GetCurrentDrawable().GetBackground().GetColour();
}

void DropPresetComponent::SetCurrentColour(juce::Colour inColour)
{
    mCurrentColour = inColour;
    repaint();
}

void DropPresetComponent::StartDraggingPreset()
{
    if (!mDropEnabled || mDragOnly)
        return;
    // A call during a fade starts it over at full strength.
    mFadeSteps = kFadeSteps;
    startTimer(kFirstFlashMs);
}

void DropPresetComponent::DisableDropPreset(int inValue)
{
    // Any value above 0 disables; 0 or less enables again. A running flash ends at its next tick,
    // and DrawOverChildren leaves out the overlay while disabled.
    mDropEnabled = inValue <= 0;
}

void DropPresetComponent::timerCallback()
{
    // Makes each tick a one-shot: the timer runs on only if the end of this method restarts it,
    // now at the slower fade interval.
    stopTimer();
    // Unsigned: the count passing below zero ends the flash too.
    if (!mDropEnabled || mDragOnly || mFadeSteps > kFadeSteps)
        return;
    // With a drag colour of alpha 0.5 the ticks paint 0.5 at count 10, 0.45 at 9 and so on down to
    // 0 at count 0, eleven paints in all. The decrement after the last wraps to 4294967295, which
    // the check above catches on the next tick.
    const float alpha = mDragColour.getFloatAlpha() * static_cast<float>(mFadeSteps) * 0.1f;
    SetCurrentColour(mDragColour.withAlpha(alpha));
    --mFadeSteps;
    startTimer(kFadeStepMs);
}

bool DropPresetComponent::isInterestedInDragSource(const SourceDetails& inDetails)
{
    IPresetDragSource* source = PresetSourceOf(inDetails);
    if (source == nullptr)
        return false;
    // A drag of several presets suits a drag-only target, which loads nothing, but not a slot that
    // can take just one.
    return mDragOnly || source->GetDraggedPresetCount() == 1;
}

void DropPresetComponent::itemDragEnter(const SourceDetails& inDetails)
{
    if (!mDropEnabled || !isInterestedInDragSource(inDetails))
        return;
    // A fade still running would otherwise overwrite the highlight at its next tick.
    stopTimer();
    mDragEnter();
    mDragIsOver(1);
    if (mDragOnly)
        mDragEnteredOnDragOnly(1);
    else
        SetCurrentColour(mDragColour);
    // JUCE hands a drag to one target at a time, so every enclosing mouse group is told from here,
    // innermost first.
    for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* group = dynamic_cast<DeclarativeUI::DropComponentMouseGroup*>(parent))
            group->itemDragEnter(inDetails);
}

void DropPresetComponent::itemDragExit(const SourceDetails& inDetails)
{
    if (!mDropEnabled || !isInterestedInDragSource(inDetails))
        return;
    stopTimer();
    mDragExit();
    mDragIsOver(0);
    if (!mDragOnly)
        SetCurrentColour(mRestColour);
    // The groups hear of the exit only when the reported position is exactly (0, 0); an exit at
    // (5, 3), say, changes this component alone.
    if (inDetails.localPosition == juce::Point<int>())
        for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if (auto* group = dynamic_cast<DeclarativeUI::DropComponentMouseGroup*>(parent))
                group->itemDragExit(inDetails);
}

void DropPresetComponent::itemDropped(const SourceDetails& inDetails)
{
    if (!mDropEnabled || mDragOnly || !isInterestedInDragSource(inDetails))
        return;
    stopTimer();
    // The highlight is gone before the signal goes out, and also when an empty path means that
    // nothing is loaded.
    SetCurrentColour(mRestColour);
    if (IPresetDragSource* source = PresetSourceOf(inDetails))
    {
        const std::string path = source->GetDraggedPresetPath();
        TLOG("gui", eLogNotice, "drop on slot " << mSlot << " preset " << path);
        if (!path.empty())
            mSlotToLoad(path, static_cast<int>(mSlot));
    }
}

void DropPresetComponent::DrawOverChildren(juce::Graphics& ioGraphics)
{
    SmartComponent::DrawOverChildren(ioGraphics);
    // Only the exact value kNoColour skips the fill. A faded-out red, 0x00FF0000, still passes and
    // is filled fully transparent.
    if (mDropEnabled && mCurrentColour.getARGB() != kNoColour)
        GetCurrentDrawable().FillShapeWithColour(ioGraphics, mCurrentColour);
}

bool RegisterDropPresetWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"droppresetcomponent", {}, 0, &DropPresetComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
