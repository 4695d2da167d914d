#pragma once
// The copy badge of one block, bound to it by its 1-based index. The copy selector puts it into
// copy mode (its tooltip and hide rule change) and makes it flash. Status 3 marks the block as
// the active one.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

class CopyIcon : public DeclarativeUI::SmartComponent, private juce::Timer
{
public:
    static constexpr int32_t kActiveStatus = 3;
    static constexpr int kFlashPeriodMs = 20;
    static constexpr const char* kCancelTooltip = "Cancel Copy/Paste";

    CopyIcon(const std::string& inName, int32_t inIndex, bool inHover, bool inShowOnCopy);
    ~CopyIcon() override;

    // The widget factory's creator for "copyicon".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // Enters "copyicon" in the builder's widget factory.
    static bool Register();

    bool CreateSlot(const std::string& inName) override;

    int32_t GetIndex() const { return mIndex; }
    int32_t GetStatus() const { return mStatus; }
    // Whether the icon reacts to the pointer ("hover").
    bool HasHover() const { return mHover; }

    struct Colours
    {
        juce::Colour mDefault{0x00000000u};
        juce::Colour mSelected{0x00000000u};
        juce::Colour mActive{0x00000000u};
        juce::Colour mDefaultCircle{0x00000000u};
        // Taken darkened (red, green and blue x 0.7692308, truncated; alpha kept).
        juce::Colour mActiveCircle{0x00000000u};
    };
    void SetColours(const Colours& inColours);
    // Red, green and blue each times 0.7692308, truncated; alpha kept.
    static juce::Colour Darken(juce::Colour inColour);
    juce::Colour GetDarkCircleColour() const { return mDarkCircle; }
    void SetScStyle(bool inOn) { mScStyle = inOn; }
    bool IsScStyle() const { return mScStyle; }
    // Text and circle colours of the current status, stored as the current ones.
    void ApplyStateColours();
    juce::Colour GetCurrentTextColour() const { return mCurrentText; }
    juce::Colour GetCurrentCircleColour() const { return mCurrentCircle; }

    void paint(juce::Graphics& ioGraphics) override;
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    // The block's status; ignored unless inPartial + 1 is the index.
    void UpdateStatus(int32_t inPartial, int32_t inStatus);
    // On: the paste tooltip ("Cancel Copy/Paste" on the active icon). Off: back to the copy
    // tooltip and status 0, hidden with show-on-copy when it was the active one.
    void SetCopyMode(bool inOn);
    bool IsCopyMode() const { return mCopyMode; }
    // Both texts or none are kept; the copy text becomes the tooltip.
    void SetTooltips(const std::string& inCopy, const std::string& inPaste);
    const std::string& GetTooltip() const { return mTooltip; }

    // Three fades of 26 ticks of 20 ms (x = 0, 0.04, ..., 1); the icon hides again afterwards with show-on-copy unless
    // it is active or a copy is armed.
    void StartFlash();
    bool IsFlashing() const { return mFlashRunning; }
    // One 20 ms step of the flash (the timer's tick).
    void FlashTick();
    int32_t GetFlashPhase() const { return mFlashPhase; }
    bool IsShowOnCopy() const { return mShowOnCopy; }

private:
    void timerCallback() override;
    // The hover background colour, transparent white when none is set.
    juce::Colour HoverCircle() const;

    int32_t mIndex;
    int32_t mStatus = 0;
    bool mCopyMode = false;
    bool mHover;
    bool mShowOnCopy;
    bool mFlashRunning = false;
    int32_t mFlashTick = 0;
    int32_t mFlashPhase = 0;
    std::string mTooltipCopy;
    std::string mTooltipPaste;
    std::string mTooltip;
    Colours mColours;
    juce::Colour mDarkCircle{0x00000000u};
    bool mScStyle = false;
    juce::Colour mCurrentText{0x00000000u};
    juce::Colour mCurrentCircle{0x00000000u};
};
} // namespace Talvesk::JuceTalveskLib
