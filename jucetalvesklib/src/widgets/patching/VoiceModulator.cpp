/*
 * Lights a child when its voice reports activity and puts its colour back once the lit period
 * ends. UpdateViewFromModel turns a parameter change into a child index and calls Light, which
 * swaps the child's foreground colour and restarts the one timer all children share. TimerTick
 * then darkens everything through UnlightAll. mLit gets its size in UpdateAfterChildrenLoading, so
 * changes that arrive earlier do nothing.
 */
#include "jucetalvesklib/src/widgets/patching/VoiceModulator.h"

#include <cmath>
#include <utility>

#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib
{
VoiceModulator::VoiceModulator(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                               const std::vector<int32_t>& inParamIds, bool inMulti, juce::Colour inActiveColour,
                               IClock& ioClock)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamIds, this), mActiveColour(inActiveColour),
      mBaseParamId(inParamIds.empty() ? -1 : inParamIds.front()), mMulti(inMulti),
      mTimer([this] { TimerTick(); }, ioClock)
{
}

VoiceModulator::~VoiceModulator()
{
    // The timer's callback captures this, so it must not outlive the object.
    mTimer.Stop();
}

std::unique_ptr<DeclarativeUI::SmartComponent> VoiceModulator::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // Taken before the single id is added below; afterwards a lone "param" would look like a list.
    const bool multi = !ids.empty();
    if (ids.empty() && params.mId != -1)
        ids.push_back(params.mId);
    const juce::Colour active =
        GetColourAttribute("active-color", &ioRequest.mNode, nullptr, juce::Colour(0x00000000u), shared);
    auto modulator = std::make_unique<VoiceModulator>(ioRequest.mTitle, &ioRequest.mBuilder, ids, multi, active);
    DeclarativeUI::InitViewControlledAttributes(&ioRequest.mNode, shared, params, *modulator, false);
    return modulator;
}

int VoiceModulator::ChildCount() const
{
    return static_cast<int>(GetChildCount());
}

juce::Component* VoiceModulator::Child(int inIndex) const
{
    return inIndex >= 0 && inIndex < ChildCount() ? GetChildAt(static_cast<size_t>(inIndex)) : nullptr;
}

void VoiceModulator::UpdateAfterChildrenLoading()
{
    mLit.assign(static_cast<size_t>(ChildCount()), false);
}

bool VoiceModulator::IsLit(int inChild) const
{
    return inChild >= 0 && static_cast<size_t>(inChild) < mLit.size() && mLit[static_cast<size_t>(inChild)];
}

void VoiceModulator::UpdateViewFromModel(int32_t inParamId)
{
    const int n = static_cast<int>(mLit.size());
    // No voices: nothing to light (and nothing to take a remainder by).
    if (!isShowing() || n == 0 || inParamId == -1)
        return;
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return;
    const double value = static_cast<double>(controller->GetNormalizedValue());
    // lround has no defined result for NaN or infinity.
    if (!std::isfinite(value))
        return;
    if (!mMulti)
    {
        // With 4 children, 0.5 gives lround(1.5) = 2 and 1.0 gives 3. Adding n between the two
        // remainders brings a negative result back into 0..n-1.
        const auto k = static_cast<int>(((std::lround(static_cast<double>(n - 1) * value) % n) + n) % n);
        // Must come before Light: if k is still lit, Light would save the active colour as the one
        // to restore.
        UnlightAll();
        Light(k);
        return;
    }
    // Ids below the base belong to no voice.
    if (inParamId < mBaseParamId)
        return;
    // Counted from the first id and wrapped: with base 100 and 4 children, id 106 belongs to child
    // 2.
    const int k = (inParamId - mBaseParamId) % n;
    if (value == 1.0 && !IsLit(k))
        Light(k);
    else if (k == mLastLit)
    {
        mTimer.Stop();
        mTimer.Start(kLitMs);
    }
    else if (IsLit(k))
        Unlight(k);
}

// inChild must be a valid index into mLit, as the write below is unchecked; the callers ensure it
// with a remainder by its size.
void VoiceModulator::Light(int inChild)
{
    auto* child = dynamic_cast<DeclarativeUI::SmartComponent*>(Child(inChild));
    mTimer.Stop();
    if (child != nullptr)
    {
        mSavedColour = std::as_const(*child).GetForeground().GetColour();
        child->GetForeground().SetColour(mActiveColour);
        child->repaint();
    }
    repaint();
    mLit[static_cast<size_t>(inChild)] = true;
    mLastLit = inChild;
    // Restarting the shared timer prolongs children already lit: one lit at 0 ms and another at
    // 200 ms both go dark at 500 ms.
    mTimer.Start(kLitMs);
}

void VoiceModulator::Unlight(int inChild)
{
    // Without this test, UnlightAll would paint the saved colour over children that were not lit.
    if (!IsLit(inChild))
        return;
    mLit[static_cast<size_t>(inChild)] = false;
    if (auto* child = dynamic_cast<DeclarativeUI::SmartComponent*>(Child(inChild)))
    {
        child->GetForeground().SetColour(mSavedColour);
        child->repaint();
    }
}

void VoiceModulator::UnlightAll()
{
    for (int i = 0; i < static_cast<int>(mLit.size()); ++i)
        Unlight(i);
}

void VoiceModulator::TimerTick()
{
    mTimer.Stop();
    UnlightAll();
}

bool RegisterVoiceModulatorWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"voicemodulator", {}, 0, &VoiceModulator::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
