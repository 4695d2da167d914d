#pragma once
// Two controls that edit a pair of parameters as one point in a square. The pad is an area
// with a pin child: a press or drag anywhere moves the pin there; an optional third parameter
// opens and closes the pin. The parameter pin is itself the control: it is dragged inside its
// parent, resets on double-click and glides to values that change elsewhere.
//
// Both keep the pin's whole box inside the area: value 0 puts its left (bottom) edge on the
// area's edge, 1 its right (top) edge. A drag is one edit gesture on both parameters.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

// Opens a gesture on each existing parameter of a pair and closes exactly those.
class PairGesture
{
public:
    void Begin(UI::IParameterController* inX, UI::IParameterController* inY);
    void End();
    bool IsOpen() const { return mOpen; }

private:
    UI::IParameterController* mX = nullptr;
    UI::IParameterController* mY = nullptr;
    bool mOpen = false;
};

class XYPad : public UI::SmartComponent, public UI::IViewControlledWithParamList
{
public:
    XYPad(const std::string& inName, UI::ParamRoleDescription&& inParams);
    ~XYPad() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    juce::Point<int> GetPopupPosition() const override;
    // The values that put the pin's centre under (inX, inY), clamped to 0..1.
    virtual void PositionToValues(float inX, float inY, float& outX, float& outY) const;
    using DeclarativeUI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;
    void UpdateViewFromModel(int32_t inParamId) override;

    void SetForceLock(bool inOn);
    bool GetForceLock() const { return mForceLock; }
    void SetJumpToMouse(bool inOn) { mJumpToMouse = inOn; }
    void HidePinIfClosed();
    UI::SmartComponent* GetPin() const { return mPin; }
    bool IsPinHovered() const { return mPinHovered; }

private:
    UI::IParameterController* ControllerAt(size_t inRole) const;
    bool IsInsidePin(juce::Point<int> inPoint) const;
    void SetPinHovered(bool inOn);
    void UpdateHover(juce::Point<int> inPoint);
    void MovePinTo(float inX, float inY);
    void UpdatePinPosition();

    bool mJumpToMouse = true;
    UI::SmartComponent* mPin = nullptr;
    UI::SmartComponent* mPinHover = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    bool mForceLock = true;
    bool mDragging = false;
    bool mPinHovered = false;
    PairGesture mGesture;
};

class XYParameterPin : public UI::SmartComponent,
                       public UI::IViewControlledWithParamList,
                       public UI::ISmartComponentListener
{
public:
    static constexpr int kGlideIntervalMs = 20;

    XYParameterPin(const std::string& inName, UI::ParamRoleDescription&& inParams);
    ~XYParameterPin() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    void parentSizeChanged() override;
    void InitAfterAllGUILoaded(UI::SShared& ioShared) override;
    void LayoutChildren() override;
    bool GetShouldSaveBounds() const override { return false; }
    juce::Point<int> GetPopupPosition() const override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void GetParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos) override;
    void OnDoubleClick(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;

    void SetGlideTime(int32_t inMilliseconds);
    int32_t GetGlideTime() const { return mGlideTimeMs; }
    void SetResetFromParent(bool inOn) { mResetFromParent = inOn; }
    void PlacePin(bool inAnimate);
    // One glide step at inNowMs on the steady clock's millisecond count; the timer passes now.
    void AdvanceGlide(int64_t inNowMs);
    bool IsGliding() const;
    int64_t GetGlideStartMs() const { return mGlideStartMs; }
    static int64_t NowMs();

private:
    class GlideTimer;
    UI::IParameterController* ControllerAt(size_t inRole) const;
    UI::SmartComponent* Area();

    std::unique_ptr<GlideTimer> mTimer;
    UI::SmartComponent* mArea = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    int32_t mGlideTimeMs = 0;
    juce::Point<int> mGlideStart;
    juce::Point<int> mGlideTarget;
    int64_t mGlideStartMs = 0;
    juce::Point<int> mDragStart;
    bool mPlaced = false;
    bool mResetFromParent = false;
    UI::SmartComponent* mListenedParent = nullptr;
    PairGesture mGesture;
};

// Registers "xypad", "xyparameterpin" with the widget factory; false when it was refused (logged).
bool RegisterXYPadWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
