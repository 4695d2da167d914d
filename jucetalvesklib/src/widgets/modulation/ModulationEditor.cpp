/*
 * Runs the hover life of a popup through two one-shot timers. SetOwner arms the show timer, while
 * OwnerLeft or leaving the popup arms the hide timer. Hover state is read when a timer fires, not
 * when it starts, so the mouse can cross a gap between owner and popup within 50 ms without
 * closing it. The owner is held by raw pointer and must stay alive while a timer can still fire.
 */
#include "jucetalvesklib/src/widgets/modulation/ModulationEditor.h"

#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

namespace
{
// Without a default the attribute is required. The value is read as signed so that -1 is rejected
// here rather than becoming 4294967295 in the cast.
uint32_t Count(const char* inName, const IModulationEditor::Node& inNode, const IModulationEditor::Node* inStyle,
               UI::SShared& ioShared, std::optional<uint32_t> inDefault)
{
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const int32_t value = inDefault ? XMLUtils::GetIntAttributeWithVariables(inName, &inNode, inStyle,
                                                                             static_cast<int32_t>(*inDefault),
                                                                             variables, kMax)
                                    : XMLUtils::GetRequiredIntAttribute(inName, &inNode, inStyle, variables, "", kMax);
    if (value < 0)
        THROW_EXCEPTION("attribute " << inName << " is negative: " << value);
    return static_cast<uint32_t>(value);
}
} // namespace

ModulationEditorAttributes IModulationEditor::ReadAttributes(const Node& inNode, UI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(&inNode);
    ModulationEditorAttributes attributes;
    attributes.mNbSrc = Count("nb-src", inNode, style, ioShared, std::nullopt);
    attributes.mNbDest = Count("nb-dest", inNode, style, ioShared, std::nullopt);
    // Must follow the read of nb-src, which is its default: nb-src 16 with no src-limit gives 16.
    attributes.mSrcLimit = Count("src-limit", inNode, style, ioShared, attributes.mNbSrc);
    return attributes;
}

IModulationEditor::IModulationEditor(const ModulationEditorAttributes& inAttributes, const std::string& inName,
                                     IClock& inClock)
    : ModulationEditorAttributes(inAttributes), OpenGLRenderedSmartComponent(inName),
      MouseEnterGroup(static_cast<UI::SmartComponent&>(*this))
{
    // The index is captured by value, so one virtual TimerFired serves every timer and a subclass
    // can handle the spare ones.
    for (size_t i = 0; i < kTimerCount; ++i)
        mTimers[i] = std::make_unique<ClockTimer>([this, i] { TimerFired(i); }, inClock);
    // The true flag also delivers events from nested children.
    addMouseListener(&GetGroupMouseListener(), true);
    setVisible(false);
}

IModulationEditor::~IModulationEditor()
{
    removeMouseListener(&GetGroupMouseListener());
    // The callbacks capture this, so none may fire during destruction.
    for (auto& timer : mTimers)
        timer->Stop();
}

bool IModulationEditor::CreateSignal(const std::string& inName)
{
    if (CreateNamedSignal(inName, "OwnerChanged", mOwnerChanged))
        return true;
    return OpenGLRenderedSmartComponent::CreateSignal(inName);
}

// Entering the same owner again keeps a visible popup. Going from owner A to B hides it at once
// and signals while GetOwner still returns A; only then is B stored and the show delay started.
// The first owner gives no signal.
void IModulationEditor::SetOwner(OwnerComp& inOwner)
{
    StopTimer(kHideTimer);
    if (mOwner != nullptr && mOwner != &inOwner)
    {
        Hide();
        if (mOwnerChanged)
            (*mOwnerChanged)();
    }
    SetOwnerDirectly(inOwner);
    StartTimer(kShowTimer, kDelayMs);
}

// Index and bounds are copies, so an owner that moves or resizes must be set again for IsOnOwner
// to follow it.
void IModulationEditor::SetOwnerDirectly(OwnerComp& inOwner)
{
    mOwner = &inOwner;
    mOwnerIndex = inOwner.GetIndex();
    mOwnerRect = inOwner.GetBounds();
}

void IModulationEditor::OwnerLeft()
{
    StopTimer(kShowTimer);
    StartTimer(kHideTimer, kDelayMs);
}

void IModulationEditor::TimerFired(size_t inTimer)
{
    // Stopping first makes each start act at most once.
    StopTimer(inTimer);
    if (inTimer == kShowTimer)
    {
        if (mOwner != nullptr && (mOwner->IsHovered() || mMouseOverPopup))
            ShowForOwner();
    }
    else if (inTimer == kHideTimer)
    {
        if ((mOwner == nullptr || !mOwner->IsHovered()) && !mMouseOverPopup && isVisible())
            Hide();
    }
}

bool IModulationEditor::IsOnOwner(juce::Point<int> inPoint) const
{
    // Adding the popup's position gives parent coordinates, those of the owner's rectangle. With
    // the popup at (100, 40), point (-10, 5) becomes (90, 45). The right and bottom edges are
    // outside.
    const juce::Point<int> inParent = getParentComponent() != nullptr ? inPoint + getPosition() : inPoint;
    return inParent.x >= mOwnerRect.getX() && inParent.y >= mOwnerRect.getY() &&
           inParent.x < mOwnerRect.getRight() && inParent.y < mOwnerRect.getBottom();
}

void IModulationEditor::OnGroupMouseEnter(const juce::MouseEvent&)
{
    // A hide timer already running finds this flag set and leaves the popup open.
    mMouseOverPopup = true;
    Show();
}

void IModulationEditor::OnGroupMouseExit(const juce::MouseEvent& inEvent)
{
    mMouseOverPopup = false;
    // Back on the owner no hide is armed; the owner's own exit does that through OwnerLeft.
    if (IsOnOwner(inEvent.getEventRelativeTo(this).getPosition()))
        return;
    StopTimer(kShowTimer);
    StartTimer(kHideTimer, kDelayMs);
}
} // namespace Talvesk::JuceTalveskLib
