#pragma once
// "graduation": a scale beside a slider or fader. Main graduations carry value labels, optional
// sub-graduations sit between them; both are placed along the height or width by a value mapping
// (a parameter's, or one the GUI description gives) and thinned out by minimum distances.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class GraduationComponent : public DeclarativeUI::SmartComponent
{
public:
    enum Style : int32_t
    {
        kBottomToTop = 0,
        kTopToBottom = 1,
        kLeftToRight = 2,
        kRightToLeft = 3,
    };

    struct Settings
    {
        int32_t mPadding = 0;
        MappingTools::ValueMapping mMapping;
        float mStep = 0.1f;
        std::optional<float> mSubStep;
        int32_t mStyle = kBottomToTop;
        float mFactor = 1.f;
        int32_t mMinDistance = 15;
        int32_t mSubMinDistance = 5;
        bool mDrawText = true;
        float mLineWidth = 8.f;
        float mSubLineWidth = 6.f;
        float mLineDistance = 4.f;
        std::optional<juce::Colour> mColour;
    };

    struct Graduation
    {
        float mPosition = 0.f;
        float mLabel = 0.f;
    };

    struct Layout
    {
        std::vector<Graduation> mGraduations;
        std::vector<float> mSubGraduations;
    };

    GraduationComponent(const std::string& inName, const Settings& inSettings);

    // Throws CException for a mapping given together with "param" and for an unknown style.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // The graduations along inLength zoomed pixels.
    static Layout ComputeLayout(const Settings& inSettings, float inLength, float inZoom);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void Draw(juce::Graphics& ioGraphics) override;

    const Settings& GetSettings() const { return mSettings; }
    const Layout& GetLayout() const { return mLayout; }

private:
    void Relayout();

    Settings mSettings;
    Layout mLayout;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
