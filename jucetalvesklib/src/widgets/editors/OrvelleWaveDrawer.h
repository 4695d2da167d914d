#pragma once
// A row of vertical image sliders, one per parameter, on which the user draws a shape in one
// gesture: each slider the pointer passes takes the pointer's height. Lower values sit slightly
// further right (at most 1.5 % of a slider's position), a light perspective.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class OrvelleWaveDrawer : public UI::SmartComponent, public UI::IViewControlled
{
public:
    // A parameter count other than inSliders makes the drawer inert: every slider shows 0.5 and
    // the mouse is ignored.
    OrvelleWaveDrawer(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                      const std::vector<int32_t>& inIds, const std::string& inImage, int inSliders);
    ~OrvelleWaveDrawer() override = default;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;

    // The column whose slider is nearest to (inX, inY) in component pixels.
    int ColumnAt(float inX, float inY) const;
    bool IsInert() const { return mInert; }
    int GetBaseX(size_t inColumn) const { return mBaseX.at(inColumn); }
    UI::SmartComponent* GetSlider(size_t inColumn) const { return mSliders.at(inColumn); }

private:
    void Reposition(size_t inColumn);
    void Edit(const juce::MouseEvent& inEvent, bool inPress);
    float ScaleToReference() const;

    std::string mImage;
    int mSliderCount = 0;
    bool mInert = false;
    bool mLoaded = false;
    int mReferenceWidth = 0;
    std::vector<UI::SmartComponent*> mSliders;
    std::vector<int> mBaseX;
    int mLockedColumn = -1;
};

// Registers "orvelle-wavedrawer" with the widget factory; false when it was refused (logged).
bool RegisterOrvelleWaveDrawerWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
