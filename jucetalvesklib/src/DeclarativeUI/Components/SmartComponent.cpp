/*
 * Implements the base component of the declarative UI: a toolkit component that is also a
 * drawable, owns its children by name and reports what happens to it through listeners and
 * signals. Each child has a record holding its bounds both as fractions of the parent and as
 * unscaled pixels, and a resize runs LayoutChildren, which turns one of these into real bounds.
 * Code that resizes a child for good must therefore update the record too, or the next layout
 * undoes the change. Toolkit callbacks for mouse, keys, focus and visibility are passed on to the
 * listeners and, for many of them, to signals. Listener registration is stored on both sides and
 * is undone from whichever side is destroyed first.
 */
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponentSignals.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/ComponentSignalSlotNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/AccessibilityLayersManager.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace Names = ComponentSignalSlotNames;


namespace
{
void OpenInBrowser(const std::string& inUrl)
{
    juce::URL(juce::String(inUrl)).launchInDefaultBrowser();
}

// One opener is shared by all components. It is returned by reference so that SetUrlOpener can
// replace it in place.
SmartComponent::UrlOpener& Opener()
{
    static SmartComponent::UrlOpener opener = OpenInBrowser;
    return opener;
}

// Stored in mImages in place of a path to say that a role has no picture on purpose. SetImage
// accepts it without looking for a file, GetImage and GetImageSize treat it as no image, and
// GetImagePath returns it as it is.
const std::string kNoImage = "NO_IMAGE";
} // namespace

SmartComponent::SmartComponent(const std::string& inName)
    : juce::Component(juce::String(inName)), ADrawable(inName),
      mSignals(std::make_unique<BuiltInSignals>())
{
    SetRepaintHandler(this);
    SetRepaintsOnMouseActivity(false);
}

SmartComponent::~SmartComponent()
{
    // The loop runs over a copy because a listener may call RemoveListener from OnDeleted, which
    // would change mListeners during the iteration. ForgetComponent then drops the listener's
    // pointer to this component, so the listener's destructor will not call back into it.
    const auto listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
    {
        listener->OnDeleted(*this);
        listener->ForgetComponent(this);
    }
    mListeners.clear();
    // The toolkit must stop using the look and feel before the owned one is destroyed. A look and
    // feel that came from elsewhere is left in place.
    if (mOwnedLookAndFeel != nullptr && &getLookAndFeel() == mOwnedLookAndFeel.get())
        setLookAndFeel(nullptr);
    mCreationListener = nullptr;
    // Signals go before the registries that point at them: deleting one ends its connections.
    mSignals.reset();
    // Children first: they may still ask this component (their parent) while they go.
    mChildren.clear();
}

// ---- listeners -------------------------------------------------------------------------------

ISmartComponentListener::~ISmartComponentListener()
{
    // RemoveListener calls back into ForgetComponent, which would erase from mComponents while
    // this loop walks it. The flag turns that call into a no-op, and the set is cleared in one go
    // afterwards.
    mDying = true;
    for (SmartComponent* component : mComponents)
        component->RemoveListener(this);
    mComponents.clear();
}

void ISmartComponentListener::ForgetComponent(SmartComponent* inComponent)
{
    if (inComponent != nullptr && !mDying)
        mComponents.erase(inComponent);
}

void SmartComponent::AddListener(ISmartComponentListener* inListener)
{
    if (inListener == nullptr)
        return;
    TLOG("gui", eLogDebug,
         "Add Listeners for widget " << getName() << " : " << inListener->GetListenerName());
    // Both sides are recorded, so that either destructor can find the other side and undo the
    // link.
    inListener->RememberComponent(this);
    mListeners.insert(inListener);
}

void SmartComponent::RemoveListener(ISmartComponentListener* inListener)
{
    // The listener is only read for the log when it was really registered. AddListener refuses
    // null, so a null argument erases nothing and is not dereferenced.
    if (mListeners.erase(inListener) != 0)
        TLOG("gui", eLogDebug,
             "Remove Listeners for widget " << getName() << " : "
                                            << inListener->GetListenerName());
    if (inListener != nullptr)
        inListener->ForgetComponent(this);
}

// ---- children --------------------------------------------------------------------------------

void SmartComponent::AddChild(SmartComponent* inChild)
{
    if (inChild == nullptr)
        return;
    // Takes ownership of the child and captures its present bounds in both forms that
    // LayoutChildren can use. The pixel values are taken as unscaled just as they stand, without
    // dividing by the zoom as SetChildBounds does. Nothing here attaches the child to the
    // toolkit's component tree.
    ChildRecord record;
    record.mName = inChild->getName().toStdString();
    // A parent without a size yet gives relative 0 rather than a division by zero.
    const auto relative = [](int32_t inValue, int32_t inSize)
    {
        if (inSize == 0)
            return 0.0;
        // A child at x 50 in a parent 200 wide gets a fraction of about 0.25.
        return static_cast<double>(static_cast<float>(inValue) *
                                   (1.0f / static_cast<float>(inSize)));
    };
    record.mRelX = relative(inChild->getX(), getWidth());
    record.mRelY = relative(inChild->getY(), getHeight());
    record.mRelWidth = relative(inChild->getWidth(), getWidth());
    record.mRelHeight = relative(inChild->getHeight(), getHeight());
    record.mUnscaledX = inChild->getX();
    record.mUnscaledY = inChild->getY();
    record.mUnscaledWidth = inChild->getWidth();
    record.mUnscaledHeight = inChild->getHeight();
    record.mChild.reset(inChild);
    mLastChildName = record.mName;
    mChildren.push_back(std::move(record));
}

// Compares with the name stored by AddChild, so renaming the child later does not change how it is
// found. With duplicate names, the child added first wins.
ChildRecord* SmartComponent::FindRecord(const std::string& inName)
{
    for (ChildRecord& record : mChildren)
        if (record.mName == inName)
            return &record;
    return nullptr;
}

const ChildRecord* SmartComponent::GetChildRecord(const SmartComponent* inChild) const
{
    for (const ChildRecord& record : mChildren)
        if (record.mChild.get() == inChild)
            return &record;
    return nullptr;
}

// Direct children are checked before any of them is searched in depth, so a direct child wins over
// a deeper one of the same name. The depth is 0 only in the outermost call, which keeps a failed
// search to one log line instead of one for each subtree visited.
SmartComponent* SmartComponent::GetChild(const std::string& inName, bool inRecursive,
                                         int32_t inDepth)
{
    if (ChildRecord* record = FindRecord(inName))
        return record->mChild.get();
    if (inRecursive)
        for (ChildRecord& record : mChildren)
            if (record.mChild != nullptr)
                if (SmartComponent* found = record.mChild->GetChild(inName, true, inDepth + 1))
                    return found;
    if (inDepth == 0)
        LogChildNotFound(inName, inRecursive);
    return nullptr;
}

void SmartComponent::LogChildNotFound(const std::string& inName, bool inRecursive) const
{
    TLOG("gui", eLogInfo,
         "Child " << inName << " not found for component " << getName()
                  << " - recursive search : " << (inRecursive ? 1 : 0));
}

// Use it where the caller cannot go on without the child: a miss throws instead of returning null.
// A non-empty context replaces the standard message completely, so it should name the child
// itself.
SmartComponent& SmartComponent::GetRequiredChild(const std::string& inName, bool inRecursive,
                                                 const std::string& inContext)
{
    SmartComponent* child = GetChild(inName, inRecursive, 0);
    if (child == nullptr)
    {
        if (inContext.empty())
            THROW_EXCEPTION("[SmartComponent] Mandatory child " << inName << " not found");
        THROW_EXCEPTION(inContext);
    }
    return *child;
}

// Hands ownership to the caller and, unlike ReleaseChild, also detaches the child from its toolkit
// parent. The search order and the single log line follow GetChild.
SmartComponent* SmartComponent::TakeChild(const std::string& inName, bool inRecursive,
                                          int32_t inDepth)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
    {
        if (it->mName != inName)
            continue;
        // The pointer is released before the record is erased, as erasing would otherwise delete
        // the child. The erase also invalidates the iterator, so the method returns without
        // continuing the loop.
        SmartComponent* child = it->mChild.release();
        mChildren.erase(it);
        if (child != nullptr)
            if (juce::Component* parent = child->getParentComponent())
                parent->removeChildComponent(child);
        return child;
    }
    if (inRecursive)
        for (ChildRecord& record : mChildren)
            if (record.mChild != nullptr)
                if (SmartComponent* found = record.mChild->TakeChild(inName, true, inDepth + 1))
                    return found;
    if (inDepth == 0)
        LogChildNotFound(inName, inRecursive);
    return nullptr;
}

// The flag decides the child's fate: true lets go of the pointer first, so the child survives and
// the caller must own it; false lets the record delete it. A pointer without a record changes
// nothing.
void SmartComponent::EraseRecord(const SmartComponent* inChild, bool inRelease)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
    {
        if (it->mChild.get() != inChild)
            continue;
        if (inRelease)
            static_cast<void>(it->mChild.release());
        mChildren.erase(it);
        return;
    }
}

// The child is neither deleted nor detached from its toolkit parent; from here on the caller is
// responsible for its lifetime.
void SmartComponent::RemoveChild(SmartComponent* inChild)
{
    EraseRecord(inChild, true);
}

// Looks at direct children only and returns null without logging when the name is unknown. The
// child stays attached to its toolkit parent, but this component no longer deletes it or lays it
// out.
SmartComponent* SmartComponent::ReleaseChild(const std::string& inName)
{
    ChildRecord* record = FindRecord(inName);
    if (record == nullptr)
        return nullptr;
    SmartComponent* child = record->mChild.get();
    EraseRecord(child, true);
    return child;
}

// The pointer is dangling after this call if the child was found.
void SmartComponent::DeleteChild(SmartComponent* inChild)
{
    EraseRecord(inChild, false);
}

void SmartComponent::ClearChildren()
{
    mChildren.clear();
}

SmartComponent* SmartComponent::GetChildAt(size_t inIndex) const
{
    return inIndex < mChildren.size() ? mChildren[inIndex].mChild.get() : nullptr;
}

// Takes bounds in current pixels and changes only the record; the child moves at the next
// LayoutChildren. With zoom 2 and a reference width of 400, x 100 is stored as fraction 0.25 and
// as 50 unscaled pixels, and the scaled mode later turns 2 * 50 back into 100. A reference size of
// 0 gives fraction 0.
void SmartComponent::SetChildBounds(SmartComponent* inChild, int32_t inX, int32_t inY,
                                    int32_t inWidth, int32_t inHeight)
{
    const double scale = GetScaleFactor();
    const juce::Rectangle<float> reference = GetReferenceBounds();
    const auto relative = [](int32_t inValue, float inSize)
    { return inSize == 0.0f ? 0.0 : inValue / static_cast<double>(inSize); };
    for (ChildRecord& record : mChildren)
    {
        if (record.mChild.get() != inChild)
            continue;
        record.mRelX = relative(inX, reference.getWidth());
        record.mRelY = relative(inY, reference.getHeight());
        record.mRelWidth = relative(inWidth, reference.getWidth());
        record.mRelHeight = relative(inHeight, reference.getHeight());
        record.mUnscaledX = inX / scale;
        record.mUnscaledY = inY / scale;
        record.mUnscaledWidth = inWidth / scale;
        record.mUnscaledHeight = inHeight / scale;
    }
}

// Call it after moving or resizing a component by hand, so that the parent's next layout keeps the
// new bounds instead of restoring the recorded ones.
void SmartComponent::SaveBoundsInParent()
{
    if (auto* parent = findParentComponentOfClass<SmartComponent>())
        parent->SetChildBounds(this, getX(), getY(), getWidth(), getHeight());
}

// Each child's own layout mode selects which part of its record is used. Setting a new size
// triggers the child's resized, which lays out its children in turn, so one call can work down the
// whole tree.
void SmartComponent::LayoutChildren()
{
    const double width = getWidth();
    const double height = getHeight();
    const double scale = GetScaleFactor();
    const RenderContext* context = GetRenderContext();
    const double renderScale = context != nullptr ? static_cast<double>(context->mLargestDisplayScale) : 1.0;
    for (ChildRecord& record : mChildren)
    {
        SmartComponent* child = record.mChild.get();
        if (child == nullptr)
            continue;
        // The cast cuts off the fraction, so the 0.5 added in each mode gives rounding to the
        // nearest pixel for positive values.
        const auto cut = [](double inValue) { return static_cast<int32_t>(inValue); };
        switch (child->GetLayoutMode())
        {
        // Follows the parent's size: fraction 0.25 in a width of 303 is 75.75, and adding 0.5
        // before the cut gives 76.
        case kLayoutProportional:
            child->setBounds(cut(width * record.mRelX + 0.5), cut(height * record.mRelY + 0.5),
                             cut(width * record.mRelWidth + 0.5),
                             cut(height * record.mRelHeight + 0.5));
            break;
        // Follows the zoom only, so a change of the parent's size alone leaves these children
        // where they are.
        case kLayoutScaled:
            child->setBounds(cut(scale * record.mUnscaledX + 0.5),
                             cut(scale * record.mUnscaledY + 0.5),
                             cut(scale * record.mUnscaledWidth + 0.5),
                             cut(scale * record.mUnscaledHeight + 0.5));
            break;
        // Uses the largest display scale instead of the zoom and halves the result. With scale 3
        // and an unscaled 101, (303 + 1) * 0.5 gives 152, which is 151.5 rounded up.
        case kLayoutDesktopScaled:
            child->setBounds(cut((renderScale * record.mUnscaledX + 1.0) * 0.5),
                             cut((renderScale * record.mUnscaledY + 1.0) * 0.5),
                             cut((renderScale * record.mUnscaledWidth + 1.0) * 0.5),
                             cut((renderScale * record.mUnscaledHeight + 1.0) * 0.5));
            break;
        // In any other mode the child keeps the bounds it already has.
        default:
            break;
        }
    }
    // The drawables and the rotation depend on this component's own size, so both are refreshed on
    // every layout.
    UpdateDrawableBounds();
    ApplyRotation();
    if (mOwnedLookAndFeel != nullptr)
        mOwnedLookAndFeel->ScalePopupMenuFont(GetScaleFactor());
    // Sent on every layout, even when the size is the same as before, with the height ahead of the
    // width.
    Emit(mSignals->mHeightChanged, getHeight());
    Emit(mSignals->mWidthChanged, getWidth());
}

void SmartComponent::UpdateChildrenLayout()
{
    for (ChildRecord& record : mChildren)
        if (record.mChild != nullptr)
            record.mChild->UpdateChildrenLayout();
}

void SmartComponent::ApplyRotation()
{
    // Without a rotation, the transform is reset only if one is set, which spares the toolkit a
    // needless change.
    if (mRotation == 0.0f)
    {
        if (isTransformed())
            setTransform(juce::AffineTransform());
        return;
    }
    // The stored angle is in degrees and the toolkit wants radians: 90 becomes about 1.5708. The
    // pivot is the centre in the parent's coordinates, as a component's transform applies there,
    // with half sizes cut to whole pixels.
    setTransform(juce::AffineTransform::rotation(mRotation * 0.017453294f,
                                                 static_cast<float>(getX() + getWidth() / 2),
                                                 static_cast<float>(getY() + getHeight() / 2)));
}

// Creates the extra look on first use, even from a const accessor, which is why constness is cast
// away for the parent link. The returned reference stays valid as long as the caller's pointer
// holds that look.
ADrawable& SmartComponent::LookOf(std::unique_ptr<ADrawable>& ioLook) const
{
    if (ioLook == nullptr)
    {
        ioLook = std::make_unique<ADrawable>();
        // What the look leaves unset (bounds, context, repaints too) comes from this one.
        ioLook->SetParentDrawable(const_cast<SmartComponent*>(this));
    }
    return *ioLook;
}

std::vector<std::unique_ptr<IDrawable>> SmartComponent::TakeOwnedDrawables()
{
    // mExtraDrawables holds plain pointers to the owned drawables. They are removed while the
    // owners can still supply the addresses; otherwise UpdateDrawableBounds would later touch
    // objects that the caller may have deleted.
    for (const auto& owned : mOwnedDrawables)
        mExtraDrawables.erase(std::remove(mExtraDrawables.begin(), mExtraDrawables.end(), owned.get()),
                              mExtraDrawables.end());
    std::vector<std::unique_ptr<IDrawable>> taken = std::move(mOwnedDrawables);
    mOwnedDrawables.clear();
    repaint();
    return taken;
}

void SmartComponent::AddOwnedDrawable(std::unique_ptr<IDrawable> inDrawable)
{
    if (inDrawable == nullptr)
        return;
    // The bounds are set right away because UpdateDrawableBounds runs only with the next layout.
    inDrawable->SetReferenceBounds(
        {0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight())});
    inDrawable->SetRepaintHandler(this);
    // The plain pointer must be stored before the move below, which leaves inDrawable null.
    mExtraDrawables.push_back(inDrawable.get());
    mOwnedDrawables.push_back(std::move(inDrawable));
    repaint();
}

void SmartComponent::UpdateDrawableBounds()
{
    const juce::Rectangle<float> bounds(0.0f, 0.0f, static_cast<float>(getWidth()),
                                        static_cast<float>(getHeight()));
    SetReferenceBounds(bounds);
    for (IDrawable* drawable : mExtraDrawables)
        if (drawable != nullptr)
            drawable->SetReferenceBounds(bounds);
}

void SmartComponent::SetSize(int32_t inWidth, int32_t inHeight)
{
    setBounds(getX(), getY(), inWidth, inHeight);
}

void SmartComponent::SetHeight(int32_t inHeight)
{
    setBounds(getX(), getY(), getWidth(), inHeight);
}

void SmartComponent::SetWidth(int32_t inWidth)
{
    setBounds(getX(), getY(), inWidth, getHeight());
}

int32_t SmartComponent::GetAvailableHeight() const
{
    const juce::Point<int> corner = localPointToGlobal(juce::Point<int>());
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(corner);
    // When no display is found for the corner, the largest integer stands for "no limit".
    if (display == nullptr)
        return std::numeric_limits<int32_t>::max();
    return display->userArea.getHeight() - getY();
}

// Without a render context the zoom counts as 1, so layout also works before a context is set.
float SmartComponent::GetScaleFactor() const
{
    const RenderContext* context = GetRenderContext();
    return context != nullptr ? context->mZoom : 1.0f;
}

juce::Rectangle<int> SmartComponent::GetScaledBounds() const
{
    return getBounds().toFloat().transformedBy(juce::AffineTransform::scale(GetScaleFactor()))
        .toNearestInt();
}

// ---- images ----------------------------------------------------------------------------------

bool SmartComponent::SetImage(const std::string& inRole, const std::string& inPath, bool inStrict)
{
    // Every failure returns before mImages is written, so the role keeps the picture it had.
    if (inPath.empty())
        return false;
    if (inPath == kNoImage)
    {
        mImages[inRole] = inPath;
        return true;
    }
    std::string found;
    if (!TalveskImageManager::GetInstance()->FindImageFile(inPath, found, false, inStrict))
        return false;
    mImages[inRole] = TalveskImageManager::GetInstance()->GetImageFullPath(inPath);
    return true;
}

// Unlike SetImage, it always searches strictly, reloads the picture at once instead of leaving
// that to GetImage, and gives the "no image" marker no special treatment.
bool SmartComponent::SetAndLoadImage(const std::string& inRole, const std::string& inPath)
{
    if (inPath.empty())
        return false;
    TalveskImageManager& manager = *TalveskImageManager::GetInstance();
    std::string found;
    if (!manager.FindImageFile(inPath, found, false, true))
        return false;
    const std::string resolved = manager.GetImageFullPath(inPath);
    manager.ReloadImage(resolved);
    mImages[inRole] = resolved;
    return true;
}

bool SmartComponent::SetBackgroundAndHoverImage(const std::string& inPath)
{
    // Both roles share one picture. If the first assignment fails, the hover role is not tried.
    return SetImage("bg-image", inPath, true) && SetImage("bg-image-hover", inPath, true);
}

std::string SmartComponent::GetImagePath(const std::string& inRole) const
{
    const auto it = mImages.find(inRole);
    return it != mImages.end() ? it->second : std::string();
}

juce::Image SmartComponent::GetImage(const std::string& inRole) const
{
    const auto it = mImages.find(inRole);
    if (it == mImages.end() || it->second == kNoImage)
        return {};
    TalveskImageManager& manager = *TalveskImageManager::GetInstance();
    juce::Image image = manager.GetImage(it->second);
    // An invalid image gets one reload and a second try. The result may still be invalid, so
    // callers have to check it.
    if (!image.isValid())
    {
        manager.ReloadImage(it->second);
        image = manager.GetImage(it->second);
    }
    return image;
}

bool SmartComponent::GetImageSize(const std::string& inRole, int32_t& outWidth,
                                  int32_t& outHeight) const
{
    const auto it = mImages.find(inRole);
    if (it == mImages.end() || it->second == kNoImage)
        return false;
    return TalveskImageManager::GetInstance()->GetImageSize(it->second, outWidth, outHeight, true);
}

void SmartComponent::SizeToImage(const std::string& inRole)
{
    int32_t width = 0;
    int32_t height = 0;
    if (!GetImageSize(inRole, width, height))
        return;
    // Fills in only the dimensions that are not set yet: with a width of 40, a height of 0 and a
    // picture of 100 by 30, the result is 40 by 30.
    SetSize(getWidth() > 0 ? getWidth() : width, getHeight() > 0 ? getHeight() : height);
}

// ---- visibility, enablement, appearance -------------------------------------------------------

void SmartComponent::setVisible(bool inVisible)
{
    // Keeps the wish even if a listener vetoes it below, so it can differ from isVisible.
    mRequestedVisible = inVisible;
    const bool wasVisible = isVisible();
    bool allowed = true;
    // One veto is enough to block the change. The listener is called ahead of "&& allowed", so an
    // earlier veto does not stop the later listeners from being asked.
    NotifyListeners([&](ISmartComponentListener& inListener)
                    { allowed = inListener.CanChangeVisibility(*this, inVisible) && allowed; });
    if (allowed)
    {
        juce::Component::setVisible(inVisible);
        bool showing = isVisible();
        // Being visible is not enough to be showing: a nested component also needs a parent that
        // is showing, and a top-level one needs a window that is not minimised. With neither
        // parent nor window it is not showing.
        if (showing)
        {
            if (juce::Component* parent = getParentComponent())
                showing = parent->isShowing();
            else if (juce::ComponentPeer* peer = getPeer())
                showing = !peer->isMinimised();
            else
                showing = false;
        }
        ShowingChanged(showing);
        // The children's own flags have not changed, so their callback is called here by hand.
        for (ChildRecord& record : mChildren)
            if (record.mChild != nullptr)
                record.mChild->visibilityChanged();
    }
    // These signals follow the requested value and are sent after a veto too. The two "switch"
    // signals also need the earlier state to differ, so showing a component that is already
    // visible emits mIsVisible but not mSwitchToVisible.
    Emit(mSignals->mVisibilityChanged, inVisible ? 1 : 0);
    if (inVisible)
    {
        Emit(mSignals->mIsVisible);
        if (!wasVisible)
            Emit(mSignals->mSwitchToVisible);
    }
    else
    {
        Emit(mSignals->mIsNotVisible);
        if (wasVisible)
            Emit(mSignals->mSwitchToNotVisible);
    }
}

void SmartComponent::ShowingChanged(bool inShowing)
{
    NotifyListeners([&](ISmartComponentListener& inListener)
                    { inListener.OnShowingChanged(*this, inShowing); });
    // A hidden child is skipped together with its subtree, since it does not show whatever its
    // parent does. Its own setVisible works out the state later.
    for (ChildRecord& record : mChildren)
        if (record.mChild != nullptr && record.mChild->isVisible())
            record.mChild->ShowingChanged(inShowing);
    Emit(mSignals->mIsShown, inShowing ? 1 : 0);
}

// Lets an integer signal drive visibility: 0 and negative values hide, 1 and above show.
// SetHiddenFromValue is the exact mirror.
void SmartComponent::SetVisibleFromValue(int32_t inValue)
{
    if (inValue < 1)
        Hide();
    else
        Show();
}

void SmartComponent::SetHiddenFromValue(int32_t inValue)
{
    if (inValue < 1)
        Show();
    else
        Hide();
}

void SmartComponent::enablementChanged()
{
    // isEnabled also takes the parents into account, so the signal carries the effective state and
    // not just this component's own flag.
    Emit(mSignals->mEnablementChanged, isEnabled() ? 1 : 0);
    repaint();
}

void SmartComponent::resized()
{
    // The layout comes first, so listeners that get OnResized already see the children at their
    // new bounds.
    LayoutChildren();
    RepaintPaintingOverflow();
    NotifyListeners([&](ISmartComponentListener& inListener) { inListener.OnResized(*this); });
}

void SmartComponent::moved()
{
    // No layout is needed here, because child bounds are relative to this component.
    RepaintPaintingOverflow();
    NotifyListeners([&](ISmartComponentListener& inListener) { inListener.OnMoved(*this); });
}

void SmartComponent::SetAlpha(float inAlpha, bool inRecursive)
{
    // Alpha is compared in steps of 1/255, so differences too small to matter do not reach the
    // toolkit. An input of 0.5 gives 127.5, which rounds to 128 and is set as 128/255; values
    // outside 0 to 1 are clamped.
    const int32_t byte = std::clamp(static_cast<int32_t>(std::lround(inAlpha * 255.0f)), 0, 255);
    const auto current = static_cast<int32_t>(std::lround(getAlpha() * 255.0f));
    if (current != byte)
        setAlpha(static_cast<float>(byte) / 255.0f);
    if (inRecursive)
        for (ChildRecord& record : mChildren)
            if (record.mChild != nullptr)
                record.mChild->SetAlpha(inAlpha, inRecursive);
}

bool SmartComponent::IsHovered() const
{
    // Counts the mouse being over any nested child, as well as the flag that keyPressed sets while
    // it simulates a click.
    return isMouseOver(true) || mPressedOrHovered;
}

// Stores the link without checking it; mouseDown tests it with IsOpenableUrl at each press.
void SmartComponent::SetUrl(const std::string& inUrl)
{
    mUrl = inUrl;
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void SmartComponent::SetUrlOpener(UrlOpener inOpener)
{
    // An empty opener restores the default browser, so the call in mouseDown always has a target.
    // The change applies to every component.
    Opener() = inOpener ? std::move(inOpener) : UrlOpener(OpenInBrowser);
}

bool SmartComponent::IsOpenableUrl(const std::string& inUrl)
{
    const juce::String url = juce::String(inUrl).trim().toLowerCase();
    const auto hasHost = [&](const char* inScheme)
    {
        return url.startsWith(inScheme) &&
               url.length() > static_cast<int>(std::char_traits<char>::length(inScheme));
    };
    return hasHost("http://") || hasHost("https://");
}

void SmartComponent::SetAccessibilityTexts(const std::string& inTitle,
                                           const std::string& inDescription,
                                           const std::string& inHelp, bool inNotify)
{
    setTitle(juce::String(inTitle));
    setDescription(juce::String(inDescription));
    setHelpText(juce::String(inHelp));
    // Only a title event is sent, even if just the description or help text changed.
    if (inNotify)
        if (auto* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
}

void SmartComponent::SetPressedOrHovered(bool inOn)
{
    mPressedOrHovered = inOn;
    if (mRepaintsOnMouseActivity)
        repaint();
}

void SmartComponent::CopyLookFrom(SmartComponent& inSource)
{
    // A size or render context that this component already has is kept; the source only fills the
    // gaps.
    if (getWidth() < 1 || getHeight() < 1)
        SetSize(inSource.getWidth(), inSource.getHeight());
    if (GetRenderContext() == nullptr)
        SetRenderContext(inSource.GetRenderContext());
    // The drawable's own table only: the component settings stay this component's.
    const AttributesTable& table = ADrawable::GetAttributes();
    for (const auto& [name, descriptor] : table.GetAll())
    {
        // Skips attributes marked as read-only or not to be copied, and those that cannot be both
        // read and written.
        if ((descriptor.flags & (kAttributeNotCopied | kAttributeReadOnly)) != 0 ||
            !descriptor.getter || !descriptor.setter)
            continue;
        const AttributeValue value = descriptor.getter(static_cast<const ADrawable&>(inSource));
        // Equal values are not written again, which avoids the side effects of a needless setter
        // call.
        if (!(descriptor.getter(static_cast<const ADrawable&>(*this)) == value))
            descriptor.setter(static_cast<ADrawable&>(*this), value);
    }
    // A source without effects leaves this component's own effects untouched.
    if (inSource.mEffects != nullptr)
        ComponentFXStack::CopyTo(*inSource.mEffects, mEffects, *this);
}

void SmartComponent::RestoreMousePositionAfterDrag(const juce::MouseEvent& inEvent,
                                                   std::optional<juce::Point<int>> inScreenPosition)
{
    juce::MouseInputSource source = inEvent.source;
    // Unbounded movement is switched off first, so the cursor is back under normal control when it
    // is placed below.
    source.enableUnboundedMouseMovement(false);
    // An explicit position wins. Otherwise the cursor returns to where the press began, which is
    // relative to the event's component and must be converted to screen coordinates; without a
    // component the raw position is used.
    const juce::Point<int> target =
        inScreenPosition.has_value()
            ? *inScreenPosition
            : inEvent.eventComponent != nullptr
                  ? inEvent.eventComponent->localPointToGlobal(inEvent.mouseDownPosition).roundToInt()
                  : inEvent.mouseDownPosition.roundToInt();
    source.setScreenPosition(target.toFloat());
}

// ---- text ------------------------------------------------------------------------------------

void SmartComponent::SetText(std::string_view inText)
{
    // Setting the text that is already shown ends here, so no signal is sent and nothing is fitted
    // or repainted.
    if (GetText() == inText)
        return;
    TextDrawable& text = GetTextDrawable();
    const std::string* own = text.GetOwnText();
    // The drawable's own text can be missing or differ from what GetText returns, so it is checked
    // separately and written only when needed.
    if (own == nullptr || *own != inText)
        text.SetText(inText);
    const std::string current = GetText();
    EmitTextChanged();
    // At most one dimension is fitted. Height takes precedence, but only in fit mode 1 with its
    // flag set; in every other case the width flag decides.
    if (text.GetFitMode() == 1 && mFitHeightToText)
        FitHeightToText(current, 0);
    else if (mFitWidthToText)
        FitWidthToText(current);
    repaint();
}

void SmartComponent::FitHeightToText(const std::string& inText, int32_t inExtra)
{
    const TextDrawable& text = std::as_const(*this).GetTextDrawable();
    // Empty text is measured by the font height, so the component keeps the height of a line
    // instead of collapsing to its padding.
    const float raw = inText.empty() ? text.GetFont().getHeight()
                                     : text.GetTextBounds(inText, false).getHeight();
    // The measured height is rounded up before the padding is added on both sides: 17.2 with
    // padding 4 and no extra gives 18 + 8 = 26.
    const int32_t height = inExtra + static_cast<int32_t>(std::ceil(raw)) + 2 * mFitPadding;
    // The parent's record is updated before the resize; without this, the parent's next layout
    // would bring back the old height.
    if (auto* parent = findParentComponentOfClass<SmartComponent>())
        parent->SetChildBounds(this, getX(), getY(), getWidth(), height);
    SetHeight(height);
}

void SmartComponent::EmitTextChanged()
{
    Emit(mSignals->mTextChanged, GetText());
    Emit(mSignals->mTextChangedVoid);
}

void SmartComponent::FitWidthToText(const std::string& inText, int32_t inMargin)
{
    const juce::Font font = std::as_const(*this).GetTextDrawable().GetFont();
    // A space on each side is measured with the text to leave some air. A measured 60.3 with
    // padding 4 and margin 2 gives 61 + 8 + 2 = 71.
    const int32_t width =
        static_cast<int32_t>(std::ceil(font.getStringWidthFloat(juce::String(" " + inText + " ")))) +
        2 * mFitPadding + inMargin;
    if (auto* parent = findParentComponentOfClass<SmartComponent>())
        parent->SetChildBounds(this, getX(), getY(), width, getHeight());
    SetWidth(width);
}

// ---- mouse and keys --------------------------------------------------------------------------

bool SmartComponent::AcceptsMouse() const
{
    // Gates the listener calls for press, release, click, move and drag. Signals are sent
    // regardless, and enter, exit and double click reach the listeners without this test.
    return isEnabled() || mReactToMouseWhenDisabled;
}

std::string SmartComponent::GetDebugDescription(int32_t inX, int32_t inY) const
{
    std::string text = "Component " + getName().toStdString() + " (x:" + std::to_string(inX) +
                       ",y:" + std::to_string(inY) + ")" + "(w:" + std::to_string(getWidth()) +
                       ",h:" + std::to_string(getHeight()) + ")";
    if (const juce::Component* parent = getParentComponent())
        text += " Parent " + parent->getName().toStdString() +
                " (w:" + std::to_string(parent->getWidth()) +
                ",h:" + std::to_string(parent->getHeight()) + ")";
    return text;
}

#define KV_EVENT_LINE(level, kind, event)                                                          \
    TLOG("gui_event", (level),                                                                     \
         kind << " " << GetDebugDescription((event).x, (event).y) << " on component "             \
              << getName())

void SmartComponent::mouseDown(const juce::MouseEvent& inEvent)
{
    // The signals go out before the enabled test, so slots also hear presses on a disabled
    // component.
    Emit(mSignals->mMouseDown, getName().toStdString());
    Emit(mSignals->mMouseDownVoid);
    Emit(mSignals->mMouseClick, 1);
    KV_EVENT_LINE((mDebugFlags & 1) != 0 ? eLogNotice : eLogInfo, "Down", inEvent);
    if (!AcceptsMouse())
        return;
    // The link is followed on press, before any listener is told. A link with a refused scheme is
    // only logged, and the press continues as usual.
    if (!mUrl.empty())
    {
        if (IsOpenableUrl(mUrl))
            Opener()(mUrl);
        else
            TLOG("gui", eLogWarning,
                 "Link of component " << getName() << " not opened (http and https only): "
                                      << mUrl);
    }
    const juce::MouseEvent copy = inEvent;
    // mClickOnPress picks the moment of the click: here on press, otherwise in mouseUp. The two
    // tests are opposites, so a press and release pair reports one click, and it comes before
    // OnMouseDown or OnMouseUp.
    if (mClickOnPress)
        NotifyListeners([&](ISmartComponentListener& inListener)
                        { inListener.onSmartComponentClicked(*this, copy); });
    NotifyListeners([&](ISmartComponentListener& inListener)
                    { inListener.OnMouseDown(*this, copy); });
}

void SmartComponent::mouseUp(const juce::MouseEvent& inEvent)
{
    Emit(mSignals->mMouseUpVoid);
    Emit(mSignals->mMouseClick, 0);
    KV_EVENT_LINE(eLogInfo, "Up", inEvent);
    if (!AcceptsMouse())
        return;
    const juce::MouseEvent copy = inEvent;
    if (!mClickOnPress)
        NotifyListeners([&](ISmartComponentListener& inListener)
                        { inListener.onSmartComponentClicked(*this, copy); });
    NotifyListeners([&](ISmartComponentListener& inListener)
                    { inListener.OnMouseUp(*this, copy); });
}

void SmartComponent::mouseMove(const juce::MouseEvent& inEvent)
{
    KV_EVENT_LINE(eLogInfo, "Move", inEvent);
    // With this debug bit set, the top-level component's name shows the component under the mouse
    // and is rewritten on each move.
    if ((mDebugFlags & 1) != 0)
        if (juce::Component* top = getTopLevelComponent())
            top->setName(juce::String(GetDebugDescription(inEvent.x, inEvent.y)));
    if (!AcceptsMouse())
        return;
    const juce::MouseEvent copy = inEvent;
    NotifyListeners([&](ISmartComponentListener& inListener)
                    { inListener.OnMouseMove(*this, copy); });
}

void SmartComponent::mouseDrag(const juce::MouseEvent& inEvent)
{
    KV_EVENT_LINE(eLogInfo, "Drag", inEvent);
    if (AcceptsMouse())
    {
        const juce::MouseEvent copy = inEvent;
        NotifyListeners([&](ISmartComponentListener& inListener)
                        { inListener.OnMouseDrag(*this, copy); });
    }
    // Sent even when the component takes no mouse input. The value is relative to this component,
    // so it turns negative once the mouse is above its top edge.
    Emit(mSignals->mComponentDraggedY, inEvent.y);
}

void SmartComponent::mouseEnter(const juce::MouseEvent& inEvent)
{
    Emit(mSignals->mMouseHover, 1);
    KV_EVENT_LINE(eLogInfo, "Enter", inEvent);
    const juce::MouseEvent copy = inEvent;
    NotifyListeners([&](ISmartComponentListener& inListener)
                    { inListener.OnMouseEnter(*this, copy); });
}

void SmartComponent::mouseExit(const juce::MouseEvent& inEvent)
{
    Emit(mSignals->mMouseHover, 0);
    KV_EVENT_LINE(eLogInfo, "Exit", inEvent);
    const juce::MouseEvent copy = inEvent;
    NotifyListeners([&](ISmartComponentListener& inListener)
                    { inListener.OnMouseExit(*this, copy); });
}

void SmartComponent::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    Emit(mSignals->mMouseDoubleClickVoid);
    KV_EVENT_LINE(eLogInfo, "Double Click", inEvent);
    const juce::MouseEvent copy = inEvent;
    NotifyListeners([&](ISmartComponentListener& inListener)
                    { inListener.OnDoubleClick(*this, copy); });
}

#undef KV_EVENT_LINE

juce::MouseEvent SmartComponent::MakeMouseEvent(juce::Component& inComponent)
{
    const juce::Point<float> origin;
    const juce::Time now;
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), origin,
                            juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &inComponent, nullptr, now,
                            origin, now, 0, false);
}

bool SmartComponent::keyPressed(const juce::KeyPress& inKey)
{
    // Focus movement and shortcuts come first, so a key claimed by the accessibility layer does
    // not reach the listeners.
    if (HandleAccessibilityKey(inKey))
        return true;
    if (inKey == juce::KeyPress::returnKey)
    {
        if (mReturnClicks)
        {
            // Runs the full press and release path, so signals, link and listeners behave as for a
            // real click. The flag is raised in between, so IsHovered is true while mouseUp runs,
            // and it is cleared at the end.
            const juce::MouseEvent event = MakeMouseEvent(*this);
            mouseDown(event);
            SetPressedOrHovered(true);
            mouseUp(event);
            SetPressedOrHovered(false);
            return true;
        }
        NotifyListeners([&](ISmartComponentListener& inListener)
                        { inListener.OnReturnKeyPressed(*this); });
        // Listeners have been told, but the key is reported as unused, so the toolkit may offer it
        // to other components.
        return false;
    }
    if (inKey == juce::KeyPress::escapeKey)
    {
        bool consumed = false;
        // The listener is called ahead of "|| consumed", so each one is asked even after another
        // has used the key.
        NotifyListeners([&](ISmartComponentListener& inListener)
                        { consumed = inListener.OnEscapeKeyPressed(*this) || consumed; });
        return consumed;
    }
    // Only the key codes are compared, so the arrows also count with modifiers held down.
    if (inKey.getKeyCode() == juce::KeyPress::upKey ||
        inKey.getKeyCode() == juce::KeyPress::downKey)
    {
        const bool up = inKey.getKeyCode() == juce::KeyPress::upKey;
        bool consumed = false;
        NotifyListeners([&](ISmartComponentListener& inListener)
                        { consumed = inListener.OnUpDownKeyPressed(*this, up) || consumed; });
        return consumed;
    }
    return false;
}

bool SmartComponent::HandleAccessibilityKey(const juce::KeyPress& inKey)
{
    // Without an accessibility layer no key is handled here, and keyPressed goes on with its own
    // keys.
    if (mAccessibilityLayer == nullptr)
        return false;
    AccessibilityLayersManager& manager = mAccessibilityLayer->GetManager();
    SmartComponent* target = nullptr;
    if (inKey.getKeyCode() == juce::KeyPress::tabKey)
    {
        // Tab searches forward and Shift+Tab backward from this component.
        target = FindNextFocusableComponent(this, !inKey.getModifiers().isShiftDown());
        if (target == nullptr)
            target = manager.GetBoundaryComponent(true);
    }
    else
    {
        // The shortcut bits are the toolkit's own modifier flags.
        const int32_t modifiers =
            inKey.getModifiers().getRawFlags() & (kShortcutShift | kShortcutCtrl | kShortcutAlt);
        // The mask keeps only Shift, Ctrl and Alt, so other flag bits, such as pressed mouse
        // buttons, cannot spoil the match.
        target = manager.FindShortcutComponent(modifiers, inKey.getKeyCode());
    }
    if (target == nullptr)
        return false;
    // A shortcut only moves the focus to its component; it does not click it.
    target->grabKeyboardFocus();
    return true;
}

void SmartComponent::focusGained(FocusChangeType)
{
    NotifyListeners([&](ISmartComponentListener& inListener) { inListener.OnFocusGained(*this); });
}

void SmartComponent::focusLost(FocusChangeType)
{
    NotifyListeners([&](ISmartComponentListener& inListener) { inListener.OnFocusLost(*this); });
}

} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
