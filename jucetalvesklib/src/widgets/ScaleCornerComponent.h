/*
 * Holds the state that one drag gesture passes between the mouse handlers, next to what is learnt
 * at load. Construction only stores settings; the design width, the resizers and the listener
 * registration are filled in by UpdateAfterChildrenLoading.
 */
#pragma once
// "scalecornercomponent": a grip in its parent's bottom-right corner that scales the whole
// editor, keeping its shape, and on release snaps it to the nearest declared resolution.
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/CornerLimits.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class UIBuilder;
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class IWindowResizer;

class ScaleCornerComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    ScaleCornerComponent(const std::string& inName, DeclarativeUI::UIBuilder* inBuilder, float inMinScale,
                         std::vector<std::string> inResizerNames);
    ~ScaleCornerComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void OnResized(DeclarativeUI::SmartComponent& inComponent) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;

    float GetMinScale() const { return mMinScale; }
    float GetDesignWidth() const { return mDesignWidth; }
    const CornerLimits& GetLimits() const { return mLimits; }
    const std::vector<std::string>& GetResizerNames() const { return mResizerNames; }
    // Can be lower than the number of names, since names that lead to no resizer are skipped.
    size_t GetResizerCount() const { return mResizers.size(); }

private:
    DeclarativeUI::SmartComponent* GetSmartParent() const;

    juce::Rectangle<float> mPressBounds;
    // The parent's width in pixels at load, zero until then; the release builds its target width
    // on it.
    float mDesignWidth = 0.f;
    float mMinScale = 0.25f;
    CornerLimits mLimits;
    DeclarativeUI::UIBuilder* mBuilder = nullptr;
    // Borrowed from the component tree, not owned; null entries are not stored.
    std::vector<IWindowResizer*> mResizers;
    std::vector<std::string> mResizerNames;
    // The grip's own width divided by the zoom at load.
    float mDeclaredWidth = 0.f;
    // The parent this grip is registered with, or null. OnDeleted clears it so that the destructor
    // doesn't call a dead component.
    DeclarativeUI::SmartComponent* mListened = nullptr;
};

// Registers "scalecornercomponent" with the widget factory; false when it was refused (logged).
bool RegisterScaleCornerWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
