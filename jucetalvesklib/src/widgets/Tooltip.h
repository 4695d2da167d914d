#pragma once
// The floating tooltip bubble of the "text_tooltip" mode: the hovered component's tooltip text
// laid out in a bubble on the desktop next to it. After the pointer leaves it fades out once its
// hide time has passed; a press on the bubble cancels a pending hide. The bubble fades itself:
// the desktop animator's fade leaves a window of its own behind, which outlives the editor and
// is torn down after the display connection is gone. Faded out, it leaves the desktop until it
// shows again.
#include <cstdint>
#include <string>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::JuceTalveskLib::Widgets
{
class Tooltip : public juce::BubbleComponent, public juce::Timer
{
public:
    static constexpr int kTickMs = 77;
    static constexpr int kFadeMs = 150;
    static constexpr int kFadeTickMs = 25;
    static constexpr float kFontHeight = 14.0f;
    static constexpr float kMaxWidth = 256.0f;

    Tooltip();
    ~Tooltip() override;

    void ShowAt(juce::Component& inComponent, const std::string& inText);
    // Fades out inMilliseconds from now (at the next tick after it); 0 or less cancels.
    void HideAfter(int inMilliseconds);

    void getContentSize(int& outWidth, int& outHeight) override;
    void paintContent(juce::Graphics& ioGraphics, int inWidth, int inHeight) override;
    void timerCallback() override;
    void mouseDown(const juce::MouseEvent& inEvent) override;

    juce::uint32 GetExpiry() const { return mExpiry; }
    bool IsFading() const { return mFadeStart != 0; }
    const juce::TextLayout& GetLayout() const { return mLayout; }

private:
    juce::TextLayout mLayout;
    juce::uint32 mExpiry = 0;
    // When the fade began; 0 while not fading.
    juce::uint32 mFadeStart = 0;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
