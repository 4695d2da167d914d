#pragma once
// The base of the filter-response screens. It owns the frequency grid (two points per pixel),
// the level axis (dB, or phase for the screens that ask), the four base roles (cutoff and
// resonance, each with a twin that dragging edits), the curve geometry and the two-axis drag.
// A screen supplies its response and reacts to its own parameters.
//
// Threads: parameter updates, layout, attributes and the mouse run on the message thread; the
// curve is rebuilt lazily by RenderOpenGL on the render thread. The editor's render pass holds
// the message-manager lock around every RenderOpenGL (and skips a frame it cannot lock), so the
// fields shared by both sides are plain.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/filterScreen/FilterCurve.h"
#include "jucetalvesklib/src/widgets/filterScreen/FrequencyAxis.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class IFilterScreen : public UI::SmartComponent, public UI::IViewControlledWithParamList
{
public:
    enum BaseRole : size_t
    {
        kCutoff = 0,
        kCutoffCont = 1,
        kResonance = 2,
        kResonanceCont = 3,
        kBaseRoleCount = 4,
    };
    // The source path the OpenGL error lines name.
    static constexpr const char* kSourcePath = "jucetalvesklib/src/widgets/filterScreen/IFilterScreen";

    // The four base roles followed by a screen's own.
    static std::vector<std::string> WithBaseRoles(const std::vector<std::string>& inOwnRoles);

    IFilterScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);
    ~IFilterScreen() override;

    // Screen hooks, in slot order.
    virtual void ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                          std::span<float> outValues) = 0;
    virtual void OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute) = 0;
    virtual int32_t GetHorizontalDragParamIndex() const { return RoleId(kCutoffCont); }
    virtual int32_t GetVerticalDragParamIndex() const { return RoleId(kResonanceCont); }

    // Always run by a screen's factory, last. Throws CException for a bad attribute.
    void InitFilterScreenFromXML(const Node& inNode, UI::SShared& ioShared);
    // Linear from min to max when min < max and the pair is not exactly (-80, 60).
    void SetDbRange(float inMin, float inMax);
    // Rebuilds the curve, its fill polygon and (with glow) the glow strip.
    void BuildCurve();
    // What a frame does before drawing: the rebuild when the curve is dirty or was never built.
    void PrepareCurve();

    // SmartComponent and binding overrides.
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void RenderOpenGL() override;
    // Background and border only: the foreground colour is the response curve's, drawn by
    // RenderOpenGL, and a software fill in it would lie over the curve.
    void Draw(juce::Graphics& ioGraphics) override;
    void OpenGLContextClosing() override;
    void LayoutChildren() override;
    bool NeedsOpenGLRendering() const override { return true; }
    void UpdateViewFromModel(int32_t inParamId) override;

    // What the screens and the tests read.
    int32_t RoleId(size_t inRole) const;
    UI::IParameterController* RoleController(size_t inRole) const;
    // The normalised value of a role's parameter, 0 when unbound.
    float RoleValue(size_t inRole) const;
    // Item index of a role's parameter: floor(items * value) limited to the last item.
    int32_t RoleItemIndex(size_t inRole) const;
    // The role a parameter id holds, or none (-1).
    int32_t RoleOf(int32_t inParamId) const;
    float GetCutoff() const { return mCutoff; }
    float GetResonance() const { return mResonance; }
    // The resonance back on 0..1 through its mapping: what the Q curves take.
    float GetResonancePosition() const { return mResonanceMapping.ToNormalized(mResonance); }
    const MappingTools::ValueMapping& GetCutoffMapping() const { return mCutoffMapping; }
    const MappingTools::ValueMapping& GetLevelMapping() const { return mLevelMapping; }
    const FrequencyAxis& GetFrequencyAxis() const { return mAxis; }
    const std::vector<float>& GetFrequencies() const { return mFrequencies; }
    const std::vector<float>& GetLevels() const { return mLevels; }
    const std::vector<float>& GetCurvePoints() const { return mPoints; }
    const std::vector<float>& GetFillPolygon() const { return mFillPolygon; }
    const std::vector<float>& GetCurveStrip() const { return mCurveStrip; }
    const std::vector<float>& GetGlowStrip() const { return mGlowStrip; }
    bool IsCurveDirty() const { return mCurveDirty; }
    bool IsPhaseDisplay() const { return mPhaseDisplay; }
    bool IsAdaptiveAxis() const { return mAdaptiveAxis; }
    void SetAdaptiveAxis(bool inOn) { mAdaptiveAxis = inOn; }
    bool IsAdaptRequested() const { return mAdaptRequest; }
    juce::uint32 GetAlphaColour() const { return mAlphaColour; }
    float GetLineThickness() const { return mLineThickness; }
    float GetFillAlphaAmount() const { return mFillAlphaAmount; }
    bool DrawsGlow() const { return mDrawGlow; }
    bool DrawsShadows() const { return mDrawShadows; }

protected:
    // For the screens' hooks, called inside the response computation.
    void SetPhaseDisplay(bool inOn) { mPhaseDisplay = inOn; }
    void RequestAdapt() { mAdaptRequest = true; }
    // For slots: the curve is rebuilt at the next frame.
    void MarkCurveDirty() { mCurveDirty = true; }
    // The mapping the base roles' parameter carries, or a linear one.
    MappingTools::ValueMapping MappingOfRole(size_t inPreferred, size_t inFallback) const;

private:
    void DrawCurve();

    float mCutoff = 1.0f;
    MappingTools::ValueMapping mCutoffMapping;
    float mResonance = 1.0f;
    MappingTools::ValueMapping mResonanceMapping;
    std::vector<float> mFrequencies;
    std::vector<float> mLevels;
    MappingTools::ValueMapping mLevelMapping;
    MappingTools::ValueMapping mPhaseMapping;
    bool mPhaseDisplay = false;
    bool mAdaptiveAxis = false;
    float mInitialLevelMax = 60.0f;
    bool mAdaptRequest = true;
    FrequencyAxis mAxis;
    juce::uint32 mAlphaColour = 0x00FFFFFFu;
    std::vector<float> mPoints;
    std::vector<float> mCurveStrip;
    std::vector<float> mGlowStrip;
    std::vector<float> mFillPolygon;
    bool mDrawShadows = false;
    bool mDrawGlow = false;
    float mLineThickness = 4.0f;
    float mFillAlphaAmount = 0.4f;
    bool mCurveDirty = false;
    bool mBuilt = false;
    FilterCurve::AxisDrag mDrag;
    GlowBuffers mGlow;
};

// A discrete parameter's item index from its normalised value and item count.
int32_t ItemIndex(float inNormalized, int32_t inItemCount);
} // namespace Talvesk::JuceTalveskLib::Widgets
