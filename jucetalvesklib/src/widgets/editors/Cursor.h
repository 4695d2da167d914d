#pragma once
// A track with a thin bar that picks one discrete value of a parameter by dragging along x or
// y. An optional child "<name>_CursorSelector" is the grab handle and follows the bar; the part
// of the track beyond the bar can be shaded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

struct SCursorAttributes
{
    bool mHorizontal = false;
    float mMarginTop = 0.0f;
    float mMarginBottom = 0.0f;
    float mMarginLeft = 0.0f;
    float mMarginRight = 0.0f;
    float mThickness = 5.0f;
    juce::Colour mColour{0xFF000000};
    float mCornerSize = 0.0f;
    juce::Colour mOverlayColour{0x00FFFFFF};
    bool mSelectorHoverOnly = false;
    bool mSelectorClampToEdges = false;
};

class Cursor : public UI::SmartComponent, public UI::IViewControlled, public UI::ISmartComponentListener
{
public:
    Cursor(const std::string& inName, const SCursorAttributes& inAttributes,
           UI::IParameterControllerGenerator* inGenerator, int32_t inParamId);
    ~Cursor() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    // Throws CException for margins across the drag direction.
    static SCursorAttributes ReadAttributes(const rapidxml::xml_node<char>& inNode, UI::SShared& ioShared,
                                            const std::string& inName);
    static void CheckMargins(const SCursorAttributes& inAttributes, const std::string& inName);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void Draw(juce::Graphics& ioGraphics) override;
    bool hitTest(int inX, int inY) override;
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;

    void OnMouseEnter(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseExit(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseDown(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseDrag(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseUp(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;

    // Drags to a point in the cursor's coordinates.
    void DragTo(juce::Point<float> inAt);
    float GetValue() const { return mValue; }
    juce::Rectangle<float> GetBar() const { return mBar; }
    juce::Rectangle<float> GetOverlay() const { return mOverlay; }
    UI::SmartComponent* GetSelector() const { return mSelector; }

private:
    void ComputeGeometry();
    void ComputePosition();
    void Enter(juce::Component& ioComponent);
    void Exit(juce::Component& ioComponent, juce::Point<int> inAt);

    SCursorAttributes mAttributes;
    float mValue = 0.0f;
    float mTrackStart = 0.0f;
    float mTrackEnd = 0.0f;
    juce::Rectangle<float> mBar;
    juce::Rectangle<float> mOverlay;
    UI::SmartComponent* mSelector = nullptr;
    juce::Point<float> mPressPosition;
};

// Registers "cursor" with the widget factory; false when it was refused (logged).
bool RegisterCursorWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
