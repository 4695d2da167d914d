/*
 * Turns parameter updates into angles and paints them. UpdateViewFromModel reads the controller's
 * normalised value, PushPhase stores it in mAngles and asks for a repaint, and Draw reads the
 * stored angles from oldest to newest. Neighbouring angles must not jump by a turn, because Draw
 * fills the sector between each pair.
 */
#include "jucetalvesklib/src/widgets/LiveClock.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
constexpr float kLineRatio = 0.11f;
constexpr float kInsetRatio = 0.1f;
constexpr float kDarken = 0.71428573f;

// Scales the colour channels and keeps alpha. The cast truncates, so 255 gives 182.1 and ends as
// 182.
juce::Colour Darkened(juce::Colour inColour)
{
    const auto scale = [](juce::uint8 inChannel)
    { return static_cast<juce::uint8>(static_cast<float>(inChannel) * kDarken); };
    return juce::Colour(scale(inColour.getRed()), scale(inColour.getGreen()), scale(inColour.getBlue()),
                        inColour.getAlpha());
}
} // namespace

LiveClock::LiveClock(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                     int32_t inParamId)
    : SmartComponent(inName), IViewControlled(inGenerator, std::vector<int32_t>{inParamId}, this),
      mParamId(inParamId)
{
}

std::unique_ptr<DeclarativeUI::SmartComponent> LiveClock::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const int32_t id = params.mIds.empty() ? params.mId : params.mIds.front();
    auto clock = std::make_unique<LiveClock>(ioRequest.mTitle, &ioRequest.mBuilder, id);
    DeclarativeUI::InitViewControlledAttributes(&ioRequest.mNode, shared, params, *clock, false);
    return clock;
}

void LiveClock::UpdateViewFromModel(int32_t inParamId)
{
    // Besides the clock's own id, -1 is accepted, so the value is read through mParamId and not
    // through the argument.
    if (inParamId != mParamId && inParamId != -1)
        return;
    if (DeclarativeUI::IParameterController* controller = FindParamController(mParamId))
        PushPhase(static_cast<double>(controller->GetNormalizedValue()));
}

void LiveClock::PushPhase(double inPhase)
{
    // A NaN or infinity would stay in the trail until sixteen newer angles had pushed it out.
    if (!std::isfinite(inPhase))
        return;
    const double angle = inPhase * kTwoPi;
    // Going from phase 0.95 to 0.05 stores 5.97, then 0.31. As 5.97 is the larger, it becomes
    // -0.31, and the slice between them spans 0.63 instead of most of a turn.
    mAngles.push_front(angle);
    if (mAngles.size() > kTrailLength)
        mAngles.pop_back();
    // The hand passed 12 o'clock: the older angles go back a turn.
    if (mAngles.size() >= 2 && mAngles[1] > angle)
        for (size_t i = 1; i < mAngles.size(); ++i)
            mAngles[i] -= kTwoPi;
    repaint();
}

void LiveClock::Draw(juce::Graphics& ioGraphics)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const juce::Colour background = std::as_const(*this).GetBackground().GetColour();
    const juce::Colour foreground = std::as_const(*this).GetForeground().GetColour();
    ioGraphics.setColour(background);
    ioGraphics.fillEllipse(0.0f, 0.0f, w, h);
    ioGraphics.setColour(Darkened(background));
    ioGraphics.drawLine(w / 2.0f, 1.0f, w / 2.0f, h / 2.0f, kLineRatio * w);
    const size_t n = mAngles.size();
    if (n == 0)
        return;
    const float c = kInsetRatio * w;
    // Newer slices are painted over older ones. With 16 angles and an opaque foreground, i = 1
    // joins entries 15 and 14 at alpha 16, and i = 15 joins entries 1 and 0 at alpha 239. A single
    // angle gives no slice, only the hand.
    for (size_t i = 1; i < n; ++i)
    {
        juce::Path slice;
        slice.addPieSegment(c, c, w - 2.0f * c, h - 2.0f * c, static_cast<float>(mAngles[n - i]),
                            static_cast<float>(mAngles[n - 1 - i]), 0.0f);
        const int alpha = std::min(
            255, static_cast<int>(std::lround(foreground.getAlpha() * static_cast<double>(i) / static_cast<double>(n))));
        ioGraphics.setColour(foreground.withAlpha(static_cast<juce::uint8>(alpha)));
        ioGraphics.fillPath(slice);
    }
    // Angle 0 points up and grows clockwise, as in addPieSegment, hence sine for x and minus
    // cosine for y.
    const auto a = static_cast<float>(mAngles.front());
    ioGraphics.setColour(foreground);
    ioGraphics.drawLine(w / 2.0f, h / 2.0f, w / 2.0f + std::sin(a) * (w / 2.0f - c),
                        h / 2.0f - std::cos(a) * (h / 2.0f - c), kLineRatio * w);
}

bool RegisterLiveClockWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"liveclock", {}, 0, &LiveClock::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
