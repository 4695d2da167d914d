/*
 * Fades a slider in when its value changes, holds it and fades it out again once the changes have
 * stopped for the idle time. OnParamChanged and the SetForceFadeIn slot feed activity to a
 * FadeTimer, whose ticks move through fading in, idle checks and fading out and set the slider's
 * opacity on the way. The timer stops once the slider is transparent again, and the next activity
 * restarts it. InitFromXML has to run before either input has an effect, because it creates the
 * timer.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithAutoFade.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr int32_t kFadeTickMs = 17;

// A number, any but 0 being true; given but not a number: false.
std::optional<bool> ReadNonZero(const WithAutoFade&, const UI::RowSource& inSource,
                                const std::string& inName)
{
    if (!inSource.Has(inName))
        return std::nullopt;
    return inSource.Float(inName).value_or(0.0f) != 0.0f;
}

const UI::AttributeRows<WithAutoFade>& FadeRows()
{
    using F = WithAutoFade;
    namespace V = SliderViewVocabulary;
    namespace D = SliderFeatureDetail;
    static const UI::AttributeRows<F> rows = {
        // A table write only stores the time, which the next fade takes.
        D::Row<F>(V::kFadeInTimeMsAttributeName, &F::mFadeInTime, 100u).StoreOnly(),
        // Left out, the idle time is the fade-in time.
        D::Row<F>(V::kIdleTimeMsAttributeName, &F::mIdleTime, 100u)
            .From(&F::mFadeInTime)
            .StoreOnly(),
        D::Row<F>(V::kFadeOutTimeMsAttributeName, &F::mFadeOutTime, 100u).StoreOnly(),
        D::Row<F>(V::kHideWhenTransparentAttributeName, &F::mHideWhenTransparent, false)
            .ReadBy(ReadNonZero),
    };
    return rows;
}
} // namespace

WithAutoFade::FadeTimer::FadeTimer(ISlider& ioSlider, uint32_t inFadeIn, uint32_t inIdle,
                                   uint32_t inFadeOut, bool inHideWhenTransparent,
                                   IClock& ioClock)
    : mSlider(ioSlider), mFadeInTime(inFadeIn), mIdleTime(inIdle), mFadeOutTime(inFadeOut),
      mHideWhenTransparent(inHideWhenTransparent), mTimer([this] { Tick(); }, ioClock)
{
}

void WithAutoFade::FadeTimer::SetOpacity(float inAlpha)
{
    mSlider.SetAlpha(inAlpha, true);
}

void WithAutoFade::FadeTimer::StartFadeIn()
{
    mFadeInStart = Now();
    mFadingIn = true;
    mFadingOut = false;
    mTimer.Start(kFadeTickMs);
    if (mHideWhenTransparent)
        mSlider.setVisible(true);
}

void WithAutoFade::FadeTimer::Resume()
{
    if (!mTimer.IsRunning())
    {
        StartFadeIn();
        return;
    }
    // While fading in or idling there is nothing to turn back; the timer keeps running as it is.
    if (!mFadingOut)
        return;
    const double now = Now();
    // The fade-in is back-dated so that it begins at the opacity reached: 50 ms into a 200 ms
    // fade-out, reached is 0.75, and with a 100 ms fade-in the start lies 75 ms in the past, so
    // the next tick carries on from 0.75.
    const double reached =
        mFadeOutTime > 0.0 ? std::clamp(1.0 - (now - mFadeOutStart) / mFadeOutTime, 0.0, 1.0) : 0.0;
    mFadingIn = true;
    mFadingOut = false;
    mFadeInStart = now - reached * mFadeInTime;
}

void WithAutoFade::FadeTimer::Tick()
{
    const double now = Now();
    if (mFadingIn)
    {
        const double elapsed = std::floor(now - mFadeInStart);
        // The second test sends a fade time of 0 straight to full opacity instead of dividing by
        // zero.
        if (elapsed <= mFadeInTime && mFadeInTime > 0.0)
            SetOpacity(static_cast<float>(elapsed / mFadeInTime));
        else
        {
            mFadingIn = false;
            SetOpacity(1.0f);
            // An idle time of 0 still checks at the fade's pace rather than spinning.
            mTimer.Start(std::max(static_cast<int32_t>(std::min(mIdleTime, 2147483647.0)), 1));
        }
        return;
    }
    if (mFadingOut)
    {
        const double elapsed = std::floor(now - mFadeOutStart);
        if (elapsed <= mFadeOutTime && mFadeOutTime > 0.0)
            SetOpacity(static_cast<float>(1.0 - elapsed / mFadeOutTime));
        else
        {
            mFadingOut = false;
            SetOpacity(0.0f);
            if (mHideWhenTransparent)
                mSlider.setVisible(false);
            mTimer.Stop();
        }
        return;
    }
    // A forced hold only blocks the start of a fade-out; the timer goes on checking, so once the
    // hold is released a later tick can begin the fade.
    if (now - mLastActivity > mIdleTime && !mForced)
    {
        mFadingOut = true;
        mFadeOutStart = now;
        mTimer.Start(kFadeTickMs);
    }
}

WithAutoFade::WithAutoFade()
{
    UI::ResetRows(FadeRows(), *this);
}

WithAutoFade::~WithAutoFade() = default;

void WithAutoFade::AddAttributes(UI::AttributesTable& ioTable)
{
    UI::AddRows(FadeRows(), ioTable);
}

void WithAutoFade::InitFromXML(const Node* inNode, const std::string&, UI::SShared& ioShared,
                               const UI::ParametersAttributes&)
{
    UI::ApplyRows(FadeRows(), UI::RowSource(inNode, ioShared), *this);
    MakeTimer();
    GetSlider().RegisterSlot<void(int)>(
        "SetForceFadeIn", UI::SlotFunction<void(int)>([this](int inOn) { SetForceFadeIn(inOn); }));
    GetSlider().SetAlpha(0.0f, true);
}

void WithAutoFade::MakeTimer()
{
    // FadeTimer copies the settings, so one written afterwards reaches a fade only when the timer
    // is made again. Replacing the timer also drops a running fade and a forced hold.
    mFadeTimer = std::make_unique<FadeTimer>(GetSlider(), mFadeInTime, mIdleTime, mFadeOutTime,
                                             mHideWhenTransparent, *mClock);
}

void WithAutoFade::SetFadeClock(IClock& ioClock)
{
    mClock = &ioClock;
    if (mFadeTimer != nullptr)
        MakeTimer();
}

void WithAutoFade::SetForceFadeIn(int inOn)
{
    if (mFadeTimer == nullptr)
        return;
    if (inOn != 0)
    {
        mFadeTimer->NoteActivity();
        mFadeTimer->SetForced(true);
        mFadeTimer->Resume();
    }
    else
        mFadeTimer->SetForced(false);
}

void WithAutoFade::OnParamChanged(int32_t inParamId)
{
    ISlider& slider = GetSlider();
    const int32_t current = slider.GetCurrentParamId();
    const float position = slider.GetPosition(current);
    // The position belongs to the current parameter, so after a switch a different position is no
    // sign of a change and starts no fade. The first call normally counts as a switch too, as
    // mLastParamId begins at -1.
    const bool switched = current != mLastParamId;
    mLastParamId = inParamId;
    if (position != mLastPosition && !switched && mFadeTimer != nullptr)
    {
        if (mFadeTimer->IsRunning())
        {
            mFadeTimer->NoteActivity();
            if (mFadeTimer->IsFadingOut())
                mFadeTimer->Resume();
        }
        else
            mFadeTimer->StartFadeIn();
    }
    mLastPosition = position;
}
} // namespace Talvesk::JuceTalveskLib
