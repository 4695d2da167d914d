#pragma once
// The lo-fi effect's screen ("filterscreen_lofi"): the spectra of the effect's input and output
// with a marker at the Nyquist frequency of its rate ("freq" / 2) and the curves of its pre- and
// post-filter, low-passes set in octaves around that frequency. Dragging edits "freq-cont"
// (horizontally) and "jitter" (vertically); "SetDisplayMode" picks the highlighted filter, and
// "idle" returns to neither 300 ms after the latest request.
#include "jucetalvesklib/src/graphics/Effects/StateColours.h"
#include "jucetalvesklib/src/widgets/opengl/DragAxis.h"
#include "jucetalvesklib/src/widgets/spectrum/Spectrum.h"

#include <array>

namespace Talvesk::JuceTalveskLib::Widgets
{
class LoFiFilterScreen : public Spectrum
{
public:
    enum Role : size_t
    {
        kFreq = 0,
        kFreqCont,
        kJitter,
        kPreFilterOn,
        kPreFilterFreq,
        kPostFilterOn,
        kPostFilterFreq,
        kRoleCount,
    };
    static constexpr double kIdleMs = 300.0;

    // "filterscreen_lofi". Throws CException ("<name> param not defined").
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    // The parameter names Create looks for, in its order: the two streams, then the roles.
    static const std::vector<std::string>& ParameterNames();

    LoFiFilterScreen(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                     const std::array<int32_t, 2>& inStreamIds,
                     const std::array<int32_t, kRoleCount>& inRoleIds,
                     IClock& inClock = IClock::System());

    void ReadAttributes(const Node& inNode, UI::SShared& ioShared, size_t inStreams) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void TimerTick() override;
    void LayoutChildren() override;
    void RenderOpenGL() override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;

    void SetDisplayMode(const std::string& inMode);
    // Cutoff of a filter offset by inOctaves, within the spectrum's frequency range.
    float Cutoff(float inOctaves) const;
    // The curve through the spectrum's boundary frequencies; with outFill its area's outline.
    void BuildFilterCurve(VertexArray& outStrip, float inOctaves, VertexArray* outFill) const;
    // Level of the curve (y) at one frequency for a cutoff.
    float CurveY(float inFrequency, float inCutoff) const;

    int32_t GetDisplayMode() const { return mDisplayMode; }
    float GetNyquist() const { return mNyquist; }
    bool IsPreFilterOn() const { return mPreOn; }
    bool IsPostFilterOn() const { return mPostOn; }
    float GetPreFilterOffset() const { return mPreOffset; }
    float GetPostFilterOffset() const { return mPostOffset; }
    bool IsMarkerShown() const { return mMarkerShown; }
    bool IsPreRebuildPending() const { return mPreRebuild; }
    bool IsPostRebuildPending() const { return mPostRebuild; }
    const VertexArray& GetPreStrip() const { return mPreStrip; }
    const VertexArray& GetPostStrip() const { return mPostStrip; }
    const StateColours& GetNyquistColour() const { return mNyquistColour; }
    const StateColours& GetCurveColour() const { return mCurveColour; }
    float GetNyquistThickness() const { return mNyquistThickness; }
    float GetCurveThicknessOfFilters() const { return mFilterThickness; }
    int32_t RoleId(Role inRole) const { return mRoleIds[inRole]; }

private:
    float RoleValue(Role inRole) const;

    std::array<int32_t, kRoleCount> mRoleIds{};
    float mNyquist = 22050.0f;
    bool mPreOn = false;
    float mPreOffset = 0.0f;
    bool mPostOn = false;
    float mPostOffset = 0.0f;
    int32_t mDisplayMode = 0;
    bool mMarkerShown = false;
    bool mIdlePending = false;
    double mLastIdleMs = 0.0;
    StateColours mNyquistColour;
    float mNyquistThickness = 1.5f;
    StateColours mCurveColour;
    float mFilterThickness = 2.0f;
    VertexArray mPreStrip;
    VertexArray mPostStrip;
    VertexArray mPostFill;
    bool mPreRebuild = false;
    bool mPostRebuild = false;
    DragAxisTracker mDrag;
    juce::Point<int> mPress;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
