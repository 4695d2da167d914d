/*
 * Shows an envelope follower's input and output streams as traces, with a horizontal bar at the
 * follower's threshold. Create finds the three parameters by role, builds the widget and then has
 * it read its XML attributes. A change of the threshold parameter is turned from decibels into a
 * linear amplitude in mThreshold, and the next frame places the bar from it; changes of other
 * parameters go on to the base tracer. The slot and the XML attribute both set mShowThreshold,
 * which decides whether the bar is drawn.
 */
#include "jucetalvesklib/src/widgets/scopes/EnvFollowerVisualizer.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr const char* kShowSlot = "DisplayEnvFollowerThreshold";
}

EnvFollowerVisualizer::EnvFollowerVisualizer(const std::string& inName,
                                             DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                             int32_t inAudioIn, int32_t inFollowerOut, int32_t inThreshold)
    : StreamFeedbackTracer(inName, inGenerator, {inAudioIn, inFollowerOut}, {inThreshold}, 1, kSecondsShown),
      mThresholdParam(inThreshold)
{
    RegisterSlot<void(int)>(kShowSlot, [this](int inValue) {
        GuardUi("EnvFollowerVisualizer show threshold", [&] { ShowThreshold(inValue); });
    });
}

EnvFollowerVisualizer::~EnvFollowerVisualizer() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> EnvFollowerVisualizer::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    // Looks a role up among the titles and takes the id at the same index, so the order of the
    // parameters in the XML does not matter. If a title occurs twice, the first one wins.
    const auto role = [&](const char* inRole) {
        const auto it = std::find(params.mTitles.begin(), params.mTitles.end(), inRole);
        if (it == params.mTitles.end())
            THROW_EXCEPTION(ioRequest.mTitle << ": no parameter for the role " << inRole);
        return params.mIds[static_cast<size_t>(it - params.mTitles.begin())];
    };
    const int32_t audioIn = role("audio-in");
    const int32_t followerOut = role("env-follower-out");
    const int32_t threshold = role("threshold");
    auto visualizer =
        std::make_unique<EnvFollowerVisualizer>(ioRequest.mTitle, &ioRequest.mBuilder, audioIn, followerOut, threshold);
    visualizer->InitTracerFromXML(&ioRequest.mNode, shared);
    return visualizer;
}

void EnvFollowerVisualizer::InitTracerFromXML(const Node* inNode, DeclarativeUI::SShared& ioShared)
{
    StreamFeedbackTracer::InitTracerFromXML(inNode, ioShared);
    const auto* style = ioShared.GetStyleNode(inNode);
    mThresholdColour = GetColourAttribute("threshold-color", inNode, style, mThresholdColour, ioShared);
    // Absent: the bar keeps its state.
    mShowThreshold =
        XMLUtils::GetBoolAttributeWithConstants(kShowSlot, inNode, style, mShowThreshold, ioShared.mDoubleConstants);
}

void EnvFollowerVisualizer::ShowThreshold(int inValue)
{
    mShowThreshold = inValue > 0;
    RequestOpenGLRepaint();
}

void EnvFollowerVisualizer::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId != mThresholdParam)
    {
        StreamFeedbackTracer::UpdateViewFromModel(inParamId);
        return;
    }
    GuardUi("EnvFollowerVisualizer threshold", [&] {
        const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
        if (controller == nullptr)
            return;
        const float decibels = controller->GetValueMapping().ToValue(controller->GetNormalizedValue());
        // Decibels to amplitude, 10^(dB / 20): 0 dB gives 1, -20 dB gives 0.1.
        const float threshold = std::pow(10.f, decibels * 0.05f);
        // Compared before the store below, so an unchanged value asks for no frame. A hidden bar
        // asks for none either, but its value is still stored and is right when the bar is shown
        // again.
        if (threshold != mThreshold && mShowThreshold)
            RequestOpenGLRepaint();
        mThreshold = threshold;
    });
}

juce::Rectangle<float> EnvFollowerVisualizer::GetThresholdBar() const
{
    const float h = 2.f * GetScaleFactor();
    // The bar's own thickness is taken off the height, so that amplitude 1 puts its upper edge
    // exactly at the top. With a height of 102 and a scale factor of 1, h is 2 and an amplitude of
    // 0.5 gives y = 50.
    const float y = (static_cast<float>(getHeight()) - h) * mThreshold;
    return {0.f, y, static_cast<float>(getWidth()), h};
}

void EnvFollowerVisualizer::RenderOpenGL()
{
    // Must come first: the bar relies on the projection the tracer sets, and is painted over the
    // traces.
    StreamFeedbackTracer::RenderOpenGL();
    // The tracer drew nothing (and set no projection) off screen or at no size.
    if (!IsDisplayed() || getWidth() < 1 || getHeight() < 1 || !mShowThreshold)
        return;
    FillRectangleGL(GetThresholdBar(), mThresholdColour);
}

bool RegisterEnvFollowerVisualizerWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"env-follower-visualizer", {}, 0, &EnvFollowerVisualizer::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
