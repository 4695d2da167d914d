#pragma once
// The button of the GUI description: a toggle or a push button with state images, texts, icon
// glyph and switch thumb, telling the editor of its state through signals, slots and listener
// calls. It binds no parameter; the parameter-bound buttons derive from it.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/widgets/buttons/ButtonBase.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

class Button : public ButtonBase
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr juce::uint32 kUnset = 0x00FFFFFFu;

    // Defaults from the toggle's attribute rows.
    struct ToggleAttributes
    {
        ToggleAttributes();
        std::string mImgOn, mImgHoverOn, mImgOff, mImgDisable, mImgHoverOff;
        bool mToggle;
        bool mTriggerOnMouseDown;
        bool mRightClickOnly;
        bool mLeftClickOnly;
        juce::Colour mTextActive, mTextHover, mTextHoverActive;
        juce::Colour mBackgroundActive;
        juce::Colour mBorderActive, mBorderHover, mBorderHoverActive;
        juce::Colour mHoverActive;
        std::string mActiveText, mActiveIconText, mHoverText;
        bool mTextGlowWhileOn;
        // (enabled while off, enabled while on) of each graphic effect "fx1", "fx2", ...
        std::vector<std::pair<bool, bool>> mEffectSwitches;
    };

    // Defaults from the icon's attribute rows.
    struct IconAttributes
    {
        IconAttributes();
        bool mHasIcon;
        std::string mText;
        std::string mFontName;
        juce::Font mFont;
        float mFontSize;
        float mSizeRatio = 0.0f;
        float mX, mY, mW, mH;
        float mMarginBefore, mMarginAfter;
        float mTextMarginAfter;
        bool mVertical;
        bool mTextBeforeIcon;
        bool mMarginsAreFractions = true;
        bool mAutomaticPlacement = true;
        float mRotation;
    };

    // Defaults from the switch's attribute rows.
    struct SwitchAttributes
    {
        SwitchAttributes();
        bool mEnabled;
        float mThumbWidth, mThumbHeight;
        juce::Colour mColour, mInactiveColour;
        bool mInactiveColourGiven;
        int32_t mPosition = 4, mPositionOn = 8;
        float mShadowRadius;
        juce::Colour mShadowColour;
        float mShadowX, mShadowY;
        float mBorderThickness;
        juce::Colour mBorderColour;
    };

    Button(const std::string& inName, bool inToggle);
    ~Button() override;

    // The widget factory's creator for "button" and "icon-button".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // Readers of the element, also used by the derived buttons' factories. Throw CException.
    static ToggleAttributes GetToggleAttribute(const Node& inNode, DeclarativeUI::SShared& ioShared);
    static IconAttributes GetIconAttribute(const Node& inNode, DeclarativeUI::SShared& ioShared);
    static void GetSwitchAttributes(const Node& inNode, DeclarativeUI::SShared& ioShared,
                                    SwitchAttributes& outSwitch);

    void SetToggleAttributes(const ToggleAttributes& inRecord);
    void SetIconAttributes(const IconAttributes& inRecord);
    void SetSwitchAttributes(const SwitchAttributes& inRecord) { mSwitch = inRecord; }

    // Toolkit overrides.
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    bool hitTest(int inX, int inY) override;
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void DrawDisabledOverlay(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    ADrawable& GetCurrentDrawable() override;
    bool GetToggleState() const override { return mState; }
    void SetToggleState(bool inState) override;
    virtual juce::Image GetImageForState(bool inState);

    const DeclarativeUI::AttributesTable& GetAttributes() const override;
    bool CreateSignal(const std::string& inName) override;
    bool CreateSlot(const std::string& inName) override;

    void SetToggleColour(juce::Colour inColour);
    // The background under the mouse; 0x00FFFFFF takes it away.
    void SetHoverColour(juce::Colour inColour);
    // The background of the off state, applied at once while off (the slot's effect).
    void SetInactiveColour(juce::Colour inColour);
    juce::Colour GetInactiveColour() const { return mBackgroundInactive; }
    void ApplyToggleTextColours(bool inState);
    // The text colours of the off and on states and under the mouse, applied at once.
    void SetToggleTextColours(juce::Colour inOff, juce::Colour inOn, juce::Colour inHover);
    // The off-state text colour alone (unset until toggle text colours are in use).
    juce::Colour GetInactiveTextColour() const { return mTextInactive; }
    void SetInactiveTextColour(juce::Colour inColour)
    {
        SetToggleTextColours(inColour, mToggleSettings.mTextActive, mToggleSettings.mTextHover);
    }
    void ApplyToggleBorderColours(bool inState);
    // The border colours of the off and on states and under the mouse, applied at once.
    void SetToggleBorderColours(juce::Colour inOff, juce::Colour inOn, juce::Colour inHover);
    void UpdateIconLayout();

    bool IsToggle() const { return mToggle; }
    const IconAttributes& GetIcon() const { return mIcon; }
    const SwitchAttributes& GetSwitch() const { return mSwitch; }
    // The label's rectangle in pixels after the icon layout.
    juce::Rectangle<float> GetTextRectangle() const { return mTextRect; }

private:
    struct ToggleSignals;
    bool PassesButtonFilter(const juce::MouseEvent& inEvent) const;
    bool IgnoresMouse() const;
    // The image role of the state: disabled, then hovered and plain variants.
    std::string RoleForState(bool inState) const;
    void DrawStateImage(juce::Graphics& ioGraphics, const juce::Image& inImage);
    void DrawIcon(juce::Graphics& ioGraphics);
    void DrawSwitch(juce::Graphics& ioGraphics);
    void SwapTexts(bool inState);
    void ApplyEffects(bool inState);
    bool IsHoverImageDifferent() const;
    juce::Colour GetHoverColour();

    bool mToggle;
    bool mState = false;
    // The toggle's texts, colours, click filters and effects as set; its images, its
    // monostable and press flags live in the drawable and the base.
    ToggleAttributes mToggleSettings;
    bool mToggleTextColoursInUse = false;
    juce::Colour mTextInactive{kUnset};
    bool mToggleBackgroundInUse = false;
    juce::Colour mBackgroundInactive{0x00000000u};
    juce::Colour mNormalForeground{0x00000000u};
    juce::Colour mSavedHoverBackground{kUnset};
    bool mSavedHoverBackgroundValid = false;
    bool mToggleBorderInUse = false;
    juce::Colour mBorderInactive{0x00000000u};

    std::string mSavedInactiveText;
    std::string mSavedInactiveIconText;

    IconAttributes mIcon;
    juce::Rectangle<float> mTextRect;
    SwitchAttributes mSwitch;
    std::unique_ptr<ToggleSignals> mToggleSignals;
};

// Registers the creators of the button family in the UI builder's widget factory.
bool RegisterButtonWidgets();
} // namespace Talvesk::JuceTalveskLib
