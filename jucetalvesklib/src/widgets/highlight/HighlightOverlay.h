#pragma once
// Dims the whole editor except the highlighted containers and a list of indicator components:
// it paints its background over everything but their areas.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/opengl/OpenGLRenderedSmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
class HighlightContainer;

class HighlightOverlay : public Widgets::OpenGLRenderedSmartComponent
{
public:
    static constexpr const char* kName = "Highlight Overlay";

    explicit HighlightOverlay(const std::string& inName, std::vector<std::string> inLedNames = {});
    ~HighlightOverlay() override;

    // "highlight_overlay", which must be named "Highlight Overlay"; "leds" lists the indicators
    // left uncovered. Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // Resolves the indicators by name. Throws CException for a missing one.
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;

    void Register(HighlightContainer& ioContainer);
    // A container leaves the list when it goes.
    void Unregister(HighlightContainer& ioContainer);
    const std::vector<HighlightContainer*>& GetContainers() const { return mContainers; }
    void SetLeds(std::vector<juce::Component*> inLeds) { mLeds = std::move(inLeds); }

    // Removes the areas of the showing containers that have a region and of the showing
    // indicators, in this overlay's coordinates.
    virtual void SubtractHighlightedAreas(juce::RectangleList<int>& ioArea) const;
    void Draw(juce::Graphics& ioGraphics) override;
    void Show() override;
    void Hide() override;

private:
    std::vector<HighlightContainer*> mContainers;
    std::vector<std::string> mLedNames;
    std::vector<juce::Component*> mLeds;
};
bool RegisterHighlightWidgets();
} // namespace Talvesk::JuceTalveskLib
