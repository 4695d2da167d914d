#pragma once
// "env-follower-visualizer": an envelope follower at work. A stream tracer with the audio that
// enters the follower (stream 0), the envelope it produces (stream 1) and its threshold drawn as
// a horizontal bar, from an ordinary parameter whose display value is in decibels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/scopes/StreamFeedbackTracer.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class EnvFollowerVisualizer : public StreamFeedbackTracer
{
public:
    static constexpr float kSecondsShown = 4.f;

    // inIds: the "audio-in" stream, the "env-follower-out" stream and the "threshold" parameter.
    // Throws CException when a stream parameter holds no stream data.
    EnvFollowerVisualizer(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                          int32_t inAudioIn, int32_t inFollowerOut, int32_t inThreshold);
    ~EnvFollowerVisualizer() override;

    // Throws CException for a missing role, or what the tracer refuses.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    void InitTracerFromXML(const Node* inNode, DeclarativeUI::SShared& ioShared) override;

    void UpdateViewFromModel(int32_t inParamId) override;
    void RenderOpenGL() override;

    // What the "DisplayEnvFollowerThreshold" slot does.
    void ShowThreshold(int inValue);

    // Linear amplitude, 0 at the bottom and 1 at the top.
    float GetThreshold() const { return mThreshold; }
    bool IsThresholdShown() const { return mShowThreshold; }
    juce::Colour GetThresholdColour() const { return mThresholdColour; }
    // The bar in OpenGL coordinates (y upwards from the bottom).
    juce::Rectangle<float> GetThresholdBar() const;

protected:
    // Asks the editor's OpenGL pass for a frame; tests count the requests.
    virtual void RequestOpenGLRepaint() { TriggerOpenGLRepaint(); }

private:
    int32_t mThresholdParam = -1;
    float mThreshold = 0.f;
    bool mShowThreshold = true;
    juce::Colour mThresholdColour{0xffffffffu};
};

bool RegisterEnvFollowerVisualizerWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
