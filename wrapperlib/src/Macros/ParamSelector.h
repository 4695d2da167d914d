#pragma once
// The editor widget ("param-selector") that shows what one mapping of a mappable parameter
// drives, with a small downward arrow; a click opens the menu of assignable parameters grouped
// by part, "-" to clear and "Assign" to learn from the next touched control. Without a mapping
// index it is a macro label whose click opens that macro for editing.
//
// The menu is shown asynchronously; its result is dropped when the selector was destroyed
// meanwhile.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/math/expression/ArithmeticExpression.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/Macros/IParamSelectorView.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

namespace Talvesk::WrapperLib
{
struct ParamSelectorConfig
{
    std::string mParamName;
    bool mShowPopup = true;
    int32_t mMappingIndex = -1;
    int32_t mIndirection = 0;
    bool mShowPrefix = false;
    // Transparent white: no arrow.
    juce::Colour mArrowColour = juce::Colour(0x00FFFFFFu);
    juce::Component* mRootView = nullptr;
};

class ParamSelector : public JuceTalveskLib::DeclarativeUI::SmartComponent,
                      public IParamSelectorView
{
public:
    // The menu as built for one click: items of the three part sections, then "-" and "Assign".
    struct MenuItem
    {
        int32_t mResult = 0;
        std::string mText;
        bool mTicked = false;
    };
    struct MenuModel
    {
        // "Main", "Part 1", "Part 2"; a section not offered is absent.
        std::vector<std::pair<std::string, std::vector<MenuItem>>> mSections;
        bool mDashTicked = false;
        bool mAssign = false;
    };

    // The factory for the element "param-selector": inStyle is the element's predefined style
    // (null without one), inConstants the GUI's numeric constants, inRootComponent the root of
    // the GUI being built. Throws CException for a root component that is not the editor's
    // root view, and the attribute readers' errors.
    static std::unique_ptr<ParamSelector>
    Create(const rapidxml::xml_node<char>* inElement, const std::string& inName,
           ParamMappingMgr& inManager, const rapidxml::xml_node<char>* inStyle,
           ExpressionVariables inConstants, juce::Component* inRootComponent);

    // Enters "param-selector" in the builder's widget factory: the selector of the builder's
    // mapping manager (a builder without one throws CException).
    static bool Register();

    ParamSelector(const std::string& inName, ParamMappingMgr& inManager,
                  const ParamSelectorConfig& inConfig);
    ~ParamSelector() override;

    void Reset();
    MenuModel BuildMenuModel(const std::vector<ParamMappingMgr::SelectableParam>& inEntries) const;
    // Acts on a menu result: -2 "Assign", -1 "-", k > 0 entry k - 1, 0 dismissed.
    void ApplyMenuResult(int32_t inResult,
                         const std::vector<ParamMappingMgr::SelectableParam>& inEntries);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void DrawOverChildren(juce::Graphics& inGraphics) override;

    const juce::Path& GetArrowPath() const { return mArrowPath; }
    // Where the text is drawn: the whole component, less the arrow's tenth when it has one.
    juce::Rectangle<float> GetTextBounds() const { return GetTextDrawable().GetBounds(); }
    const ParamSelectorConfig& GetConfig() const { return mConfig; }

    // IParamSelectorView
    const std::string& GetParamName() const override { return mConfig.mParamName; }
    int32_t GetMappingIndex() const override { return mConfig.mMappingIndex; }
    bool GetShowPrefix() const override { return mConfig.mShowPrefix; }
    std::string GetSelectorText() const override { return GetText(); }
    void SetSelectorText(const std::string& inText) override;
    bool IsParamDefined() const override { return mParamDefined; }
    bool WasClickableAsBuilt() const override { return mClickableAsBuilt; }
    void SetClickInterception(bool inOn) override { setInterceptsMouseClicks(inOn, inOn); }
    void EmitSetParamDefined(int32_t inValue) override;
    void EmitSetAssociatedMacroDefined(int32_t inValue) override;
    void EmitSetNbDiscretizationSteps(int32_t inValue) override;
    void EmitSetBipolar(int32_t inValue) override;
    void EmitEnableClick(int32_t inValue) override;

private:
    void ShowMenu();
    void
    EmitIntSignal(const std::unique_ptr<JuceTalveskLib::DeclarativeUI::Signal<void(int)>>& inSignal,
                  int32_t inValue);

    std::unique_ptr<JuceTalveskLib::DeclarativeUI::Signal<void(int)>> mSetParamDefined;
    std::unique_ptr<JuceTalveskLib::DeclarativeUI::Signal<void(int)>> mSetAssociatedMacroDefined;
    std::unique_ptr<JuceTalveskLib::DeclarativeUI::Signal<void(int)>> mSetNbDiscretizationSteps;
    std::unique_ptr<JuceTalveskLib::DeclarativeUI::Signal<void(int)>> mSetBipolar;
    std::unique_ptr<JuceTalveskLib::DeclarativeUI::Signal<void(int)>> mEnableClick;
    ParamMappingMgr& mManager;
    ParamSelectorConfig mConfig;
    bool mParamDefined = true;
    bool mClickableAsBuilt = true;
    juce::Path mArrowPath;
};
} // namespace Talvesk::WrapperLib
