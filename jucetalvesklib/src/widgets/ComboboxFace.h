#pragma once
// The closed face of a combo box: one line of text and, optionally, a drop-down arrow drawn as
// glyphs of an icon font. The face knows nothing of parameters or menus; the combo boxes derive
// from it and decide which text it shows. The arrow takes its room from the text drawable's
// width, so a long text ends with an ellipsis before it.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
class ComboboxView : public DeclarativeUI::SmartComponent
{
public:
    // The unset colour of the colour attributes.
    static constexpr juce::uint32 kNoColour = 0x00FFFFFFu;

    explicit ComboboxView(const std::string& inName);
    ~ComboboxView() override;

    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    // The hover text colour ("text-color-hover") unless the hover look has its own.
    void InitFromXML(const Node* inNode, const Node* inStyleNode,
                     DeclarativeUI::SShared& ioShared) override;
    // Painted over the face, under the disabled overlay.
    virtual void DrawLearnOverlay(juce::Graphics& ioGraphics) = 0;

    // Reads the face attributes; the drop-down ones only when "display-drop-down" is present.
    // Throws CException.
    void InitViewFromXML(const Node& inNode, DeclarativeUI::SShared& ioShared);
    // Throws CException when a responsive arrow is given an x offset.
    void SetUpDropDown(bool inDisplay, juce::Colour inColour, juce::Colour inHoverColour,
                       const juce::Font& inFont, const std::string& inIcon, float inSize,
                       bool inResponsive, int32_t inOffsetX, int32_t inOffsetY, bool inOnLeft);
    // Shows an item text, cut to "nb-char-max" bytes (whole UTF-8 characters only).
    void SetDisplayedText(const std::string& inText);
    // Gives the text drawable the room the arrow leaves.
    void LayoutDropDown();

    // The rectangle the arrow is drawn in, in the component's coordinates (empty without one).
    juce::Rectangle<int> GetDropDownArea() const;
    juce::Colour GetDropDownDrawColour() const;

    const std::string& GetDefaultText() const { return mDefaultText; }
    void SetDefaultText(const std::string& inText) { mDefaultText = inText; }
    int32_t GetNbCharMax() const { return mNbCharMax; }
    void SetNbCharMax(int32_t inMax) { mNbCharMax = inMax; }
    bool IsTextDisplayed() const { return mTextDisplayed; }
    void SetTextDisplayed(bool inOn) { mTextDisplayed = inOn; }
    bool IsDropDownDisplayed() const { return mDisplayDropDown; }
    const std::string& GetDropDownIcon() const { return mDropDownIcon; }
    int32_t GetDropDownOffsetX() const { return mDropDownOffsetX; }
    int32_t GetDropDownOffsetY() const { return mDropDownOffsetY; }
    juce::Colour GetDropDownColour() const { return mDropDownColour; }
    void SetDropDownColour(juce::Colour inColour) { mDropDownColour = inColour; }
    juce::Colour GetDropDownHoverColour() const { return mDropDownHoverColour; }
    void SetDropDownHoverColour(juce::Colour inColour) { mDropDownHoverColour = inColour; }
    const juce::Font& GetDropDownFont() const { return mDropDownFont; }
    bool IsDropDownOnLeft() const { return mDropDownOnLeft; }
    float GetDropDownSize() const { return mDropDownSize; }
    bool IsResponsiveDropDown() const { return mResponsiveDropDown; }

protected:
    bool HasHoverColour() const { return mDropDownHoverColour.getARGB() != kNoColour; }

    std::string mDefaultText;
    int32_t mNbCharMax = -1;
    bool mTextDisplayed = true;
    bool mDisplayDropDown = false;
    std::string mDropDownIcon;
    int32_t mDropDownOffsetX = 0;
    int32_t mDropDownOffsetY = 0;
    juce::Colour mDropDownColour{kNoColour};
    juce::Colour mDropDownHoverColour{kNoColour};
    juce::Font mDropDownFont;
    bool mDropDownOnLeft = false;
    float mDropDownSize = -1.0f;
    bool mResponsiveDropDown = false;

private:
    // The text drawable's relative bounds before the arrow took its room, and what the layout
    // set: the arrow's room is taken from the former, so that laying out again (at every text
    // change) does not move an arrow-on-left text further right each time.
    std::optional<juce::Rectangle<float>> mTextBase;
    std::optional<juce::Rectangle<float>> mTextLaidOut;
};

// One entry of a combo box menu shown with item components: painted as a plain component with
// its entry's text, marked when it is the current entry.
class ComboboxIconItem : public DeclarativeUI::SmartComponent
{
public:
    explicit ComboboxIconItem(const std::string& inText);
    ~ComboboxIconItem() override;
    void Draw(juce::Graphics& ioGraphics) override;

    bool IsSelected() const { return mSelected; }
    void SetSelected(bool inSelected) { mSelected = inSelected; }

private:
    bool mSelected = false;
};
} // namespace Talvesk::JuceTalveskLib
