/*
 * Blends one colour attribute per registered component toward a flash colour and back, driven by a
 * JUCE timer. Create reads the timing and the components from XML and fills mEntries; starting a
 * flash puts back colours still blended, picks the first phase, paints the first step and starts
 * the timer. mPhase and mElapsed are shared by all entries, so components flash in step, while
 * each entry keeps its own resting colour and the last colour written. Colours are read and
 * written through the attribute descriptors, looked up again at each access.
 */
#include "jucetalvesklib/src/actions/ComponentFlasher.h"

#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::AttributeType;
using DeclarativeUI::SmartComponent;

namespace
{
constexpr int32_t kMaxMilliseconds = 3600000;
constexpr int32_t kMaxRate = 1000;
} // namespace

std::unique_ptr<ComponentFlasher> ComponentFlasher::Create(const Node& inNode, const std::string& inTitle,
                                                           DeclarativeUI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(&inNode);
    const ::Talvesk::ExpressionVariables variables(ioShared.mDoubleConstants);
    ComponentFlasherAttributes attributes;
    attributes.mRefreshRate = XMLUtils::GetIntAttributeWithVariables("refresh-rate", &inNode, style, 20, variables, kMaxRate);
    if (attributes.mRefreshRate < 1)
        THROW_EXCEPTION("[ComponentFlasher] " << inTitle << ": refresh-rate must be at least 1, not "
                                              << attributes.mRefreshRate);
    // Converts a duration in milliseconds to timer ticks. It reads mRefreshRate from the
    // attributes, so the rate must be stored and checked before the first call.
    const auto ticks = [&](const char* inName, int32_t inDefault)
    {
        const int32_t ms = XMLUtils::GetIntAttributeWithVariables(inName, &inNode, style, inDefault, variables,
                                                                  kMaxMilliseconds);
        if (ms < 0)
            THROW_EXCEPTION("[ComponentFlasher] " << inTitle << ": " << inName << " must not be negative");
        // The product needs 64 bits: a rate of 1000 with 3600000 ms gives 3600000000, beyond
        // int32_t. The division truncates, so 30 ms at a rate of 20 gives 600 / 1000 = 0 ticks and
        // that phase is skipped.
        return static_cast<int32_t>(static_cast<int64_t>(attributes.mRefreshRate) * ms / 1000);
    };
    attributes.mFadeInTicks = ticks("fade-in", 0);
    attributes.mHoldTicks = ticks("hold", 0);
    // At least one fade-out tick is needed, because the last fade-out step is the one that writes
    // the resting colour back. The default of 1000 ms at a rate of 20 gives 20 ticks.
    attributes.mFadeOutTicks = std::max(ticks("fade-out", 1000), 1);
    if (const auto* colour = inNode.first_attribute("flash-color"))
    {
        const juce::Colour flash = AColour::GetColourFromAttribute(colour, ioShared);
        // The alpha is split off as the peak blend factor and the colour is stored opaque. A flash
        // colour with alpha 128 thus peaks about halfway (128 / 255) between the resting and the
        // flash colour.
        attributes.mAlpha = flash.getFloatAlpha();
        attributes.mFlashColour = flash.withAlpha(static_cast<uint8_t>(255));
    }
    if (const auto* refresh = XMLUtils::FindAttribute("refresh-comp-color-on-flash", &inNode, style))
        attributes.mRefreshColourOnFlash = xml_tools::GetBoolAttribute(refresh, "component-flasher", variables);
    auto flasher = std::make_unique<ComponentFlasher>(inTitle, attributes);
    IterateChildNodes(
        &inNode, ioShared,
        [&](Node& inChild)
        {
            if (std::string(inChild.name(), inChild.name_size()) != "smartcomponent")
                return;
            const std::string title = ioShared.GetRequiredAttribute("title", &inChild, nullptr, {});
            const std::string type = ioShared.GetRequiredAttribute("flash-type", &inChild, nullptr, {});
            const auto found = ioShared.mComponents.find(title);
            if (found == ioShared.mComponents.end())
                THROW_EXCEPTION("[ComponentFlasher] Unknown component " << title);
            SmartComponent* component = found->second;
            const auto* descriptor = component->GetAttributes().FindAttribute(type);
            if (descriptor == nullptr)
                THROW_EXCEPTION("[ComponentFlasher] Unknown flash-type in component-flasher " << inTitle << ": " << type);
            // The flash both reads and writes the attribute, so a type that is no colour or can't
            // be set is turned down here rather than silently skipped by Write on each tick.
            if (descriptor->type != AttributeType::Colour || (descriptor->flags & DeclarativeUI::kAttributeReadOnly) != 0 ||
                !descriptor->setter)
                THROW_EXCEPTION("[ComponentFlasher] Attribute " << type << " for SmartComponent " << title
                                                                << " is not a color or is read only");
            // Without a flash-color of its own the child keeps this marker, which AddComponent
            // replaces by the flasher's colour and alpha.
            juce::Colour colour(kOwnColour);
            if (const auto* own = inChild.first_attribute("flash-color"))
                colour = AColour::GetColourFromAttribute(own, ioShared);
            flasher->AddComponent(component, type, colour);
        },
        0);
    return flasher;
}

ComponentFlasher::ComponentFlasher(const std::string& inTitle, const ComponentFlasherAttributes& inAttributes)
    : ISmartComponentListener(inTitle), ComponentFlasherAttributes(inAttributes)
{
    // Direct construction bypasses Create's checks, so the limits that StartTimer's division and
    // the final fade-out step depend on are enforced again, here by falling back instead of
    // throwing.
    if (mRefreshRate < 1)
    {
        TLOG("gui", eLogError, "[ComponentFlasher] " << inTitle << ": refresh rate " << mRefreshRate << " taken as 20");
        mRefreshRate = 20;
    }
    mFadeOutTicks = std::max(mFadeOutTicks, 1);
    RegisterSlot<void()>("FlashComponents", [this] { StartFlash(); });
    RegisterSlot<void(int)>("FlashComponentsInt", [this](int) { StartFlash(); });
    RegisterSlot<void()>("FinishFlash", [this] { StopFlash(); });
}

// Entries of deleted components are already gone through OnDeleted, so each pointer left in the
// map can still be used to unregister.
ComponentFlasher::~ComponentFlasher()
{
    stopTimer();
    for (auto& [component, entry] : mEntries)
        component->RemoveListener(this);
}

juce::Colour ComponentFlasher::Read(const SmartComponent& inComponent, const std::string& inAttribute)
{
    const auto* descriptor = inComponent.GetAttributes().FindAttribute(inAttribute);
    // An attribute that can't be read yields the default colour, transparent black.
    return descriptor == nullptr || !descriptor->getter ? juce::Colour() : descriptor->getter(inComponent).AsColour();
}

void ComponentFlasher::Write(SmartComponent& ioComponent, const std::string& inAttribute, juce::Colour inColour)
{
    const auto* descriptor = ioComponent.GetAttributes().FindAttribute(inAttribute);
    if (descriptor == nullptr || !descriptor->setter)
        return;
    descriptor->setter(ioComponent, DeclarativeUI::AttributeValue(inColour));
    ioComponent.repaint();
}

void ComponentFlasher::AddComponent(SmartComponent* inComponent, const std::string& inAttribute, juce::Colour inColour)
{
    if (inComponent == nullptr)
        return;
    // The map holds one entry per component: adding the same component again replaces its
    // attribute and colours instead of adding a second flash.
    FlashEntry& entry = mEntries[inComponent];
    entry.mAttribute = inAttribute;
    if (inColour.getARGB() == kOwnColour)
    {
        entry.mFlashColour = mFlashColour;
        entry.mAlpha = mAlpha;
    }
    else
    {
        entry.mFlashColour = inColour.withAlpha(static_cast<uint8_t>(255));
        entry.mAlpha = static_cast<float>(inColour.getAlpha()) / 255.0f;
    }
    entry.mResting = entry.mLast = Read(*inComponent, inAttribute);
    inComponent->AddListener(this);
}

// Mixes the resting and flash colours for the current step. During the hold the factor is the
// entry's full alpha; in a fade it is scaled by mElapsed / ticks. With alpha 1 and 20 fade-out
// ticks, mElapsed 10 gives 0.5, and 0 gives the resting colour.
juce::Colour ComponentFlasher::Blend(const FlashEntry& inEntry) const
{
    float factor = inEntry.mAlpha;
    if (mPhase != kHold)
    {
        const int32_t ticks = mPhase == kFadeOut ? mFadeOutTicks : mFadeInTicks;
        factor = ticks <= 0 ? inEntry.mAlpha
                            : static_cast<float>(mElapsed) * inEntry.mAlpha / static_cast<float>(ticks);
    }
    return inEntry.mResting.interpolatedWith(inEntry.mFlashColour, factor);
}

// Starts at the first phase that has ticks. Fade-out counts mElapsed down from its full length,
// whereas the other two phases count up from 0, which lets Blend use one formula for both fades.
void ComponentFlasher::StartPhase()
{
    if (mFadeInTicks > 0)
    {
        mPhase = kFadeIn;
        mElapsed = 0;
    }
    else if (mHoldTicks > 0)
    {
        mPhase = kHold;
        mElapsed = 0;
    }
    else
    {
        mPhase = kFadeOut;
        mElapsed = mFadeOutTicks;
    }
}

void ComponentFlasher::StartTimer()
{
    // Integer division gives the interval: a rate of 20 fires each 50 ms.
    startTimer(std::max(1000 / mRefreshRate, 1));
}

void ComponentFlasher::StartFlash()
{
    // Colours of a running flash must be put back before they are read below; otherwise a
    // half-blended colour would be taken as the resting one.
    StopFlash();
    StartPhase();
    for (auto& [component, entry] : mEntries)
    {
        // With the refresh off, the resting colour stays the one read in AddComponent.
        if (mRefreshColourOnFlash)
            entry.mResting = Read(*component, entry.mAttribute);
        entry.mLast = Blend(entry);
        Write(*component, entry.mAttribute, entry.mLast);
        entry.mFlashing = true;
    }
    StartTimer();
}

// Starts a flash on request for one registered component; an unknown pointer changes nothing and
// leaves a running flash alone. The resting colour is reread here whatever mRefreshColourOnFlash
// says.
void ComponentFlasher::FlashComponent(SmartComponent* inComponent)
{
    const auto found = mEntries.find(inComponent);
    if (found == mEntries.end())
        return;
    StopFlash();
    StartPhase();
    FlashEntry& entry = found->second;
    entry.mResting = Read(*inComponent, entry.mAttribute);
    entry.mLast = Blend(entry);
    Write(*inComponent, entry.mAttribute, entry.mLast);
    entry.mFlashing = true;
    StartTimer();
}

void ComponentFlasher::StopFlash()
{
    stopTimer();
    mElapsed = 0;
    for (auto& [component, entry] : mEntries)
        if (entry.mFlashing)
        {
            entry.mLast = entry.mResting;
            Write(*component, entry.mAttribute, entry.mResting);
        }
}

void ComponentFlasher::timerCallback()
{
    // The phase checks run in sequence so that one tick can pass through an empty hold: with no
    // hold ticks, the end of the fade-in goes straight to fade-out and paints its first step down.
    if (mPhase == kFadeIn && mElapsed >= mFadeInTicks)
    {
        mPhase = kHold;
        mElapsed = 0;
    }
    if (mPhase == kHold && mElapsed >= mHoldTicks)
    {
        mPhase = kFadeOut;
        mElapsed = mFadeOutTicks;
    }
    if (mPhase == kFadeOut)
    {
        // The resting colour was written on the previous tick, when mElapsed reached 0, so this
        // extra tick only stops the timer.
        if (mElapsed == 0)
        {
            stopTimer();
            return;
        }
        --mElapsed;
    }
    else
        ++mElapsed;
    for (auto& [component, entry] : mEntries)
    {
        if (!entry.mFlashing)
            continue;
        // mLast is what the previous step wrote, so a different value means another writer. The
        // entry drops out of the flash without getting its resting colour back.
        if (Read(*component, entry.mAttribute) != entry.mLast)
        {
            entry.mFlashing = false;
            continue;
        }
        entry.mLast = Blend(entry);
        Write(*component, entry.mAttribute, entry.mLast);
        if (mPhase == kFadeOut && mElapsed == 0)
            entry.mFlashing = false;
    }
}

void ComponentFlasher::OnDeleted(SmartComponent& inComponent)
{
    // Without this, the next tick or the destructor would use a dangling pointer.
    mEntries.erase(&inComponent);
}

bool ComponentFlasher::IsFlashing(const SmartComponent* inComponent) const
{
    const auto found = mEntries.find(const_cast<SmartComponent*>(inComponent));
    return found != mEntries.end() && found->second.mFlashing;
}
} // namespace Talvesk::JuceTalveskLib
