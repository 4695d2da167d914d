/*
 * Implements the button from which a modulation source is dragged, its optional display, and the
 * container that runs the drag. Holding and moving the mouse starts a timer; when it fires,
 * StartDrag hands the display or the button to the container, and both mouseUp and the container's
 * end callback lead to EndDrag. Setup happens in steps: the display is linked when the children
 * are loaded, the container when its own children are, and the destination editor once the whole
 * GUI exists. Each of these links may stay null, and the code checks for that.
 */
#include "jucetalvesklib/src/widgets/modulation/ModulationDragSource.h"

#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/modulation/DestinationEditor.h"
#include "jucetalvesklib/src/widgets/modulation/ModulationDragTarget.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

namespace
{
// Collects matches at any depth and keeps descending below a match, so nested ones are found as
// well.
template <class T> void CollectDragDescendants(juce::Component& inParent, std::vector<T*>& outFound)
{
    for (juce::Component* child : inParent.getChildren())
    {
        if (auto* found = dynamic_cast<T*>(child))
            outFound.push_back(found);
        CollectDragDescendants(*child, outFound);
    }
}
} // namespace

// ---- display ---------------------------------------------------------------------------------

std::unique_ptr<UI::SmartComponent> ModulationDragSourceDisplay::CreateWidget(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<ModulationDragSourceDisplay>(ioRequest.mTitle);
}

// When a display exists, it is the component being dragged, so targets put their questions to it.
// It forwards them to the button, which holds the real drag state; without a button it does
// nothing, or answers 0 or false.
void ModulationDragSourceDisplay::EndDrag()
{
    if (mButton != nullptr)
        mButton->EndDrag();
}

uint8_t ModulationDragSourceDisplay::GetSourceIndex() const
{
    return mButton != nullptr ? mButton->GetSourceIndex() : 0;
}

bool ModulationDragSourceDisplay::IsDragPositionIn(const juce::Component& inComponent) const
{
    return mButton != nullptr && mButton->IsDragPositionIn(inComponent);
}

// ---- source button ---------------------------------------------------------------------------

ModulationDragSource::Attributes ModulationDragSource::ReadAttributes(const Node& inNode, const std::string& inName,
                                                                      UI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(&inNode);
    Attributes attributes;
    // The 255 corresponds to the uint8_t the value is narrowed to, where 256 would wrap to 0.
    attributes.mSourceIndex = static_cast<uint8_t>(XMLUtils::GetRequiredIntAttribute(
        "source-index", &inNode, style, ExpressionVariables(ioShared.mDoubleConstants), inName, 255));
    if (const auto* editor = XMLUtils::FindAttribute("destination-editor-name", &inNode, style))
        attributes.mDestinationEditorName = ioShared.ExpandConstants(std::string(editor->value(), editor->value_size()));
    attributes.mShowDisplayOnHover = XMLUtils::GetBoolAttributeWithConstants("show-display-comp-on-hover", &inNode,
                                                                             style, false, ioShared.mDoubleConstants);
    return attributes;
}

std::unique_ptr<ModulationDragSource> ModulationDragSource::Create(const Node& inNode, const std::string& inName,
                                                                   UI::SShared& ioShared, IClock& inClock)
{
    // Read before construction because the Button base needs the toggle flag in its constructor;
    // the full set is applied to the finished object.
    const ToggleAttributes toggle = GetToggleAttribute(inNode, ioShared);
    auto source =
        std::make_unique<ModulationDragSource>(inName, ReadAttributes(inNode, inName, ioShared), inClock, toggle.mToggle);
    source->SetToggleAttributes(toggle);
    return source;
}

std::unique_ptr<UI::SmartComponent> ModulationDragSource::CreateWidget(UI::WidgetRequest& ioRequest)
{
    return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}

ModulationDragSource::ModulationDragSource(const std::string& inName, Attributes inAttributes, IClock& inClock,
                                           bool inToggle)
    : Button(inName, inToggle), MouseEnterGroup(static_cast<UI::SmartComponent&>(*this)),
      mAttributes(std::move(inAttributes)), mDragStartTimer([this] { StartDrag(); }, inClock),
      mDraggedOverTimer(
          [this]
          {
              // Stopping first makes the timer fire once per entry instead of repeating while the
              // drag rests on the button.
              mDraggedOverTimer.Stop();
              if (mIsDraggedOver)
                  (*mIsDraggedOver)();
          },
          inClock)
{
    addMouseListener(&GetGroupMouseListener(), true);
}

ModulationDragSource::~ModulationDragSource()
{
    removeMouseListener(&GetGroupMouseListener());
}

bool ModulationDragSource::CreateSignal(const std::string& inName)
{
    // Creates just the signal that was asked for and stops at the first match. The others stay
    // null, so each use tests its pointer; unknown names go on to Button.
    if (CreateNamedSignal(inName, "IsDraggedOverByASource", mIsDraggedOver) ||
        CreateNamedSignal(inName, "IsDragging", mIsDragging) || CreateNamedSignal(inName, "StartDragging", mStartDragging) ||
        CreateNamedSignal(inName, "StopDragging", mStopDragging))
        return true;
    return Button::CreateSignal(inName);
}

void ModulationDragSource::UpdateAfterChildrenLoading()
{
    Button::UpdateAfterChildrenLoading();
    std::vector<ModulationDragSourceDisplay*> displays;
    CollectDragDescendants(*this, displays);
    // The button holds a single display pointer, so a second display is an error. None at all is
    // fine: the button itself is then dragged.
    if (displays.size() > 1)
        throw CException("[ModulationDragSource] Several ModulationDragSourceDisplay have been defined inside the "
                         "dragsource. There must be only one",
                         "Talvesk::JuceTalveskLib::ModulationDragSource::UpdateAfterChildrenLoading", __LINE__);
    if (displays.empty())
        return;
    mDisplay = displays.front();
    mDisplay->SetButton(this);
    // Starts hidden; with show-display-comp-on-hover, mouseEnter shows it and mouseExit hides it.
    mDisplay->Hide();
}

void ModulationDragSource::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    Button::InitAfterAllGUILoaded(ioShared);
    // The editor may be declared after this button, so the lookup waits until everything is
    // loaded. A missing name or a component of another type gives null, and the popup steps are
    // skipped.
    const auto found = ioShared.mComponents.find(mAttributes.mDestinationEditorName);
    mEditor = found != ioShared.mComponents.end() ? dynamic_cast<DestinationEditorBase*>(found->second) : nullptr;
}

void ModulationDragSource::SetDraggingCursor(bool inOn)
{
    setMouseCursor(inOn ? juce::MouseCursor(juce::MouseCursor::DraggingHandCursor) : juce::MouseCursor());
}

void ModulationDragSource::mouseEnter(const juce::MouseEvent& inEvent)
{
    SetDraggingCursor(true);
    Button::mouseEnter(inEvent);
    if (mEditor != nullptr)
        mEditor->SetOwner(*this);
    if (mAttributes.mShowDisplayOnHover && mDisplay != nullptr)
        mDisplay->Show();
}

void ModulationDragSource::mouseExit(const juce::MouseEvent& inEvent)
{
    SetDraggingCursor(false);
    Button::mouseExit(inEvent);
    if (mEditor != nullptr)
        mEditor->OwnerLeft();
    if (mAttributes.mShowDisplayOnHover && mDisplay != nullptr)
        mDisplay->Hide();
}

// Called for the button together with its children, through the listener added in the constructor.
// It tracks mHovered and the container's focused source, whereas mouseEnter handles the editor
// popup and the display.
void ModulationDragSource::OnGroupMouseEnter(const juce::MouseEvent&)
{
    SetDraggingCursor(true);
    mHovered = true;
    if (mContainer != nullptr)
        mContainer->EmitFocusedSource(mAttributes.mSourceIndex);
}

void ModulationDragSource::OnGroupMouseExit(const juce::MouseEvent&)
{
    // -1 tells listeners that no source has the focus.
    if (mContainer != nullptr)
        mContainer->EmitFocusedSource(-1);
    SetDraggingCursor(false);
    mHovered = false;
}

void ModulationDragSource::mouseDrag(const juce::MouseEvent& inEvent)
{
    // The first drag event starts the delay and later ones leave it running; restarting it each
    // time would hold the drag off for as long as the mouse moves. Once dragging, the position is
    // stored for IsDragPositionIn, in this button's coordinates.
    if (!mDragging)
    {
        if (!mDragStartTimer.IsRunning())
            mDragStartTimer.Start(kDragStartMs);
    }
    else
        mLastDragPosition = inEvent.getPosition();
    UI::SmartComponent::mouseDrag(inEvent);
}

void ModulationDragSource::mouseUp(const juce::MouseEvent& inEvent)
{
    // Comes first so that a release during the delay cancels the pending start, and a short click
    // never becomes a drag.
    EndDrag();
    // Both stop signals go out on each release, also after a plain click, so handlers must accept
    // a stop without a start.
    if (mIsDragging)
        (*mIsDragging)(0);
    if (mStopDragging)
        (*mStopDragging)();
    Button::mouseUp(inEvent);
    // StartDrag may have hidden the display; it returns if the pointer is still over the group.
    if (mHovered && mDisplay != nullptr && mAttributes.mShowDisplayOnHover)
        mDisplay->Show();
}

void ModulationDragSource::StartDrag()
{
    // Stops the timer so that one press starts one drag.
    mDragStartTimer.Stop();
    if (mDisplay != nullptr && mAttributes.mShowDisplayOnHover)
        mDisplay->Hide();
    if (mContainer != nullptr)
    {
        juce::Component* dragged = mDisplay != nullptr ? static_cast<juce::Component*>(mDisplay) : this;
        // The description is empty because targets recognise a source by casting the source
        // component. With an empty image JUCE takes a snapshot of that component, and the true
        // lets the drag reach other windows of the application.
        mContainer->startDragging(juce::var(juce::String()), dragged, juce::ScaledImage(), true);
    }
    // Set even without a container: the signals are still emitted, but no JUCE drag takes place.
    mDragging = true;
    SetDraggingCursor(true);
    if (mIsDragging)
        (*mIsDragging)(1);
    if (mStartDragging)
        (*mStartDragging)();
    if (mEditor != nullptr)
        mEditor->Hide();
}

// Can run twice for one drag, from mouseUp and from the container's dragOperationEnded, so it must
// stay harmless when repeated.
void ModulationDragSource::EndDrag()
{
    mDragStartTimer.Stop();
    // Focus is given up only if the pointer has left the button. If it is still there,
    // OnGroupMouseExit clears the focus later.
    if (!UI::SmartComponent::IsHovered() && mContainer != nullptr)
    {
        SetDraggingCursor(false);
        mContainer->EmitFocusedSource(-1);
    }
    mDragging = false;
}

bool ModulationDragSource::IsDragPositionIn(const juce::Component& inComponent) const
{
    // The stored position means something only during a drag, so the answer is false once EndDrag
    // has run.
    if (!mDragging)
        return false;
    const juce::Point<int> at = inComponent.getLocalPoint(this, mLastDragPosition);
    // The right and bottom edges are exclusive: in a component 100 wide, x 99 is inside and x 100
    // is not.
    return at.x >= 0 && at.y >= 0 && at.x < inComponent.getWidth() && at.y < inComponent.getHeight();
}

// Gives the area in the coordinates of the editor's parent, or in those of this button's own
// parent when either parent is missing.
juce::Rectangle<int> ModulationDragSource::GetBounds() const
{
    juce::Component* target = mEditor != nullptr ? mEditor->getParentComponent() : nullptr;
    juce::Component* from = getParentComponent();
    if (target == nullptr || from == nullptr)
        return getBounds();
    return target->getLocalArea(from, getBounds());
}

bool ModulationDragSource::isInterestedInDragSource(const SourceDetails& inDetails)
{
    return dynamic_cast<IDragSource*>(inDetails.sourceComponent.get()) != nullptr;
}

void ModulationDragSource::itemDragEnter(const SourceDetails&)
{
    // The signal needs the drag to rest here for kDraggedOverMs; itemDragExit cancels it if the
    // drag moves on sooner.
    mDraggedOverTimer.Start(kDraggedOverMs);
}

void ModulationDragSource::itemDragExit(const SourceDetails&)
{
    mDraggedOverTimer.Stop();
}

// ---- container -------------------------------------------------------------------------------

DraggableModulationContainer::DraggableModulationContainer(const std::string& inName) : SmartComponent(inName)
{
    // Registered at construction, unlike the signals that the source button makes on request.
    RegisterSignal<void(int)>("FocusedSrc", &mFocusedSrc);
}

std::unique_ptr<UI::SmartComponent> DraggableModulationContainer::CreateWidget(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<DraggableModulationContainer>(ioRequest.mTitle);
}

// Gives each source below this container, at any depth, the pointer it needs to start a drag and
// report focus. Sources outside a container never start a JUCE drag.
void DraggableModulationContainer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    std::vector<ModulationDragSource*> sources;
    CollectDragDescendants(*this, sources);
    for (ModulationDragSource* source : sources)
        source->SetContainer(this);
}

void DraggableModulationContainer::dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& inDetails)
{
    // The source may be the button or its display, and both implement IDragSource. A component
    // deleted during the drag gives null and is skipped.
    if (auto* source = dynamic_cast<IDragSource*>(inDetails.sourceComponent.get()))
        source->EndDrag();
}

bool RegisterModulationDragWidgets()
{
    UI::RegistrationBatch batch;
    batch.Widget({"modulation_drag_source", {}, 0, &ModulationDragSource::CreateWidget});
    batch.Widget(
        {"modulation_drag_source_display", {}, 0, &ModulationDragSourceDisplay::CreateWidget});
    batch.Widget(
        {"draggable_modulation_container", {}, 0, &DraggableModulationContainer::CreateWidget});
    // This name is spelled with hyphens, while the three above use underscores.
    batch.Widget({"modulation-drag-target", {}, 0, &ModulationDragTarget::CreateWidget});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
