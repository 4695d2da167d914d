#pragma once
// One frame of a wavetable held in a multi-sample memory, drawn as a thick curve with a plain
// or gradient fill, stepped or cross-faded by a position parameter and dragged vertically.
// Every frame is resampled to the pixel width once (on a resize or a new sample); a position
// change only picks or blends stored rows.
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/graphics/Effects/StateColours.h"
#include "orvcommon/src/gui/effects/MultiSampleMemory.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace UI = DeclarativeUI;

class WTFrameVisualizer : public UI::SmartComponent,
                          public UI::IViewControlledWithParamList,
                          public MultiSampleMemory::Listener
{
public:
    enum FillMode : int32_t
    {
        kFillNone = 0,
        kFillPlain = 1,
        kFillGradient = 2,
    };

    static const std::vector<std::string>& Roles();
    // Registers with the memory for inListenSlot; without a memory the view stays empty.
    WTFrameVisualizer(const std::string& inName, UI::ParamRoleDescription&& inParams,
                      MultiSampleMemory* inMemory, int32_t inListenSlot);
    ~WTFrameVisualizer() override;

    void InitFromXML(const Node* inNode, const Node* inStyleNode, UI::SShared& ioShared) override;
    const UI::AttributesTable& GetAttributes() const override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void RenderOpenGL() override;
    bool NeedsOpenGLRendering() const override { return true; }
    void UpdateViewFromModel(int32_t inParamId) override;
    void OnSampleChanged() override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;

    // Own virtual operations, in slot order.
    virtual void ComputePositions();
    virtual juce::Rectangle<float> GetCurveArea() const;
    virtual std::vector<float> ComputeFrameValues();

    // The vertical drag from the last position to inY.
    void DragTo(float inY);
    void PressAt(juce::Point<float> inAt) { mLastMousePos = inAt; }
    void RebuildFrames();
    void RebuildGeometry();

    const std::vector<std::vector<float>>& GetFrames() const { return mFrames; }
    int32_t GetNumPoints() const { return mNumPoints; }
    int32_t GetNumFrames() const { return mNumFrames; }
    float GetPosition() const { return mPosition; }
    bool GetMorph() const { return mMorph; }
    bool IsGeometryDirty() const { return mGeometryDirty; }
    const std::vector<float>& GetStrip() const { return mStrip; }
    const std::vector<float>& GetFillPolygon() const { return mFillPolygon; }
    int32_t GetFillMode() const { return mFillMode; }
    bool IsUnipolarFill() const { return mUnipolarFill; }
    float GetCurveThickness() const { return mCurveThickness; }
    void SetCurveThickness(float inThickness);
    const StateColours& GetCurveColours() const { return mCurveColour; }
    const StateColours& GetFillColours() const { return mFillColour; }
    // The table entries: the normal colours.
    juce::Colour GetCurveColour() const { return mCurveColour.mNormal; }
    void SetCurveColour(juce::Colour inColour);
    juce::Colour GetFillColourNormal() const { return mFillColour.mNormal; }
    void SetFillColourNormal(juce::Colour inColour);
    const std::string& GetFillModeText() const;
    void SetFillModeText(std::string_view inText);
    bool GetUnipolarFill() const { return mUnipolarFill; }
    void SetUnipolarFill(bool inOn);

private:
    float GetZoomFactor() const;

    std::vector<std::vector<float>> mFrames;
    int32_t mNumPoints = 1;
    int32_t mNumFrames = 1;
    bool mGeometryDirty = true;
    bool mPositionsDirty = false;
    std::vector<float> mPositions;
    float mPosition = 0.0f;
    bool mMorph = false;
    std::vector<float> mStrip;
    std::vector<float> mFillPolygon;
    StateColours mCurveColour;
    StateColours mFillColour;
    float mCurveThickness = 3.0f;
    int32_t mFillMode = kFillGradient;
    bool mUnipolarFill = false;
    juce::Point<float> mLastMousePos;
};
} // namespace Talvesk::JuceTalveskLib::OrvCommon
