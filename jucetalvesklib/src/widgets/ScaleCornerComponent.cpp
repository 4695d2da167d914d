/*
 * Scales the parent component from a grip in its corner. At load the grip records the parent's
 * width, looks up the named window resizers and starts listening to the parent. A press fixes the
 * start size and the limits, each drag derives a new parent size from them, and the parent's
 * resize event then moves the grip back into the corner. The release picks an entry from the
 * builder's resolution list and hands its name to the builder. Drag and release both use the
 * limits set by the press, so the press has to come first.
 */
#include "jucetalvesklib/src/widgets/ScaleCornerComponent.h"

#include <cmath>
#include <limits>

#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/WindowVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/ResizableCornerComponent.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/WindowResizer.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Empty pieces are dropped but spaces are kept: "a,,b" gives "a" and "b", while "a, b" gives "a"
// and " b". An empty text gives an empty list.
std::vector<std::string> SplitNames(const std::string& inText)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= inText.size())
    {
        const size_t comma = inText.find(',', start);
        const size_t end = comma == std::string::npos ? inText.size() : comma;
        if (end > start)
            names.push_back(inText.substr(start, end - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return names;
}

// Depth-first search that tests a component before its children, so with duplicate names the first
// one in that order wins. A null root gives null.
juce::Component* FindByName(juce::Component* inRoot, const std::string& inName)
{
    if (inRoot == nullptr)
        return nullptr;
    if (inRoot->getName().toStdString() == inName)
        return inRoot;
    for (juce::Component* child : inRoot->getChildren())
        if (juce::Component* found = FindByName(child, inName))
            return found;
    return nullptr;
}
} // namespace

ScaleCornerComponent::ScaleCornerComponent(const std::string& inName, DeclarativeUI::UIBuilder* inBuilder,
                                           float inMinScale, std::vector<std::string> inResizerNames)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"), mMinScale(inMinScale),
      mBuilder(inBuilder), mResizerNames(std::move(inResizerNames))
{
    setMouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor);
}

ScaleCornerComponent::~ScaleCornerComponent()
{
    if (mListened != nullptr)
        mListened->RemoveListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> ScaleCornerComponent::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const auto* style = shared.GetStyleNode(&node);
    const ExpressionVariables variables(shared.mDoubleConstants);
    std::vector<std::string> names;
    // The attribute value is taken with its length, so it needs no terminating zero. Constants are
    // resolved before the split, so one constant may stand for several names.
    if (const auto* resizers =
            XMLUtils::FindAttribute(WindowVocabulary::kResizersAttributeName, &node, style);
        resizers != nullptr)
        names = SplitNames(shared.ResolveConstants(std::string_view(resizers->value(), resizers->value_size())));
    const float minScale = XMLUtils::GetFloatAttributeWithVariables("min-scale", &node, style, 0.25f, variables,
                                                                    std::numeric_limits<float>::max());
    return std::make_unique<ScaleCornerComponent>(ioRequest.mTitle, &ioRequest.mBuilder, minScale, std::move(names));
}

DeclarativeUI::SmartComponent* ScaleCornerComponent::GetSmartParent() const
{
    return dynamic_cast<DeclarativeUI::SmartComponent*>(getParentComponent());
}

void ScaleCornerComponent::UpdateAfterChildrenLoading()
{
    // Dividing by the zoom gives the grip's width at zoom 1, which Draw scales back up: 30 pixels
    // at zoom 1.5 are kept as 20. A zoom of zero or less counts as 1, which keeps the division
    // finite.
    const float zoom = GetZoom() > 0.f ? GetZoom() : 1.f;
    mDeclaredWidth = static_cast<float>(getWidth()) / zoom;
    auto* parent = GetSmartParent();
    if (parent == nullptr)
        return;
    // Clearing the list here, and unregistering before registering below, lets this method run
    // again without duplicate entries or a second registration.
    mResizers.clear();
    juce::Component* root = mBuilder != nullptr ? mBuilder->GetRootComponent() : nullptr;
    // A name that matches nothing, or a component that is no IWindowResizer, is skipped silently
    // because the cast then gives null.
    for (const std::string& name : mResizerNames)
        if (auto* resizer = dynamic_cast<IWindowResizer*>(FindByName(root, name)))
            mResizers.push_back(resizer);
    mDesignWidth = static_cast<float>(parent->getWidth());
    if (mListened != nullptr)
        mListened->RemoveListener(this);
    mListened = parent;
    parent->AddListener(this);
}

void ScaleCornerComponent::OnResized(DeclarativeUI::SmartComponent& inComponent)
{
    GuardUi("ScaleCornerComponent follow", [&] {
        // Positions are relative to the parent: an 800 x 600 parent and a 20 x 20 grip give (780,
        // 580), so the two corners meet.
        if (&inComponent == getParentComponent())
            setTopLeftPosition(inComponent.getWidth() - getWidth(), inComponent.getHeight() - getHeight());
    });
}

void ScaleCornerComponent::OnDeleted(DeclarativeUI::SmartComponent& inComponent)
{
    if (&inComponent == mListened)
        mListened = nullptr;
}

void ScaleCornerComponent::mouseDown(const juce::MouseEvent& inEvent)
{
    GuardUi("ScaleCornerComponent press", [&] {
        SmartComponent::mouseDown(inEvent);
        auto* parent = GetSmartParent();
        if (parent == nullptr)
            return;
        mPressBounds = parent->getBounds().toFloat();
        // The parent paints from a snapshot while the drag lasts.
        parent->SetBuffered(true);
        parent->repaint();
        mLimits = CornerLimits::ForScale(parent->getWidth(), parent->getHeight(), GetZoom(), mMinScale,
                                         RoomBelow(*parent));
    });
}

void ScaleCornerComponent::mouseDrag(const juce::MouseEvent& inEvent)
{
    GuardUi("ScaleCornerComponent drag", [&] {
        SmartComponent::mouseDrag(inEvent);
        auto* parent = GetSmartParent();
        if (parent == nullptr)
            return;
        // JUCE gives both points in the grip's present coordinates, so their difference is the
        // whole travel since the press, although the grip moves along with the corner.
        const juce::Point<float> offset = inEvent.position - inEvent.mouseDownPosition;
        int32_t x = 0;
        int32_t y = 0;
        // Added to the size at the press, not the present one, or the travel would be counted
        // again on each event: 800 wide and 40.4 to the right asks for 840.
        int32_t width = static_cast<int32_t>(mPressBounds.getWidth()) + static_cast<int32_t>(std::lround(offset.x));
        int32_t height = static_cast<int32_t>(mPressBounds.getHeight()) + static_cast<int32_t>(std::lround(offset.y));
        mLimits.Apply(x, y, width, height, parent->getBounds(), parent->getBounds());
        parent->setBounds(x, y, width, height);
    });
}

void ScaleCornerComponent::mouseUp(const juce::MouseEvent& inEvent)
{
    GuardUi("ScaleCornerComponent release", [&] {
        SmartComponent::mouseUp(inEvent);
        auto* parent = GetSmartParent();
        if (parent == nullptr)
            return;
        // The width wanted at design scale, with the extra width of the resizers that are on: a
        // design width of 1000 and one active step of 200 give 1200.
        float target = mDesignWidth;
        for (const IWindowResizer* resizer : mResizers)
            if (resizer->IsResizerOn())
                target += static_cast<float>(resizer->mWidthStep);
        std::vector<int32_t> widths;
        const std::vector<DeclarativeUI::Resolution>* list =
            mBuilder != nullptr ? &mBuilder->GetShared().mResolutions : nullptr;
        if (list != nullptr)
            for (const DeclarativeUI::Resolution& entry : *list)
                widths.push_back(entry.mWidth);
        // The widths keep the order of the list, so the index fits both. With a negative index no
        // resolution is set, but the nudge and the end of buffering still happen.
        const int32_t index = ChooseResolution(widths, mDesignWidth, parent->getWidth(), target);
        // A small nudge makes the parent lay out again even when the mouse did not move.
        const int32_t nudge = index == 0 ? 10 : -10;
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = parent->getWidth() + nudge;
        int32_t height = parent->getHeight() + nudge;
        mLimits.Apply(x, y, width, height, parent->getBounds(), parent->getBounds());
        parent->setBounds(x, y, width, height);
        parent->SetBuffered(false);
        if (index >= 0 && list != nullptr)
            mBuilder->SetResolution((*list)[static_cast<size_t>(index)].mName);
        CTiming timing("Reload Cache after ScaleCornerComponent change", eLogInfo, "timing");
    });
}

void ScaleCornerComponent::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    // A quarter of the declared width at the present zoom: 20 at zoom 1.5 gives 7.5, so the
    // diagonals cut the edges 7.5, 15 and 22.5 pixels from the corner. The light line lies one
    // pixel further in than the dark one.
    const float d = GetZoom() * mDeclaredWidth * 0.25f;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    for (int k = 1; k <= 3; ++k)
    {
        const float step = static_cast<float>(k) * d;
        ioGraphics.setColour(juce::Colour(0xFF555555u));
        ioGraphics.drawLine(w - step, h, w, h - step);
        ioGraphics.setColour(juce::Colour(0xFFD3D3D3u));
        ioGraphics.drawLine(w - step - 1.f, h, w, h - step - 1.f);
    }
}

bool RegisterScaleCornerWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"scalecornercomponent", {}, 0, &ScaleCornerComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
