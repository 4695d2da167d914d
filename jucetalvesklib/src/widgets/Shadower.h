#pragma once
// "shadower": wraps one child and paints a drop shadow under it, following the child's
// visibility and, for a button, its toggle state. Sizes are relative to the height at load.
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class Shadower : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    struct Settings
    {
        float mRadius = 4.f;
        float mOffsetX = 2.f;
        float mOffsetY = 2.f;
        float mAlpha = 0.4f;
        bool mClipShadow = false;
        // 0 ignores the toggle state, 1 shadows only while off, any other only while on.
        int32_t mToggleMode = 1;
    };

    Shadower(const std::string& inName, const Settings& inSettings);
    ~Shadower() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Throws CException unless there is exactly one child.
    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void OnToggleStateChanged(DeclarativeUI::SmartComponent& inChild) override;
    void OnShowingChanged(DeclarativeUI::SmartComponent& inChild, bool inShowing) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inChild) override;

    bool IsShadowShown() const { return mShown; }
    const Settings& GetSettings() const { return mSettings; }
    // The shadow at height inHeight, from sizes relative to the load height.
    static juce::DropShadow MakeShadow(int inHeight, float inRadius, float inOffsetX, float inOffsetY, float inAlpha);
    // Whether the shadow shows for a child in that state.
    static bool ComputeShown(bool inChildVisible, bool inIsButton, bool inToggleOn, int32_t inToggleMode);

private:
    bool ComputeShownNow() const;

    Settings mSettings;
    bool mShown = true;
    DeclarativeUI::SmartComponent* mChild = nullptr;
};

// Registers "shadower" with the widget factory; false when it was refused (logged).
bool RegisterShadowerWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
