/*
 * Paints a background colour over the whole component, leaving holes where the highlighted
 * containers and the named indicators stand. Containers enter and leave through Register and
 * Unregister, while the indicators are looked up by name in InitAfterAllGUILoaded; both lists hold
 * plain pointers that the overlay does not own. Draw starts from the full bounds and cuts the
 * holes anew at each paint, so a container that moves or hides needs a repaint but no other call.
 * The last function registers the overlay together with the container and menu widgets.
 */
#include "jucetalvesklib/src/widgets/highlight/HighlightOverlay.h"

#include <algorithm>
#include <utility>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/highlight/HighlightContainer.h"
#include "jucetalvesklib/src/widgets/highlight/HighlightMenu.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
bool Showing(const juce::Component& inComponent)
{
    if (inComponent.getParentComponent() != nullptr)
        return inComponent.isShowing();
    // Without a parent a component can only be on screen as a desktop window of its own. The peer
    // is tested for null before it is asked whether it is minimised.
    return inComponent.isVisible() && inComponent.isOnDesktop() && inComponent.getPeer() != nullptr &&
           !inComponent.getPeer()->isMinimised();
}
} // namespace

HighlightOverlay::HighlightOverlay(const std::string& inName, std::vector<std::string> inLedNames)
    : OpenGLRenderedSmartComponent(inName), mLedNames(std::move(inLedNames))
{
    mContainers.reserve(300);
    // Clicks go through to the components underneath; otherwise the overlay, which Show puts on
    // top, would take them all.
    setInterceptsMouseClicks(false, false);
}

HighlightOverlay::~HighlightOverlay()
{
    // ForgetOverlay must not call Unregister on this overlay: that would erase from the list while
    // it is being walked.
    for (HighlightContainer* container : mContainers)
        container->ForgetOverlay();
}

std::unique_ptr<DeclarativeUI::SmartComponent> HighlightOverlay::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    if (ioRequest.mTitle != kName)
        throw CException(std::string("highlight_overlay: must be named ") + kName,
                         "jucetalvesklib/src/widgets/HighlightOverlay", __LINE__);
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    std::vector<std::string> leds;
    if (const auto* attribute = ioRequest.mNode.first_attribute("leds"))
    {
        const std::string text = shared.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
        size_t start = 0;
        while (start <= text.size())
        {
            // Empty names are dropped and spaces are kept: "a,,b" gives "a" and "b", while "a, b"
            // gives "a" and " b". Without a further comma the cut is the end of the text, and the
            // next start lies beyond it, which ends the loop.
            const size_t cut = std::min(text.find(',', start), text.size());
            if (cut > start)
                leds.push_back(text.substr(start, cut - start));
            start = cut + 1;
        }
    }
    return std::make_unique<HighlightOverlay>(ioRequest.mTitle, std::move(leds));
}

void HighlightOverlay::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    OpenGLRenderedSmartComponent::InitAfterAllGUILoaded(ioShared);
    // Clearing first lets a second call rebuild the list instead of doubling it.
    mLeds.clear();
    for (const std::string& name : mLedNames)
        mLeds.push_back(&ioShared.GetRequiredComponent(name));
}

void HighlightOverlay::Register(HighlightContainer& ioContainer)
{
    // A container registered twice keeps one entry, so one Unregister is enough to remove it.
    if (std::find(mContainers.begin(), mContainers.end(), &ioContainer) == mContainers.end())
        mContainers.push_back(&ioContainer);
}

void HighlightOverlay::Unregister(HighlightContainer& ioContainer)
{
    std::erase(mContainers, &ioContainer);
}

void HighlightOverlay::SubtractHighlightedAreas(juce::RectangleList<int>& ioArea) const
{
    for (const HighlightContainer* container : mContainers)
        if (container->HasRegion() && Showing(*container))
            ioArea.subtract(getLocalArea(container, container->getLocalBounds()));
    for (const juce::Component* led : mLeds)
        if (led != nullptr && Showing(*led))
            ioArea.subtract(getLocalArea(led, led->getLocalBounds()));
}

void HighlightOverlay::Draw(juce::Graphics& ioGraphics)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    juce::RectangleList<int> area(getLocalBounds());
    SubtractHighlightedAreas(area);
    ioGraphics.setColour(std::as_const(*this).GetBackground().GetColour());
    ioGraphics.fillRectList(area);
}

void HighlightOverlay::Show()
{
    setAlwaysOnTop(true);
    setVisible(true);
}

void HighlightOverlay::Hide()
{
    setAlwaysOnTop(false);
    setVisible(false);
}

bool RegisterHighlightWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"highlight_overlay", {}, 0, &HighlightOverlay::Create});
    batch.Widget({"highlightcontainer", {}, 0, &HighlightContainer::Create});
    batch.Widget({"highlightmenu", {}, 0, &HighlightMenu::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
