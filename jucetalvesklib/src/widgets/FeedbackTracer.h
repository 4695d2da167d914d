#pragma once
// "feedbacktracer": a scrolling trace of values the engine feeds back through a data parameter
// (an envelope or a modulation level over the last moments). The history is compressed
// (FeedbackTracerHistory); the grid and level lines are painted, the curve is drawn in the
// OpenGL pass with the "common/FeedbackTracer" shader. Values arrive with parameter changes
// on the message thread; the OpenGL pass reads the history under the editor's render rule
// (the message-manager lock), as every OpenGL display does.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/FeedbackTracerHistory.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class FeedbackTracer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum class DataType
    {
        kFloat = 0,
        kByte = 1,
    };

    struct Settings
    {
        juce::Colour mFeedbackColour{0xffff0000u};
        std::optional<juce::Colour> mCentreColour;
        juce::Colour mGraduationColour{0x00ffffffu};
        juce::Colour mGridColour{0x00ffffffu};
        float mGlowSize = 0.f;
        float mLineThickness = 1.f;
        bool mThicknessRelative = true;
        bool mPretty = true;
        bool mPrettyDoubleGradient = false;
        bool mBipolar = false;
        bool mWithAlpha = false;
        bool mWithAlphaDoubleGradient = false;
        bool mGraduationGradient = false;
        bool mPulse = false;
        uint32_t mGridX = 1;
        uint32_t mGridY = 1;
        DataType mDataType = DataType::kFloat;
        uint64_t mHistorySize = 0;
    };

    FeedbackTracer(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                   int32_t inParamId, const Settings& inSettings);
    ~FeedbackTracer() override;

    // Throws CException "<name>: feedback-data-type unknown: <value>".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void OnParamIdChanged(int32_t inIndex, int32_t inParamId) override;
    using DeclarativeUI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;
    void Draw(juce::Graphics& ioGraphics) override;
    bool NeedsOpenGLRendering() const override { return true; }
    void RenderOpenGL() override;

    // What the slots do.
    void SetFeedbackColour(const std::string& inHex);
    void SetBipolar(bool inOn);
    void ShowFeedback(bool inOn);
    // Decodes one data block and appends it; true when a repaint is due.
    bool PushBlock(const uint8_t* inData, size_t inSize);

    // Alpha factor of vertical grid line inIndex among inDivisions.
    static float GridEmphasis(uint32_t inDivisions, uint32_t inIndex);
    // Line thickness in pixels.
    float LineThickness() const;

    const Settings& GetSettings() const { return mSettings; }
    const FeedbackTracerHistory& GetHistory() const { return mHistory; }
    bool IsFeedbackShown() const { return mShown; }
    int64_t GetRepaintRequests() const { return mRepaintRequests; }

private:
    void RequestRepaint();
    void SetUniforms(uint32_t inProgram) const;

    Settings mSettings;
    FeedbackTracerHistory mHistory;
    bool mShown = true;
    std::vector<float> mSamples;
    std::vector<float> mVertices;
    float mElapsed = 0.f;
    int64_t mLastFrameNs = 0;
    float mPhase = 0.f;
    int64_t mRepaintRequests = 0;
};

bool RegisterFeedbackTracerWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
