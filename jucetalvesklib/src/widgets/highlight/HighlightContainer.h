#pragma once
// Wraps one control and shows whether it carries a sound-design tip: a highlighted range
// ("highlighted-region", two floats, (-1, -1) for none) shown while tips are on or the tips
// button is hovered, with an edit button in edit mode. The wrapped control shows the tip on its
// knob or its border, the label by its text colour, its toggle state or its visibility. It
// registers with the editor's overlay, which leaves it uncovered while it has a region, and
// leaves the overlay's list (and the desktop's mouse listeners) when it goes.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class SShared;
struct WidgetRequest;
}
class Highlightable;
class HighlightOverlay;

class HighlightContainer : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::ISmartComponentListener
{
public:
    using Node = rapidxml::xml_node<char>;
    enum Role : size_t
    {
        kOn = 0,
        kEdit = 1,
        kHover = 2,
        kRegion = 3,
    };
    enum class Method
    {
        kKnob,
        kBorder,
        kNone,
    };
    enum class LabelMethod
    {
        kTextColour,
        kToggle,
        kOpenClose,
    };
    struct Names
    {
        std::string mComp;
        std::string mLabel;
    };
    static constexpr juce::uint32 kHighlightColour = 0xFFFFFF00u;
    static constexpr juce::uint32 kHighlightedBackground = 0x90000000u;
    // The pencil glyph of the product's icon font.
    static constexpr const char* kEditGlyph = "\xEE\xA5\xBD";

    // The defaults: the container's name without " bg", and that followed by " Text".
    static Names DefaultNames(const std::string& inContainer);

    // inParamIds: "highlight-on", "highlight-edit", "highlight-hover", "highlighted-region".
    // Throws CException when one is missing.
    HighlightContainer(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                       const std::vector<int32_t>& inParamIds, Names inNames = {});
    ~HighlightContainer() override;

    // "highlightcontainer": its parameters from its own "multiple_params" children, else from its
    // predefined style. Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // Colours, methods, hover-only and the edit button's bounds; then joins the overlay.
    virtual void ReadHighlightAttributes(const Node* inNode, const Node* inStyle, const std::string& inName,
                                         DeclarativeUI::SShared& ioShared);

    // Registers with the shared "Highlight Overlay" (or "SD Tips Overlay"). Throws CException.
    void AttachToOverlay(DeclarativeUI::SShared& ioShared);
    // -1 keeps the default (6, 6, 24, 34); placed only while the container has a size.
    void SetEditButtonBounds(int inX, int inY, int inW, int inH);
    void PlaceEditButton();
    void SetHoverOnly(bool inOn) { mHoverOnly = inOn; }
    void SetHighlightColour(juce::Colour inColour);

    bool HasRegion() const;
    bool IsHighlightActive() const;
    void UpdateViewFromModel(int32_t inParamId) override;
    // Sets "highlighted-region" to (-1, -1) and tells the parameter's listeners.
    void RemoveHighlight();

    // Finds the wrapped control (and binds a knob's region), registers with every descendant.
    void UpdateAfterChildrenLoading() override;
    // Finds the label among the shared components and shows the current state.
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;

    virtual void UpdateBackground();
    virtual void SetHovered(bool inHovered);
    virtual void UpdateEditButton();
    void UpdateLabel();

    bool IsContainerHovered() const { return mHovered; }
    bool IsDesktopListener() const { return mListening; }
    bool GetHasHighlight() const { return mHasHighlight; }
    void resized() override;

    // Descendants' and the edit button's events.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseExit(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;

    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::SmartComponent::CreateSignal;
    using DeclarativeUI::SmartComponent::CreateSlot;

    Button& GetEditButton() { return mEditButton; }
    HighlightOverlay* GetOverlay() const { return mOverlay; }
    void ForgetOverlay() { mOverlay = nullptr; }
    const Names& GetNames() const { return mNames; }
    juce::Colour GetHighlightColour() const { return mHighlightColour; }
    juce::Colour GetHighlightedBackground() const { return mHighlightedBackground; }
    Method GetMethod() const { return mMethod; }
    LabelMethod GetLabelMethod() const { return mLabelMethod; }
    bool IsHoverOnly() const { return mHoverOnly; }
    DeclarativeUI::SmartComponent* GetWrapped() const { return mWrapped.getComponent(); }
    DeclarativeUI::SmartComponent* GetLabel() const { return mLabelComponent.getComponent(); }

private:
    float RoleValue(Role inRole) const;
    bool IsRoleBound(Role inRole) const;
    void UpdateHasHighlight();
    void SetRegion(float inStart, float inEnd);
    void ListenToDescendants(juce::Component& ioComponent);
    // Inside the container: the bounds, inset by inInset pixels on each side.
    bool IsInside(juce::Point<int> inPosition, int inInset) const;

    Names mNames;
    Button mEditButton;
    juce::Colour mHighlightColour{kHighlightColour};
    juce::Colour mHighlightedBackground{kHighlightedBackground};
    juce::Colour mOffBorderColour;
    juce::Colour mOffLabelColour;
    int mEditX = -1;
    int mEditY = -1;
    int mEditW = -1;
    int mEditH = -1;
    Method mMethod = Method::kKnob;
    LabelMethod mLabelMethod = LabelMethod::kTextColour;
    bool mHoverOnly = false;
    bool mHovered = false;
    bool mHasHighlight = false;
    bool mListening = false;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mWrapped;
    Highlightable* mHighlightable = nullptr;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mLabelComponent;
    HighlightOverlay* mOverlay = nullptr;
    DeclarativeUI::Signal<void(int)> mHasHighlightChanged;
};
} // namespace Talvesk::JuceTalveskLib
