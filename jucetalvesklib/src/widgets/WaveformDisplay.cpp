/*
 * Turns two parameter values into a shape index and a phase, samples one period of that shape per
 * pixel column and draws it as a glowing curve over axes. UpdateViewFromModel stores the values
 * and asks for a repaint; Draw then calls WaveformShapeSamples anew, so no samples are kept
 * between paints. Create reads the bound parameters and the look from the XML node, and
 * UpdateAfterChildrenLoading records the height against which line sizes are scaled.
 */
#include "jucetalvesklib/src/widgets/WaveformDisplay.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/curves/GlowingPath.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
int32_t WaveformShapeFromValue(float inValue)
{
    // NaN would fail both range comparisons and reach the integer cast, where the result is
    // undefined.
    if (!std::isfinite(inValue))
        return 0;
    const float scaled = inValue * 4.0f;
    // Truncation towards zero keeps (-1, 5) inside the int range; beyond it nothing is drawn.
    if (scaled <= -1.0f || scaled >= 5.0f)
        return -1;
    // 0.5 gives 2, 0.99 gives 3 and 1.0 gives 4; -0.2 scales to -0.8 and gives 0.
    return static_cast<int32_t>(scaled);
}

std::vector<float> WaveformShapeSamples(int32_t inShape, float inPhase, bool inCentered, int32_t inWidth)
{
    std::vector<float> values;
    if (inShape < 0 || inShape > 4 || inWidth <= 0)
        return values;
    values.reserve(static_cast<size_t>(inWidth));
    const float twoPi = juce::MathConstants<float>::twoPi;
    for (int32_t i = 0; i < inWidth; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(inWidth) + inPhase;
        // inCentered moves each shape by half a period; the sine does it by changing sign, since
        // -sin(x) is sin(x + pi). For width 4 and phase 0, centred, the triangle yields -1, 0, 1,
        // 0 and the rising saw 0, 0.5, -1, -0.5.
        const float oddOffset = inCentered ? 0.0f : 0.5f;
        const float sawOffset = inCentered ? 0.5f : 0.0f;
        float value = 0.0f;
        switch (inShape)
        {
        case 0:
            value = std::sin((inCentered ? twoPi : -twoPi) * t);
            break;
        case 1:
        {
            const float u = std::fmod(t + oddOffset, 1.0f);
            value = u < 0.5f ? 4.0f * u - 1.0f : 3.0f - 4.0f * u;
            break;
        }
        case 2:
            value = 2.0f * std::fmod(t + sawOffset, 1.0f) - 1.0f;
            break;
        case 3:
            value = 1.0f - 2.0f * std::fmod(t + sawOffset, 1.0f);
            break;
        default:
            value = std::fmod(t + oddOffset, 1.0f) >= 0.5f ? -1.0f : 1.0f;
            break;
        }
        values.push_back(value);
    }
    return values;
}

WaveformDisplay::WaveformDisplay(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                 const std::vector<int32_t>& inIds, const std::vector<std::string>& inNames)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this)
{
    if (inIds.size() != inNames.size())
        throw std::runtime_error("The lists of param id and param name must have the same size");
    for (size_t i = 0; i < inIds.size(); ++i)
        mParamNames[static_cast<uint32_t>(inIds[i])] = inNames[i];
}

WaveformDisplay::~WaveformDisplay() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> WaveformDisplay::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    auto display = std::make_unique<WaveformDisplay>(ioRequest.mTitle, &ioRequest.mBuilder, params.mIds, params.mTitles);
    const auto* node = &ioRequest.mNode;
    const juce::Colour wave = GetColourAttribute("wave-color", node, nullptr, juce::Colour(0xff7f0000u), shared);
    const juce::Colour axis = GetColourAttribute("axis-color", node, nullptr, juce::Colour(0xff000000u), shared);
    display->SetLook(wave, axis, XMLUtils::GetBoolAttribute("centered", node, nullptr, true));
    return display;
}

void WaveformDisplay::SetLook(juce::Colour inWave, juce::Colour inAxis, bool inCentered)
{
    mWaveColour = inWave;
    mAxisColour = inAxis;
    mCentered = inCentered;
}

void WaveformDisplay::UpdateAfterChildrenLoading()
{
    // Draw scales the stroke by the current height over this one: loaded at 100 and shown at 150,
    // 6 becomes 9.
    mHeightAtLoad = getHeight();
    LayoutChildren();
}

void WaveformDisplay::UpdateViewFromModel(int32_t inParamId)
{
    const auto found = mParamNames.find(static_cast<uint32_t>(inParamId));
    // Only bound parameters reach this; an unknown one changes nothing.
    if (found == mParamNames.end())
    {
        TLOG("gui", eLogError, "[WaveformDisplay] " << GetName() << ": parameter " << inParamId << " is not bound");
        return;
    }
    const float value = GetParamController(inParamId).GetValue();
    // Names are matched exactly; a parameter bound under another name changes neither field but
    // still causes a repaint.
    if (found->second == "WaveForm")
        mShape = WaveformShapeFromValue(value);
    else if (found->second == "Phase")
        mPhase = std::isfinite(value) ? value : 0.0f;
    repaint();
}

void WaveformDisplay::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    juce::Graphics::ScopedSaveState state(ioGraphics);
    const int w = getWidth();
    const int h = getHeight();
    const float s = mHeightAtLoad > 0 ? static_cast<float>(h) / static_cast<float>(mHeightAtLoad) : 1.0f;
    ioGraphics.setColour(mAxisColour);
    if (w > 0)
        ioGraphics.fillRect(0, h / 2, w, 1);
    if (mCentered && h > 0)
        ioGraphics.fillRect(w / 2, 0, 1, h);
    const std::vector<float> values = WaveformShapeSamples(mShape, mPhase, mCentered, w);
    if (values.empty())
        return;
    // fmod keeps the sign of its argument, so a negative phase can give values beyond -1..1: the
    // triangle at u = -0.25 is -2, and k becomes 0.5 to fit it in. Starting at 1 keeps ordinary
    // shapes unscaled and the divisor above zero.
    float peak = 1.0f;
    for (const float v : values)
        peak = std::max(peak, std::abs(v));
    const float k = 1.0f / peak;
    // Leaves 5 pixels free at both edges: for h 110, half is 50 and the values -1, 0 and 1 land at
    // 5, 55 and 105.
    const float half = (static_cast<float>(h) - 10.0f) * 0.5f;
    const auto y = [&](float inValue) { return std::trunc(k * inValue * half + half) + 5.0f; };
    juce::Path path;
    // Begins left of the visible area, so the rise from the bottom edge is not seen.
    path.startNewSubPath(-100.0f, static_cast<float>(h));
    path.lineTo(-50.0f, y(values[0]));
    for (size_t i = 0; i < values.size(); ++i)
        path.lineTo(static_cast<float>(i), y(values[i]));
    // The glow goes first, on the open curve; after closing, it would also trace the right and
    // bottom edges.
    DrawGlowingPath(ioGraphics, path, 6.0f * s, 32.0f * s, mWaveColour);
    path.lineTo(static_cast<float>(w), static_cast<float>(h));
    path.closeSubPath();
    // The cast picks the overload with alpha in 0..255; 38 is about 15 percent.
    ioGraphics.setColour(mWaveColour.withAlpha(static_cast<juce::uint8>(38)));
    ioGraphics.fillPath(path);
}

bool RegisterWaveformDisplayCreator()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"waveformdisplay", {}, 0, &WaveformDisplay::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
