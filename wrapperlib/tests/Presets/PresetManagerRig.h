/*
 * Sets up the fixture for the preset manager tests: one instrument table goes into the fake
 * controller, then the manager is built on it and wired to a root folder, a browser fake that it
 * owns and a listener. Listener callbacks are written to the controller's own log, so a test can
 * read both in one sequence. A test writes a preset file, hands the manager a request for its path
 * and pumps the message loop until the loader and the apply step are idle. Member order matters,
 * because the manager must go before the controller, folder and listener it uses.
 */
#pragma once
// A plug-in preset manager over the recording controller and the browser stand-in, with a real
// loader thread and a real message loop, and preset files below a temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "testsupport/MessagePump.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/FakePresetBrowserController.h"
#include "testsupport/wrapper/FakePresetController.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Presets/AsyncPresetLoader.h"
#include "wrapperlib/src/Presets/PresetManager.h"

namespace Talvesk::WrapperLib::PresetTest
{
using JuceTalveskLib::PresetData;
using JuceTalveskLib::PresetDataId;
using JuceTalveskLib::PresetLoadRequest;

// The table is registered under this number and MakePreset stamps it on its presets, so the two
// agree.
constexpr uint32_t kProduct = 68;
// Host parameters of the product's table.
constexpr uint32_t kCutoff = 0;
constexpr uint32_t kResonance = 1;
// Internal ones.
constexpr uint32_t kPresetLoading = kInternalParamBit | 0;
// The low bits are the position in the second list given to AddInstrument in the constructor;
// reordering that list means renumbering these.
constexpr uint32_t kPresetMode = kInternalParamBit | 1;
constexpr uint32_t kMapControllerTab = kInternalParamBit | 2;
constexpr uint32_t kFilterDisplay = kInternalParamBit | 3;
constexpr uint32_t kStreamerPlay = kInternalParamBit | 4;
constexpr uint32_t kBlob = kInternalParamBit | 5;

// Name and display name differ by a suffix, "Cutoff" against "Cutoff Display", so a test can tell
// which one came back. Passing 0 as flags replaces the default set.
inline ParameterDescriptor FloatParam(const std::string& inName, float inDefault,
                                      uint32_t inFlags = kDefaultParamFlags)
{
    ParameterDescriptor descriptor;
    descriptor.mName = inName;
    descriptor.mDisplayName = inName + " Display";
    descriptor.mDefaultValue = ParamValue(inDefault);
    descriptor.mFlags = inFlags;
    return descriptor;
}

struct ListenerLog : JuceTalveskLib::IPresetManager::IListener
{
    explicit ListenerLog(std::function<void(const std::string&)> inLog) : mLog(std::move(inLog)) {}
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override { mLog("OnCurrentPresetChanged"); }
    void OnPresetLoadFinished() override
    {
        mLog("OnPresetLoadFinished");
        // The entry is logged before the hook runs, so whatever the hook causes is logged after
        // it. Calling an empty std::function would throw, hence the check.
        if (mOnFinished)
            mOnFinished();
    }
    std::function<void(const std::string&)> mLog;
    std::function<void()> mOnFinished;
};

class PresetManagerRig : public ::testing::Test
{
protected:
    PresetManagerRig()
    {
        // Internal parameters are not host-visible, so they carry no "savedinpreset" by
        // default in this table: only the ones a preset stores.
        ParameterDescriptor display = FloatParam("Hardware MeltrixMk2 Filter Display", 0.f, 0);
        display.mIsDiscrete = true;
        ParameterDescriptor blob = FloatParam("Blob", 0.f);
        const uint8_t zeros[4] = {1, 2, 3, 4};
        blob.mDefaultValue = ParamValue::FromData(zeros, 4);
        mTable = &mController.AddInstrument(
            kProduct, {FloatParam("Cutoff", 0.5f), FloatParam("Resonance", 0.25f)},
            {FloatParam("PresetLoading", 0.f, 0), FloatParam("PresetMode", 0.f, 0),
             FloatParam("MapControllerTab", 0.f, 0), display,
             FloatParam("UrlAudioStreamerPlay", 1.f, 0), blob},
            "1.3.5");
        // The descriptor only points at this list. Three names give the normalized values 0, 0.5
        // and 1.
        ParamItemList& items = mTable->CreateItemList();
        items.mNames = {"Off", "Low", "High"};
        mTable->GetMutableDescriptor(kFilterDisplay)->mItemList = &items;
        mController.SetSlotInstrument(0, kProduct);
        mManager = std::make_unique<PresetManager>(&mController);
        mManager->SetPresetsRootFolder(mRoot.Path().string());
        auto browser = std::make_unique<::Talvesk::Test::FakePresetBrowserController>(
            *mManager, mRoot.Path(), mRoot.Path());
        // Taken before the move, since the unique_ptr is null afterwards. The pointer is good only
        // while the manager keeps the browser.
        mBrowser = browser.get();
        mManager->SetPresetBrowserController(std::move(browser));
        mManager->AddListener(&mListener);
    }
    ~PresetManagerRig() override
    {
        // A test may already have reset the manager. The listener is taken off while both objects
        // still exist.
        if (mManager)
            mManager->RemoveListener(&mListener);
        mManager.reset();
        // Messages still queued are delivered here, while the controller, the folder and JUCE are
        // alive; members are destroyed only after this body.
        Pump(5);
    }

    static PresetData MakePreset(const std::string& inName,
                                 const std::map<std::string, float>& inValues,
                                 const std::string& inBank = "Bank")
    {
        PresetData preset;
        preset.mId = PresetDataId(inName, inBank);
        preset.mId.mInstrumentId = kProduct;
        preset.mId.mInstrumentVersion = "1.3.5";
        preset.mId.mSoundDesigner = "Tester";
        preset.mId.mType = "Keys";
        preset.mParamValues = inValues;
        return preset;
    }
    // Writes the preset below the root and returns its path.
    std::string WritePreset(const std::string& inName, const std::map<std::string, float>& inValues,
                            const std::string& inBank = "Bank")
    {
        PresetData preset = MakePreset(inName, inValues, inBank);
        // "files" lies beside the instrument folder the manager saves into, so presets written
        // here do not show up among its saved files.
        const std::filesystem::path path = mRoot.Path() / "files" / inBank / inName;
        std::filesystem::create_directories(path.parent_path());
        // A failed write marks the test as failed but still returns the path; ASSERT cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(PresetData::WritePresetFile(path.string(), preset));
        return path.string();
    }
    static PresetLoadRequest Request(const std::string& inPath, int32_t inAsync,
                                     uint32_t inPart = 0)
    {
        PresetLoadRequest request;
        request.mPath = inPath;
        request.mAsync = inAsync;
        request.mPart = inPart;
        return request;
    }

    static void Pump(int inMilliseconds)
    {
        ::Talvesk::Test::PumpMessages(inMilliseconds);
    }
    // Runs the message loop until inDone holds; false after 60 s (a hang guard).
    static bool PumpUntil(const std::function<bool()>& inDone)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The condition is tested before the first pump, so one that already holds returns without
        // running any message.
        while (!inDone())
        {
            if (std::chrono::steady_clock::now() > giveUp)
            {
                ADD_FAILURE() << "hang guard: the message loop did not get there in 60 s";
                return false;
            }
            Pump(2);
        }
        return true;
    }
    // The loader's queue and current load are checked together with the manager's pending and
    // running apply, as a finished load alone does not mean the values are in place.
    bool Idle()
    {
        AsyncPresetLoader& loader = mManager->GetAsyncLoader();
        return loader.GetPendingCount() == 0 && !loader.IsLoading() &&
               !mManager->IsApplyPending() && !mManager->IsApplyRunning();
    }

    // The parameter object is dereferenced unchecked, so the id must belong to a declared
    // parameter.
    float ActiveValue(uint32_t inId)
    {
        return mController.GetFakeParams().FindParamObject(inId, false)->GetValue().GetFloat();
    }

    // Declared first and therefore destroyed last, so JUCE outlives everything below that may post
    // messages.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mRoot{"kv-presets"};
    ::Talvesk::Test::FakePresetController mController;
    InstrumentParamDesc* mTable = nullptr;
    // The lambda reaches mController through this, so the listener has to be declared after the
    // controller and before the manager.
    ListenerLog mListener{[this](const std::string& inEntry) { mController.Log(inEntry); }};
    std::unique_ptr<PresetManager> mManager;
    ::Talvesk::Test::FakePresetBrowserController* mBrowser = nullptr;
};
} // namespace Talvesk::WrapperLib::PresetTest
