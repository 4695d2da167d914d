#pragma once
// One period of a basic oscillator shape chosen by a parameter, shifted by a phase parameter,
// drawn as a glowing line over a translucent area, with its axes. It only follows the two
// parameters.
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
} // namespace DeclarativeUI

namespace Widgets
{
// The shape index a normalised "WaveForm" value selects: value x 4 truncated; -1 (nothing drawn)
// for a value outside 0..1 beyond what truncation keeps in 0..4; a non-finite value gives 0.
int32_t WaveformShapeFromValue(float inValue);
// One value per pixel column (empty for a shape outside 0..4 or no width).
std::vector<float> WaveformShapeSamples(int32_t inShape, float inPhase, bool inCentered, int32_t inWidth);

class WaveformDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    // Throws std::runtime_error when the two lists differ in size.
    WaveformDisplay(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                    const std::vector<int32_t>& inIds, const std::vector<std::string>& inNames);
    ~WaveformDisplay() override;

    // "waveformdisplay".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void UpdateViewFromModel(int32_t inParamId) override;

    void SetLook(juce::Colour inWave, juce::Colour inAxis, bool inCentered);
    int32_t GetShapeIndex() const { return mShape; }
    float GetPhase() const { return mPhase; }

private:
    std::map<uint32_t, std::string> mParamNames;
    float mPhase = 0.0f;
    int32_t mShape = 0;
    juce::Colour mAxisColour{0xff000000u};
    juce::Colour mWaveColour{0xff7f0000u};
    bool mCentered = true;
    int32_t mHeightAtLoad = 0;
};

bool RegisterWaveformDisplayCreator();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
