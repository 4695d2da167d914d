#pragma once
// The four features of the composed buttons: an icon laid out beside the text, a switch thumb
// moving between two sides, a step through a discrete parameter's values, and a hover look
// shown while the mouse is over any child. Each is combined with IButton by ButtonComposer,
// which calls the hooks a feature has (SetAttributes always; DrawFeature, PreDrawFeature,
// LayoutFeature, FeatureValueForState and FeatureStateForValue where present) and adds its
// attribute-table entries (AddFeatureAttributes).
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <utility>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/graphics/Drawables/ADrawable.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"
#include "jucetalvesklib/src/graphics/Effects/ShadowEffect.h"
#include "jucetalvesklib/src/widgets/buttons/WithParamIncrement.h"

namespace Talvesk::JuceTalveskLib
{
class IButton;
namespace DeclarativeUI
{
class SShared;
}

class ButtonFeature
{
public:
    using Node = rapidxml::xml_node<char>;
    virtual ~ButtonFeature() = default;
    virtual IButton& GetButton() = 0;
    virtual const IButton& GetButton() const = 0;
};

class WithIcon : public ButtonFeature
{
public:
    // Where the icon goes beside the text and whether it takes the text's colour; defaults from
    // its attribute rows where a row holds them.
    struct Placement
    {
        Placement();
        bool mLinkedTextColours;
        float mAutoPositionPadding;
        int32_t mAutoPosition;
    };

    WithIcon();
    // Throws CException for an "icon-auto-position" of all sides or more than one letter.
    void SetAttributes(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared);
    // Colour and placement of the icon of the state, before every paint.
    void PreDrawFeature();
    void DrawFeature(juce::Graphics& ioGraphics);
    void AddFeatureAttributes(DeclarativeUI::AttributesTable& ioTable) const;

    // The icon drawable of the current state.
    TextDrawable& GetStateIcon();
    TextDrawable& GetIcon() { return mIcon; }
    bool GetLinkedTextColours() const { return mPlacement.mLinkedTextColours; }
    int32_t GetAutoPosition() const { return mPlacement.mAutoPosition; }
    float GetAutoPositionPadding() const { return mPlacement.mAutoPositionPadding; }

private:
    Placement mPlacement;
    TextDrawable mIcon;
    TextDrawable mIconHover;
    TextDrawable mIconDisable;
    TextDrawable mIconActive;
    TextDrawable mIconHoverActive;
    TextDrawable mIconDisableActive;
    // Each state's icon with the prefix of its attributes, read and in the table.
    static constexpr std::pair<TextDrawable WithIcon::*, const char*> kStateIcons[] = {
        {&WithIcon::mIcon, "icon-"},
        {&WithIcon::mIconHover, "icon-hover-"},
        {&WithIcon::mIconDisable, "icon-disable-"},
        {&WithIcon::mIconActive, "icon-active-"},
        {&WithIcon::mIconHoverActive, "icon-hover-active-"},
        {&WithIcon::mIconDisableActive, "icon-disable-active-"},
    };
};

class WithToggleSwitch : public ButtonFeature
{
public:
    WithToggleSwitch();
    // The thumbs' sides, off and on; defaults from their attribute rows.
    struct Sides
    {
        Sides();
        int32_t mPosition;
        int32_t mActivePosition;
    };

    // Throws CException for a side of more than one letter or an unknown one.
    void SetAttributes(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared);
    void LayoutFeature();
    void DrawFeature(juce::Graphics& ioGraphics);
    void AddFeatureAttributes(DeclarativeUI::AttributesTable& ioTable) const;

    // The thumb drawable of the current state.
    ADrawable& GetStateThumb();
    ADrawable& GetThumb() { return mSwitch; }
    ADrawable& GetActiveThumb() { return mSwitchActive; }
    int32_t GetSwitchPosition() const { return mSides.mPosition; }
    int32_t GetSwitchActivePosition() const { return mSides.mActivePosition; }
    const ShadowEffect& GetShadow() const { return mSwitchShadow; }

private:
    void PlaceThumb(ADrawable& ioThumb, int32_t inSides);

    ADrawable mSwitch;
    ADrawable mSwitchHover;
    ADrawable mSwitchDisable;
    ADrawable mSwitchActive;
    ADrawable mSwitchHoverActive;
    ADrawable mSwitchDisableActive;
    // Each state's thumb with the prefix of its attributes, read and in the table.
    static constexpr std::pair<ADrawable WithToggleSwitch::*, const char*> kStateThumbs[] = {
        {&WithToggleSwitch::mSwitch, "switch-"},
        {&WithToggleSwitch::mSwitchHover, "switch-hover-"},
        {&WithToggleSwitch::mSwitchDisable, "switch-disable-"},
        {&WithToggleSwitch::mSwitchActive, "switch-active-"},
        {&WithToggleSwitch::mSwitchHoverActive, "switch-hover-active-"},
        {&WithToggleSwitch::mSwitchDisableActive, "switch-disable-active-"},
    };
    Sides mSides;
    ShadowEffect mSwitchShadow;
};

// The "increment" step on top of the stepping rule it shares with the other step buttons.
class WithParamIncrementFeature : public ButtonFeature, public WithParamIncrement
{
public:
    // Throws CException when the button controls no parameter or not a discrete one, or for a
    // bad skip list.
    void SetAttributes(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared);
    float FeatureValueForState(bool inState);
    // Parameter changes never change the look.
    bool FeatureStateForValue(int32_t inParamId);
    void AddFeatureAttributes(DeclarativeUI::AttributesTable& ioTable) const;
};

class WithMouseOverGroup : public ButtonFeature
{
public:
    class MouseOverListener : public DeclarativeUI::MouseEnterGroup
    {
    public:
        explicit MouseOverListener(IButton& inButton);
        ~MouseOverListener() override;
        void OnGroupMouseEnter(const juce::MouseEvent& inEvent) override;
        void OnGroupMouseExit(const juce::MouseEvent& inEvent) override;
        // The listener that the button's subtree reports to.
        using MouseEnterGroup::GetGroupMouseListener;

    private:
        IButton& mButton;
    };

    void SetAttributes(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared);
    void AddFeatureAttributes(DeclarativeUI::AttributesTable&) const {}
    MouseOverListener* GetListener() { return mListener.get(); }

private:
    std::unique_ptr<MouseOverListener> mListener;
};

// The tags that name the four composed buttons by their "type".
struct IconButton
{
    static constexpr const char* kType = "icon";
};
struct ToggleSwitch
{
    static constexpr const char* kType = "toggle-switch";
};
struct IncrementButton
{
    static constexpr const char* kType = "increment";
};
struct MouseGroupButton
{
    static constexpr const char* kType = "mousegroup";
};
} // namespace Talvesk::JuceTalveskLib
