#pragma once
// What the slider tests share: a generator whose controllers are set up before the slider reads
// them, a pointer seam that records instead of moving the pointer, and events with chosen
// positions, times and modifiers.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/sliders/PointerWarp.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace UI = DeclarativeUI;
using ::Talvesk::Test::FakeParameterController;

class SliderParam : public FakeParameterController
{
public:
    using FakeParameterController::FakeParameterController;
    bool IsResetable() const override { return mResetable; }
    int32_t GetCurrentItemIndex() const override
    {
        const int32_t n = GetItemCount();
        return n < 1 ? 0 : std::clamp(static_cast<int32_t>(static_cast<float>(n) * mValue), 0, n - 1);
    }
    bool mResetable = true;
};

// Every controller is made as a SliderParam and handed to mSetup before the binding sees it.
class SliderGenerator : public ::Talvesk::Test::FakeControllerGenerator
{
public:
    UI::IParameterController* CreateController(int32_t inParamId, UI::SmartComponent*,
                                               UI::IViewControlled*) override
    {
        auto* controller = new SliderParam(inParamId, &mCalls);
        mCalls.push_back({"create", inParamId});
        mMade.push_back(controller);
        controller->mMadeList = &mMade;
        if (mSetup)
            mSetup(*controller);
        return controller;
    }
    SliderParam& Param(size_t inIndex = 0) { return static_cast<SliderParam&>(*mMade.at(inIndex)); }

    std::function<void(SliderParam&)> mSetup;
};

class RecordingWarp : public IPointerWarp
{
public:
    void BeginUnboundedDrag(const juce::MouseEvent&) override { ++mBegins; }
    void EndUnboundedDrag(UI::SmartComponent&, const juce::MouseEvent&,
                          std::optional<juce::Point<int>> inScreenPosition) override
    {
        mEnds.push_back(inScreenPosition);
    }
    int mBegins = 0;
    std::vector<std::optional<juce::Point<int>>> mEnds;
};

// A mouse event on inComponent at inAt (its own coordinates), pressed at inPress.
inline juce::MouseEvent Event(juce::Component& inComponent, juce::Point<float> inAt,
                              juce::Point<float> inPress = {}, int inMods = 0,
                              juce::Time inTime = {}, int inClicks = 1)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), inAt,
                            juce::ModifierKeys(inMods), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &inComponent, &inComponent, inTime, inPress, inTime, inClicks,
                            inAt != inPress);
}

inline juce::MouseWheelDetails Wheel(float inDeltaY, bool inSmooth = false, bool inReversed = false,
                                     bool inInertial = false)
{
    juce::MouseWheelDetails wheel;
    wheel.deltaX = 0.0f;
    wheel.deltaY = inDeltaY;
    wheel.isReversed = inReversed;
    wheel.isSmooth = inSmooth;
    wheel.isInertial = inInertial;
    return wheel;
}

constexpr int kLeft = juce::ModifierKeys::leftButtonModifier;
constexpr int kRight = juce::ModifierKeys::rightButtonModifier;
constexpr int kCtrl = juce::ModifierKeys::ctrlModifier;
constexpr int kShift = juce::ModifierKeys::shiftModifier;
} // namespace Talvesk::JuceTalveskLib::SliderTest
