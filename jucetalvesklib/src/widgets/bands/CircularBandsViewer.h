#pragma once
// "circular-bands-view": band levels (the bands of a multiband effect, say) as one closed,
// smooth curve around the centre. Each band owns a direction and the curve passes further out as
// its value grows; the inside glows, and glow and curve grow more opaque with the average level.
// No timer: a band change or a layout marks the curve dirty, and the next OpenGL frame rebuilds
// it from the current values.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/opengl/GLGeometry.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
// The curve through the bands of inValues (0..1 each) in a W x H area, y upwards.
struct CircularBandsCurve
{
    Polyline mBandPoints; // one per band
    std::vector<CubicSegment> mSegments;
    Polyline mPoints; // flattened
    float mLevel = 0.f;
};
// Band j's direction: 2 pi j / n + pi / n.
std::vector<float> CircularBandAngles(size_t inCount);
CircularBandsCurve BuildCircularBandsCurve(const std::vector<float>& inValues, const std::vector<float>& inAngles,
                                           float inWidth, float inHeight);
// 4 x^3 below 0.5, (x - 1)(2x - 2)^2 + 1 from there.
float EaseInOutCubic(float inX);
// A fraction as an 8-bit alpha: 0 when not above 0, 255 from 1, else rounded.
uint8_t FractionToAlpha(float inFraction);

class CircularBandsViewer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr size_t kMinBands = 4;

    // The roles "Band0" .. "Band<n-1>".
    static std::vector<std::string> RoleNames(size_t inCount);

    // Throws CException for fewer than 4 bands or parameters that do not fit the roles.
    CircularBandsViewer(const std::string& inName, DeclarativeUI::ParamRoleDescription&& inParams, size_t inBands,
                        juce::Colour inCurveColour);
    ~CircularBandsViewer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateViewFromModel(int32_t inParamId) override;
    void LayoutChildren() override;
    bool NeedsOpenGLRendering() const override { return true; }
    void RenderOpenGL() override;

    // Rebuilds the curve from the band values now when dirty (as a frame does first).
    void RebuildIfDirty();

    size_t GetBandCount() const { return mAngles.size(); }
    const std::vector<float>& GetAngles() const { return mAngles; }
    juce::Colour GetCurveColour() const { return mCurveColour; }
    bool IsDirty() const { return mDirty; }
    float GetLevel() const { return mLevel; }
    const CircularBandsCurve& GetCurve() const { return mCurve; }
    const VertexArray& GetVertices() const { return mVertices; }
    // The colours a frame uses: the glow at its rim and centre, and the curve.
    juce::Colour GetGlowRimColour() const;
    juce::Colour GetGlowCentreColour() const;
    juce::Colour GetLineColour() const;

protected:
    // Whether a frame may draw (a render context or a live parent drawable); tests say so.
    virtual bool CanDraw() const;

private:
    std::vector<float> BandValues() const;

    std::vector<float> mAngles;
    juce::Colour mCurveColour;
    CircularBandsCurve mCurve;
    VertexArray mVertices;
    float mLevel = 0.f;
    bool mDirty = false;
};

bool RegisterCircularBandsViewerWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
