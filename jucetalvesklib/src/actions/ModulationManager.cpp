/*
 * Connects a grid of modulation parameters, one cell per pair of source and destination, to the
 * controls that select, show and edit it. Create reads the node and its style into one record, and
 * the constructor checks the counts, registers signals and slots and connects the controls. Later,
 * parameter changes arrive through UpdateViewFromModel and the slots, and hovering through
 * one-shot timers; these lead to ShowSourceOnDestinations or SelectDestination, which point the
 * controls at the cells of one source or one destination. A selected source and a selected
 * destination exclude each other. Reading or writing a cell moves this object's own parameter
 * slots, so cell ids are computed from stored first ids.
 */
#include "jucetalvesklib/src/actions/ModulationManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/ModulationManagerVocabulary.h"
#include "constants/SignalDispatcherVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/actions/SignalDispatcher.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/ModulationManagerDest.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;
using Attributes = ModulationManagerAttributes;

namespace
{
constexpr const char* kCreateWhere = "Talvesk::JuceTalveskLib::ModulationManager::Create";
// Signal the value controls must offer; the constructor throws when it cannot be connected. Its
// arguments reach the slots as a parameter id and a value, from which OnCellChanged works out the
// cell.
constexpr const char* kValueChanged = "ParameterValueChangedWithParamId";
// Middle of the normalised range, used as "no modulation" for a destination whose title widget
// cannot be asked for its own neutral amount.
constexpr float kNeutral = 0.5f;

// Empty parts are dropped, so "a,,b," gives "a" and "b", and an empty text gives an empty list.
// Spaces are kept: "a, b" yields " b" with its leading space.
std::vector<std::string> Split(const std::string& inText, char inSeparator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The test lets start equal the size, which happens after a trailing separator; the search
    // then finds nothing, the empty part is dropped and the loop ends.
    while (start <= inText.size())
    {
        const size_t end = inText.find(inSeparator, start);
        const std::string part = inText.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// Decimal integer; text that is not a number reads 0.
int32_t DecimalOrZero(const std::string& inText)
{
    return static_cast<int32_t>(std::strtol(inText.c_str(), nullptr, 10));
}

// Uses the stored length because rapidxml can be told to leave values without a terminating zero.
std::string Text(const rapidxml::xml_attribute<char>& inAttribute)
{
    return {inAttribute.value(), inAttribute.value_size()};
}

// Every value of a repeatable attribute, constants resolved.
std::vector<std::string> AllValues(const rapidxml::xml_node<char>& inNode, const char* inName,
                                   UI::SShared& ioShared)
{
    std::vector<std::string> values;
    for (auto* attribute = inNode.first_attribute(inName); attribute != nullptr;
         attribute = attribute->next_attribute(inName))
        values.push_back(ioShared.ExpandConstants(Text(*attribute)));
    return values;
}

// A missing attribute reads as false; a present one is evaluated with the declared constants.
bool Flag(const rapidxml::xml_node<char>& inNode, const rapidxml::xml_node<char>* inStyle,
          const char* inName, UI::SShared& ioShared)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, inStyle);
    if (attribute == nullptr)
        return false;
    return xml_tools::GetBoolAttribute(attribute, inNode.name(),
                                       ExpressionVariables(ioShared.mDoubleConstants));
}

// Reads the "src", "dest" and "misc" children of one node into the record.
class ChildReader
{
public:
    // Keeps references only, so the name, the shared state and the record must outlive the reader.
    // Two readers may fill the same record one after the other; the indices then simply continue.
    ChildReader(const std::string& inName, UI::SShared& ioShared, Attributes& ioAttributes)
        : mName(inName), mShared(ioShared), mAttributes(ioAttributes)
    {
    }

    // Other element names are passed over here; the slot and signal children, for instance, are
    // read later by DeclareSlotsAndSignals, once the manager exists.
    void Read(const rapidxml::xml_node<char>& inChild)
    {
        const std::string element(inChild.name(), inChild.name_size());
        if (element == ModulationManagerVocabulary::kSrcName)
        {
            ReadSource(inChild);
            ++mSources;
        }
        else if (element == ModulationManagerVocabulary::kDestName)
        {
            // The index is passed before the count goes up, so the first dest gets 0. Nested dest
            // nodes are read inside this call and share that index, which keeps the count at one
            // per outer node.
            ReadDest(inChild, mAttributes.mNbDest);
            ++mAttributes.mNbDest;
            ++mDests;
        }
        else if (element == ModulationManagerVocabulary::kMiscName)
            ReadMisc(inChild);
    }
    // Counts of this reader alone, unlike the totals in the record. Create compares the counts of
    // two readers to find out whether both the node and its style declare sources or destinations.
    size_t mSources = 0;
    size_t mDests = 0;

private:
    const ExpressionVariables Variables() const { return ExpressionVariables(mShared.mDoubleConstants); }

    void ReadSource(const rapidxml::xml_node<char>& inNode)
    {
        // Each src node takes an index even if it names no component, since the index is its
        // position in the parameter grid and in the current source parameter.
        const size_t index = mAttributes.mNbSrc++;
        const int32_t scIndex = XMLUtils::GetIntAttributeWithVariables(
            "sc-amount-param-index", &inNode, nullptr, 0, Variables(), std::numeric_limits<int32_t>::max());
        const int32_t group = XMLUtils::GetIntAttributeWithVariables(
            ModulationManagerVocabulary::kGroupAttributeName, &inNode, nullptr, 0, Variables(),
            std::numeric_limits<int32_t>::max());
        // The attribute may be repeated, and each occurrence may list several names, so one source
        // can have several title buttons with the same index and group.
        for (const std::string& value : AllValues(inNode, "title", mShared))
            for (const std::string& name : Split(value, ','))
                mAttributes.mSrcTitles.push_back(
                    {index, &mShared.GetRequiredComponentAs<ButtonControlled>(name, mName, "Must be a ButtonControlled."),
                     group});
        for (const std::string& value : AllValues(inNode, "amount", mShared))
            for (const std::string& name : Split(value, ','))
            {
                UI::SmartComponent& component = mShared.GetRequiredComponent(name, mName);
                // An amount control must be both a component, to be listened to and enabled, and a
                // parameter binding, to be moved from cell to cell. The cross-cast fails for a
                // purely visual component, which ends the creation.
                auto* binding = dynamic_cast<UI::IViewControlled*>(&component);
                if (binding == nullptr)
                    throw CException(mName + ": Amount Component " + name + " doesn't control a parameter.",
                                     kCreateWhere, __LINE__);
                mAttributes.mSrcAmounts.push_back({index, &component, binding, 0});
            }
        // Only the sidechain amount takes a configurable parameter index, for a control that
        // carries it beside other parameters; the other two lists use the control's first
        // parameter.
        ReadControls(inNode, "sc-amount", index, scIndex, mAttributes.mSrcSidechainAmounts);
        ReadControls(inNode, "sidechain", index, 0, mAttributes.mSrcSidechains);
        ReadControls(inNode, "activated", index, 0, mAttributes.mSrcActivateds);
        if (const auto* groups = inNode.first_attribute("only-assign-to-groups"); groups != nullptr)
        {
            const std::string text = mShared.ExpandConstants(Text(*groups));
            // An empty list adds no entry. This matters because the presence of a single entry
            // turns on the restriction checks for the whole manager.
            if (!text.empty())
            {
                Attributes::SrcGroups restriction{index, {}};
                for (const std::string& item : Split(text, ','))
                    restriction.mGroups.push_back(DecimalOrZero(item));
                mAttributes.mSrcGroupRestrictions.push_back(std::move(restriction));
            }
        }
    }

    void ReadControls(const rapidxml::xml_node<char>& inNode, const char* inAttribute, size_t inIndex,
                      int32_t inParamIndex, std::vector<Attributes::SrcControl>& ioList)
    {
        for (const std::string& value : AllValues(inNode, inAttribute, mShared))
            for (const std::string& name : Split(value, ','))
            {
                // The same name is looked up twice because the record stores both views of the
                // object: the binding to change its parameter id, and the component to connect and
                // enable it.
                auto& binding = mShared.GetRequiredComponentAs<UI::IViewControlled>(name, mName,
                                                                                    "Must be a IViewControlled.");
                ioList.push_back({inIndex, &mShared.GetRequiredComponent(name, mName), &binding, inParamIndex});
            }
    }

    // A component may serve one destination only, and only as title or as select. The mouse
    // handlers find the destination by comparing component pointers, so a second use would make
    // the result depend on list order.
    bool IsUsed(const UI::SmartComponent* inComponent) const
    {
        for (const auto& title : mAttributes.mDestTitles)
            if (title.mComponent == inComponent)
                return true;
        for (const auto& select : mAttributes.mDestSelects)
            if (select.mComponent == inComponent)
                return true;
        return false;
    }

    void ReadDest(const rapidxml::xml_node<char>& inNode, size_t inIndex)
    {
        // A dest either describes itself by attributes or groups inner dest nodes. Having both is
        // refused, as the attributes of the outer node would have no single component to apply to.
        const bool hasAttributes = inNode.first_attribute() != nullptr;
        if (hasAttributes && inNode.first_node() != nullptr)
            throw CException("[ModulationManager]" + mName +
                                 ": <dest/> nodes should either have attibutes or child nodes, but not both.",
                             kCreateWhere, __LINE__);
        if (!hasAttributes)
        {
            // Inner nodes get the index of the outer one, so they are several widgets of one
            // destination, each with its own groups and single-source setting. A dest with neither
            // attributes nor children still reserves its index.
            IterateChildNodes(
                &inNode, mShared, ModulationManagerVocabulary::kDestName,
                [&](rapidxml::xml_node<char>& inChild) { ReadDest(inChild, inIndex); }, 0);
            return;
        }
        bool onlyOneSrc = false;
        if (const auto* only = inNode.first_attribute(
                ModulationManagerVocabulary::kOnlyOneSrcAttributeName.data(),
                ModulationManagerVocabulary::kOnlyOneSrcAttributeName.size());
            only != nullptr)
            onlyOneSrc = xml_tools::GetBoolAttribute(only, inNode.name(), Variables());
        // Places not filled keep 0, so group "2" becomes 2, 0, 0. Such a destination therefore
        // also matches a search for group 0.
        std::array<int32_t, 3> groups{0, 0, 0};
        if (const auto* group =
                inNode.first_attribute(ModulationManagerVocabulary::kGroupAttributeName.data(),
                                       ModulationManagerVocabulary::kGroupAttributeName.size());
            group != nullptr)
        {
            const std::vector<std::string> items = Split(mShared.ExpandConstants(Text(*group)), ',');
            if (items.size() > groups.size())
                throw CException(mName + ": dests are currently limited to 3 groups maximum.", kCreateWhere,
                                 __LINE__);
            for (size_t i = 0; i < items.size(); ++i)
                groups[i] = DecimalOrZero(items[i]);
        }
        // A semicolon anywhere in the value makes it the separator, and commas then remain part of
        // the names. Without one, the names are split at commas.
        for (const std::string& value : AllValues(inNode, "title", mShared))
            for (const std::string& name : Split(value, value.find(';') != std::string::npos ? ';' : ','))
            {
                UI::SmartComponent& component = mShared.GetRequiredComponent(name, mName);
                // Checked before the destination index is set below, so a component already taken
                // is not given a second index first.
                if (IsUsed(&component))
                    throw CException(mName + ": title Component " + name +
                                         " already used in another select or in another title",
                                     kCreateWhere, __LINE__);
                auto* binding = dynamic_cast<UI::IViewControlled*>(&component);
                if (binding == nullptr)
                    throw CException(mName + ": Component " + name + " doesn't control a parameter.",
                                     kCreateWhere, __LINE__);
                // A title must also offer the modulation interface, because the manager later asks
                // it for its neutral amount and for the positions of its amount and activation
                // parameters.
                auto* dest = dynamic_cast<ModulationManagerDest*>(&component);
                if (dest == nullptr)
                    throw CException(mName + ": Component " + name + " doesn't have a parameter for modulation amount.",
                                     kCreateWhere, __LINE__);
                // Tells the widget its index. Widgets of one grouped dest all receive the same
                // number.
                dest->SetDestinationIndex(static_cast<int32_t>(inIndex));
                mAttributes.mDestTitles.push_back({inIndex, &component, binding, dest, onlyOneSrc, groups});
            }
        for (const std::string& value :
             AllValues(inNode, ModulationManagerVocabulary::kSelectAttributeName.data(), mShared))
            for (const std::string& name : Split(value, ','))
            {
                UI::SmartComponent& component = mShared.GetRequiredComponent(name, mName);
                if (IsUsed(&component))
                    throw CException(mName + ": Component " + name + " already used in another select or in a title",
                                     kCreateWhere, __LINE__);
                // A select needs no parameter binding here; the constructor checks it further only
                // if it is a ButtonControlled.
                mAttributes.mDestSelects.push_back({inIndex, &component});
            }
    }

    // Misc components take no part in modulation. They are recorded only as group members for the
    // declared slots and signals, which is why both title and group are required.
    void ReadMisc(const rapidxml::xml_node<char>& inNode)
    {
        const std::string titles = mShared.GetRequiredAttribute("title", &inNode, nullptr, "");
        const int32_t group = XMLUtils::GetRequiredIntAttribute(
            ModulationManagerVocabulary::kGroupAttributeName, &inNode, nullptr, Variables(), "",
            std::numeric_limits<int32_t>::max());
        for (const std::string& name : Split(titles, ','))
            mAttributes.mMiscComponents.push_back({group, &mShared.GetRequiredComponent(name, mName)});
    }

    const std::string& mName;
    UI::SShared& mShared;
    Attributes& mAttributes;
};

// A missing attribute yields the "not set" colour and leaves ioSet alone. An explicit colour equal
// to that marker is refused, because it could not be told from a missing one.
juce::Colour ReadColour(const rapidxml::xml_node<char>& inNode, const rapidxml::xml_node<char>* inStyle,
                        const char* inName, UI::SShared& ioShared, bool& ioSet)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, inStyle);
    if (attribute == nullptr)
        return juce::Colour(Attributes::kNotSet);
    const juce::Colour colour = AColour::GetColourFromAttribute(attribute, ioShared);
    if (colour.getARGB() == Attributes::kNotSet)
        throw CException(
            "Cannot use " + std::string(ModulationManagerVocabulary::kTransparentWhiteColourName) +
                " colour for attribute " + inName + " on component " +
                std::string(inNode.name(), inNode.name_size()) + "as it is the default value",
            kCreateWhere, __LINE__);
    // Only ever raised, not cleared, so Create can pass one flag through both colour reads and
    // learn whether at least one was given.
    ioSet = true;
    return colour;
}

// Untitled parameters take the roles in their order.
UI::ParamRoleDescription Roles(UI::ParametersAttributes& ioParams)
{
    UI::ParamRoleDescription description;
    description.mRoleNames = ModulationManager::RoleNames();
    description.mIds = ioParams.mIds;
    description.mTitles = ioParams.mTitles;
    // A node with a single parameter may carry it in mId rather than in the list, so it is moved
    // into the list to be treated like the others.
    if (description.mIds.empty() && ioParams.mId != -1)
        description.mIds.push_back(ioParams.mId);
    // Also true for an empty title list. A single title that is not empty switches the automatic
    // assignment off for all parameters.
    const bool untitled = std::all_of(description.mTitles.begin(), description.mTitles.end(),
                                      [](const std::string& inTitle) { return inTitle.empty(); });
    if (untitled)
    {
        description.mTitles.clear();
        // Stops at the shorter of the two lists. Three ids receive the first three role names; ids
        // beyond the last role are cut off by the resize that follows, so both lists end up
        // equally long.
        for (size_t i = 0; i < description.mIds.size() && i < description.mRoleNames.size(); ++i)
            description.mTitles.push_back(description.mRoleNames[i]);
        description.mIds.resize(description.mTitles.size());
    }
    description.mGenerator = ioParams.mGenerator;
    return description;
}

// Item k of n as the normalised value k / (n - 1); 0 with a single value.
float OnValue(size_t inIndex, int32_t inValueCount)
{
    // The added 1 skips value 0, which stands for "none". With 4 sources the parameter has 5
    // values: source 0 gets 1 / 4 = 0.25 and source 3 gets 4 / 4 = 1. IndexFromDiscrete turns
    // these back into 0 and 3.
    return inValueCount <= 1 ? 0.0f : static_cast<float>(inIndex + 1) / static_cast<float>(inValueCount - 1);
}
} // namespace

const std::vector<std::string>& ModulationManager::RoleNames()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> sNames(
        ModulationManagerVocabulary::kModulationManagerParamRoles.begin(),
        ModulationManagerVocabulary::kModulationManagerParamRoles.end());
    return sNames;
}

// Reads everything into the record first and builds the manager last, so a faulty description
// throws before any listener or connection to this manager exists.
std::unique_ptr<ModulationManager> ModulationManager::Create(const Node& inNode, const std::string& inName,
                                                             UI::SShared& ioShared, IClock& inClock)
{
    UI::ParametersAttributes params = UI::GetParametersAttributes(&inNode, inName, ioShared, "param");
    Attributes attributes;
    const Node* style = ioShared.GetStyleNode(&inNode);
    bool colourSet = false;
    attributes.mSrcColorAssigned = ReadColour(
        inNode, style, ModulationManagerVocabulary::kSrcColorAssignedAttributeName.data(), ioShared,
        colourSet);
    attributes.mSrcColorDefault =
        ReadColour(inNode, style, ModulationManagerVocabulary::kSrcColorDefaultAttributeName.data(),
                   ioShared, colourSet);
    // One given colour is enough to turn source colouring on; a colour left out then remains at
    // the "not set" value.
    attributes.mUseSrcColors = colourSet;
    attributes.mHoverOnSrc =
        Flag(inNode, style, ModulationManagerVocabulary::kHoverOnSrcAttributeName.data(), ioShared);
    attributes.mSignalAssignedToDst =
        Flag(inNode, style, ModulationManagerVocabulary::kSignalAssignedToDstAttributeName.data(),
             ioShared);
    attributes.mAllowRemovePopup = Flag(
        inNode, style, ModulationManagerVocabulary::kAllowRmPopupAttributeName.data(), ioShared);

    UI::ParamRoleDescription roles = Roles(params);
    // The count is taken after Roles has cut off surplus ids. It is only a first check: with
    // titled parameters, the constructor still verifies that the two required roles are really
    // there.
    if (roles.mIds.size() < 2)
        THROW_EXCEPTION(inName << ": ModulationManager requires at least 2 parameters: first mod amount and "
                                  "current mod src");

    // The node is read before its style, so its own sources and destinations get the lower indices
    // and its counts are final when the style is compared with them.
    ChildReader own(inName, ioShared, attributes);
    IterateChildNodes(&inNode, ioShared, [&](Node& inChild) { own.Read(inChild); }, 0);
    if (style != nullptr)
    {
        ChildReader styled(inName, ioShared, attributes);
        IterateChildNodes(style, ioShared, [&](Node& inChild) {
            styled.Read(inChild);
            // Tested after each child of the style, so the first clashing one throws. Sources and
            // destinations are judged separately: a node with its own sources may still take its
            // destinations from the style.
            if (own.mDests > 0 && styled.mDests > 0)
                THROW_EXCEPTION(inName << ": can't have dest nodes in the predefined-style if there are dests in the "
                                          "modulationmanager node. (the order would be ambiguous)");
            if (own.mSources > 0 && styled.mSources > 0)
                THROW_EXCEPTION(inName << ": can't have src nodes in the predefined-style if there are srcs in the "
                                          "modulationmanager node. (the order would be ambiguous)");
        }, 0);
    }

    // Fetched in a statement of its own, before roles is moved into the constructor call. The
    // shared generator serves as the fallback.
    UI::IParameterControllerGenerator* generator =
        roles.mGenerator != nullptr ? roles.mGenerator : ioShared.mControllerGenerator;
    auto manager = std::make_unique<ModulationManager>(inName, generator, std::move(roles), std::move(attributes),
                                                       inClock);
    // Needs the finished object, since the dispatchers collect its group members and use it as a
    // target. It reads the node only, so slots and signals declared in a style are not picked up
    // here.
    manager->DeclareSlotsAndSignals(inNode, ioShared);
    return manager;
}

// The order matters: first ids and slots come before the connections that use them, and the first
// view update comes last. A mismatch between the description and the parameters throws.
ModulationManager::ModulationManager(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                                     UI::ParamRoleDescription&& inParams, Attributes inAttributes,
                                     IClock& inClock)
    : ISmartComponentListener(inName), IViewControlledWithParamList(inGenerator, nullptr, std::move(inParams)),
      mAttributes(std::move(inAttributes))
{
    // Each callback carries its own index, by which TimerFired tells which delay has run out.
    for (size_t i = 0; i < kTimerCount; ++i)
        mTimers[i] = std::make_unique<ClockTimer>([this, i] { TimerFired(i); }, inClock);

    // Holds pointers into mDestTitles, so that vector must not grow, shrink or be reordered from
    // here on. Where several titles share an index, the first one represents the destination.
    mDestTitlesByIndex.assign(mAttributes.mNbDest, nullptr);
    for (Title& title : mAttributes.mDestTitles)
        if (title.mDestIndex < mDestTitlesByIndex.size() && mDestTitlesByIndex[title.mDestIndex] == nullptr)
            mDestTitlesByIndex[title.mDestIndex] = &title;
    mRestrictionsActive = !mAttributes.mSrcGroupRestrictions.empty();
    mSrcLocked.assign(mAttributes.mNbSrc, false);

    ThrowIfParamMissing(inName, kCurrentSrc);
    ThrowIfParamMissing(inName, kFirstAmount);
    // Copies of the first cell of each grid. ReadCell and WriteCell point the role slots at other
    // cells, so later id arithmetic must start from these copies and not from what a slot
    // currently holds. Optional roles hold -1.
    mFirstAmountId = ParamList::mIds[kFirstAmount];
    mFirstActivatedId = ParamList::mIds[kFirstActivated];
    mFirstSidechainId = ParamList::mIds[kFirstSidechain];
    mFirstSidechainAmountId = ParamList::mIds[kFirstSidechainAmount];
    mFirstSidechainActivatedId = ParamList::mIds[kFirstSidechainActivated];

    RegisterSignal<void(int)>(ModulationManagerVocabulary::kFocusedSrcSignalName, &mFocusedSrc);
    RegisterSignal<void(int)>(ModulationManagerVocabulary::kHoveredDestSignalName,
                              &mHoveredDestSignal);
    // Without this option the two signals are not registered, and the code that would emit them is
    // skipped as well.
    if (mAttributes.mSignalAssignedToDst)
    {
        RegisterSignal<void(int, int)>(
            ModulationManagerVocabulary::kSrcAssignedToCurrentDstSignalName,
            &mSrcAssignedToCurrentDst);
        RegisterSignal<void(int)>(
            ModulationManagerVocabulary::kAtLeastOneSrcAssignedToCurrentDstSignalName,
            &mAtLeastOneSrcAssigned);
    }
    RegisterSlot<void()>(ModulationManagerVocabulary::kNotifyFocusedSrcSlotName,
                         [this]
                         {
                             // A hovered source goes before the selected one. Sources are sent
                             // counted from 1, so source 2 is sent as 3, and 0 says that there is
                             // none.
                             EmitFocusedSrc(mHoveredSrc != -1
                                                ? mHoveredSrc + 1
                                                : (mCurrentSrc != -1 ? mCurrentSrc + 1 : 0));
                         });
    // Value 0 of the parameter means "no source". Notification is on, so the rest of the interface
    // follows the change.
    RegisterSlot<void()>(ModulationManagerVocabulary::kUnselectModSrcSlotName,
                         [this] { WriteRole(kCurrentSrc, 0.0f, true); });
    RegisterSlot<void(int, float)>(ModulationManagerVocabulary::kSrcAmountChangedSlotName,
                                   [this](int inId, float inValue)
                                   { OnCellChanged(mFirstAmountId, inId, inValue, true); });
    RegisterSlot<void(int, float)>(ModulationManagerVocabulary::kSrcSCAmountChangedSlotName,
                                   [this](int inId, float inValue) {
                                       // The final false marks a value that is not a plain amount:
                                       // it must not recolour the source title, and it calls for a
                                       // full look at the assignments.
                                       OnCellChanged(mFirstSidechainAmountId, inId, inValue, false);
                                   });
    RegisterSlot<void(int, float)>(ModulationManagerVocabulary::kSrcSCChangedSlotName,
                                   [this](int inId, float inValue)
                                   { OnCellChanged(mFirstSidechainId, inId, inValue, false); });
    RegisterSlot<void(int, int)>(ModulationManagerVocabulary::kLockSrcSlotName,
                                 [this](int inSource, int inLocked)
                                 { LockSource(inSource, inLocked); });
    RegisterSlot<void(int)>(ModulationManagerVocabulary::kSetCurrentSrcHoveredSlotName,
                            [this](int inSource)
                            {
                                // Only stores the source; the shared focus timer shows it later. A
                                // source hovered directly still wins when the timer fires, and -1
                                // here ends the request.
                                mPendingHoveredSrc = inSource;
                                StartTimer(kSourceFocusTimer);
                            });

    // The parameter needs one value more than there are sources: 4 sources require 5 values.
    // Otherwise the normalised values given to the buttons would select the wrong item.
    const int32_t srcValues = GetParamControllerAtIdx(kCurrentSrc).GetItemCount();
    if (static_cast<size_t>(srcValues) != mAttributes.mNbSrc + 1)
        THROW_EXCEPTION(inName << ": modulationmanager has " << mAttributes.mNbSrc
                               << " sources, but the param for current mod source has " << srcValues
                               << " discrete values. It should have " << (mAttributes.mNbSrc + 1)
                               << " values. (counting the value 0 for no src)");
    // The current destination parameter is optional. Without it, its count is not checked, the
    // select components are not set up and no initial destination is shown.
    const bool withDest = ParamList::mIds[kCurrentDest] != -1;
    int32_t destValues = 0;
    if (withDest)
    {
        destValues = GetParamControllerAtIdx(kCurrentDest).GetItemCount();
        if (static_cast<size_t>(destValues) != mAttributes.mNbDest + 1)
            THROW_EXCEPTION(inName << ": modulationmanager has " << mAttributes.mNbDest
                                   << " destinations, but the param for current mod dest has " << destValues
                                   << " discrete values. It should have " << (mAttributes.mNbDest + 1)
                                   << " values. (counting the value 0 for no dest)");
    }

    for (const auto& title : mAttributes.mSrcTitles)
    {
        // The button writes its "on" value into its first parameter, so that one must be the
        // current source parameter; with another, a click would not select the source.
        if (title.mButton->GetParamIdFromIdx(static_cast<size_t>(0)) != ParamList::mIds[kCurrentSrc])
            THROW_EXCEPTION(inName << ": src " << title.mSrcIndex << ": component " << title.mButton->getName()
                                   << " should be a buttoncontrolled connected to the current-mod-src param.");
        title.mButton->SetOnValue(OnValue(title.mSrcIndex, srcValues));
        // Without this listener OnMouseEnter is not called for the button, so hovering over a
        // source title has no effect unless the option is set.
        if (mAttributes.mHoverOnSrc)
            title.mButton->AddListener(this);
    }
    for (const auto& amount : mAttributes.mSrcAmounts)
    {
        // Relies on the slot registered above; the connection is made by name and throws if it
        // cannot be made.
        if (!UI::SignalConnector(*amount.mComponent, *this)
                 .Connect(kValueChanged,
                          std::string(ModulationManagerVocabulary::kSrcAmountChangedSlotName)))
            THROW_EXCEPTION("ModulationManager: Src Amount component should have a signal " << kValueChanged);
        amount.mComponent->AddListener(this);
    }
    // The sidechain amount role is optional. Without it there is no grid to compare an incoming id
    // with, so the controls are left unconnected.
    if (ParamList::mIds[kFirstSidechainAmount] != -1)
        for (const auto& control : mAttributes.mSrcSidechainAmounts)
            if (!UI::SignalConnector(*control.mComponent, *this)
                     .Connect(
                         kValueChanged,
                         std::string(ModulationManagerVocabulary::kSrcSCAmountChangedSlotName)))
                THROW_EXCEPTION("ModulationManager: Src SC Amount component should have a signal " << kValueChanged);
    if (ParamList::mIds[kFirstSidechain] != -1)
        for (const auto& control : mAttributes.mSrcSidechains)
            if (!UI::SignalConnector(*control.mComponent, *this)
                     .Connect(kValueChanged,
                              std::string(ModulationManagerVocabulary::kSrcSCChangedSlotName)))
                THROW_EXCEPTION("ModulationManager: Src Amount component should have a signal " << kValueChanged);
    if (ParamList::mIds[kFirstActivated] != -1)
        for (const auto& control : mAttributes.mSrcActivateds)
            if (!UI::SignalConnector(*control.mComponent, *this)
                     .Connect(
                         kValueChanged,
                         std::string(ModulationManagerVocabulary::kSrcSCAmountChangedSlotName)))
                THROW_EXCEPTION("ModulationManager: Src Activated component should have a signal " << kValueChanged);

    for (Title& title : mAttributes.mDestTitles)
    {
        // Hover previews need the listener, and so does the single-source rule, which acts on
        // clicks. A title with neither is left alone.
        if (mAttributes.mHoverOnSrc || title.mOnlyOneSrc)
            title.mComponent->AddListener(this);
        const int32_t assigned = title.mDest->GetAssignedParamIndex();
        if (ParamList::mIds[kFirstDestAssigned] != -1 && assigned >= 0)
        {
            // One "assigned" parameter per destination in consecutive ids: with the first at 200,
            // destination 3 uses 203. The title is bound to it once, as this id does not depend on
            // the selected source.
            const int32_t id = ParamList::mIds[kFirstDestAssigned] + static_cast<int32_t>(title.mDestIndex);
            title.mBinding->SetParamIdAtIdx(assigned, id);
            title.mBinding->UpdateViewFromModel(id);
        }
    }
    if (withDest)
        for (const auto& select : mAttributes.mDestSelects)
        {
            // Other kinds of component are accepted as a select without this check and without an
            // "on" value; they still get the listener.
            if (auto* button = dynamic_cast<ButtonControlled*>(select.mComponent))
            {
                if (button->GetParamIdFromIdx(static_cast<size_t>(0)) != ParamList::mIds[kCurrentDest])
                    THROW_EXCEPTION(inName << ": dest " << select.mDestIndex << ": 'select' component "
                                           << button->getName()
                                           << " should be a buttoncontrolled connected to the current-mod-dest param.");
                button->SetOnValue(OnValue(select.mDestIndex, destValues));
            }
            select.mComponent->AddListener(this);
        }

    // Brings the view in line with the stored selection. It reads cells and emits signals, so it
    // has to follow the setup of the ids, the title index and the connections.
    UpdateViewFromModel(ParamList::mIds[kCurrentSrc]);
    if (withDest)
        UpdateViewFromModel(ParamList::mIds[kCurrentDest]);
}

ModulationManager::~ModulationManager()
{
    // The callbacks use this object, so they are stopped before its members are destroyed.
    for (auto& timer : mTimers)
        timer->Stop();
    // Component listeners are dropped by the listener base on both sides.
}

// ---- cells -----------------------------------------------------------------------------------

int32_t ModulationManager::GetCellParamId(int32_t inFirstId, size_t inSource, size_t inDest) const
{
    // The role is not in use. The -1 passes through ReadCell and WriteCell without effect, so
    // callers need no test for optional roles.
    if (inFirstId == -1)
        return -1;
    if (inSource >= mAttributes.mNbSrc)
    {
        TLOG_AT("param", eLogError, "ModulationManager: out of range src index.");
        return -1;
    }
    if (inDest >= mAttributes.mNbDest)
    {
        TLOG_AT("param", eLogError, "ModulationManager: out of range dest index.");
        return -1;
    }
    // All sources of destination 0 come first, then those of destination 1, and so on. With first
    // id 100 and 4 sources, source 2 and destination 3 give 100 + 2 + 4 * 3 = 114. OnCellChanged
    // does the reverse.
    return static_cast<int32_t>(static_cast<uint32_t>(inFirstId) + inSource + mAttributes.mNbSrc * inDest);
}

// Gives no value when the cell id is -1 or no controller is there for it, so callers can tell
// "missing" from a stored 0.
std::optional<float> ModulationManager::ReadCell(size_t inRole, int32_t inCellId)
{
    if (inCellId == -1)
        return std::nullopt;
    // Points this manager's slot for the role at the cell and leaves it there. Code that uses the
    // slot afterwards sees this cell until the next read or write for the same role.
    SetParamIdAtIdx(static_cast<int32_t>(inRole), inCellId);
    const auto& slots = GetParamSlots();
    if (inRole >= slots.size() || !slots[inRole].mController)
        return std::nullopt;
    return slots[inRole].mController->GetNormalizedValue();
}

// Turns the normalised value into an item index, with 0 for a cell that cannot be read. For the
// sidechain source, 0 is also the "none" item.
int32_t ModulationManager::ReadDiscreteCell(size_t inRole, int32_t inCellId)
{
    const std::optional<float> value = ReadCell(inRole, inCellId);
    if (!value)
        return 0;
    const int32_t count = GetParamSlots()[inRole].mController->GetItemCount();
    if (count < 1)
        return 0;
    // With 5 items, 0.5 gives 2.5 and so item 2. A value of 1 would give 5, one past the end, and
    // is clamped to 4.
    return std::clamp(static_cast<int32_t>(static_cast<float>(count) * *value), 0, count - 1);
}

// Moves the role slot just as ReadCell does, then writes without notification. A caller that
// changes what is on screen has to refresh the view itself, as the removal menu does.
void ModulationManager::WriteCell(size_t inRole, int32_t inCellId, float inValue)
{
    if (inCellId == -1)
        return;
    SetParamIdAtIdx(static_cast<int32_t>(inRole), inCellId);
    const auto& slots = GetParamSlots();
    if (inRole < slots.size() && slots[inRole].mController)
        slots[inRole].mController->SetValueFromGui(inValue, false);
}

// Writes through the slot where it currently stands, without moving it. In this code it serves the
// current source and current destination roles, whose ids stay fixed.
void ModulationManager::WriteRole(size_t inRole, float inValue, bool inNotify)
{
    const auto& slots = GetParamSlots();
    if (inRole < slots.size() && slots[inRole].mController)
        slots[inRole].mController->SetValueFromGui(inValue, inNotify);
}

int32_t ModulationManager::IndexFromDiscrete(size_t inRole) const
{
    const auto& slots = GetParamSlots();
    if (inRole >= slots.size() || !slots[inRole].mController)
        return -1;
    // With 5 values, 0.25 gives 1.25 and so k = 1, which is index 0. The value 1 gives 5 and is
    // limited to 4, which is index 3. Item 0, or a parameter without items, gives -1 for "nothing
    // selected".
    const UI::IParameterController& controller = *slots[inRole].mController;
    const int32_t count = controller.GetItemCount();
    const int32_t k =
        std::min(static_cast<int32_t>(static_cast<float>(count) * controller.GetNormalizedValue()), count - 1);
    return k < 1 ? -1 : k - 1;
}

float ModulationManager::ReadAmount(size_t inSource, size_t inDest)
{
    // A cell that cannot be read counts as neutral, so it appears as not assigned instead of
    // raising an error.
    return ReadCell(kFirstAmount, GetCellParamId(mFirstAmountId, inSource, inDest)).value_or(NeutralOf(inDest));
}

// May return null: for an index out of range, for a destination without a title, and after the
// title that represents it has been deleted.
ModulationManager::Title* ModulationManager::TitleOf(size_t inDest)
{
    return inDest < mDestTitlesByIndex.size() ? mDestTitlesByIndex[inDest] : nullptr;
}

// The neutral amount belongs to the destination widget. It is compared exactly, so a source counts
// as assigned as soon as its amount differs at all.
float ModulationManager::NeutralOf(size_t inDest) const
{
    const Title* title = inDest < mDestTitlesByIndex.size() ? mDestTitlesByIndex[inDest] : nullptr;
    return title != nullptr && title->mDest != nullptr ? title->mDest->GetNeutralAmount() : kNeutral;
}

bool ModulationManager::CanAssignSource(size_t inSource, size_t inDest)
{
    Title* title = TitleOf(inDest);
    // A destination without a title has no groups to match, so it accepts sources only while no
    // restriction is active.
    if (title == nullptr)
        return !mRestrictionsActive;
    return CanAssign(inSource, *title);
}

bool ModulationManager::CanAssign(size_t inSource, const Title& inTitle)
{
    // This includes locks: they are looked at only once restrictions are active, which is why
    // LockSource turns them on.
    if (!mRestrictionsActive)
        return true;
    const float neutral = inTitle.mDest != nullptr ? inTitle.mDest->GetNeutralAmount() : kNeutral;
    // An existing assignment is tested before lock and groups, so a source that already modulates
    // this destination can still be edited or reset there.
    if (ReadAmount(inSource, inTitle.mDestIndex) != neutral)
        return true;
    // A lock goes before the groups and blocks new assignments even where a group would match.
    if (inSource < mSrcLocked.size() && mSrcLocked[inSource])
        return false;
    const auto restriction =
        std::find_if(mAttributes.mSrcGroupRestrictions.begin(), mAttributes.mSrcGroupRestrictions.end(),
                     [&](const Attributes::SrcGroups& inEntry) { return inEntry.mSrcIndex == inSource; });
    // A source without an entry, or whose entry holds no group, may go to any destination.
    if (restriction == mAttributes.mSrcGroupRestrictions.end() || restriction->mGroups.empty())
        return true;
    // One common group is enough. A source limited to groups 1 and 4 fits a destination with 4, 0,
    // 0 but not one with 2, 3, 0.
    for (int32_t group : restriction->mGroups)
        if (std::find(inTitle.mGroups.begin(), inTitle.mGroups.end(), group) != inTitle.mGroups.end())
            return true;
    return false;
}

// ---- selection -------------------------------------------------------------------------------

void ModulationManager::EmitFocusedSrc(int32_t inValue)
{
    mFocusedSrc(inValue);
}

void ModulationManager::UpdateViewFromModel(int32_t inParamId)
{
    // Roles that are not in use hold -1 as well, so this id would otherwise match a missing
    // current destination parameter.
    if (inParamId == -1)
        return;
    if (inParamId == ParamList::mIds[kCurrentSrc])
    {
        // Stored before the write below. If clearing the destination leads back into this method,
        // that call finds no destination and so does not clear the source in return.
        mCurrentSrc = IndexFromDiscrete(kCurrentSrc);
        ShowSourceOnDestinations(mCurrentSrc, -1);
        // Source and destination are not selected together: the newest choice clears the other by
        // writing its "none" value.
        if (mCurrentSrc != -1 && mCurrentDest != -1 && ParamList::mIds[kCurrentDest] != -1)
            WriteRole(kCurrentDest, 0.0f, true);
        EmitFocusedSrc(mCurrentSrc + 1);
        return;
    }
    if (ParamList::mIds.size() > 2 && inParamId == ParamList::mIds[kCurrentDest])
    {
        // Mirrors the source branch: the new index is stored and shown first, then a selected
        // source is cleared.
        mCurrentDest = IndexFromDiscrete(kCurrentDest);
        SelectDestination(mCurrentDest);
        if (mCurrentDest != -1)
        {
            // A fixed selection replaces the preview. If the hover were kept, deselecting would
            // announce the old hovered destination again.
            mHoveredDest = -1;
            StopTimer(kDestPreviewTimer);
            if (mCurrentSrc != -1)
                WriteRole(kCurrentSrc, 0.0f, true);
        }
    }
}

void ModulationManager::ShowSourceOnDestinations(int32_t inSource, int32_t inDestFilter)
{
    // Binds the titles to the column of cells that belongs to one source. A filter of -1 means all
    // destinations; otherwise only titles with that index change, as when hovering over an amount
    // control.
    for (Title& title : mAttributes.mDestTitles)
    {
        // A title whose component was deleted stays in the list with null pointers and has to be
        // skipped.
        if (title.mComponent == nullptr ||
            (inDestFilter != -1 && title.mDestIndex != static_cast<size_t>(inDestFilter)))
            continue;
        if (inSource < 0)
        {
            // With no source there is no cell to show, so the modulation display is switched off
            // and the old binding is left as it is.
            title.mDest->SetModulationEnabled(false);
            continue;
        }
        const auto source = static_cast<size_t>(inSource);
        const int32_t amount = GetCellParamId(mFirstAmountId, source, title.mDestIndex);
        if (amount != -1)
        {
            // The binding is changed first and then told to read the new parameter; without the
            // second call the widget would keep showing the amount of the previous source.
            title.mBinding->SetParamIdAtIdx(title.mDest->GetModAmountParamIndex(), amount);
            title.mBinding->UpdateViewFromModel(amount);
        }
        const int32_t activatedIndex = title.mDest->GetModActivatedParamIndex();
        if (mFirstActivatedId != -1 && activatedIndex != -1)
        {
            const int32_t activated = GetCellParamId(mFirstActivatedId, source, title.mDestIndex);
            if (activated != -1)
            {
                title.mBinding->SetParamIdAtIdx(activatedIndex, activated);
                title.mBinding->UpdateViewFromModel(activated);
            }
        }
        // Comes after the binding and is set for each title passed, so a title disabled for one
        // source is enabled again for the next one that may use it.
        title.mDest->SetModulationEnabled(CanAssign(source, title));
    }
}

void ModulationManager::ColourSourceTitles(size_t inSource, bool inAssigned)
{
    // Without configured colours the buttons keep their own; the record holds only "not set"
    // markers then.
    if (!mAttributes.mUseSrcColors)
        return;
    for (const auto& title : mAttributes.mSrcTitles)
        if (title.mButton != nullptr && title.mSrcIndex == inSource)
            title.mButton->SetInactiveColour(inAssigned ? mAttributes.mSrcColorAssigned
                                                        : mAttributes.mSrcColorDefault);
}

void ModulationManager::SelectDestination(int32_t inDest)
{
    // Announces a destination that is only previewed, counted from 1: hovering over destination 2
    // sends 3. As soon as one is selected, or none is hovered, it sends 0.
    mHoveredDestSignal(mHoveredDest != -1 && mCurrentDest == -1 ? mHoveredDest + 1 : 0);
    if (inDest < 0)
    {
        // With no destination, no source can count as assigned, so the titles return to the
        // default colour and the per-source signal is sent as 0 for each source.
        for (size_t i = 0; i < mAttributes.mNbSrc; ++i)
            ColourSourceTitles(i, false);
        if (mAttributes.mSignalAssignedToDst)
            for (size_t i = 0; i < mAttributes.mNbSrc; ++i)
                mSrcAssignedToCurrentDst(0, static_cast<int>(i));
        return;
    }
    const auto dest = static_cast<size_t>(inDest);
    Title* title = TitleOf(dest);
    // Without a title there is no neutral amount to compare with, so the source controls and
    // colours are not touched.
    if (title == nullptr || title->mDest == nullptr)
        return;
    const float neutral = title->mDest->GetNeutralAmount();
    std::vector<bool> allowed(mAttributes.mNbSrc, true);
    // Worked out once per source before the controls are handled, as one source may have several
    // controls and CanAssign reads a parameter.
    if (mRestrictionsActive)
        for (size_t i = 0; i < mAttributes.mNbSrc; ++i)
            allowed[i] = CanAssign(i, *title);
    if (mAttributes.mUseSrcColors)
        for (const auto& srcTitle : mAttributes.mSrcTitles)
            if (srcTitle.mButton != nullptr)
                srcTitle.mButton->SetInactiveColour(ReadAmount(srcTitle.mSrcIndex, dest) != neutral
                                                        ? mAttributes.mSrcColorAssigned
                                                        : mAttributes.mSrcColorDefault);
    // Moves one source control to the cell of this destination. The binding is skipped when the
    // role has no grid, but the control is still enabled or disabled.
    const auto rebind = [&](const Attributes::SrcControl& inControl, int32_t inFirst, int32_t inIndex) {
        if (inControl.mComponent == nullptr)
            return;
        const int32_t cell = GetCellParamId(inFirst, inControl.mSrcIndex, dest);
        if (cell != -1)
        {
            inControl.mBinding->SetParamIdAtIdx(inIndex, cell);
            inControl.mBinding->UpdateViewFromModel(cell);
        }
        // Disabled when the source may not be assigned here. An existing amount keeps it enabled,
        // because CanAssign lets assigned pairs through.
        inControl.mComponent->setEnabled(inControl.mSrcIndex < allowed.size() && allowed[inControl.mSrcIndex]);
    };
    for (const auto& amount : mAttributes.mSrcAmounts)
        rebind(amount, mFirstAmountId, 0);
    // Uses the index from the description, as the sidechain amount need not be the first parameter
    // of its control.
    for (const auto& control : mAttributes.mSrcSidechainAmounts)
        rebind(control, mFirstSidechainAmountId, control.mParamIndex);
    for (const auto& control : mAttributes.mSrcSidechains)
        rebind(control, mFirstSidechainId, 0);
    for (const auto& control : mAttributes.mSrcActivateds)
        rebind(control, mFirstActivatedId, 0);
    if (mAttributes.mSignalAssignedToDst)
        NotifyAssignedSources(dest, neutral);
}

void ModulationManager::NotifyAssignedSources(size_t inDest, float inNeutral)
{
    std::vector<bool> assigned(mAttributes.mNbSrc, false);
    // First pass: a source with an amount of its own that differs from neutral is assigned.
    for (size_t i = 0; i < mAttributes.mNbSrc; ++i)
        assigned[i] = assigned[i] || ReadAmount(i, inDest) != inNeutral;
    if (mFirstSidechainId != -1 && mFirstSidechainAmountId != -1)
        for (size_t i = 0; i < mAttributes.mNbSrc; ++i)
        {
            // Second pass: a source also counts when it serves as sidechain for another one. The
            // discrete value is 0 for none and k for source k - 1, so a value of 3 in the cell of
            // source 0 marks source 2.
            const int32_t k = ReadDiscreteCell(kFirstSidechain, GetCellParamId(mFirstSidechainId, i, inDest));
            if (k == 0 || static_cast<size_t>(k) > mAttributes.mNbSrc)
                continue;
            const int32_t cell = GetCellParamId(mFirstSidechainAmountId, i, inDest);
            const std::optional<float> amount = ReadCell(kFirstSidechainAmount, cell);
            if (!amount)
                continue;
            // Uses the slot that ReadCell has just moved to this cell. The normalised value is
            // mapped to its real range first, because a real amount of zero need not be stored as
            // 0.
            const float real = GetParamSlots()[kFirstSidechainAmount].mController->GetValueMapping().ToValue(*amount);
            if (real != 0.0f)
                assigned[static_cast<size_t>(k - 1)] = true;
        }
    const bool any = std::find(assigned.begin(), assigned.end(), true) != assigned.end();
    // The summary goes out first, followed by one signal per source with the state and the index
    // counted from 0.
    mAtLeastOneSrcAssigned(any ? 1 : 0);
    for (size_t i = 0; i < assigned.size(); ++i)
        mSrcAssignedToCurrentDst(assigned[i] ? 1 : 0, static_cast<int>(i));
}

// ---- slots -----------------------------------------------------------------------------------

void ModulationManager::OnCellChanged(int32_t inFirstId, int32_t inParamId, float inValue, bool inAmount)
{
    const size_t cells = mAttributes.mNbSrc * mAttributes.mNbDest;
    // Ignores ids outside this grid. With first id 100, 4 sources and 6 destinations, only 100 to
    // 123 pass. The lower bound is tested first, so the cast of the difference cannot wrap around.
    if (inFirstId == -1 || inParamId < inFirstId ||
        static_cast<size_t>(inParamId - inFirstId) >= cells || mAttributes.mNbSrc == 0)
        return;
    // Reverses GetCellParamId: id 114 with first id 100 and 4 sources gives offset 14, so
    // destination 14 / 4 = 3 and source 14 % 4 = 2.
    const auto offset = static_cast<size_t>(inParamId - inFirstId);
    const size_t dest = offset / mAttributes.mNbSrc;
    const size_t source = offset % mAttributes.mNbSrc;
    const float neutral = NeutralOf(dest);
    if (inAmount)
        ColourSourceTitles(source, inValue != neutral);
    // The assignment signals describe the selected destination, so changes in the cells of another
    // one are not reported.
    if (!mAttributes.mSignalAssignedToDst || mCurrentDest < 0 || static_cast<size_t>(mCurrentDest) != dest)
        return;
    // Without both sidechain roles, a source's state depends on its own amount, so its signal can
    // be sent directly. Otherwise a sidechain may keep a source assigned at a neutral amount or
    // affect another source, so all are worked out again.
    if (inAmount && (mFirstSidechainId == -1 || mFirstSidechainAmountId == -1))
        mSrcAssignedToCurrentDst(inValue != neutral ? 1 : 0, static_cast<int>(source));
    else
        NotifyAssignedSources(dest, neutral);
}

void ModulationManager::LockSource(int32_t inSource, int32_t inLocked)
{
    // Locks have no effect in CanAssign while restrictions are off, so a call turns them on, even
    // if the description declared none.
    mRestrictionsActive = true;
    if (inSource < 0 || static_cast<size_t>(inSource) >= mSrcLocked.size())
        return;
    const bool locked = inLocked > 0;
    const bool changed = mSrcLocked[static_cast<size_t>(inSource)] != locked;
    mSrcLocked[static_cast<size_t>(inSource)] = locked;
    // The titles show this source only if it is selected, so the others need no refresh. A
    // repeated lock with the same state does nothing.
    if (changed && inSource == mCurrentSrc)
        ShowSourceOnDestinations(inSource, -1);
}

// ---- mouse -----------------------------------------------------------------------------------

void ModulationManager::OnMouseEnter(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    // Entering only records what is hovered and starts a timer. The display changes when the timer
    // fires, so brushing over several titles does not redraw the destinations each time.
    for (const auto& title : mAttributes.mSrcTitles)
        if (title.mButton == &inComponent)
        {
            mHoveredSrc = static_cast<int32_t>(title.mSrcIndex);
            StartTimer(kSourceFocusTimer);
            return;
        }
    for (const auto& amount : mAttributes.mSrcAmounts)
        if (amount.mComponent == &inComponent)
        {
            // An amount control belongs to a source and, through its binding, to the selected
            // destination. Without a selected destination there is no pair to preview.
            if (mCurrentDest != -1)
            {
                mHoveredDest = mCurrentDest;
                mHoveredSrc = static_cast<int32_t>(amount.mSrcIndex);
                StartTimer(kAmountHoverTimer);
            }
            return;
        }
    // A selected destination stays on display, so hovering over others is ignored until it is
    // deselected.
    if (mCurrentDest != -1)
        return;
    for (const auto& title : mAttributes.mDestTitles)
        if (title.mComponent == &inComponent)
        {
            mHoveredDest = static_cast<int32_t>(title.mDestIndex);
            StartTimer(kDestPreviewTimer);
            return;
        }
    for (const auto& select : mAttributes.mDestSelects)
        if (select.mComponent == &inComponent)
        {
            mHoveredDest = static_cast<int32_t>(select.mDestIndex);
            StartTimer(kDestPreviewTimer);
            return;
        }
}

void ModulationManager::OnMouseExit(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    for (const auto& title : mAttributes.mSrcTitles)
        if (title.mButton == &inComponent)
        {
            if (mHoveredSrc != -1)
            {
                // Uses the same timer as entering. If another title is entered before it fires,
                // that source is found in the field and shown directly, without a return to the
                // selected one in between.
                mHoveredSrc = -1;
                StartTimer(kSourceFocusTimer);
            }
            return;
        }
    for (const auto& amount : mAttributes.mSrcAmounts)
        if (amount.mComponent == &inComponent)
        {
            mHoveredSrc = -1;
            mHoveredDest = -1;
            // Both sides are restored: one timer brings back the source focus, the other the
            // display of the selected destination.
            StartTimer(kSourceFocusTimer);
            StartTimer(kDestPreviewTimer);
            return;
        }
    if (mCurrentDest != -1)
        return;
    const auto isDest = [&] {
        for (const auto& title : mAttributes.mDestTitles)
            if (title.mComponent == &inComponent)
                return true;
        for (const auto& select : mAttributes.mDestSelects)
            if (select.mComponent == &inComponent)
                return true;
        return false;
    };
    if (isDest() && mHoveredDest != -1)
    {
        // The preview is withdrawn after the delay; moving straight on to another destination sets
        // the field again before that.
        mHoveredDest = -1;
        StartTimer(kDestPreviewTimer);
    }
}

void ModulationManager::TimerFired(size_t inTimer)
{
    // Stopped first, so each start gives a single call.
    StopTimer(inTimer);
    switch (inTimer)
    {
    case kSourceFocusTimer:
        // Looks at the fields as they are now, not as they were at the start. The order is the
        // hovered title, then the source requested through the slot, then the selected source.
        if (mHoveredSrc != -1)
        {
            EmitFocusedSrc(mHoveredSrc + 1);
            ShowSourceOnDestinations(mHoveredSrc, -1);
        }
        else if (mPendingHoveredSrc != -1)
        {
            EmitFocusedSrc(mPendingHoveredSrc + 1);
            ShowSourceOnDestinations(mPendingHoveredSrc, -1);
        }
        else
        {
            EmitFocusedSrc(mCurrentSrc + 1);
            // Leads to the full update for the selected source, which binds the titles to its
            // cells again or switches their modulation display off if there is none.
            UpdateViewFromModel(ParamList::mIds[kCurrentSrc]);
        }
        break;
    case kDestPreviewTimer:
        // The selected destination wins over a hovered one; if both are -1, this clears the
        // display.
        SelectDestination(mCurrentDest != -1 ? mCurrentDest : mHoveredDest);
        break;
    case kAmountHoverTimer:
        // Leaving the amount control clears both fields but does not stop this timer, so a late
        // call ends here without effect.
        if (mHoveredSrc != -1 && mHoveredDest != -1)
        {
            EmitFocusedSrc(mHoveredSrc + 1);
            ShowSourceOnDestinations(mHoveredSrc, mHoveredDest);
        }
        break;
    default:
        break;
    }
}

void ModulationManager::onSmartComponentClicked(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    for (const auto& title : mAttributes.mDestTitles)
        if (title.mComponent == &inComponent)
        {
            // Clicking such a title while a source is selected makes that source the only one: the
            // amounts of all others for this destination are set to neutral. The amount of the
            // selected source is not written here.
            if (title.mOnlyOneSrc && mCurrentSrc != -1)
            {
                const float neutral = title.mDest->GetNeutralAmount();
                for (size_t i = 0; i < mAttributes.mNbSrc; ++i)
                    if (static_cast<int32_t>(i) != mCurrentSrc)
                        WriteCell(kFirstAmount, GetCellParamId(mFirstAmountId, i, title.mDestIndex), neutral);
            }
            return;
        }
    // A component is not both title and select, so whatever gets here is no title. The menu needs
    // the option and the right button.
    if (!mAttributes.mAllowRemovePopup || !inEvent.mods.isRightButtonDown())
        return;
    for (const auto& select : mAttributes.mDestSelects)
        if (select.mComponent == &inComponent)
        {
            ShowRemoveModulationMenu(select.mDestIndex);
            return;
        }
}

void ModulationManager::OnDeleted(UI::SmartComponent& inComponent)
{
    for (Title& title : mAttributes.mDestTitles)
        if (title.mComponent == &inComponent)
        {
            // Only cleared if it points at this very title; another title with the same index may
            // be the one that is stored.
            if (title.mDestIndex < mDestTitlesByIndex.size() && mDestTitlesByIndex[title.mDestIndex] == &title)
                mDestTitlesByIndex[title.mDestIndex] = nullptr;
            // Blanked in place and not erased: removing it would shift the later titles and leave
            // the pointers in mDestTitlesByIndex on the wrong entries. The null component makes
            // the loops over titles pass it by.
            title = Title{title.mDestIndex, nullptr, nullptr, nullptr, false, {0, 0, 0}};
        }
    auto& selects = mAttributes.mDestSelects;
    selects.erase(std::remove_if(selects.begin(), selects.end(),
                                 [&](const Attributes::DestSelect& inSelect) { return inSelect.mComponent == &inComponent; }),
                  selects.end());
    auto& titles = mAttributes.mSrcTitles;
    if (auto found = std::find_if(titles.begin(), titles.end(),
                                  [&](const Attributes::SrcTitle& inTitle) { return inTitle.mButton == &inComponent; });
        found != titles.end())
        titles.erase(found);
    auto& amounts = mAttributes.mSrcAmounts;
    if (auto found = std::find_if(amounts.begin(), amounts.end(),
                                  [&](const Attributes::SrcControl& inAmount) { return inAmount.mComponent == &inComponent; });
        found != amounts.end())
        amounts.erase(found);
}

// ---- removal menu ----------------------------------------------------------------------------

void ModulationManager::RemoveSource(size_t inSource, size_t inDest, float inNeutral)
{
    // Cells of roles that are not in use have id -1, and WriteCell ignores them, so this works
    // with an amount grid alone.
    WriteCell(kFirstAmount, GetCellParamId(mFirstAmountId, inSource, inDest), inNeutral);
    // Set back to active, as "Mute All" may have left it at 0; otherwise a new assignment of the
    // same pair would start muted.
    WriteCell(kFirstActivated, GetCellParamId(mFirstActivatedId, inSource, inDest), 1.0f);
    WriteCell(kFirstSidechain, GetCellParamId(mFirstSidechainId, inSource, inDest), 0.0f);
    WriteCell(kFirstSidechainAmount, GetCellParamId(mFirstSidechainAmountId, inSource, inDest), inNeutral);
    WriteCell(kFirstSidechainActivated, GetCellParamId(mFirstSidechainActivatedId, inSource, inDest), 1.0f);
}

void ModulationManager::ShowRemoveModulationMenu(size_t inDest)
{
    // The menu is attached to the first select component of the destination and is not shown if
    // there is none.
    UI::SmartComponent* select = nullptr;
    for (const auto& entry : mAttributes.mDestSelects)
        if (entry.mDestIndex == inDest)
        {
            select = entry.mComponent;
            break;
        }
    if (select == nullptr)
        return;
    const float neutral = NeutralOf(inDest);
    std::vector<size_t> assigned;
    // Lists the sources by their own amount only; one that acts merely as a sidechain for another
    // does not appear.
    for (size_t i = 0; i < mAttributes.mNbSrc; ++i)
        if (ReadAmount(i, inDest) != neutral)
            assigned.push_back(i);

    MenuModel menu;
    menu.mTarget = select;
    if (assigned.empty())
    {
        menu.AddItem(1, "No modulation assigned", false, false);
        ModalUi::ShowMenu(menu, *select, [](int32_t) {});
        return;
    }
    const std::vector<std::string> names = GetParamControllerAtIdx(kCurrentSrc).GetItemNames();
    menu.AddHeader("Modulators");
    for (size_t k = 0; k < assigned.size(); ++k)
    {
        // Item 0 of the current source parameter is "none", so source 2 has its name at position
        // 3. A name that is missing gives an empty text after "Remove".
        const size_t item = assigned[k] + 1;
        menu.AddItem(static_cast<int32_t>(k + 1), "Remove " + (item < names.size() ? names[item] : std::string()));
    }
    const auto n = static_cast<int32_t>(assigned.size());
    menu.AddSeparator();
    // Ids 1 to n remove single sources and the next three are commands. With 3 assigned sources
    // these are 4 to mute, 5 to unmute and 6 to remove all.
    menu.AddItem(n + 1, "Mute All");
    menu.AddItem(n + 2, "Unmute All");
    if (n > 1)
        menu.AddItem(n + 3, "Remove All");
    // The list of sources is copied when the menu opens, so the ids still fit it even if amounts
    // change while the menu is up.
    ModalUi::ShowMenu(menu, *select, [this, assigned, inDest, neutral, n](int32_t inChoice) {
        if (inChoice <= 0)
            return;
        if (inChoice <= n)
            RemoveSource(assigned[static_cast<size_t>(inChoice - 1)], inDest, neutral);
        else if (inChoice == n + 3)
            for (size_t source : assigned)
                RemoveSource(source, inDest, neutral);
        else if (mFirstActivatedId != -1)
            for (size_t source : assigned)
                WriteCell(kFirstActivated, GetCellParamId(mFirstActivatedId, source, inDest),
                          inChoice == n + 1 ? 0.0f : 1.0f);
        // The cells were written without notification, so the controls, colours and signals of
        // this destination are brought up to date here.
        SelectDestination(static_cast<int32_t>(inDest));
    });
}

// ---- declared slots and signals --------------------------------------------------------------

std::vector<UI::SmartComponent*> ModulationManager::GroupMembers(const std::vector<int32_t>& inGroups) const
{
    const auto listed = [&](int32_t inGroup) {
        return std::find(inGroups.begin(), inGroups.end(), inGroup) != inGroups.end();
    };
    // Sources come first, then destinations, then misc components. DeclareSignal numbers the
    // inputs of its dispatcher by this order. A component that stands in several lists is returned
    // once for each.
    std::vector<UI::SmartComponent*> members;
    for (const auto& title : mAttributes.mSrcTitles)
        if (title.mButton != nullptr && listed(title.mGroup))
            members.push_back(title.mButton);
    for (const auto& title : mAttributes.mDestTitles)
        if (title.mComponent != nullptr &&
            std::any_of(title.mGroups.begin(), title.mGroups.end(), listed))
            members.push_back(title.mComponent);
    for (const auto& misc : mAttributes.mMiscComponents)
        if (listed(misc.mGroup))
            members.push_back(misc.mComponent);
    return members;
}

// Both passes rely on the group members already being recorded; they are collected while each
// child is read, not when a signal arrives.
void ModulationManager::DeclareSlotsAndSignals(const Node& inNode, UI::SShared& ioShared)
{
    IterateChildNodes(
        &inNode, ioShared, ModulationManagerVocabulary::kSlotName,
        [&](Node& inChild) { DeclareSlot(inChild, ioShared); }, 0);
    IterateChildNodes(
        &inNode, ioShared, ModulationManagerVocabulary::kSignalName,
        [&](Node& inChild) { DeclareSignal(inChild, ioShared); }, 0);
}

namespace
{
// Group numbers may be expressions with declared constants, rounded to the nearest integer: a
// result of 2.6 becomes 3. The text is split at commas first, so an expression cannot contain one.
std::vector<int32_t> Groups(const std::string& inText, UI::SShared& ioShared)
{
    std::vector<int32_t> groups;
    for (const std::string& item : Split(inText, ','))
        groups.push_back(static_cast<int32_t>(
            std::lround(ArithmeticExpression::Evaluate(item, ExpressionVariables(ioShared.mDoubleConstants)))));
    return groups;
}
} // namespace

void ModulationManager::DeclareSlot(const Node& inChild, UI::SShared& ioShared)
{
    const std::string& name = GetListenerName();
    const std::string title = ioShared.GetRequiredAttribute("title", &inChild, nullptr, name);
    const std::string slot = ioShared.GetRequiredAttribute("slot", &inChild, nullptr, name);
    const std::string type = ioShared.GetRequiredAttribute(
        ModulationManagerVocabulary::kTypeAttributeName, &inChild, nullptr, name);
    const std::string groups = ioShared.GetRequiredAttribute(
        ModulationManagerVocabulary::kTransferToGroupAttributeName, &inChild, nullptr, name);
    // The type decides which kind of dispatcher forwards the call; an unknown type leaves the
    // pointer null and throws.
    const std::string_view* kind = type == ModulationManagerVocabulary::kSlotTypeNames[0]
                                       ? &SignalDispatcherVocabulary::kSignalAllVoidSlotName
                                   : type == ModulationManagerVocabulary::kSlotTypeNames[1]
                                       ? &SignalDispatcherVocabulary::kSignalAllIntSlotName
                                   : type == ModulationManagerVocabulary::kSlotTypeNames[2]
                                       ? &SignalDispatcherVocabulary::kSignalAllStringSlotName
                                       : nullptr;
    if (kind == nullptr)
        THROW_EXCEPTION(name << ": slot \"type\" must be \"string\", \"int\" or \"void\".");
    auto dispatcher = std::make_unique<SignalDispatcher>(
        name + "_internal_dispatcher", std::string(*kind), 0, std::vector<std::string>{});
    // One call of the declared slot is passed to the slot of this name on each group member.
    for (UI::SmartComponent* member : GroupMembers(Groups(groups, ioShared)))
        dispatcher->AddTarget(member, member->getName().toStdString(), slot);
    dispatcher->SetupKind();
    // The lambdas keep this plain pointer. It stays valid when mDispatchers grows, because the
    // vector moves the owning pointers and not the dispatchers.
    SignalDispatcher* target = dispatcher.get();
    mDispatchers.push_back(std::move(dispatcher));
    if (type == ModulationManagerVocabulary::kSlotTypeNames[0])
        RegisterSlot<void()>(title, [target] { target->SignalAllVoid(); });
    else if (type == ModulationManagerVocabulary::kSlotTypeNames[1])
        RegisterSlot<void(int)>(title, [target](int inValue) { target->SignalAllInt(inValue); });
    else
        RegisterSlot<void(const std::string&)>(title, [target](const std::string& inText) {
            target->SignalAllString(inText);
        });
}

void ModulationManager::DeclareSignal(const Node& inChild, UI::SShared& ioShared)
{
    const std::string& name = GetListenerName();
    const std::string title = ioShared.GetRequiredAttribute("title", &inChild, nullptr, name);
    const std::string signal = ioShared.GetRequiredAttribute("signal", &inChild, nullptr, name);
    const std::string type = ioShared.GetRequiredAttribute(
        ModulationManagerVocabulary::kTypeAttributeName, &inChild, nullptr, name);
    const std::string combine = ioShared.GetRequiredAttribute(
        ModulationManagerVocabulary::kCombineAttributeName, &inChild, nullptr, name);
    const std::string groups = ioShared.GetRequiredAttribute(
        ModulationManagerVocabulary::kFromGroupAttributeName, &inChild, nullptr, name);
    if (type != ModulationManagerVocabulary::kSlotTypeNames[1])
        THROW_EXCEPTION(name << ": signal \"type\" only supports \"int\".");
    if (combine != ModulationManagerVocabulary::kCombineNames[0] &&
        combine != ModulationManagerVocabulary::kCombineNames[1])
        THROW_EXCEPTION(name << ": signal \"combine\" method must be \"Or\" or \"And\".");
    // The number of members becomes the number of inputs the dispatcher combines, so the same list
    // is used for both the count and the connections.
    const std::vector<UI::SmartComponent*> members = GroupMembers(Groups(groups, ioShared));

    auto& declared = mDeclaredSignals[title];
    // Several declarations with the same title share one signal, which is created and registered
    // once.
    if (declared == nullptr)
    {
        declared = std::make_unique<UI::Signal<void(int)>>();
        RegisterSignal<void(int)>(title, declared.get());
    }
    UI::Signal<void(int)>* emitted = declared.get();
    // The way back from the dispatcher: a member's signal enters the dispatcher, the combined
    // result is sent to this slot, and the slot emits the declared signal of the same title. The
    // signal lives on the heap, so the captured pointer survives changes to the map.
    RegisterSlot<void(int)>(title, [emitted](int inValue) { (*emitted)(inValue); });

    auto dispatcher = std::make_unique<SignalDispatcher>(name + "_internal_dispatcher", combine,
                                                         static_cast<int32_t>(members.size()),
                                                         std::vector<std::string>{});
    dispatcher->AddTarget(this, name, title);
    dispatcher->SetupKind();
    // Each member feeds an input of its own, named after the method and its position: with "Or",
    // the third member is connected to "Or_2".
    for (size_t i = 0; i < members.size(); ++i)
        UI::SignalConnector(*members[i], *dispatcher).Connect(signal, combine + "_" + std::to_string(i));
    mDispatchers.push_back(std::move(dispatcher));
}
} // namespace Talvesk::JuceTalveskLib
