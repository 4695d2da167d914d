/*
 * Lets the user resize a parent component by dragging a grip that stays in its corner. Create
 * reads the settings from the layout node, and UpdateAfterChildrenLoading then subscribes to the
 * parent, so the grip follows each size change the parent reports. A press records the parent's
 * bounds and works out the limits; every drag step computes a new size from those recorded bounds,
 * passes it through the limits and applies it. The drag therefore depends on mouseDown having run
 * first.
 */
#include "jucetalvesklib/src/widgets/ResizableCornerComponent.h"

#include <cmath>
#include <limits>

#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/WindowVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
int32_t RoomBelow(const juce::Component& inComponent)
{
    // Starts empty, and a union with an empty rectangle yields the other one, so the first display
    // is taken as it is. The result is a bounding box: with displays of different heights, its
    // bottom is that of the lowest one.
    juce::Rectangle<int> all;
    for (const juce::Displays::Display& display : juce::Desktop::getInstance().getDisplays().displays)
        all = all.getUnion(display.totalArea);
    if (all.isEmpty())
        return CornerLimits::kUnlimited;
    // Screen coordinates match those of the displays. With a lowest display edge at 1080 and a top
    // edge at 200, the room is 880.
    const int top = inComponent.getScreenPosition().getY();
    return all.getBottom() - top;
}

ResizableCornerComponent::ResizableCornerComponent(const std::string& inName, const Settings& inSettings)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"), mSettings(inSettings)
{
    // These are the unscaled minimums. mouseDown replaces them, and adds the maximum height, once
    // zoom and screen position can be taken into account.
    mLimits.mMinWidth = inSettings.mMinWidth;
    mLimits.mMinHeight = inSettings.mMinHeight;
    if (mSettings.mMode == Mode::kHorizontal)
        setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor);
    else if (mSettings.mMode == Mode::kVertical)
        setMouseCursor(juce::MouseCursor::BottomEdgeResizeCursor);
}

ResizableCornerComponent::~ResizableCornerComponent()
{
    // The parent may outlive the grip, so the subscription has to end here. OnDeleted clears
    // mListened when the parent goes first, which keeps this from touching a dead object.
    if (mListened != nullptr)
        mListened->RemoveListener(this);
}

ResizableCornerComponent::Mode ResizableCornerComponent::ParseMode(const std::string& inWord)
{
    // The order of the name table matters: entry 0 is uniform, 1 vertical and 2 horizontal. The
    // comparison is exact, so a different spelling or case ends up as free.
    if (inWord == WindowVocabulary::kResizableCornerModeNames[0])
        return Mode::kUniform;
    if (inWord == WindowVocabulary::kResizableCornerModeNames[1])
        return Mode::kVertical;
    if (inWord == WindowVocabulary::kResizableCornerModeNames[2])
        return Mode::kHorizontal;
    return Mode::kFree;
}

std::unique_ptr<DeclarativeUI::SmartComponent> ResizableCornerComponent::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const ExpressionVariables variables(shared.mDoubleConstants);
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    Settings settings;
    // A missing mode attribute leaves the default, free. The value is copied with its explicit
    // length, so no terminator is relied on.
    if (const auto* mode =
            XMLUtils::FindAttribute(WindowVocabulary::kModeAttributeName, &node, nullptr);
        mode != nullptr)
        settings.mMode = ParseMode(std::string(mode->value(), mode->value_size()));
    settings.mMinWidth = XMLUtils::GetIntAttributeWithVariables(
        WindowVocabulary::kResizeMinWidthAttributeName, &node, nullptr, 0, variables, kMax);
    settings.mMinHeight = XMLUtils::GetIntAttributeWithVariables(
        WindowVocabulary::kResizeMinHeightAttributeName, &node, nullptr, 0, variables, kMax);
    // Without the attribute the height stays unlimited, whereas the two minimums above fall back
    // to 0.
    settings.mMaxHeight = XMLUtils::GetIntAttributeWithVariables(
        WindowVocabulary::kResizeMaxHeightAttributeName, &node, nullptr, CornerLimits::kUnlimited,
        variables, kMax);
    return std::make_unique<ResizableCornerComponent>(ioRequest.mTitle, settings);
}

DeclarativeUI::SmartComponent* ResizableCornerComponent::GetSmartParent() const
{
    return dynamic_cast<DeclarativeUI::SmartComponent*>(getParentComponent());
}

void ResizableCornerComponent::UpdateAfterChildrenLoading()
{
    auto* parent = GetSmartParent();
    if (parent == nullptr)
        return;
    mLoadedParentWidth = parent->getWidth();
    // Dropping the earlier subscription first keeps a repeated call, or one after a change of
    // parent, from leaving a stale or second registration behind.
    if (mListened != nullptr)
        mListened->RemoveListener(this);
    mListened = parent;
    parent->AddListener(this);
}

void ResizableCornerComponent::OnResized(DeclarativeUI::SmartComponent& inComponent)
{
    GuardUi("ResizableCornerComponent follow", [&] {
        // The check is against the current parent, so news from a former one is ignored. In a 400
        // by 300 parent, a 16 by 16 grip goes to 384, 284.
        if (&inComponent == getParentComponent())
            setTopLeftPosition(inComponent.getWidth() - getWidth(), inComponent.getHeight() - getHeight());
    });
}

void ResizableCornerComponent::OnDeleted(DeclarativeUI::SmartComponent& inComponent)
{
    if (&inComponent == mListened)
        mListened = nullptr;
}

void ResizableCornerComponent::mouseDown(const juce::MouseEvent& inEvent)
{
    GuardUi("ResizableCornerComponent press", [&] {
        SmartComponent::mouseDown(inEvent);
        auto* parent = GetSmartParent();
        if (parent == nullptr)
            return;
        mPressBounds = parent->getBounds();
        // Worked out anew on each press, because the zoom and the room below the parent can differ
        // from one drag to the next.
        const CornerLimits limits = CornerLimits::ForResize(mSettings.mMinWidth, mSettings.mMinHeight,
                                                            mSettings.mMaxHeight, GetZoom(), RoomBelow(*parent));
        // The shape to keep, width over height: 400 by 200 gives 2.0. An empty side gives 0.0
        // instead of a division by zero.
        const double aspect = mSettings.mMode == Mode::kUniform && mPressBounds.getWidth() > 0 &&
                                      mPressBounds.getHeight() > 0
                                  ? static_cast<double>(mPressBounds.getWidth()) /
                                        static_cast<double>(mPressBounds.getHeight())
                                  : 0.0;
        mLimits.mMinWidth = limits.mMinWidth;
        mLimits.mMinHeight = limits.mMinHeight;
        mLimits.mMaxHeight = limits.mMaxHeight;
        if (mSettings.mMode == Mode::kUniform)
            mLimits.mAspectRatio = aspect;
    });
}

void ResizableCornerComponent::mouseDrag(const juce::MouseEvent& inEvent)
{
    GuardUi("ResizableCornerComponent drag", [&] {
        SmartComponent::mouseDrag(inEvent);
        auto* parent = GetSmartParent();
        if (parent == nullptr)
            return;
        // Both points are relative to the grip, so their difference is the whole distance since
        // the press, even though the grip moves along with the parent.
        const juce::Point<float> offset = inEvent.position - inEvent.mouseDownPosition;
        const int32_t dx = static_cast<int32_t>(std::lround(offset.x));
        const int32_t dy = static_cast<int32_t>(std::lround(offset.y));
        int32_t x = mPressBounds.getX();
        int32_t y = mPressBounds.getY();
        // The size is built on the press bounds and not on the current ones, so rounding and
        // limiting do not add up over many steps. A press width of 400 and a dx of 37 give 437;
        // vertical mode ignores dx, horizontal mode ignores dy.
        int32_t width = mPressBounds.getWidth() + (mSettings.mMode == Mode::kVertical ? 0 : dx);
        int32_t height = mPressBounds.getHeight() + (mSettings.mMode == Mode::kHorizontal ? 0 : dy);
        mLimits.Apply(x, y, width, height, parent->getBounds(), parent->getBounds());
        parent->setBounds(x, y, width, height);
    });
}

void ResizableCornerComponent::mouseUp(const juce::MouseEvent& inEvent)
{
    GuardUi("ResizableCornerComponent release", [&] {
        SmartComponent::mouseUp(inEvent);
        if (GetSmartParent() == nullptr)
            return;
        CTiming timing("Reload Cache after ResizableCornerComponent change", eLogInfo, "timing");
    });
}

void ResizableCornerComponent::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    // The toolkit already walks up to the nearest look and feel, else the default one.
    juce::LookAndFeel* ownLookAndFeel = &getLookAndFeel();
    // The grip image comes from the look and feel; one without these methods leaves just what the
    // base class drew.
    if (auto* corner = dynamic_cast<juce::ResizableWindow::LookAndFeelMethods*>(ownLookAndFeel))
        corner->drawCornerResizer(ioGraphics, getWidth(), getHeight(), isMouseOver(true), isMouseButtonDown(true));
}

bool RegisterResizableCornerWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"resizablecornercomponent", {}, 0, &ResizableCornerComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
