/*
 * Connects a modulation destination to its source editor, both for hovering and for dragging a
 * source onto it. InitSourceEditorRef has to run once the components are loaded; until an editor
 * is linked, the drag handlers return early. During a drag the editor's mEditedAmountId carries
 * the state: entering may set it to a preview route, leaving removes that route, and a drop
 * forgets the id so that the route stays. The owner, editor and displays are held as plain
 * pointers and must outlive their use here.
 */
#include "jucetalvesklib/src/widgets/modulation/ModulationDragDest.h"

#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/modulation/SourceEditor.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithModulationDisplay.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

namespace
{
// Runs in the initialiser list because the MouseEnterGroup base needs a reference before the
// constructor body starts; a null check in the body would come after the dereference.
UI::SmartComponent& RequireOwner(UI::SmartComponent* inOwner)
{
    if (inOwner == nullptr)
        throw CException("[ModulationDragDest] The owner is not allowed to be null",
                         "Talvesk::JuceTalveskLib::ModulationDragDest::ModulationDragDest", __LINE__);
    return *inOwner;
}

// Walks the whole tree below the parent, depth first. It also descends into a display it has
// found, so nested displays are collected too.
void CollectDisplays(juce::Component& inParent, std::vector<WithModulationDisplay*>& outDisplays)
{
    for (juce::Component* child : inParent.getChildren())
    {
        if (auto* display = dynamic_cast<WithModulationDisplay*>(child))
            outDisplays.push_back(display);
        CollectDisplays(*child, outDisplays);
    }
}

// The source component is a weak reference, so it may be null if the component was deleted during
// the drag. That case and a foreign component both come back as null.
IDragSource* DraggedSource(const juce::DragAndDropTarget::SourceDetails& inDetails)
{
    return dynamic_cast<IDragSource*>(inDetails.sourceComponent.get());
}
} // namespace

ModulationDragDest::ModulationDragDest(UI::SmartComponent* inOwner, std::string inSourceEditorName,
                                       uint32_t inDestIndex)
    : MouseEnterGroup(RequireOwner(inOwner)), mOwner(inOwner), mSourceEditorName(std::move(inSourceEditorName)),
      mDestIndex(inDestIndex)
{
    // The true asks for events from nested children as well, so the owner and its contents act as
    // one hover area.
    mOwner->addMouseListener(&GetGroupMouseListener(), true);
}

ModulationDragDest::~ModulationDragDest()
{
    // The owner must still exist here. In ModulationDragDestComponent, which is its own owner, it
    // does: SmartComponent is the earlier base and is therefore destroyed later.
    mOwner->removeMouseListener(&GetGroupMouseListener());
}

void ModulationDragDest::InitSourceEditorRef(UI::SShared& ioShared)
{
    const auto found = ioShared.mComponents.find(mSourceEditorName);
    // When the name is not found, an editor set earlier through LinkSourceEditor stays. A
    // component found under the name but of another type sets the pointer to null.
    if (found == ioShared.mComponents.end())
        TLOG_AT("gui", eLogWarning, "[ModulationDragDest] Source Editor Component not found in the map");
    else
        mEditor = dynamic_cast<SourceEditorBase*>(found->second);
    // Starting from an empty list lets this run again without duplicate displays.
    mDisplays.clear();
    CollectDisplays(*mOwner, mDisplays);
    for (WithModulationDisplay* display : mDisplays)
        display->SetDestinationIndex(static_cast<int32_t>(mDestIndex));
    if (!mDisplays.empty() && mEditor != nullptr)
        mEditor->RegisterDestination(mDestIndex, *this);
}

void ModulationDragDest::ShowModulation(int32_t inAmountId, std::optional<int32_t> inActivatedId,
                                        juce::Colour inColour, bool inBipolar)
{
    for (WithModulationDisplay* display : mDisplays)
        display->ShowModulation(inAmountId, inActivatedId, inColour, inBipolar);
}

void ModulationDragDest::ClearModulation()
{
    for (WithModulationDisplay* display : mDisplays)
        display->SetModulationEnabled(false);
}

// Gives the owner's area in the coordinates of the editor's parent. An owner at (10, 5) in a panel
// that sits at (100, 50) in that parent yields (110, 55). If either parent is missing, the owner's
// plain bounds are returned.
juce::Rectangle<int> ModulationDragDest::GetBounds() const
{
    juce::Component* target = mEditor != nullptr ? mEditor->getParentComponent() : nullptr;
    juce::Component* from = mOwner->getParentComponent();
    if (target == nullptr || from == nullptr)
        return mOwner->getBounds();
    return target->getLocalArea(from, mOwner->getBounds());
}

bool ModulationDragDest::isInterestedInDragSource(const SourceDetails& inDetails)
{
    return DraggedSource(inDetails) != nullptr;
}

void ModulationDragDest::itemDragEnter(const SourceDetails& inDetails)
{
    IDragSource* source = DraggedSource(inDetails);
    if (mEditor == nullptr || source == nullptr)
        return;
    const uint8_t dragged = source->GetSourceIndex();
    mEditor->SetOwnerDirectly(*this);
    mEditor->mDragInProgress = true;
    mEditor->mZoneColourSource = dragged;
    mEditor->RefreshRoutes();
    // Only a source that IsSourceUnused reports as unused gets a preview route; for others the
    // editor just opens.
    if (mEditor->IsSourceUnused(dragged))
    {
        mEditor->mEditedAmountId = mEditor->CreateRoute(dragged, mDestIndex);
        // Without a new route the editor opens only if the sidechain set is complete. The drag
        // state set above remains in either case.
        if (!mEditor->mEditedAmountId && !mEditor->IsSidechainSetComplete())
            return;
    }
    mEditor->ShowForOwner();
}

void ModulationDragDest::itemDragExit(const SourceDetails& inDetails)
{
    IDragSource* source = DraggedSource(inDetails);
    if (mEditor == nullptr || source == nullptr)
        return;
    // The pointer counts as still inside only if the sidechain set is complete and the drag
    // position lies over the editor.
    const bool leaving = !mEditor->IsSidechainSetComplete() || !source->IsDragPositionIn(*mEditor);
    // The id is set only for a preview, so routes that existed before the drag are not removed.
    if (mEditor->mEditedAmountId)
    {
        mEditor->RemoveRoute(*mEditor->mEditedAmountId);
        mEditor->mEditedAmountId.reset();
    }
    mEditor->mDragInsidePopup = !leaving;
    mEditor->ShowForOwner();
    if (leaving)
    {
        ClearModulation();
        mEditor->Hide();
    }
}

void ModulationDragDest::itemDropped(const SourceDetails& inDetails)
{
    if (mEditor == nullptr || DraggedSource(inDetails) == nullptr)
        return;
    mEditor->mDragInProgress = false;
    mEditor->mDragInsidePopup = false;
    // Resetting the id without calling RemoveRoute is what keeps the route; a later itemDragExit
    // then finds nothing to remove.
    mEditor->mEditedAmountId.reset();
    mEditor->ShowForOwner();
    ClearModulation();
}

void ModulationDragDest::OnGroupMouseEnter(const juce::MouseEvent&)
{
    if (mEditor != nullptr)
        mEditor->SetOwner(*this);
    mHovered = true;
}

void ModulationDragDest::OnGroupMouseExit(const juce::MouseEvent&)
{
    if (mEditor != nullptr)
        mEditor->OwnerLeft();
    mHovered = false;
}

// Passing this as owner works because the SmartComponent base is already constructed when
// ModulationDragDest registers its listener on it.
ModulationDragDestComponent::ModulationDragDestComponent(const std::string& inName, std::string inSourceEditorName,
                                                         uint32_t inDestIndex)
    : SmartComponent(inName), ModulationDragDest(this, std::move(inSourceEditorName), inDestIndex)
{
}

void ModulationDragDestComponent::OnGroupMouseEnter(const juce::MouseEvent& inEvent)
{
    ModulationDragDest::OnGroupMouseEnter(inEvent);
    // The signal exists only after CreateSignal was asked for it, hence the null check.
    if (mMouseIsOverGroup != nullptr)
        (*mMouseIsOverGroup)(1);
}

void ModulationDragDestComponent::OnGroupMouseExit(const juce::MouseEvent& inEvent)
{
    ModulationDragDest::OnGroupMouseExit(inEvent);
    if (mMouseIsOverGroup != nullptr)
        (*mMouseIsOverGroup)(0);
}

bool ModulationDragDestComponent::CreateSignal(const std::string& inName)
{
    return CreateNamedSignal(inName, "MouseIsOverGroup", mMouseIsOverGroup) || SmartComponent::CreateSignal(inName);
}

std::unique_ptr<UI::SmartComponent> ModulationDragDestComponent::CreateWidget(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const int32_t index = XMLUtils::GetIntAttributeWithVariables(
        "dest-index", &ioRequest.mNode, nullptr, 0, ExpressionVariables(shared.mDoubleConstants),
        std::numeric_limits<int32_t>::max());
    const std::string editor = shared.GetRequiredAttribute("source-editor-name", &ioRequest.mNode, nullptr, "");
    // A negative index becomes 0; cast directly, -1 would turn into 4294967295.
    return std::make_unique<ModulationDragDestComponent>(ioRequest.mTitle, editor,
                                                         static_cast<uint32_t>(std::max(index, 0)));
}
} // namespace Talvesk::JuceTalveskLib
