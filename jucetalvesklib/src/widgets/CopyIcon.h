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
    // Whether the icon reacts to the pointer ("hover"); its drawing comes with the popups.
    bool HasHover() const { return mHover; }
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
    void timerCallback() override { FlashTick(); }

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
};
} // namespace Talvesk::JuceTalveskLib
