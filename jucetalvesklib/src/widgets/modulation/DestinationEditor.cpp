/*
 * Fills and places a popup that lists the destinations a modulation source is routed to.
 * ShowForOwner asks the virtual GetRoutes for the owner's routes, keeps them in mDisplayed and
 * binds row i of mRows to route i; the hover code relies on that pairing by index.
 * UpdateAfterChildrenLoading has to find the rows first, and InitAfterAllGUILoaded looks up the
 * source editor, which may stay null. The matrix variant reads one amount cell per destination,
 * while the slot variant scans slots whose source is a choice parameter. Changes of visibility and
 * hovering go out as signals and to the source editor.
 */
#include "jucetalvesklib/src/widgets/modulation/DestinationEditor.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/src/widgets/modulation/SourceEditor.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kBaseWhere = "Talvesk::JuceTalveskLib::DestinationEditorBase::DestinationEditorBase";
constexpr const char* kLoadWhere = "Talvesk::JuceTalveskLib::DestinationEditorBase::UpdateAfterChildrenLoading";
// An amount of exactly this normalized value counts as no route. Both GetRoutes compare for
// equality, so 0.5 drops the route while 0.51 lists it.
constexpr float kNoModulation = 0.5f;

// Points slot 0 of a control at another parameter, so that one row can serve a different route at
// each opening. A null component, one without a parameter binding or an id of -1 is ignored; in
// the last case the control keeps its former binding.
void Rebind(UI::SmartComponent* inComponent, int32_t inId)
{
    auto* binding = dynamic_cast<UI::IViewControlled*>(inComponent);
    if (binding == nullptr || inId == -1)
        return;
    // The id has to change before the refresh, which is asked for that same id.
    binding->SetParamIdAtIdx(0, inId);
    binding->UpdateViewFromModel(inId);
}

// A parameter-bound component, or null.
UI::SmartComponent* Bound(UI::SmartComponent* inComponent)
{
    // dynamic_cast of a null pointer gives null, so a child that was not found passes through as
    // null.
    return dynamic_cast<UI::IViewControlled*>(inComponent) != nullptr ? inComponent : nullptr;
}

// Walks the tree below inComponent depth first, adding a parent before its descendants. It goes on
// below a zoomable too, so nested ones are found. inComponent itself is not added, and the
// pointers are not owned.
void CollectZoomables(juce::Component& inComponent, std::vector<Widgets::ZoomableComponent*>& ioFound)
{
    for (juce::Component* child : inComponent.getChildren())
    {
        if (auto* zoomable = dynamic_cast<Widgets::ZoomableComponent*>(child))
            ioFound.push_back(zoomable);
        CollectZoomables(*child, ioFound);
    }
}

UI::ParamRoleDescription Declared(UI::ParametersAttributes& ioParams, UI::SShared& ioShared)
{
    UI::ParamRoleDescription description;
    description.mIds = ioParams.mIds;
    description.mTitles = ioParams.mTitles;
    // Titles beyond the number of ids are dropped: 3 ids with 5 titles keep 3 titles, while 5 ids
    // with 3 titles still have 3.
    description.mTitles.resize(std::min(description.mTitles.size(), description.mIds.size()));
    // A generator that comes with the parameters wins over the shared one.
    description.mGenerator = ioParams.mGenerator != nullptr ? ioParams.mGenerator : ioShared.mControllerGenerator;
    return description;
}
} // namespace

DestinationEditorAttributes DestinationEditorBase::ReadAttributes(const Node& inNode, UI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(&inNode);
    DestinationEditorAttributes attributes;
    attributes.mOffsetXFromSource = XMLUtils::GetIntAttributeWithVariables(
        "offset-x-from-source", &inNode, style, 0, ExpressionVariables(ioShared.mDoubleConstants),
        std::numeric_limits<int32_t>::max());
    attributes.mDestNames = ioShared.GetStringListAttribute("dest-names", &inNode, style, ",");
    // The length is passed along because a rapidxml value need not be zero-terminated. Without the
    // attribute the name stays empty.
    if (const auto* name = XMLUtils::FindAttribute("source-editor-name", &inNode, style))
        attributes.mSourceEditorName = ioShared.ExpandConstants(std::string(name->value(), name->value_size()));
    return attributes;
}

DestinationEditorBase::DestinationEditorBase(const ModulationEditorAttributes& inCounts,
                                             DestinationEditorAttributes inAttributes, DestinationGroups inGroups,
                                             const std::string& inName, IClock& inClock)
    : IModulationEditor(inCounts, inName, inClock), ISmartComponentListener(inName + "_Listener"),
      DestinationEditorAttributes(std::move(inAttributes)), mGroups(std::move(inGroups))
{
    RegisterSignal<void(int, int)>("AmountIsHovered", &mAmountIsHovered);
    RegisterSignal<void(int, int)>("DestIsEdited", &mDestIsEdited);
    RegisterSignal<void(int, int)>("GrouptIsEdited", &mGroupIsEdited);
    RegisterSignal<void(int, int)>("DestSwitchModId", &mDestSwitchModId);
    // An empty list is let through because a derived constructor may still supply the names, as
    // the matrix variant does from a parameter. A longer list passes too; the exact count is
    // checked in UpdateAfterChildrenLoading. With mNbDest 8, lists of 0 or 9 names pass here and a
    // list of 5 throws.
    if (!mDestNames.empty() && mDestNames.size() < mNbDest)
        throw CException("[DestinationEditorBase] dest-names: Must declare " + std::to_string(mNbDest) +
                             " destination names. Only " + std::to_string(mDestNames.size()) +
                             " destination names are declared",
                         kBaseWhere, __LINE__);
    // Replaces an existing name and cannot lengthen the list, so the count checked after loading
    // still holds. Routes copy their name in GetRoutes, so a row shows the new text at the next
    // ShowForOwner.
    RegisterSlot<void(const std::string&, int)>("SetDestName", [this](const std::string& inName_, int inIndex) {
        if (inIndex >= 0 && static_cast<size_t>(inIndex) < mDestNames.size())
            mDestNames[static_cast<size_t>(inIndex)] = inName_;
        else
            TLOG("gui", eLogError, "[DestinationEditorBase] Slot SetDestNameused with an invalid index " << inIndex);
    });
}

// Builds mRows from the names of the children. It must run before ShowForOwner, which does nothing
// while there are no rows.
void DestinationEditorBase::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    // Rows are numbered from 1 and the first missing container ends the search. For an editor
    // named "Env", the containers "Env Dest 1 Container" and "Env Dest 2 Container" give two rows;
    // a container numbered 4 without a 3 is not reached.
    for (int32_t a = 1;; ++a)
    {
        const std::string prefix = name + " Dest " + std::to_string(a) + " ";
        UI::SmartComponent* container = GetChild(prefix + "Container", true);
        if (container == nullptr)
            break;
        Row row;
        row.mContainer = container;
        row.mText = container->GetChild(prefix + "Text", false);
        row.mAmount = container->GetChild(prefix + "Amount", false);
        row.mSwitch = container->GetChild(prefix + "OffOn", false);
        // Bound turns a sidechain control without a parameter into null, so later code treats it
        // like an absent one. The border needs no parameter, as it is just shown, hidden and
        // coloured.
        row.mSidechainSource = Bound(container->GetChild(prefix + "Sidechain Source", false));
        row.mSidechainAmount = Bound(container->GetChild(prefix + "Sidechain Amount", false));
        row.mSidechainBorder = container->GetChild(prefix + "Sidechain Amount Border", false);
        // ShowForOwner uses text and amount without null checks, so a row lacking either is
        // refused here. The switch and the sidechain parts may be null.
        if (row.mText == nullptr || row.mAmount == nullptr || dynamic_cast<UI::IViewControlled*>(row.mAmount) == nullptr)
            throw CException("[DestinationEditorBase] must define a Text component and an Amount Slider", kLoadWhere,
                             __LINE__);
        // The amount delivers the enter and exit events that HoverAmount needs; the sidechain
        // source delivers the double clicks and drags for SidechainSourceChanged.
        row.mAmount->AddListener(this);
        if (row.mSidechainSource != nullptr)
            row.mSidechainSource->AddListener(this);
        mRows.push_back(row);
    }
    mGlobalSwitch = GetChild(name + " OffOn", true);
    // Gathered once the children exist, so that ShowForOwner can refresh their layout without
    // walking the tree at each opening.
    mZoomables.clear();
    CollectZoomables(*this, mZoomables);
    // Checked this late so that names set by a derived constructor count as well. It is stricter
    // than the constructor: too many names also throw, and so does an empty list unless mNbDest is
    // 0.
    if (mDestNames.size() != mNbDest)
        throw CException("[DestinationEditorBase] wrong number of destination names defined " +
                             std::to_string(mDestNames.size()) + " (param) vs " + std::to_string(mNbDest) +
                             " (gui attribute)",
                         kLoadWhere, __LINE__);
}

// The lookup waits for the whole GUI because the source editor is a separate component that may be
// built after this one. An unknown name or a component of another type gives null, and the code
// that uses mSourceEditor tests for that.
void DestinationEditorBase::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    IModulationEditor::InitAfterAllGUILoaded(ioShared);
    const auto found = ioShared.mComponents.find(mSourceEditorName);
    mSourceEditor = found == ioShared.mComponents.end() ? nullptr : dynamic_cast<SourceEditorBase*>(found->second);
}

// Refreshes the popup for the current owner: routes, row bindings, position, then visibility.
// mDisplayed has to be complete before the popup turns visible, since setVisible walks it to send
// the signals.
void DestinationEditorBase::ShowForOwner()
{
    if (mRows.empty())
        return;
    mDisplayed = GetRoutes(static_cast<uint32_t>(GetOwnerIndex()));
    // A source without routes gets no popup, rather than an empty one.
    if (mDisplayed.empty())
    {
        Hide();
        return;
    }
    // Routes beyond the available rows are not shown: 10 routes with 8 rows keep the first 8.
    // After this each index of mDisplayed has a row.
    if (mDisplayed.size() > mRows.size())
        mDisplayed.resize(mRows.size());
    for (size_t i = 0; i < mDisplayed.size(); ++i)
    {
        const Row& row = mRows[i];
        row.mContainer->Show();
        row.mText->SetText(mDisplayed[i].mName);
        row.mText->repaint();
        Rebind(row.mAmount, mDisplayed[i].mAmountId);
        if (row.mSwitch != nullptr)
            Rebind(row.mSwitch, mDisplayed[i].mActivationId);
        // The sidechain is handled when the row has both controls. The GetRoutes of both variants
        // leave the sidechain ids at -1, and Rebind then leaves these controls on the parameters
        // they already had.
        if (row.mSidechainSource != nullptr && row.mSidechainAmount != nullptr)
        {
            Rebind(row.mSidechainSource, mDisplayed[i].mSidechainSourceId);
            Rebind(row.mSidechainAmount, mDisplayed[i].mSidechainAmountId);
            // Comes after the rebinding so that visibility and colour follow the parameter the
            // control is bound to now.
            UpdateSidechainDisplay(row);
        }
    }
    // This switch belongs to the source as a whole; an id of -1, the base class default, leaves it
    // as it is.
    if (mGlobalSwitch != nullptr)
        Rebind(mGlobalSwitch, GetSourceActivationParamId(static_cast<uint32_t>(GetOwnerIndex())));
    // Rows left over from a longer list would otherwise keep showing old routes. With 3 routes and
    // 8 rows, indices 3 to 7 are hidden.
    for (size_t i = mDisplayed.size(); i < mRows.size(); ++i)
        mRows[i].mContainer->Hide();
    const juce::Rectangle<int> owner = GetOwnerRect();
    // The offset is scaled by the zoom: owner x 100, zoom 1.5 and offset 20 give 130. If the
    // parent is 300 wide and the popup 200, the right edge would overrun, so x becomes 100.
    int32_t x = owner.getX() + static_cast<int32_t>(GetZoom() * static_cast<float>(mOffsetXFromSource));
    // Without a parent the limit is x + getWidth(), which makes the min below return x unchanged.
    const int32_t parentWidth = getParentComponent() != nullptr ? getParentComponent()->getWidth() : x + getWidth();
    x = x < 0 ? 0 : std::min(x, parentWidth - getWidth());
    setTopLeftPosition(x, owner.getBottom());
    // The rows shown may have changed what the scrolled areas hold.
    for (Widgets::ZoomableComponent* zoomable : mZoomables)
        zoomable->UpdateZoomLayout();
    Show();
}

// Applies the value of the row's sidechain source, read from the controller in its first slot, to
// the amount and the border. It leaves them untouched when the source is null or has no
// controller.
void DestinationEditorBase::UpdateSidechainDisplay(const Row& inRow)
{
    const auto* source = dynamic_cast<UI::IViewControlled*>(inRow.mSidechainSource);
    if (source == nullptr || source->GetParamSlots().empty() || source->GetParamSlots().front().mController == nullptr)
        return;
    const UI::IParameterController& controller = *source->GetParamSlots().front().mController;
    const float v = controller.GetNormalizedValue();
    if (inRow.mSidechainAmount != nullptr)
        inRow.mSidechainAmount->SetVisibleFromValue(v > 0.0f ? 1 : 0);
    if (inRow.mSidechainBorder != nullptr)
        inRow.mSidechainBorder->SetVisibleFromValue(v > 0.0f ? 1 : 0);
    if (mSourceEditor == nullptr)
        return;
    // Turns the normalized value into a choice index. With n = 5, 0.5 gives 2, and 1.0 gives 5,
    // clamped to 4. The case n < 1 is handled apart because std::clamp needs an upper bound that
    // is not below the lower one.
    const int n = controller.GetItemCount();
    const int k = n < 1 ? 0 : std::clamp(static_cast<int>(static_cast<float>(n) * v), 0, n - 1);
    // Choice 0 stands for no source, so the source colours start at choice 1: index 2 uses
    // mSrcColors[1]. An index without a colour leaves the former colour in place.
    if (k < 1 || static_cast<size_t>(k - 1) >= mSourceEditor->mSrcColors.size())
        return;
    const juce::Colour colour = mSourceEditor->mSrcColors[static_cast<size_t>(k - 1)];
    if (inRow.mSidechainAmount != nullptr)
    {
        inRow.mSidechainAmount->GetForeground().SetColour(colour);
        inRow.mSidechainAmount->repaint();
    }
    if (inRow.mSidechainBorder != nullptr)
    {
        inRow.mSidechainBorder->GetBorder().SetColour(colour);
        inRow.mSidechainBorder->repaint();
    }
}

// Finds the row by pointer. The editor also listens to the amount controls, whose double clicks
// and drags arrive here too and match no row.
void DestinationEditorBase::SidechainSourceChanged(UI::SmartComponent& inComponent)
{
    for (const Row& row : mRows)
        if (row.mSidechainSource == &inComponent)
            UpdateSidechainDisplay(row);
}

void DestinationEditorBase::OnDoubleClick(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    SidechainSourceChanged(inComponent);
}

void DestinationEditorBase::OnMouseDrag(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    SidechainSourceChanged(inComponent);
}

// Signals go out when the visibility really changes, so a repeated call with the same value does
// not repeat them. isVisible() must be read before the base class call at the end, which runs in
// either case.
void DestinationEditorBase::setVisible(bool inVisible)
{
    if (inVisible != isVisible())
    {
        if (inVisible)
            for (const DestRoute& route : mDisplayed)
            {
                mDestIsEdited(1, route.mDest);
                mDestSwitchModId(route.mAmountId, route.mDest);
                if (const auto found = mGroups.mGroupsOfDest.find(static_cast<uint32_t>(route.mDest));
                    found != mGroups.mGroupsOfDest.end())
                    for (uint8_t group : found->second)
                        mGroupIsEdited(1, group);
            }
        else
        {
            // The reset covers all destinations and all named groups, not just mDisplayed, because
            // ShowForOwner may have replaced that list since the popup appeared.
            for (uint32_t d = 0; d < mNbDest; ++d)
                mDestIsEdited(0, static_cast<int>(d));
            for (const auto& [group, name] : mGroups.mNames)
                mGroupIsEdited(0, group);
        }
        // Runs on showing and on hiding, so a hover still reported when the popup goes away is
        // ended here.
        for (const DestRoute& route : mDisplayed)
            mAmountIsHovered(0, route.mDest);
        if (mSourceEditor != nullptr)
            for (const DestRoute& route : mDisplayed)
            {
                if (inVisible)
                    mSourceEditor->ShowRouteOnDestinations(static_cast<uint32_t>(route.mDest),
                                                           static_cast<uint8_t>(GetOwnerIndex()), route.mAmountId);
                else
                    mSourceEditor->ClearRouteOnDestinations(static_cast<uint32_t>(route.mDest));
            }
    }
    IModulationEditor::setVisible(inVisible);
}

// Finds the route of the hovered amount by its row index. inFlag is 1 on entering and 0 on
// leaving; routes of the other rows are cleared in the source editor either way.
void DestinationEditorBase::HoverAmount(UI::SmartComponent& inComponent, int inFlag)
{
    // Groups are cleared up front because several destinations may share one; clearing them inside
    // the loop could wipe a group that was just reported.
    for (const auto& [group, name] : mGroups.mNames)
        mGroupIsEdited(0, group);
    for (size_t i = 0; i < mDisplayed.size() && i < mRows.size(); ++i)
    {
        const auto dest = static_cast<uint32_t>(mDisplayed[i].mDest);
        if (mRows[i].mAmount != &inComponent)
        {
            if (mSourceEditor != nullptr)
                mSourceEditor->ClearRouteOnDestinations(dest);
            continue;
        }
        mAmountIsHovered(inFlag, mDisplayed[i].mDest);
        if (const auto found = mGroups.mGroupsOfDest.find(dest); found != mGroups.mGroupsOfDest.end())
            for (uint8_t group : found->second)
                mGroupIsEdited(1, group);
        if (mSourceEditor == nullptr)
            continue;
        if (inFlag == 1)
            mSourceEditor->ShowRouteOnDestinations(dest, static_cast<uint8_t>(GetOwnerIndex()), mDisplayed[i].mAmountId);
        else
            mSourceEditor->ClearRouteOnDestinations(dest);
    }
}

void DestinationEditorBase::OnMouseEnter(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    HoverAmount(inComponent, 1);
}

void DestinationEditorBase::OnMouseExit(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    HoverAmount(inComponent, 0);
}

// ---- matrix variant --------------------------------------------------------------------------

std::unique_ptr<DestinationEditorWithMatrix> DestinationEditorWithMatrix::Create(const Node& inNode,
                                                                                 const std::string& inName,
                                                                                 UI::SShared& ioShared, IClock& inClock)
{
    UI::ParametersAttributes params = UI::GetParametersAttributes(&inNode, inName, ioShared, "param");
    auto editor = std::make_unique<DestinationEditorWithMatrix>(
        IModulationEditor::ReadAttributes(inNode, ioShared), DestinationEditorBase::ReadAttributes(inNode, ioShared),
        DestinationGroups::Read(inNode, ioShared), inName, Declared(params, ioShared), inClock);
    // Looked up on the node alone, not on its style. Unless it is set to true, mHiddenDests stays
    // empty and the "HideDest" slot does not exist.
    if (const auto* hiding = inNode.first_attribute("allow-hiding-dests"))
        if (xml_tools::GetBoolAttribute(hiding, inNode.name(), ExpressionVariables(ioShared.mDoubleConstants)))
            editor->AllowHidingDests();
    return editor;
}

std::unique_ptr<UI::SmartComponent> DestinationEditorWithMatrix::CreateWidget(UI::WidgetRequest& ioRequest)
{
    // No clock is passed, so the widget runs on IClock::System().
    return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}

DestinationEditorWithMatrix::DestinationEditorWithMatrix(const ModulationEditorAttributes& inCounts,
                                                         DestinationEditorAttributes inAttributes,
                                                         DestinationGroups inGroups, const std::string& inName,
                                                         UI::ParamRoleDescription&& inParams, IClock& inClock)
    : DestinationEditorBase(inCounts, std::move(inAttributes), std::move(inGroups), inName, inClock),
      ModulationMatrixParamController(inParams.mGenerator, this, std::move(inParams))
{
    SetCounts(ModulationEditorAttributes::mNbDest, ModulationEditorAttributes::mNbSrc);
    // The item names of a declared parameter replace those read from "dest-names". The base
    // constructor has already checked the old list, so the new one is checked in
    // UpdateAfterChildrenLoading.
    if (RoleId(kDestNames) != -1)
        if (const UI::IParameterController* names = FindParamController(RoleId(kDestNames)))
            mDestNames = names->GetItemNames();
}

void DestinationEditorWithMatrix::AllowHidingDests()
{
    // Flags start at 0, which means listed. Calling this again would clear flags set since.
    mHiddenDests.assign(ModulationEditorAttributes::mNbDest, 0);
    RegisterSlot<void(int, int)>("HideDest", [this](int inDest, int inHidden) {
        // Just the low byte is kept; a nonzero byte leaves the destination out from the next
        // GetRoutes on.
        if (inDest >= 0 && static_cast<size_t>(inDest) < mHiddenDests.size())
            mHiddenDests[static_cast<size_t>(inDest)] = static_cast<uint8_t>(inHidden & 0xFF);
    });
}

// Reads a value by pointing the single slot kParamGetter at inId, so that slot stays on the last
// id read. An id of -1 or a slot without a controller gives nullopt, which is not the same as a
// value of 0.
std::optional<float> DestinationEditorWithMatrix::Read(int32_t inId)
{
    if (inId == -1)
        return std::nullopt;
    SetParamIdAtIdx(kParamGetter, inId);
    const auto& controller = GetParamSlots()[kParamGetter].mController;
    return controller ? std::optional<float>(controller->GetNormalizedValue()) : std::nullopt;
}

// Lists the routes of one source in ascending destination order, at most one per destination.
std::vector<DestRoute> DestinationEditorWithMatrix::GetRoutes(uint32_t inSource)
{
    std::vector<DestRoute> routes;
    for (uint32_t d = 0; d < ModulationEditorAttributes::mNbDest; ++d)
    {
        // The size test also covers an editor without hiding, where mHiddenDests is empty.
        if (d < mHiddenDests.size() && mHiddenDests[d] != 0)
            continue;
        const int32_t amount = GetCellParamId(RoleId(kFirstAmount), inSource, d);
        // A cell outside the matrix (a source beyond "nb-src") has nothing to read.
        const std::optional<float> value = Read(amount);
        // A destination without a name is left out here, whereas the slot variant makes up a name
        // for it.
        if (!value || *value == kNoModulation || d >= mDestNames.size())
            continue;
        const int32_t activation =
            RoleId(kFirstActivated) != -1 ? GetCellParamId(RoleId(kFirstActivated), inSource, d) : -1;
        routes.push_back({amount, activation, static_cast<int32_t>(d), mDestNames[d]});
    }
    return routes;
}

int32_t DestinationEditorWithMatrix::GetSourceActivationParamId(uint32_t inSource)
{
    // Source activation parameters have consecutive ids: a first id of 200 gives 203 for source 3.
    return RoleId(kFirstSourceActivated) == -1 ? -1 : RoleId(kFirstSourceActivated) + static_cast<int32_t>(inSource);
}

// ---- slot variant ----------------------------------------------------------------------------

std::unique_ptr<DestinationEditorWithSlots> DestinationEditorWithSlots::Create(const Node& inNode,
                                                                               const std::string& inName,
                                                                               UI::SShared& ioShared, IClock& inClock)
{
    UI::ParametersAttributes params = UI::GetParametersAttributes(&inNode, inName, ioShared, "param");
    return std::make_unique<DestinationEditorWithSlots>(
        IModulationEditor::ReadAttributes(inNode, ioShared), DestinationEditorBase::ReadAttributes(inNode, ioShared),
        DestinationGroups::Read(inNode, ioShared), inName, Declared(params, ioShared), inClock);
}

std::unique_ptr<UI::SmartComponent> DestinationEditorWithSlots::CreateWidget(UI::WidgetRequest& ioRequest)
{
    return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}

// Unlike the matrix variant, this one takes no names from a parameter, so "dest-names" has to
// supply exactly mNbDest of them or UpdateAfterChildrenLoading throws.
DestinationEditorWithSlots::DestinationEditorWithSlots(const ModulationEditorAttributes& inCounts,
                                                       DestinationEditorAttributes inAttributes,
                                                       DestinationGroups inGroups, const std::string& inName,
                                                       UI::ParamRoleDescription&& inParams, IClock& inClock)
    : DestinationEditorBase(inCounts, std::move(inAttributes), std::move(inGroups), inName, inClock),
      ModulationSlotsParamController(inParams.mGenerator, this, std::move(inParams), inCounts.mNbDest,
                                     inCounts.mNbSrc, inCounts.mSrcLimit)
{
}

// Works in two passes: the first records the used slots of all sources in mAssignedSlots, the
// second picks those of inSource. A source that occupies two slots of one destination yields two
// routes.
std::vector<DestRoute> DestinationEditorWithSlots::GetRoutes(uint32_t inSource)
{
    // The list is a member that outlives the call, so entries of the previous scan have to go
    // first.
    mAssignedSlots.clear();
    const auto read = [this](int32_t inId) -> const UI::IParameterController* {
        return inId == -1 ? nullptr : FindParamController(inId);
    };
    for (uint32_t j = 0; j < ModulationSlotsParamController::mNbDest; ++j)
        for (uint32_t i = 0; i < mNbSlots; ++i)
        {
            const UI::IParameterController* choice = read(SourceChoiceId(i, j));
            const UI::IParameterController* amount = read(AmountId(i, j));
            if (choice == nullptr || amount == nullptr)
                continue;
            const int32_t count = choice->GetItemCount();
            // With count 9, a value of 0.5 gives 4.5, cut to 4; 1.0 gives 9, clamped to 8.
            const int32_t k = count < 1 ? 0
                                        : std::clamp(static_cast<int32_t>(static_cast<float>(count) *
                                                                          choice->GetNormalizedValue()),
                                                     0, count - 1);
            // Choice 0 is no source, so choice 4 is stored as source 3. A chosen source with a
            // neutral amount does not count as a route.
            if (k != 0 && amount->GetNormalizedValue() != kNoModulation)
                mAssignedSlots.push_back({k - 1, static_cast<int32_t>(j), static_cast<int32_t>(i)});
        }
    std::vector<DestRoute> routes;
    for (const AssignedSlot& slot : mAssignedSlots)
        if (slot.mSource == static_cast<int32_t>(inSource))
        {
            const auto dest = static_cast<uint32_t>(slot.mDest);
            const auto index = static_cast<uint32_t>(slot.mSlot);
            // The braces fill the first four fields and the sidechain ids keep their -1. Made-up
            // names count from 0, so index 9 reads "Dest 9".
            routes.push_back({AmountId(index, dest), ActivationId(index, dest), slot.mDest,
                              dest < mDestNames.size() ? mDestNames[dest] : "Dest " + std::to_string(dest)});
        }
    return routes;
}

// Ties the two element names to the static CreateWidget functions and returns the batch's verdict
// after both were added.
bool RegisterDestinationEditorWidgets()
{
    UI::RegistrationBatch batch;
    batch.Widget(
        {"destination-editor-with-matrix", {}, 0, &DestinationEditorWithMatrix::CreateWidget});
    batch.Widget(
        {"destination-editor-with-slots", {}, 0, &DestinationEditorWithSlots::CreateWidget});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
