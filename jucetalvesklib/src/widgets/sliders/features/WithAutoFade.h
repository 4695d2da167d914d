#pragma once
// Keeps the slider transparent until its value changes, fades it in, keeps it shown while the
// value keeps changing and fades it out after an idle time.
#include <cstdint>
#include <limits>
#include <memory>

#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithAutoFade : public SliderFeature
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr uint32_t kSliderHooks = SliderHookRows::kAutoFade;

    // Drives the slider's opacity: fading in, shown (idle checks), fading out, hidden.
    class FadeTimer
    {
    public:
        FadeTimer(ISlider& ioSlider, uint32_t inFadeIn, uint32_t inIdle, uint32_t inFadeOut,
                  bool inHideWhenTransparent, IClock& ioClock);
        void StartFadeIn();
        // Activity: a fade-out turns back from the opacity it reached.
        void Resume();
        void NoteActivity() { mLastActivity = Now(); }
        void SetForced(bool inForced) { mForced = inForced; }
        bool IsRunning() const { return mTimer.IsRunning(); }
        bool IsFadingIn() const { return mFadingIn; }
        bool IsFadingOut() const { return mFadingOut; }
        int32_t GetInterval() const { return mTimer.GetInterval(); }

    private:
        double Now() const { return mTimer.GetClock().GetMilliseconds(); }
        void Tick();
        void SetOpacity(float inAlpha);

        ISlider& mSlider;
        double mFadeOutStart = 0.0;
        double mLastActivity = 0.0;
        double mFadeInStart = 0.0;
        double mFadeInTime;
        double mIdleTime;
        double mFadeOutTime;
        bool mFadingIn = false;
        bool mFadingOut = false;
        bool mForced = false;
        bool mHideWhenTransparent;
        ClockTimer mTimer;
    };

    WithAutoFade();
    ~WithAutoFade() override;

    static void AddAttributes(UI::AttributesTable& ioTable);
    void InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                     const UI::ParametersAttributes& inParams);
    void OnParamChanged(int32_t inParamId);
    // "SetForceFadeIn": non-zero holds the slider shown; 0 lets it fade out after the idle time.
    void SetForceFadeIn(int inOn);
    // The fade timer's clock (the toolkit's by default); the timer is made again, stopped.
    void SetFadeClock(IClock& ioClock);
    FadeTimer* GetFadeTimer() const { return mFadeTimer.get(); }

    uint32_t mFadeInTime;
    uint32_t mIdleTime;
    uint32_t mFadeOutTime;
    bool mHideWhenTransparent;

private:
    void MakeTimer();

    int32_t mLastParamId = -1;
    float mLastPosition = std::numeric_limits<float>::infinity();
    IClock* mClock = &IClock::System();
    std::unique_ptr<FadeTimer> mFadeTimer;
};
} // namespace Talvesk::JuceTalveskLib
