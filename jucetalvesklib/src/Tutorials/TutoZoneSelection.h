#pragma once
// The transparent overlay ("tuto_zone_selection") on which a tutorial's author draws the zones
// of the step being edited over the main viewport: drawn with the mouse, moved and resized by
// their body and edges, numbered 1 to 9 or left without number, deleted from a pop-up menu.
// Everything outside the zones is darkened and each zone outlined in red in the editor's OpenGL
// pass; the painted layer shows the numbers in red squares. The zone list is the tutorial
// editor's: it puts the step's zones in and reads them back. Message thread, except the OpenGL
// hook, which reads the zones only while the frame holds the message-manager lock.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/Tutorials/TutoData.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}
namespace Talvesk::JuceTalveskLib::Widgets
{
class ZoomableComponent;
}

namespace Talvesk::JuceTalveskLib
{
class TutoZoneSelection : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener
{
public:
    enum DragMode : int32_t
    {
        kDragNone = 0,
        kDragMove = 1,
        kDragRight = 2,
        kDragBottom = 3,
        kDragTop = 4,
        kDragLeft = 5,
    };
    // Menu ids: delete, no number, then numbers 1 to 9.
    static constexpr int32_t kMenuDelete = 1;
    static constexpr int32_t kMenuNoNumber = 2;
    static constexpr int32_t kMenuFirstNumber = 3;
    static constexpr int32_t kEdgeBand = 5;
    static constexpr float kLabelSide = 40.0f;
    static constexpr juce::uint32 kDarkColour = 0x7D000000u;
    static constexpr juce::uint32 kZoneColour = 0xFFFF0000u;

    explicit TutoZoneSelection(const std::string& inName);
    ~TutoZoneSelection() override;

    // "viewport" names the main viewport. Errors throw CException.
    static std::unique_ptr<SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // Connects to the viewport's scrolling; throws CException when it cannot.
    void AttachViewport(Widgets::ZoomableComponent& ioViewport);
    Widgets::ZoomableComponent* GetViewport() const { return mViewport; }

    // The zones of the edited step; the editor redraws after assigning them.
    std::vector<Tutorials::TutoZone>& GetZones() { return mZones; }
    void SetZones(std::vector<Tutorials::TutoZone> inZones);
    // Asks for a new OpenGL frame and a repaint of the painted layer.
    void Redraw();

    // The viewport's vertical scroll offset; 0 without a viewport or content.
    int32_t GetScrollOffset();
    // The drag mode a press at inPoint would start on the zone; kDragNone outside its areas.
    // inPressOrder tests the top edge before the left edge, as a press does (the cursor
    // feedback tests the left edge first).
    static int32_t HitArea(const juce::Rectangle<int>& inZone, juce::Point<int> inPoint,
                           int32_t inScroll, bool inPressOrder);
    // The rectangles darkened around the zones, in component pixels.
    juce::RectangleList<int> GetDarkenedArea();

    int32_t GetDragMode() const { return mDragMode; }
    bool IsCreating() const { return mCreating; }
    const Tutorials::TutoZone* GetSelectedZone() const;

    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseWheelMove(const juce::MouseEvent& inEvent,
                        const juce::MouseWheelDetails& inWheel) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void RenderOpenGL() override;
    bool NeedsOpenGLRendering() const override { return true; }

private:
    void ShowZoneMenu(size_t inFrom, juce::Point<int> inPress);
    void ApplyMenuChoice(size_t inZone, int32_t inChoice);
    void StartCreating(juce::Point<int> inPress);

    Widgets::ZoomableComponent* mViewport = nullptr;
    juce::Point<int> mCreationStart;
    bool mCreating = false;
    juce::Point<int> mLastDrag;
    std::vector<Tutorials::TutoZone> mZones;
    // An index, as the list may be replaced while a zone is selected.
    std::ptrdiff_t mSelected = -1;
    int32_t mDragMode = kDragNone;
};
} // namespace Talvesk::JuceTalveskLib
