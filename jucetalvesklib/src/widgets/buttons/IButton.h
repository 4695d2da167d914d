#pragma once
// The two-state button of the GUI description ("ibutton"), optionally bound to one or more
// parameters: presses and releases become state changes by its mode (toggle, monostable,
// toggle on press), each state writes its own normalised value, a parameter change sets the
// state without writing back, and the active state has its own drawables and background
// images. The composed buttons (ButtonComposer) add one feature each on top of it.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonBase.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

class IButton : public ButtonBase, public DeclarativeUI::IViewControlled
{
public:
    IButton(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
            const std::vector<int32_t>& inParamIds);
    IButton(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
            int32_t inParamId);
    explicit IButton(const std::string& inName);
    ~IButton() override;

    // The widget factory's creator for "ibutton": a plain button, or the composed one its
    // "type" names. Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    bool hitTest(int inX, int inY) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void PrepareDraw() override;
    void LayoutChildren() override;
    ADrawable& GetCurrentDrawable() override;
    std::string GetCurrentBackgroundImageRole() const override;
    using ButtonBase::InitFromXML;
    // Reads the button's attributes. Throws CException.
    void InitFromXML(const Node* inNode, const Node* inStyleNode,
                     DeclarativeUI::SShared& ioShared) override;
    bool GetToggleState() const override { return mToggleState; }
    void SetToggleState(bool inState) override;
    // The value written for a state: the inactive one when the state equals the invert flag.
    virtual float GetParamValueForState(bool inState);
    // Whether the parameter's value is the active one (exclusive-or the invert flag).
    virtual bool GetStateForParamValue(int32_t inParamId);

    bool CreateSignal(const std::string& inName) override;
    bool CreateSlot(const std::string& inName) override;
    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    const DeclarativeUI::AttributesTable& GetAttributes() const override;
    void UpdateViewFromModel(int32_t inParamId) override;

    // Bound when the binding holds at least one parameter.
    bool IsBound() const { return GetParamCount() != 0; }
    bool IsMonostable() const { return mMonostable; }
    void SetMonostable(bool inOn);
    bool IsInverted() const { return mInvert; }
    float GetActiveValue() const { return mActiveValue; }
    float GetInactiveValue() const { return mInactiveValue; }
    ADrawable& GetActiveDrawable() { return mActiveDrawable; }
    ADrawable& GetHoverActiveDrawable() { return mHoverActiveDrawable; }
    ADrawable& GetDisableActiveDrawable() { return mDisableActiveDrawable; }
    const std::vector<bool>& GetActiveEffectStates() const { return mActiveEffectStates; }
    const std::vector<bool>& GetInactiveEffectStates() const { return mInactiveEffectStates; }
    // The role has a real image (a role set to "NO_IMAGE" has none).
    bool HasImageFor(const std::string& inRole) const;
    bool IsDisabled() const { return !isEnabled(); }
    // Shows the hover look without the pointer over it (mouse groups).
    void SetForcedHover(bool inOn) { SetPressedOrHovered(inOn); }

private:
    struct ToggleSignals;
    bool IgnoresMouse() const;
    bool AlphaHitTestOn() const;
    void SetAlphaHitTest(bool inOn);
    void ReadValues(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared);
    void ReadEffectStates(const Node* inNode, const Node* inStyleNode,
                          DeclarativeUI::SShared& ioShared);
    void WriteValue(float inValue);

    bool mMonostable = false;
    bool mToggleState = false;
    bool mPressTakenByController = false;
    float mActiveValue = 1.0f;
    float mInactiveValue = 0.0f;
    bool mInvert = false;
    ADrawable mActiveDrawable;
    ADrawable mHoverActiveDrawable;
    ADrawable mDisableActiveDrawable;
    std::vector<bool> mInactiveEffectStates;
    std::vector<bool> mActiveEffectStates;
    std::unique_ptr<ToggleSignals> mSignals;
    bool mUpdatingFromModel = false;
};

// Registers the "ibutton" creator in the UI builder's widget factory.
bool RegisterIButtonWidgets();
} // namespace Talvesk::JuceTalveskLib
