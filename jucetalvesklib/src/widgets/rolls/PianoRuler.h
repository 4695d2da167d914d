#pragma once
// A narrow vertical keyboard beside a zoomable note area: one key per note, highest at the top,
// octave labels on the C keys and a label and line for the hovered note. A mostly vertical drag
// scrolls the note area; a mostly horizontal one zooms it vertically around the pointer.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;
class ZoomableComponent;

class PianoRuler : public UI::SmartComponent
{
public:
    explicit PianoRuler(const std::string& inName);

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void InitAfterAllGUILoaded(UI::SShared& ioShared) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    // Throws CException, also for a note count that is not positive.
    void InitFromXML(const Node* inNode, const Node* inStyle, UI::SShared& ioShared) override;
    bool CreateSlot(const std::string& inName) override;

    void SetHoveredNote(int32_t inNote);
    void SetZoomable(ZoomableComponent* inZoomable) { mZoomable = inZoomable; }
    // "C3" for 60: the pitch class then the octave, C-2 for 0; empty outside 0 to 127.
    static std::string NoteName(int32_t inNote);

    int32_t GetLowestNote() const { return mLowest; }
    int32_t GetNoteCount() const { return mCount; }
    float GetMaxZoom() const { return mMaxZoom; }
    int32_t GetHoveredNote() const { return mHovered; }
    const std::string& GetZoomableName() const { return mZoomableName; }

private:
    std::string mZoomableName;
    ZoomableComponent* mZoomable = nullptr;
    int32_t mLowest = 0;
    int32_t mCount = 128;
    float mMaxZoom = 4.0f;
    juce::Colour mWhiteKeys{0xFFFFFFFF};
    juce::Colour mBlackKeys{0xFF000000};
    int32_t mHovered = -1;
    juce::Point<int> mLastPosition;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
