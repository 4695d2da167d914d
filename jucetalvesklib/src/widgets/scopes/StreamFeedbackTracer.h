#pragma once
// "streamfeedbacktracer": a scrolling trace of engine feedback streams, newest samples at the
// right edge. Audio streams draw a filled envelope per pixel column, value streams a line through
// one value per column. The timer pulls the streams on the message thread (StreamTracerCore);
// the traces are drawn in the editor's OpenGL pass, under the render rule every OpenGL display
// follows (the message-manager lock), and the grid by ordinary painting.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/opengl/GLGeometry.h"
#include "jucetalvesklib/src/widgets/scopes/StreamTracerCore.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class StreamFeedbackTracer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled,
                             public juce::Timer
{
public:
    enum class ValueComputing
    {
        kMiddle = 0,
        kMin = 1,
        kMax = 2,
    };

    struct StreamLook
    {
        juce::Colour mColour{0xffffe4c4u};
        juce::Colour mLineColour{0x00ffffffu};
        float mLineThickness = 2.f;
        float mGradientAlpha = 0.7f;
        bool mPlain = false;
        bool mGradient = false;
        bool mMirror = false;
        ValueComputing mComputing = ValueComputing::kMiddle;
    };

    // Throws CException when a stream parameter holds no stream data.
    StreamFeedbackTracer(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                         const std::vector<int32_t>& inStreamIds, size_t inAudioCount, float inSecondsShown);
    ~StreamFeedbackTracer() override;

    // Throws CException for no stream, a bad padding or an unknown value computing type.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    virtual void InitTracerFromXML(const Node* inNode, DeclarativeUI::SShared& ioShared);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    using DeclarativeUI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;
    void LayoutChildren() override;
    void ShowingChanged(bool inShowing) override;
    void Draw(juce::Graphics& ioGraphics) override;
    bool NeedsOpenGLRendering() const override { return true; }
    void RenderOpenGL() override;
    void timerCallback() override;

    // What the slots do.
    void ClearDisplayBuffers();
    void ShowStream(int inStream, int inVisible);

    void SetBipolar(bool inOn) { mBipolar = inOn; }
    // False (and nothing changes) outside 0 <= x < 0.5.
    bool SetPaddingFraction(float inFraction);
    void SetGrid(std::vector<float> inX, std::vector<float> inY, juce::Colour inColour, float inThickness);

    size_t GetAudioCount() const { return mAudioCount; }
    StreamLook& GetLook(size_t inStream) { return mLooks[inStream]; }
    StreamTracerCore& GetCore() { return mCore; }
    const Polyline& GetPoints(size_t inStream) const { return mPoints[inStream]; }
    float GetPaddingFraction() const { return mPaddingFraction; }

    // Recomputes the newly scrolled columns of every stream, as a render does first.
    void BuildGeometry();

protected:
    // A tracer that also binds ordinary parameters (inOtherIds, after the streams) for a derived
    // display; the base leaves their updates alone.
    StreamFeedbackTracer(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                         const std::vector<int32_t>& inStreamIds, const std::vector<int32_t>& inOtherIds,
                         size_t inAudioCount, float inSecondsShown);

    // Whether the tracer is on screen; tests without a window say so themselves.
    virtual bool IsDisplayed() const { return isShowing(); }

private:
    bool IsAudio(size_t inStream) const { return inStream < mAudioCount; }
    float ToY(float inValue) const;
    void BuildStreamGeometry(size_t inStream, uint64_t inScroll);
    void DrawStream(size_t inStream);

    std::vector<int32_t> mStreamIds;
    std::vector<int32_t> mOtherIds;
    size_t mAudioCount = 0;
    float mSecondsShown = 3.f;
    StreamTracerCore mCore;
    std::vector<StreamLook> mLooks;
    std::vector<Polyline> mPoints;
    std::vector<VertexArray> mTrace;
    std::vector<VertexArray> mGradientVertices;
    std::vector<VertexArray> mOutline;
    Polyline mOutlinePoints;
    bool mBipolar = false;
    float mPaddingFraction = 0.05f;
    std::vector<float> mGridX;
    std::vector<float> mGridY;
    juce::Colour mGridColour{0xffffe4c4u};
    float mGridThickness = 1.f;
};

bool RegisterStreamFeedbackTracerWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
