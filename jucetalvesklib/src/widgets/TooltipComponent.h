#pragma once
// The message manager's popup: a small dark bubble with a pointed side that shows one line of
// tooltip text next to the hovered component (or, when that component names a custom layout,
// the layout filled with a parameter's name and value). It flips to the left of the target
// when the right side has no room and stays there until a new target resets the side. Its
// timer is the tooltip delay: the popup is made visible only once it has run out. In an editor
// that renders through OpenGL it is drawn as a texture in the GL pass, over the GL-drawn
// screens it may cover.
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include <juce_events/juce_events.h>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/opengl/OpenGLRenderedSmartComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
// One line of a tooltip or description: parameter id, label (mTitle), text (mValueText),
// colour (transparent white for none), shown flag (mFlag), value text (mNumberText) and
// parameter name (mName).
using MessageLine = DeclarativeUI::ParamDisplayInfo;

class TooltipComponent : public OpenGLRenderedSmartComponent, public juce::Timer
{
public:
    static constexpr int kUnset = std::numeric_limits<int>::max();

    explicit TooltipComponent(const std::string& inName);
    ~TooltipComponent() override;

    // The marker file that makes the popup show the parameter name and value after the text.
    static std::string GetTooltipModeMarkerPath();

    void SetCustomTooltip(DeclarativeUI::SmartComponent* inLayout);
    void ShowRecords(const std::vector<MessageLine>& inRecords);
    void UpdatePosition();
    // The anchor: the hovered component with its tooltip settings; the side is chosen anew at
    // the next text change.
    void SetAnchor(DeclarativeUI::SmartComponent* inTarget);

    void Draw(juce::Graphics& ioGraphics) override;
    // The popup joins the tree after the context was made: it takes its texture at its first
    // GL frame.
    void RenderOpenGL() override;
    void timerCallback() override { stopTimer(); }

    void SetDefaultColours(juce::Colour inText, juce::Colour inBackground)
    {
        mDefaultTextColour = inText;
        mDefaultBackground = inBackground;
    }
    bool IsOnLeft() const { return mOnLeft; }
    bool IsTooltipMode() const { return mTooltipMode; }
    void SetTooltipMode(bool inOn) { mTooltipMode = inOn; }
    const std::string& GetShownText() const { return mShownText; }
    float GetArrowLength() const { return mArrowLength; }
    DeclarativeUI::SmartComponent* GetTarget() const { return mTarget; }
    DeclarativeUI::SmartComponent* GetCurrentCustom() const { return mCurrent.mLayout; }
    // Overrides of the target's settings (tests and owners that place the popup themselves).
    void SetOffsets(float inLeft, float inRight, float inY)
    {
        mOffsetXLeft = inLeft;
        mOffsetX = inRight;
        mOffsetY = inY;
    }

private:
    struct CustomEntry
    {
        DeclarativeUI::SmartComponent* mLayout = nullptr;
        DeclarativeUI::SmartComponent* mName = nullptr;
        DeclarativeUI::SmartComponent* mValue = nullptr;
    };
    bool HasFixedPosition() const { return mFixed.x != kUnset || mFixed.y != kUnset; }

    juce::Colour mDefaultTextColour{0xFFFFFFFFu};
    juce::Colour mDefaultBackground{0xFF000000u};
    float mBubbleHeight = 0.0f;
    float mArrowBase = 0.0f;
    float mArrowLength = 0.0f;
    std::string mShownText;
    DeclarativeUI::SmartComponent* mTarget = nullptr;
    juce::Point<int> mFixed{kUnset, kUnset};
    bool mOnLeft = false;
    bool mResetSide = true;
    float mOffsetXLeft = 0.0f;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    bool mTooltipMode = false;
    std::unordered_map<std::string, CustomEntry> mCustomTooltips;
    CustomEntry mCurrent;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
