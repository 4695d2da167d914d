/*
 * Builds a selector widget from XML, shows the name of the mapped target and turns clicks into
 * assignments on the shared ParamMappingMgr. Register installs a factory that calls Create, which
 * fills a ParamSelectorConfig; the constructor then records the widget with the manager, and the
 * destructor removes it. A click goes through mouseDown to ShowMenu, which lists the manager's
 * entries through BuildMenuModel and later hands the chosen number to ApplyMenuResult. The
 * displayed text doubles as state, since it decides which menu items are ticked, so menu results
 * and Reset change it through SetSelectorText.
 */
#include "wrapperlib/src/Macros/ParamSelector.h"

#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/xml_tools.h"
#include "constants/ParameterSelectorKeys.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "wrapperlib/src/GUI/ZudadUIBuilder.h"
#include "wrapperlib/src/Macros/IMacroPanel.h"
#include "wrapperlib/src/Macros/IMappingPresetContext.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;
namespace SelectorKeys = ParameterSelectorKeys::ParamSelector;

// The element's attribute, else the style's.
const Attribute* FindAttribute(std::string_view inName, const Node* inElement, const Node* inStyle)
{
    if (inElement == nullptr)
        THROW_EXCEPTION("Node null when accessing to attribute " << inName);
    // An attribute present on the element wins even when its value is empty; the style is
    // consulted only when the attribute is absent.
    if (const Attribute* attribute = inElement->first_attribute(inName.data(), inName.size()))
        return attribute;
    return inStyle != nullptr ? inStyle->first_attribute(inName.data(), inName.size()) : nullptr;
}

std::string Text(const Attribute* inAttribute)
{
    // The explicit size matters because rapidxml can be told to leave values without a terminating
    // zero.
    return std::string(inAttribute->value(), inAttribute->value_size());
}
} // namespace

std::unique_ptr<ParamSelector>
ParamSelector::Create(const Node* inElement, const std::string& inName, ParamMappingMgr& inManager,
                      const Node* inStyle, ExpressionVariables inConstants,
                      juce::Component* inRootComponent)
{
    const Node* style = inStyle;
    ParamSelectorConfig config;
    const Attribute* param = FindAttribute("param", inElement, style);
    if (param == nullptr)
        THROW_EXCEPTION("Attribute (param) required not defined");
    config.mParamName = Text(param);
    // The cast also gives null for a null root, so both a missing root and one of another type end
    // in this exception.
    if (dynamic_cast<ZudadViewComp*>(inRootComponent) == nullptr)
        THROW_EXCEPTION("[ParamSelector] RootComponent should be a ZudadViewComp");
    config.mRootView = inRootComponent;
    const ExpressionVariables constants = inConstants;
    if (const Attribute* a = FindAttribute(SelectorKeys::kShowPopupAttribute, inElement, style))
        config.mShowPopup = xml_tools::GetBoolAttribute(a, ParameterSelectorKeys::kParamSelectorElement, constants);
    if (const Attribute* a = FindAttribute(SelectorKeys::kShowPrefixAttribute, inElement, style))
        config.mShowPrefix =
            xml_tools::GetBoolAttribute(a, ParameterSelectorKeys::kParamSelectorElement, constants);
    // The expression result is cut toward zero: 2.9 gives index 2 and -0.5 gives 0, a real index.
    // Only -1 or less, or leaving the attribute out, gives the negative index that mouseDown
    // treats as a macro label.
    if (const Attribute* a = FindAttribute(SelectorKeys::kMappingIndexAttribute, inElement, style))
        config.mMappingIndex =
            static_cast<int32_t>(std::trunc(ArithmeticExpression::Evaluate(Text(a), constants)));
    if (const Attribute* a = FindAttribute(SelectorKeys::kIndirectionAttribute, inElement, style))
        config.mIndirection =
            static_cast<int32_t>(std::trunc(ArithmeticExpression::Evaluate(Text(a), constants)));
    if (const Attribute* a = FindAttribute(SelectorKeys::kArrowColorAttribute, inElement, style))
    {
        if (a->value_size() == 0)
            THROW_EXCEPTION("Attribute color empty - should be tested before calling function");
        // The string is read as hexadecimal ARGB, so alpha comes first: "FF336699" is opaque,
        // while "336699" has alpha 0 and therefore gets no arrow.
        config.mArrowColour = juce::Colour::fromString(juce::String(Text(a)));
    }
    return std::make_unique<ParamSelector>(inName, inManager, config);
}

bool ParamSelector::Register()
{
    return JuceTalveskLib::DeclarativeUI::RegisterWidget(
        {ParameterSelectorKeys::kParamSelectorElement,
         {},
         0,
         [](JuceTalveskLib::DeclarativeUI::WidgetRequest& ioRequest)
             -> std::unique_ptr<JuceTalveskLib::DeclarativeUI::SmartComponent>
         {
             // A builder of another type yields null here and so fails in the same way as a
             // ZudadUIBuilder that has no mapping manager.
             const auto* builder = dynamic_cast<const ZudadUIBuilder*>(&ioRequest.mBuilder);
             ParamMappingMgr* manager = builder != nullptr ? builder->GetMappingManager() : nullptr;
             if (manager == nullptr)
                 THROW_EXCEPTION("[ParamSelector] No mapping manager to show for component "
                                 << ioRequest.mTitle);
             JuceTalveskLib::DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
             return Create(&ioRequest.mNode, ioRequest.mTitle, *manager,
                           shared.GetStyleNode(&ioRequest.mNode),
                           ExpressionVariables(shared.mDoubleConstants), shared.mRootComponent);
         }});
}

ParamSelector::ParamSelector(const std::string& inName, ParamMappingMgr& inManager,
                             const ParamSelectorConfig& inConfig)
    : SmartComponent(inName), mManager(inManager), mConfig(inConfig)
{
    using JuceTalveskLib::DeclarativeUI::Signal;
    using JuceTalveskLib::DeclarativeUI::SlotFunction;
    // Pairs each signal name with the address of the member that owns the signal. RegisterSignal
    // receives only the raw pointer, so the member must keep the object it is given here. A new
    // integer signal needs an entry here and an Emit method.
    const std::pair<std::string_view, std::unique_ptr<Signal<void(int)>>*> signals[] = {
        {SelectorKeys::kSetParamDefinedSignal, &mSetParamDefined},
        {SelectorKeys::kSetAssociatedMacroDefinedSignal, &mSetAssociatedMacroDefined},
        {SelectorKeys::kSetNbDiscretizationStepsSignal, &mSetNbDiscretizationSteps},
        {SelectorKeys::kSetBipolarSignal, &mSetBipolar},
        {SelectorKeys::kEnableClickSignal, &mEnableClick}};
    for (const auto& [name, signal] : signals)
    {
        *signal = std::make_unique<Signal<void(int)>>();
        RegisterSignal(std::string(name), signal->get());
    }
    RegisterSlot<void()>(std::string(SelectorKeys::kResetSlot),
                         SlotFunction<void()>([this] { Reset(); }));
    mArrowPath.setUsingNonZeroWinding(true);
    // Done last, because from here on the manager holds a pointer to this object and can reach it
    // through IParamSelectorView; by now the signals and the reset slot exist.
    mManager.RecordParamSelector(mConfig.mParamName, this);
}

ParamSelector::~ParamSelector()
{
    // Uses the same name and pointer as the constructor did, which works because mConfig is not
    // changed after construction. The manager is held by reference, so it has to outlive every
    // selector.
    mManager.UnrecordParamSelector(mConfig.mParamName, this);
}

void ParamSelector::EmitIntSignal(
    const std::unique_ptr<JuceTalveskLib::DeclarativeUI::Signal<void(int)>>& inSignal,
    int32_t inValue)
{
    if (inSignal)
        (*inSignal)(inValue);
}

void ParamSelector::SetSelectorText(const std::string& inText)
{
    SetText(inText);
    repaint();
}

void ParamSelector::EmitSetParamDefined(int32_t inValue)
{
    // Stored before the signal goes out, so a receiver that asks IsParamDefined already gets the
    // new value. DrawOverChildren reads the same flag to decide on the arrow.
    mParamDefined = inValue != 0;
    EmitIntSignal(mSetParamDefined, inValue);
}

void ParamSelector::EmitSetAssociatedMacroDefined(int32_t inValue)
{
    EmitIntSignal(mSetAssociatedMacroDefined, inValue);
}

void ParamSelector::EmitSetNbDiscretizationSteps(int32_t inValue)
{
    EmitIntSignal(mSetNbDiscretizationSteps, inValue);
}

void ParamSelector::EmitSetBipolar(int32_t inValue)
{
    EmitIntSignal(mSetBipolar, inValue);
}

void ParamSelector::EmitEnableClick(int32_t inValue)
{
    // Only notifies receivers; whether this component takes clicks is changed separately, by
    // SetClickInterception.
    EmitIntSignal(mEnableClick, inValue);
}

void ParamSelector::UpdateAfterChildrenLoading()
{
    bool children = false;
    bool self = false;
    // Keeps the click setting found once the children are loaded, so that WasClickableAsBuilt can
    // still report it after SetClickInterception has switched clicks on or off.
    getInterceptsMouseClicks(self, children);
    mClickableAsBuilt = self;
}

void ParamSelector::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // With a fully transparent colour the text keeps its full width and mArrowPath stays empty, so
    // DrawOverChildren has nothing to fill.
    if (mConfig.mArrowColour.getAlpha() == 0)
        return;
    const int w = getWidth();
    const int h = getHeight();
    const juce::Rectangle<float> text = GetTextDrawable().GetBounds();
    // The width is taken from the component and not from the current text bounds, so repeated
    // layouts do not shrink the text further.
    GetTextDrawable().SetBounds(
        {text.getX(), text.getY(), std::max(0.9f * static_cast<float>(w), 0.f), text.getHeight()});
    // Integer geometry of the arrow in the right tenth of the component.
    const auto m = static_cast<int>(std::trunc(w * 0.02));
    // Example for 210 by 60: m is 4 and n is 16, so the arrow runs from x 192 to 208 with its tip
    // at 200, and from y 25 down to 35. The text ends 189 wide, clear of the arrow if it starts at
    // 0.
    const auto n = static_cast<int>(std::trunc(w * 0.08));
    const int right = w - m / 2;
    const int tipX = right - n / 2;
    const int left = tipX - n / 2;
    const int top = h / 2 - (h / 6) / 2;
    const int tipY = top + h / 6;
    mArrowPath.clear();
    mArrowPath.addTriangle(static_cast<float>(left), static_cast<float>(top),
                           static_cast<float>(right), static_cast<float>(top),
                           static_cast<float>(tipX), static_cast<float>(tipY));
}

void ParamSelector::DrawOverChildren(juce::Graphics& inGraphics)
{
    SmartComponent::DrawOverChildren(inGraphics);
    bool self = false;
    bool children = false;
    getInterceptsMouseClicks(self, children);
    // The arrow signals that a click does something, so it is left out while the component ignores
    // clicks or its parameter is undefined.
    if (!self || !mParamDefined)
        return;
    inGraphics.setColour(mConfig.mArrowColour);
    if (!inGraphics.isClipEmpty() && !mArrowPath.isEmpty())
        inGraphics.fillPath(mArrowPath);
}

ParamSelector::MenuModel
ParamSelector::BuildMenuModel(const std::vector<ParamMappingMgr::SelectableParam>& inEntries) const
{
    std::vector<MenuItem> sections[3];
    for (size_t k = 0; k < inEntries.size(); ++k)
    {
        const ParamMappingMgr::SelectableParam& entry = inEntries[k];
        // mSection indexes the three-element array below, so anything outside 0 to 2 is logged and
        // skipped. The skipped entry still uses up its number, which keeps the later ones aligned
        // with inEntries.
        if (entry.mSection < 0 || entry.mSection > 2)
        {
            PARAMS_LOG_AT("gui", eLogError,
                          "Slot id = " << entry.mSection << ", should never happened");
            continue;
        }
        // The result is the position in the whole list plus one, not the position in the section,
        // because 0 means a dismissed menu. Entries of sections 0, 2, 1 get results 1, 2, 3, and
        // result 2 leads back to inEntries[1].
        sections[entry.mSection].push_back(
            {static_cast<int32_t>(k + 1), entry.mText, entry.mText == GetText()});
    }
    const int32_t selected = mManager.mSelectedSlot;
    MenuModel model;
    model.mSections.emplace_back("Main", sections[0]);
    // Slot 0 offers both parts, slot 1 or 2 only its own, and any other value leaves "Main" alone.
    if (selected == 0 || selected == 1)
        model.mSections.emplace_back("Part 1", sections[1]);
    if (selected == 0 || selected == 2)
        model.mSections.emplace_back("Part 2", sections[2]);
    model.mDashTicked = GetText() == "-";
    // Slot 0 can always learn; slot 1 or 2 only when its own section has at least one entry.
    model.mAssign = selected == 0 || ((selected == 1 || selected == 2) &&
                                      !sections[static_cast<size_t>(selected)].empty());
    return model;
}

void ParamSelector::ApplyMenuResult(int32_t inResult,
                                    const std::vector<ParamMappingMgr::SelectableParam>& inEntries)
{
    const std::string& param = mConfig.mParamName;
    if (inResult == -2)
    {
        // An empty text with slot 0 selected is first assigned the name "Empty", then blanked
        // again whatever the assignment did to the text.
        if (GetText().empty() && mManager.mSelectedSlot == 0)
        {
            mManager.AssignFromSelector(param, "Empty", mConfig.mMappingIndex,
                                        mConfig.mIndirection);
            SetSelectorText("");
        }
        if (IMappingPresetContext* presets = mManager.GetPresetContext())
            presets->SetCurrentPart(mManager.mSelectedSlot);
        if (IMacroPanel* panel = mManager.GetMacroPanel())
            panel->OpenEditViewPanel(mManager.mSelectedSlot);
        mManager.AnnounceMacroAssignment(-1, false);
        mManager.BeginAssignFromSelector(param);
    }
    else if (inResult == -1)
        Reset();
    else if (inResult > 0 && static_cast<size_t>(inResult) <= inEntries.size())
    {
        const ParamMappingMgr::SelectableParam& entry =
            inEntries[static_cast<size_t>(inResult - 1)];
        SetSelectorText(entry.mText);
        // The text is set before the assignment is tried, so a refusal has to be undone: Reset
        // puts "-" back and clears the mapping. The log line below then reports "-".
        if (!mManager.AssignFromSelector(param, entry.mName, mConfig.mMappingIndex,
                                         mConfig.mIndirection))
            Reset();
        PARAMS_LOG_AT("gui", eLogNotice, "[param selector] update text to  " << GetText());
    }
}

void ParamSelector::Reset()
{
    PARAMS_LOG_AT("gui", eLogNotice, "[param selector] reset");
    SetSelectorText("-");
    mManager.AssignFromSelector(mConfig.mParamName, "-", mConfig.mMappingIndex,
                                mConfig.mIndirection);
    // The manager's refresh of the now empty mapping clears the text; a reset shows "-".
    SetSelectorText("-");
}

void ParamSelector::mouseDown(const juce::MouseEvent& inEvent)
{
    if (!isEnabled())
        return;
    IParamManager& controller = mManager.GetController();
    if (mConfig.mMappingIndex < 0)
    {
        const auto [id, found] =
            GetGlobalParamIdFromName(controller.GetInstrumentOfSlot(0), 0, mConfig.mParamName);
        int32_t macro = 0;
        if (found)
        {
            // Slots 0 to 2 use their own mappings; any other slot falls back to those of slot 0.
            const auto& macros =
                mManager.GetSlotMappings(SlotOfParamId(id) < 3 ? SlotOfParamId(id) : 0).mMacroIds;
            // macro counts from 1, with 0 for none. An identifier found at position 2 of the list
            // gives macro 3, and SetEditedMacro later receives 2. A parameter that is not itself a
            // macro is followed through the mapping that drives it to that mapping's macro.
            const auto it = std::find(macros.begin(), macros.end(), static_cast<int32_t>(id));
            int32_t driven = -1;
            if (it != macros.end())
                macro = static_cast<int32_t>(it - macros.begin()) + 1;
            else if (mManager.GetMappingIndexOfParam(static_cast<int32_t>(id), driven))
                mManager.GetMacroIndexOfParam(driven, macro);
        }
        // Without a macro the click falls through to the ordinary menu handling below.
        if (macro > 0)
        {
            mManager.SetMappingModeParam(false);
            if (IMacroPanel* panel = mManager.GetMacroPanel())
            {
                panel->OpenEditViewPanel(mManager.mSelectedSlot);
                panel->OpenMacroPanel();
            }
            mManager.SetEditedMacro(macro - 1);
            SmartComponent::mouseDown(inEvent);
            return;
        }
    }
    const auto [modeId, modeFound] =
        GetGlobalParamIdFromName(controller.GetInstrumentOfSlot(0), 0, "MapAssignModeOn");
    if (modeFound && controller.GetParamFloatValue(modeId) > 0.f)
    {
        // The test for -1 must come first, as the target is then converted to an unsigned
        // identifier. A target with at most one mapping and no macro uses up this click: the mode
        // ends and no menu opens. Otherwise the macro panel closes, the mode ends and the click
        // carries on.
        const int32_t target = mManager.mMapAssignTarget;
        if (target != -1 &&
            controller.GetDescriptor(static_cast<uint32_t>(target)).mNbMapping <= 1 &&
            !mManager.IsMappedToMacro(target))
        {
            mManager.SetMappingModeParam(false);
            return;
        }
        if (IMacroPanel* panel = mManager.GetMacroPanel())
            panel->CloseMacroPanel();
        mManager.SetMappingModeParam(false);
    }
    if (!mConfig.mShowPopup)
    {
        PARAMS_LOG_AT("gui", eLogNotice, "[param selector] do not show popup");
        return;
    }
    ShowMenu();
}

void ParamSelector::ShowMenu()
{
    // Shared with the callback because showMenuAsync returns before a choice is made. The result
    // must index the very list the menu was built from, even if the manager's parameters change
    // meanwhile.
    auto entries = std::make_shared<std::vector<ParamMappingMgr::SelectableParam>>(
        mManager.GetSelectableParams(mConfig.mParamName, mConfig.mShowPrefix));
    const MenuModel model = BuildMenuModel(*entries);
    juce::PopupMenu menu;
    for (const auto& [title, items] : model.mSections)
    {
        juce::PopupMenu section;
        for (const MenuItem& item : items)
            section.addItem(item.mResult, item.mText, true, item.mTicked);
        menu.addSubMenu(title, section);
    }
    menu.addItem(-1, "-", true, model.mDashTicked);
    if (model.mAssign)
        menu.addItem(-2, "Assign");
    if (juce::LookAndFeel* look = &getLookAndFeel())
        menu.setLookAndFeel(look);
    juce::Component::SafePointer<ParamSelector> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                       [self, entries](int inResult)
                       {
                           // The selector may have gone with its editor while the menu was open.
                           if (self != nullptr)
                               self->ApplyMenuResult(inResult, *entries);
                       });
}
} // namespace Talvesk::WrapperLib
