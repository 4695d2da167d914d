#pragma once
// "resizablecornercomponent": a grip in its parent's bottom-right corner that resizes the
// parent by dragging, freely, in one direction only or keeping the shape of the press.
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/CornerLimits.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
// The screen room below a component's top edge: the bottom of all displays together minus
// that edge; unlimited without displays.
int32_t RoomBelow(const juce::Component& inComponent);

class ResizableCornerComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    enum class Mode
    {
        kFree,
        kUniform,
        kVertical,
        kHorizontal
    };
    struct Settings
    {
        Mode mMode = Mode::kFree;
        int32_t mMinWidth = 0;
        int32_t mMinHeight = 0;
        int32_t mMaxHeight = CornerLimits::kUnlimited;
    };

    ResizableCornerComponent(const std::string& inName, const Settings& inSettings);
    ~ResizableCornerComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // "uniform", "vertical", "horizontal"; any other word is free.
    static Mode ParseMode(const std::string& inWord);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void OnResized(DeclarativeUI::SmartComponent& inComponent) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;

    const Settings& GetSettings() const { return mSettings; }
    const CornerLimits& GetLimits() const { return mLimits; }

private:
    DeclarativeUI::SmartComponent* GetSmartParent() const;

    juce::Rectangle<int> mPressBounds;
    Settings mSettings;
    int32_t mLoadedParentWidth = 0;
    CornerLimits mLimits;
    DeclarativeUI::SmartComponent* mListened = nullptr;
};

// Registers "resizablecornercomponent" with the widget factory; false when it was refused (logged).
bool RegisterResizableCornerWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
