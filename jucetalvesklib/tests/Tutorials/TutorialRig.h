/*
 * Assembles a tutorial runner by hand, from real widgets and fake neighbours, so that tests can
 * drive it without building a whole GUI description. A test writes its tutorial files, calls
 * AddViews if it needs the views, and then calls Build, which creates the runner and finishes
 * loading. The shared context ties the parts together: components and actions are entered there by
 * name, along with the parameter resolver and controller generator, before the runner receives it.
 * Effects are read back from the slot recorder, the signal probe and the fake generator's call
 * list.
 */
#pragma once
// The tutorial runner with its views and neighbours: tutorial files in a temporary resources
// tree, the overlay, list, text display, main panel, title and text viewport as the GUI
// description names them, the two message popups, a slot receiver that records its calls, a
// fake parameter generator and preset manager, and a probe on the runner's signals.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Tutorials/TutoFiles.h"
#include "jucetalvesklib/src/Tutorials/TutoFocusComponent.h"
#include "jucetalvesklib/src/Tutorials/TutoListComponent.h"
#include "jucetalvesklib/src/Tutorials/TutoTextDisplay.h"
#include "jucetalvesklib/src/Tutorials/TutorialAction.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/FakeTutorialNeighbours.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
namespace UI = DeclarativeUI;

// Records each slot call as "Slot(arguments)"; "Throw" raises.
class SlotRecorder : public UI::ISmartComponentListener, public UI::Slots
{
public:
    // Registers one slot for each argument signature under test. The lookup name and the name put
    // in the record are separate strings and must be kept equal, or a test would see a call under
    // another name than the one it used.
    explicit SlotRecorder(const std::string& inName) : ISmartComponentListener(inName)
    {
        RegisterSlot<void()>("Void", [this] { mCalls.push_back("Void()"); });
        RegisterSlot<void(int)>("Int", [this](int inA) { Add("Int", inA); });
        RegisterSlot<void(int, int)>("IntInt", [this](int inA, int inB) { Add("IntInt", inA, inB); });
        RegisterSlot<void(int, int, int)>("IntIntInt", [this](int inA, int inB, int inC) { Add("IntIntInt", inA, inB, inC); });
        RegisterSlot<void(int, float)>("IntFloat", [this](int inA, float inB) { Add("IntFloat", inA, inB); });
        RegisterSlot<void(const std::string&)>("Str", [this](const std::string& inA) { Add("Str", inA); });
        RegisterSlot<void(const std::string&, const std::string&)>(
            "StrStr", [this](const std::string& inA, const std::string& inB) { Add("StrStr", inA, inB); });
        RegisterSlot<void(const std::string&, int)>("StrInt", [this](const std::string& inA, int inB) { Add("StrInt", inA, inB); });
        RegisterSlot<void(const std::string&, int, int)>(
            "StrIntInt", [this](const std::string& inA, int inB, int inC) { Add("StrIntInt", inA, inB, inC); });
        RegisterSlot<void(double)>("Dbl", [this](double inA) { Add("Dbl", inA); });
        RegisterSlot<void(double, double)>("DblDbl", [this](double inA, double inB) { Add("DblDbl", inA, inB); });
        RegisterSlot<void(double, int)>("DblInt", [this](double inA, int inB) { Add("DblInt", inA, inB); });
        RegisterSlot<void(const std::string&, double)>("StrDbl", [this](const std::string& inA, double inB) { Add("StrDbl", inA, inB); });
        // Raises without recording, so a failed call leaves no trace in mCalls.
        RegisterSlot<void(int)>("Throw", [](int) { throw std::runtime_error("slot failed"); });
    }
    // Swapping leaves mCalls empty, so each Take returns just the calls made since the previous
    // one.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(mCalls);
        return calls;
    }
    std::vector<std::string> mCalls;

private:
    // The fold runs left to right: the separator is empty for the first argument and a comma
    // afterwards, so IntInt with 3 and 4 gives "IntInt(3,4)". Numbers use the stream's default
    // format, so a double 2.0 appears as "2", and strings are written without quotes.
    template <typename... A> void Add(const char* inName, A... inArgs)
    {
        std::ostringstream text;
        text << inName << "(";
        const char* separator = "";
        ((text << separator << inArgs, separator = ","), ...);
        text << ")";
        mCalls.push_back(text.str());
    }
};

inline std::string TutoXml(const std::string& inBody)
{
    return "<?xml version=\"1.0\"?>\n<rootnode>" + inBody + "</rootnode>";
}

class TutorialRig : public ::testing::Test
{
protected:
    TutorialRig()
    {
        mShared.SetSyntaxVersion(2);
        mShared.mControllerGenerator = &mGenerator;
        // Stands in for the parameter lookup: the first argument and the flag are ignored, and an
        // unknown name gives -1. "Host", the parameter in Build's default element, resolves to 1.
        mShared.mParamResolver = [](const std::string&, const std::string& inName, bool&) {
            static const std::map<std::string, int32_t> kIds = {
                {"Host", 1}, {"Cutoff", 12}, {"Mode", 40}, {"Single", 41}, {"Level", 50}, {"Fresh", 60}};
            const auto found = kIds.find(inName);
            return found == kIds.end() ? -1 : found->second;
        };
        // Runs when a controller is created, so a test has to fill mItems before that; later
        // entries do not reach a controller that already exists. Ids without an entry keep the
        // controller's own items.
        mGenerator.mOnCreate = [this](::Talvesk::Test::FakeParameterController& ioController) {
            if (const auto items = mItems.find(ioController.mParamId); items != mItems.end())
                ioController.mItems = items->second;
        };
        mRoot.setBounds(0, 0, 800, 600);
        mShared.mRootComponent = &mRoot;
        mShared.mActions["Receiver"] = &mReceiver;
        std::filesystem::create_directories(mPresets.Path() / "Factory");
        mPresets.WriteFile("Factory/Lead.kvpreset", "x");
        mPresets.WriteFile("Factory/Pad.kvpreset", "x");
    }
    ~TutorialRig() override
    {
        // The order matters: the runner has to go while the components it works with still exist.
        // Clearing the root happens in this body, before any member is destroyed, so leaving the
        // runner to its member destructor would be too late.
        mRunner.reset();
        mRoot.ClearChildren();
    }

    void Write(const std::string& inFile, const std::string& inBody)
    {
        mResources.WriteFile("gui_xml/tutorials/" + inFile, TutoXml(inBody));
    }

    // Enters the component in both the JUCE hierarchy and the parent's own child list, then under
    // its name in the shared context; a repeated name replaces the earlier entry. Bounds are
    // relative to the parent. JUCE puts later siblings in front, so the order of calls is also the
    // stacking order.
    template <typename T> T& Add(const std::string& inName, juce::Rectangle<int> inBounds, UI::SmartComponent* inParent = nullptr)
    {
        UI::SmartComponent& parent = inParent != nullptr ? *inParent : mRoot;
        auto* component = new T(inName);
        component->setBounds(inBounds);
        parent.addAndMakeVisible(component);
        parent.AddChild(component);
        mShared.mComponents[inName] = component;
        return *component;
    }

    // The views of the tutorial GUI; hidden overlay and main panel, as between tutorials.
    void AddViews()
    {
        mViewport = &Add<Widgets::ZoomableComponent>("Tuto Text Viewport", {500, 0, 300, 400});
        mMain = &Add<UI::SmartComponent>("Tutorial_Main", {500, 0, 300, 600});
        // Parents have to be made before their children: a null parent falls back to the root
        // without any error, which would put the list outside the main panel.
        mList = &Add<TutoListComponent>("Tuto_List", {0, 0, 300, 10}, mMain);
        mTextBox = &Add<UI::SmartComponent>("tuto_TextBox", {0, 400, 300, 200}, mMain);
        mSteps = &Add<UI::SmartComponent>("tuto_TextBox_Steps", {0, 0, 50, 20}, mTextBox);
        mClose = &Add<UI::SmartComponent>("tuto_TextBox_Close", {60, 0, 50, 20}, mTextBox);
        mNext = &Add<UI::SmartComponent>("tuto_TextBox_Next", {120, 0, 50, 20}, mTextBox);
        mPrevious = &Add<UI::SmartComponent>("tuto_TextBox_Prev", {180, 0, 50, 20}, mTextBox);
        // The caption has to be in place before Build initialises the list, because playing
        // changes it to "Close" on the last screen.
        mNext->SetText("Next");
        mDisplay = &Add<TutoTextDisplay>("Tutorial_TextDisplay", {0, 100, 300, 10}, mMain);
        mTitle = &Add<UI::SmartComponent>("Tutorial_Title", {0, 0, 300, 30}, mMain);
        mFocus = &Add<TutoFocusComponent>("Tutorial_Focus", {0, 0, 800, 600});
        // Does by hand what the viewport attribute of the overlay does in a GUI description.
        mFocus->AttachViewport(*mViewport);
        // Add shows what it creates, so these two have to be hidden afterwards.
        mMain->setVisible(false);
        mFocus->setVisible(false);
        mPopup = &Add<::Talvesk::Test::FakeTitledMessagePopup>("MessagePopup", {0, 0, 200, 100});
        mFirstStart = &Add<::Talvesk::Test::FakeTitledMessagePopup>("First Start MessagePopup", {0, 0, 300, 120});
    }

    // Creates the runner from its element, then runs the end of the GUI build.
    void Build(const std::string& inElement = "<tuto_action title=\"Tutorial\" param=\"Host\"/>")
    {
        ::Talvesk::Test::XmlSnippet node(inElement);
        // The setup is filled from the rig's current state, so mIsEffect and the tutorial files
        // must be ready before Build is called.
        TutorialAction::Setup setup;
        setup.mTutorialFolder = TutorialFolder(mResources.Path().string());
        setup.mPresetsRoot = mPresets.Path().string();
        setup.mIsEffect = mIsEffect;
        mRunner = TutorialAction::Create(*node.Root(), "Tutorial", &mManager, mShared, setup);
        // The context gets a plain pointer; mRunner keeps the ownership.
        mShared.mActions["Tutorial"] = mRunner.get();
        // The probe is attached before the loading steps below, so signals raised while they run
        // are recorded too. A failed assertion leaves Build alone, not the calling test.
        for (const char* name : {"TutoLaunchedVoid", "TutoClosedVoid", "TutoHelpLaunched"})
            ASSERT_TRUE(mProbe.Watch<void()>(*mRunner, name));
        ASSERT_TRUE(mProbe.Watch<void(int)>(*mRunner, "TutoLaunched"));
        // Without AddViews there is no list, and the runner is then built without views. When
        // there is one, it is initialised before the runner is told that the GUI is loaded.
        if (mList != nullptr)
            mList->InitAfterAllGUILoaded(mShared);
        mRunner->onAllGUILoaded();
    }

    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> events = mProbe.Events();
        mProbe.Clear();
        return events;
    }
    // The last value the fake controllers were given for the id.
    float LastValue(int32_t inId) const
    {
        // The loop runs to the end so that the latest write wins: writes of 0.2 and then 0.7 to
        // the id give 0.7. With no write for the id the result is -1.
        float value = -1.0f;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value" && call.mParamId == inId)
                value = call.mValue;
        return value;
    }
    size_t ValueWrites() const
    {
        // Counts value writes for all ids since the rig was made, including those during Build, so
        // a test about one step should compare the counts before and after it.
        size_t count = 0;
        for (const auto& call : mGenerator.mCalls)
            count += call.mWhat == "value" ? 1u : 0u;
        return count;
    }

    ::Talvesk::Test::TempDir mResources{"kv-tuto-res"};
    ::Talvesk::Test::TempDir mPresets{"kv-tuto-presets"};
    // Item texts by parameter id, for example 40 for "Mode".
    std::map<int32_t, std::vector<std::string>> mItems;
    bool mIsEffect = false;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    ::Talvesk::Test::FakeTutoPresetManager mManager;
    UI::SShared mShared;
    SlotRecorder mReceiver{"Receiver"};
    UI::SmartComponent mRoot{"root"};
    // The view pointers do not own their components and stay null until AddViews runs.
    Widgets::ZoomableComponent* mViewport = nullptr;
    UI::SmartComponent* mMain = nullptr;
    TutoListComponent* mList = nullptr;
    UI::SmartComponent* mTextBox = nullptr;
    UI::SmartComponent* mSteps = nullptr;
    UI::SmartComponent* mClose = nullptr;
    UI::SmartComponent* mNext = nullptr;
    UI::SmartComponent* mPrevious = nullptr;
    TutoTextDisplay* mDisplay = nullptr;
    UI::SmartComponent* mTitle = nullptr;
    TutoFocusComponent* mFocus = nullptr;
    ::Talvesk::Test::FakeTitledMessagePopup* mPopup = nullptr;
    ::Talvesk::Test::FakeTitledMessagePopup* mFirstStart = nullptr;
    // Declared after the shared context, receiver and root it depends on, and reset explicitly in
    // the destructor.
    std::unique_ptr<TutorialAction> mRunner;
    ::Talvesk::Test::SignalProbe mProbe;
};
} // namespace Talvesk::JuceTalveskLib::Tutorials
