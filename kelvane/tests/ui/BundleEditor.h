#pragma once
// The bundle's own editor as a host opens it: an initialised product controller and its view,
// with lookups of the built components for the editor tests.
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "kelvane/tests/ControllerTestRig.h"
#include "testsupport/BuildPaths.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"

#include <pluginterfaces/gui/iplugview.h>

#include <boost/any.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::Kelvane
{
// Builds the controller's editor, collects the titles of the error boxes it would open in
// ioBoxes, and opens its view (outView).
inline void OpenBuiltEditor(KelvaneController& ioController, std::vector<std::string>& ioBoxes,
                            Steinberg::IPlugView*& outView)
{
    ASSERT_TRUE(ioController.BuildGUI(false));
    ioController.GetRootViewComp()->SetErrorBoxOpener(
        [&ioBoxes](const std::string& inTitle, const std::string&, std::function<void()>)
        { ioBoxes.push_back(inTitle); });
    outView = ioController.createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(outView, nullptr);
}

struct BundleEditor
{
    // With inInstallLibrary the factory presets are installed in the data root first.
    explicit BundleEditor(bool inInstallLibrary = false)
    {
        if (inInstallLibrary)
            std::filesystem::copy(BuildPaths::kKelvanePresets,
                                  mRig.DataRoot() / "Talvesk" / "Presets",
                                  std::filesystem::copy_options::recursive);
        mController = mRig.MakeInitializedController();
        mView = mController->createView(Steinberg::Vst::ViewType::kEditor);
    }
    ~BundleEditor()
    {
        if (mView != nullptr)
            mView->release();
        mController->terminate();
    }
    BundleEditor(const BundleEditor&) = delete;
    BundleEditor& operator=(const BundleEditor&) = delete;

    JuceTalveskLib::DeclarativeUI::SmartComponent* Find(const std::string& inName) const
    {
        return mController->GetRootViewComp()->GetChild(inName, true);
    }
    // The names of the parameters the component is bound to, in slot order.
    std::vector<std::string> Bound(const std::string& inName) const
    {
        namespace UI = JuceTalveskLib::DeclarativeUI;
        std::vector<std::string> names;
        if (const auto* bound = dynamic_cast<const UI::IViewControlled*>(Find(inName)))
            for (const UI::ParamSlot& slot : bound->GetParamSlots())
                names.push_back(slot.mController != nullptr ? slot.mController->GetName() : "");
        return names;
    }
    // Emits the component's argument-less press signal, as a click does; false without one.
    bool Press(const std::string& inName) const
    {
        namespace UI = JuceTalveskLib::DeclarativeUI;
        UI::SmartComponent* component = Find(inName);
        UI::SignalSlotEntry entry;
        if (component == nullptr || !component->GetSignal("MouseDownVoid", entry))
            return false;
        (*boost::any_cast<UI::Signal<void()>*>(entry.mValue))();
        return true;
    }
    // Whether the preset database of the data root was filled, waited for within a bound far
    // beyond a population's length.
    bool PopulationEnded() const
    {
        const auto& browser = dynamic_cast<const JuceTalveskLib::PresetBrowserController&>(
            mController->GetPresetManagerObject()->GetPresetBrowserController());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (browser.IsPopulating() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !browser.IsPopulating();
    }
    // Runs inWork where the editor lives: the controller's message thread.
    static void OnMessageThread(const std::function<void()>& inWork)
    {
        ASSERT_TRUE(WrapperLib::ControllerMessageThread::CallOnMessageThread(inWork));
    }
    // Whether inCondition, read on the message thread, holds within a bound far beyond any
    // delivery delay of a parameter's change to the other views.
    static bool Eventually(const std::function<bool()>& inCondition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool holds = false;
        while (true)
        {
            OnMessageThread([&] { holds = inCondition(); });
            if (holds || std::chrono::steady_clock::now() > end)
                return holds;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    ControllerTestRig mRig;
    Steinberg::IPtr<KelvaneController> mController;
    Steinberg::IPlugView* mView = nullptr;
};
} // namespace Talvesk::Kelvane
