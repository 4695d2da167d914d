#pragma once
// Makes components blink: on request one colour attribute of each registered component is
// blended toward a flash colour, held and blended back, one step per timer tick (fade in, hold,
// fade out). A colour that something else changed during a flash is left alone. Deleted
// components are forgotten. Message thread only; tests step the ticks by hand.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class SmartComponent;
}

struct ComponentFlasherAttributes
{
    static constexpr int32_t kFadeIn = 0;
    static constexpr int32_t kHold = 1;
    static constexpr int32_t kFadeOut = 2;

    juce::Colour mFlashColour{0xFFFFFFFFu};
    float mAlpha = 1.0f;
    int32_t mFadeInTicks = 0;
    int32_t mHoldTicks = 0;
    int32_t mFadeOutTicks = 20;
    int32_t mRefreshRate = 20;
    int32_t mElapsed = 0;
    int32_t mPhase = kFadeOut;
    bool mRefreshColourOnFlash = true;
};

class ComponentFlasher : public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::Slots,
                         public juce::Timer,
                         public ComponentFlasherAttributes
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    // Transparent white: the flasher's own colour and alpha.
    static constexpr uint32_t kOwnColour = 0x00FFFFFFu;

    static std::unique_ptr<ComponentFlasher> Create(const Node& inNode, const std::string& inTitle,
                                                    DeclarativeUI::SShared& ioShared);

    // A refresh rate below 1 is refused (it would divide by zero).
    ComponentFlasher(const std::string& inTitle, const ComponentFlasherAttributes& inAttributes);
    ~ComponentFlasher() override;

    // The attribute must be a writable colour of the component; see Create's errors.
    void AddComponent(SmartComponent* inComponent, const std::string& inAttribute, juce::Colour inColour);
    void FlashComponent(SmartComponent* inComponent);
    void StartFlash();
    void StopFlash();
    void timerCallback() override;
    void OnDeleted(SmartComponent& inComponent) override;

    bool IsFlashing(const SmartComponent* inComponent) const;
    int32_t GetPhase() const { return mPhase; }

private:
    struct FlashEntry
    {
        std::string mAttribute;
        juce::Colour mFlashColour;
        float mAlpha = 1.0f;
        juce::Colour mResting;
        juce::Colour mLast;
        bool mFlashing = false;
    };

    void StartPhase();
    juce::Colour Blend(const FlashEntry& inEntry) const;
    static juce::Colour Read(const SmartComponent& inComponent, const std::string& inAttribute);
    static void Write(SmartComponent& ioComponent, const std::string& inAttribute, juce::Colour inColour);
    void StartTimer();

    std::map<SmartComponent*, FlashEntry> mEntries;
};
} // namespace Talvesk::JuceTalveskLib
