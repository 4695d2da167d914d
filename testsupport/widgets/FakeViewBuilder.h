#pragma once
// The UI builder as the base view sees it: a last error, a debug tool window with bounds, and
// counts of what was asked.
#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"

#include <string>

namespace Talvesk::Test
{
class FakeViewBuilder : public JuceTalveskLib::DeclarativeUI::IViewBuilder
{
public:
    std::string GetLastError() const override { return mError; }
    void SelectImagesForResolution() override { ++mImageSelections; }
    bool IsDebugToolWindowOpen() const override { return mWindowOpen; }
    juce::Rectangle<int> GetDebugToolWindowBounds() const override { return mWindowBounds; }
    void CloseDebugToolWindow() override
    {
        mWindowOpen = false;
        ++mWindowCloses;
    }
    void OpenDebugToolWindow(juce::Rectangle<int> inBounds) override
    {
        mWindowOpen = true;
        mWindowBounds = inBounds;
        ++mWindowOpens;
    }
    void SetBaseView(JuceTalveskLib::DeclarativeUI::BaseView* inView) override { mView = inView; }

    std::string mError;
    int mImageSelections = 0;
    bool mWindowOpen = false;
    juce::Rectangle<int> mWindowBounds;
    int mWindowCloses = 0;
    int mWindowOpens = 0;
    JuceTalveskLib::DeclarativeUI::BaseView* mView = nullptr;
};
} // namespace Talvesk::Test
