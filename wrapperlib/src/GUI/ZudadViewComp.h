#pragma once
// The plug-in's root component: the GUI description's widgets talk to it through its named
// signals and slots, and it decides the editor's height from the display (a periodic size
// update, postponed by each layout in optimise-size mode).
#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"
#include "wrapperlib/src/GUI/IZudadHostView.h"

namespace Talvesk::WrapperLib
{
namespace UI = JuceTalveskLib::DeclarativeUI;

class ZudadViewComp : public UI::ViewComp
{
public:
    static constexpr int kUpdateTimer = 0;
    static constexpr int kPostponeTimer = 1;
    static constexpr int kUpdatePeriodMs = 100;
    static constexpr int kPostponeMs = 1000;

    explicit ZudadViewComp(const std::string& inName = "ZUDAD_VIEW_COMP");
    ~ZudadViewComp() override;

    // Shows the root in inView (null: detached). A view that is an IZudadHostView gets a size
    // updater: every 100 ms, or first after one second in optimise-size mode.
    void SetBaseView(juce::Component* inView);
    IZudadHostView* GetHostView() const { return mHostView; }

    void UpdateSize();
    int32_t GetAvailableHeight() const override;
    // "CurrentGuiVariation" with the splash image of inInstrument, or empty to hide it.
    void ShowSplash(const std::string& inInstrument);
    // The next size update applies the wished height.
    void RequestSizeUpdate() { mSizeUpdateRequested = true; }

    void SetupRenderContext() override;
    void LayoutChildren() override;
    void ResizeHost() override;
    bool keyPressed(const juce::KeyPress& inKey) override;

    void EmitCurrentGuiBuildInvalid() { mCurrentGuiBuildInvalid(); }
    void EmitCurrentSlotEdited(int inSlot) { mCurrentSlotEdited(inSlot); }
    void EmitSlotLoaded() { mSlotLoaded(); }
    void EmitKeyPressedEscape() { mKeyPressedEchap(); }
    void EmitSetAudioSettingsEnabled(bool inEnabled) { mSetAudioSettingsEnabled(inEnabled ? 1 : 0); }
    void EmitGuiLoaded() { mGuiLoaded(); }

    bool IsSizeUpdaterRunning(int inTimer) const;
    int32_t GetAppliedMaxHeight() const { return mAppliedMaxHeight; }

private:
    class SizeUpdaterTimer : public juce::MultiTimer
    {
    public:
        explicit SizeUpdaterTimer(ZudadViewComp& inRoot) : mRoot(inRoot) {}
        ~SizeUpdaterTimer() override
        {
            stopTimer(kUpdateTimer);
            stopTimer(kPostponeTimer);
        }
        void timerCallback(int inTimerId) override;

    private:
        ZudadViewComp& mRoot;
    };

    void RegisterSlots();

    std::unique_ptr<SizeUpdaterTimer> mSizeUpdater;
    IZudadHostView* mHostView = nullptr;
    UI::Signal<void(const std::string&)> mCurrentGuiVariation;
    UI::Signal<void()> mCurrentGuiBuildInvalid;
    UI::Signal<void(int)> mCurrentSlotEdited;
    UI::Signal<void()> mSlotLoaded;
    UI::Signal<void()> mKeyPressedEchap;
    UI::Signal<void(int)> mSetAudioSettingsEnabled;
    UI::Signal<void()> mGuiLoaded;
    UI::Signal<void(int)> mCanOptimizeSize;
    UI::Signal<void()> mBaseViewLoaded;
    UI::Signal<void(int)> mUpOrDownArrowKeyPressed;
    UI::Signal<void(int)> mLeftOrRightArrowKeyPressed;
    int32_t mAppliedMaxHeight = INT_MAX;
    float mLastDisplayScale = 0.0f;
    bool mSizeUpdateRequested = false;
    bool mCanOptimise = false;
};
} // namespace Talvesk::WrapperLib
