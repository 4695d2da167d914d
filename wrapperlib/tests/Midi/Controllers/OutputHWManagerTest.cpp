/*
 * Drives OutputHWManager and its helper functions without hardware and compares the exact bytes
 * and values they send. A case sets fields of a World, which Host hands to the manager on request;
 * the manager writes back through the World's FakeParamManager, whose recorded calls Written and
 * Payloads read. Rig ties these together and keeps a view of FakeTimers, so a timer expires when a
 * test calls timerCallback with its id. One test runs the manager's own timers on the message loop
 * instead. Screens are throttled, so the order of calls and expiries decides which payload index a
 * check has to read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "testsupport/wrapper/FakeUndoSystem.h"
#include "wrapperlib/src/Midi/Controllers/MidiControllerBrowser.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Midi/IMidiOutputPort.h"
#include "wrapperlib/src/Midi/OutputMidiController.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VST3/BaseControllerMidiHardware.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Test::FakeParamManager;

// Far from the ids that World::Add counts up from 100, so a display write can be told from any
// other parameter's write by its id alone.
constexpr uint32_t kDisplay = 0x80000009u;

// A port on which every send succeeds and leaves no trace, except that soft disconnects are
// counted. What the manager shows is checked through parameter writes, so the messages themselves
// need no record here.
class FakePort : public IMidiOutputPort
{
public:
    bool LockPort() override { return true; }
    bool UnlockPort() override { return true; }
    bool SendMessageNow(const juce::MidiMessage&) override { return true; }
    bool SendMidiBuffer(const juce::MidiBuffer&) override { return true; }
    bool SendSoftDisconnect() override
    {
        ++mSoftDisconnects;
        return true;
    }
    bool CanSpeak() override { return mCanSpeak; }
    int32_t GetLockState() override { return 0; }

    // Silent by default. SoftConnect sets it to true to show that a port that may speak gets no
    // soft disconnect.
    bool mCanSpeak = false;
    int mSoftDisconnects = 0;
};

// Timers that expire only when the test says so.
class FakeTimers : public IHardwareTimers
{
public:
    // Starting a running id overwrites its period and keeps one entry, as restarting a timer
    // would. Nothing expires from here: the test plays the expiry by calling timerCallback, and
    // the manager has to call Stop itself for IsRunning to turn false.
    void Start(int32_t inId, int32_t inPeriodMs) override { mRunning[inId] = inPeriodMs; }
    void Stop(int32_t inId) override { mRunning.erase(inId); }
    bool IsRunning(int32_t inId) const override { return mRunning.count(inId) != 0; }
    // Timer id to period in milliseconds, running timers only. Tests read it with at(), which
    // throws for a timer that was not started and so fails the test.
    std::map<int32_t, int32_t> mRunning;
};

// Everything the fake host knows, as plain fields that a test may change at any moment, also
// between two calls to the manager. Host keeps a reference to it, so it has to outlive the manager
// that owns the Host.
struct World
{
    FakeParamManager mParams;
    InstrumentParamDesc mItems;
    // Parameter name to id, the table behind Host::FindParamId. A parameter whose name is not in
    // here does not exist for the manager, which is how tests leave out an LED or the display.
    std::map<std::string, uint32_t> mIds;
    OutputMidiController mController;
    bool mHasController = true;
    FakePort mPort;
    bool mHasPort = true;
    Test::FakeUndoSystem mUndo;
    bool mStandalone = false;
    JuceTalveskLib::PresetData mCurrent;
    bool mModified = false;
    bool mCanSave = true;
    int32_t mControlledPart = 0;
    // Kept apart from mControlledPart because the two answer different queries: the part LED
    // follows the controlled part normally and the target part while parts are being edited.
    int32_t mTarget = 0;
    // The sum of all steps browsed so far; BrowsePresetAt builds the preset's name from it, so the
    // name tells how many steps arrived.
    int32_t mBrowsePosition = 0;
    int mLoads = 0;
    // Controls that stand for another parameter, by parameter id. An id without an entry is an
    // ordinary parameter; an entry whose target is empty is an unassigned control.
    std::map<uint32_t, IHardwareHost::MappedControl> mMapped;
    uint32_t mNextId = 100;
    std::string mPlaylistSong;
    std::string mPlaylistEntry;
    // The clock the manager reads. It stands still until a test advances it, so limits such as 300
    // ms can be hit exactly.
    int64_t mNowNs = 0;
    std::vector<std::string> mAnnounced;
    // The preset browser controller's answers.
    bool mHasPresetManager = true;
    bool mPlaylistActive = false;
    bool mPlaylistBrowsing = false;
    int32_t mFilterKind = -1;
    std::optional<BrowserItem> mPositionItem;
    int mFilterBrowsingLeft = 0;
    // While set, the host's queries throw as a host going away would.
    bool mFailing = false;
    // Called first by the Host overrides that are able to fail: the undo system, the current
    // preset, the controlled part, the loading of a browsed preset and the mapped control. The
    // other overrides go on answering while mFailing is set, parameter lookup among them.
    void FailIfAsked() const
    {
        if (mFailing)
            throw std::runtime_error("host gone");
    }

    // A slot-0 parameter with these value names (none: a continuous one).
    uint32_t Add(const std::string& inName, std::vector<std::string> inItems = {},
                 float inValue = 0.f)
    {
        // The id returned is also filed under the name. Adding a name twice makes mIds point to
        // the newer parameter, while the older one stays in mParams.
        ParameterDescriptor descriptor;
        descriptor.mName = inName;
        descriptor.mDisplayName = inName;
        // The continuous cases of ParameterFeedbackTexts count on this: 0.5 reads as "0.5 ms",
        // with one decimal.
        descriptor.mMapping.SetPrecision(1);
        descriptor.mDefaultValue = ParamValue(inValue);
        if (!inItems.empty())
        {
            // Discrete is set together with the names, so a parameter added without names stays
            // continuous. inItems is moved from on the next line and must not be read after it.
            descriptor.mIsDiscrete = true;
            descriptor.AttachNewItemList(mItems).mNames = std::move(inItems);
        }
        const uint32_t id = mNextId++;
        mParams.AddParam(id, descriptor);
        mIds[inName] = id;
        return id;
    }
    // The size of the default value is the room the display has: with 8, "Warm Pad Deluxe" goes
    // out as "Warm Pad". Tests that compare whole screens therefore ask for 64 bytes or more.
    void AddDisplay(uint64_t inSize)
    {
        ParameterDescriptor display;
        // Has to be the name that Host::GetDisplayParamId looks up; until AddDisplay has run, that
        // lookup finds nothing and the manager has no display.
        display.mName = "Hardware Display";
        display.mDefaultValue = ParamValue::FromData(nullptr, inSize);
        mParams.AddParam(kDisplay, display);
        mIds["Hardware Display"] = kDisplay;
    }
    // The values written to one parameter, in order.
    std::vector<float> Written(const std::string& inName) const
    {
        // The name is looked up with at() inside the loop, so an unknown name throws as soon as
        // one write is on record, but gives an empty list when there are none.
        std::vector<float> values;
        for (const auto& call : mParams.GetCalls("SetParamValue"))
            if (call.mParamId == mIds.at(inName))
            {
                // The check covers every write that is read through here: the manager has to mark
                // its own writes with origin 2. It reports a failure with the parameter's name and
                // carries on collecting.
                EXPECT_EQ(call.mOrigin, 2u) << inName;
                values.push_back(call.mValue.GetFloat());
            }
        return values;
    }
    // The payloads written to "Hardware Display", in order.
    std::vector<std::string> Payloads() const
    {
        // Built from pointer and size, not as a C string: the payloads contain zero bytes as field
        // ends and as values, and a C string would stop at the first of them.
        std::vector<std::string> payloads;
        for (const auto& call : mParams.GetCalls("SetParamValue"))
            if (call.mParamId == kDisplay)
                payloads.emplace_back(reinterpret_cast<const char*>(call.mValue.GetBytes()),
                                      call.mValue.GetSize());
        return payloads;
    }
};

// Answers the manager's queries straight from the World, with no state of its own. The manager
// owns it, the World stays with the test, so changes to the World reach the manager at its next
// query.
class Host : public IHardwareHost
{
public:
    explicit Host(World& inWorld) : mWorld(inWorld) {}
    IParamManager& GetParamManager() override { return mWorld.mParams; }
    std::optional<uint32_t> FindParamId(const std::string& inName) const override
    {
        const auto it = mWorld.mIds.find(inName);
        // An unknown name is a normal answer, not an error: controllers differ in which LED
        // parameters they have, and the manager has to skip those it cannot find.
        return it == mWorld.mIds.end() ? std::nullopt : std::optional<uint32_t>(it->second);
    }
    std::optional<uint32_t> GetDisplayParamId() const override
    {
        return FindParamId("Hardware Display");
    }
    const OutputMidiController* GetCurrentController() const override
    {
        return mWorld.mHasController ? &mWorld.mController : nullptr;
    }
    IMidiOutputPort* GetOutputPort() override { return mWorld.mHasPort ? &mWorld.mPort : nullptr; }
    IUndoSystem* GetUndoSystem() override
    {
        // Throws before the undo system is handed out, so a failing host shows up at the query and
        // not at a later use of the reference.
        mWorld.FailIfAsked();
        return &mWorld.mUndo;
    }
    bool IsStandaloneHost() const override { return mWorld.mStandalone; }
    const JuceTalveskLib::PresetData* GetCurrentPreset() const override
    {
        mWorld.FailIfAsked();
        // Null stands for a host without a preset manager, which BrowsedEntryByController uses to
        // make the info line disappear.
        return mWorld.mHasPresetManager ? &mWorld.mCurrent : nullptr;
    }
    bool IsPresetModified() const override { return mWorld.mModified; }
    bool CanSaveCurrentPreset() const override { return mWorld.mCanSave; }
    bool HasPendingSaveChanges() const override { return false; }
    int32_t GetControlledPart() const override
    {
        mWorld.FailIfAsked();
        return mWorld.mControlledPart;
    }
    int32_t QueryTargetPart() override { return mWorld.mTarget; }
    // Steps are relative and may go below zero, since this list has no ends. Three single steps
    // forward from the start give "Preset 3". The result has a name and nothing else, which is why
    // the browsed screens in these tests have an empty type and code 0.
    std::optional<JuceTalveskLib::PresetData> BrowsePresetAt(int32_t inSteps) override
    {
        mWorld.mBrowsePosition += inSteps;
        JuceTalveskLib::PresetData preset;
        preset.mId.mName = "Preset " + std::to_string(mWorld.mBrowsePosition);
        return preset;
    }
    void LoadBrowsedPreset() override
    {
        // Comes before the count, so a load that throws is not counted as a load.
        mWorld.FailIfAsked();
        ++mWorld.mLoads;
    }
    std::optional<MappedControl> GetMappedControl(uint32_t inParamId) const override
    {
        mWorld.FailIfAsked();
        const auto it = mWorld.mMapped.find(inParamId);
        // Returns a copy of the entry, so the test may change mMapped afterwards without touching
        // what the manager received.
        return it == mWorld.mMapped.end() ? std::nullopt : std::optional(it->second);
    }
    bool IsPlaylistActive() override { return mWorld.mPlaylistActive; }
    bool IsPlaylistBrowsing() override { return mWorld.mPlaylistBrowsing; }
    int32_t GetOpenFilterListKind() override { return mWorld.mFilterKind; }
    std::optional<BrowserItem> GetBrowsePositionItem() override { return mWorld.mPositionItem; }
    void LeaveFilterBrowsing() override { ++mWorld.mFilterBrowsingLeft; }
    // The flag is ignored here and in the entry text below: the answer is the same for either
    // value, so no test can tell which one the manager passed.
    std::string GetPlaylistSongText(bool) override { return mWorld.mPlaylistSong; }
    std::string GetPlaylistEntryText(bool) override { return mWorld.mPlaylistEntry; }
    // Collects the spoken texts in order; a test that wants those of a single step clears the list
    // first.
    void Announce(const std::string& inText) override { mWorld.mAnnounced.push_back(inText); }
    int64_t NowNanoseconds() const override { return mWorld.mNowNs; }

private:
    World& mWorld;
};

// A manager wired to its own World. Members are destroyed in reverse order, so the manager, whose
// Host refers to mWorld, goes before the World does. The object has to stay where it was built,
// because that reference does not follow a move.
struct Rig
{
    explicit Rig(const std::string& inController = "Meltrix Essential mk3")
    {
        // Set before the manager is built, so the model name is there from the first query on. The
        // default name makes the manager treat the device as a ZQE3.
        mWorld.mController.mName = inController;
        auto timers = std::make_unique<FakeTimers>();
        // Taken before the move, after which the local pointer is null. It does not own the
        // timers; they live in the manager and end with it.
        mTimers = timers.get();
        mManager = std::make_unique<OutputHWManager>(std::make_unique<Host>(mWorld),
                                                     std::move(timers));
    }
    World mWorld;
    FakeTimers* mTimers = nullptr;
    std::unique_ptr<OutputHWManager> mManager;
};

// The smallest SysEx browser root: it registers itself with the manager and stays in state 0.
class StubBrowser final : public MidiControllerBrowser
{
public:
    // Passing the manager to the base class is what registers the browser, so the stub has to be
    // destroyed before the manager. Tests that build one see the manager hand screens over to it
    // and write no payload themselves.
    explicit StubBrowser(OutputHWManager& inManager) : MidiControllerBrowser("browser", inManager)
    {
    }
    int GetState() const override { return 0; }
    void SetState(int, bool) override {}
    int GetStateCount() const override { return 1; }
};

// Builds text from numbers, zero bytes included. Bytes({0, 2}) is two characters long, whereas a
// literal with a zero in it would end there when turned into a string. Field ends, field numbers
// and one-byte values can thus be joined to readable text with +.
std::string Bytes(std::initializer_list<int> inBytes)
{
    std::string text;
    for (const int byte : inBytes)
        text.push_back(static_cast<char>(byte));
    return text;
}

TEST(HardwareDisplay, Djb2HashMatchesItsDefinition)
{
    // 5381 * 33 + byte, step by step; "é" is two bytes above 0x7F taken as negative chars.
    EXPECT_EQ(Djb2Hash(""), 5381u);
    EXPECT_EQ(Djb2Hash("a"), 177670u);          // 5381 * 33 + 97
    EXPECT_EQ(Djb2Hash("ab"), 5863208u);        // 177670 * 33 + 98
    EXPECT_EQ(Djb2Hash("for"), 193491852u);     // ((5381*33+102)*33+111)*33+114
    EXPECT_EQ(Djb2Hash("\xc3\xa9"), 5857809u);  // (5381*33 - 61) * 33 - 87
    // Long texts wrap modulo 2^64 instead of overflowing into undefined results.
    std::string longText(64, 'z');
    // Unsigned arithmetic wraps by definition, so the loop is a valid reference. 122 is 'z'. Each
    // step multiplies by 33, so from 5381 the value passes 2^64 at the 11th character, and 64 of
    // them wrap many times.
    uint64_t expected = 5381u;
    for (int i = 0; i < 64; ++i)
        expected = expected * 33u + 122u;
    EXPECT_EQ(Djb2Hash(longText), expected);
}

TEST(HardwareDisplay, PayloadForms)
{
    struct Case
    {
        const char* mLabel;
        std::string mPayload;
        std::string mExpected;
    };
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    // The header case reads as a message of type 1: field 1 holds the code as one raw byte, 42,
    // and field 2 the text. Empty lines give an empty payload, but one line with empty text still
    // gives its number and its zero.
    const Case cases[] = {
        {"empty lines", MakeLinePayload({}), ""},
        {"empty text", MakeLinePayload({{1, ""}}), Bytes({1, 0})},
        {"line 1 cut to 16", MakeLinePayload({{1, twenty}}),
         Bytes({1}) + "ABCDEFGHIJKLMNOP" + Bytes({0})},
        {"line 2 cut to 16", MakeLinePayload({{2, twenty}}),
         Bytes({2}) + "ABCDEFGHIJKLMNOP" + Bytes({0})},
        {"line 3 whole", MakeLinePayload({{3, twenty}}), Bytes({3}) + twenty + Bytes({0})},
        {"ascending lines", MakeLinePayload({{3, "c"}, {1, "a"}}),
         Bytes({1}) + "a" + Bytes({0, 3}) + "c" + Bytes({0})},
        {"message form", MakeMessagePayload(23, {{2, "Long"}, {1, "P"}}),
         Bytes({23, 1}) + "P" + Bytes({0, 2}) + "Long" + Bytes({0})},
        {"message form keeps long fields", MakeMessagePayload(30, {{1, twenty}}),
         Bytes({30, 1}) + twenty + Bytes({0})},
        {"header", MakeHeaderMessage(42, "Adding Part 2"),
         Bytes({1, 1, 42, 0, 2}) + "Adding Part 2" + Bytes({0})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mPayload, c.mExpected) << c.mLabel;
}

TEST(HardwareDisplay, CentringAndCategoryCodes)
{
    EXPECT_EQ(CentreText("Pad", 14), "     Pad ");    // 11 spare: 5 before, one after
    EXPECT_EQ(CentreText("Bass", 14), "     Bass");    // 10 spare: 5 before
    // Text longer than the width is cut to it, here 17 characters to 14, and gets no padding.
    EXPECT_EQ(CentreText("ABCDEFGHIJKLMNOPQ", 14), "ABCDEFGHIJKLMN");
    // 16 spare is even, so 8 go before and none after. The result is shorter than the width;
    // callers cannot rely on padded text filling its line.
    EXPECT_EQ(CentreText("", 16), "        ");

    struct Case
    {
        const char* mName;
        uint16_t mFirst;
        uint16_t mSecond;
    };
    // Names are matched exactly, so "strings" gets 0 like any unknown name. The flag picks the
    // first or the second code: the filter entry screens use the first (49 for "Strings"), the
    // preset screens and headers the second (50 for "Strings", 25 for "Keys"). "Template" has no
    // second code and gives 0.
    const Case cases[] = {{"Strings", 49, 50}, {"Keys", 24, 25}, {"Template", 51, 0},
                          {"Brass & Winds", 5, 6}, {"strings", 0, 0}, {"", 0, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetCategoryCode(c.mName, true), c.mFirst) << c.mName;
        EXPECT_EQ(GetCategoryCode(c.mName, false), c.mSecond) << c.mName;
    }
}

TEST(OutputHWManager, ModelTestsCompareTheWholeName)
{
    struct Case
    {
        const char* mName;
        bool mZQE3;
        bool mZQ3;
        bool mBrisklet;
    };
    // The trailing space and the lower-case name belong to no model, so a prefix search or a
    // comparison that ignores case would fail here.
    const Case cases[] = {{"Meltrix Essential mk3", true, false, false},
                          {"Meltrix Essential mk3 ", false, false, false},
                          {"Meltrix mk3", false, true, false},
                          {"Brisklet 3", false, false, true},
                          {"meltrix mk3", false, false, false}};
    for (const Case& c : cases)
    {
        Rig rig(c.mName);
        EXPECT_EQ(rig.mManager->IsZQE3(), c.mZQE3) << c.mName;
        EXPECT_EQ(rig.mManager->IsZQ3(), c.mZQ3) << c.mName;
        EXPECT_EQ(rig.mManager->IsBrisklet3(), c.mBrisklet) << c.mName;
    }
    Rig none;
    // Without a controller every question about it has to be answered with false instead of
    // reading through the null pointer. The controller is switched off and on after the manager
    // was built, so its answers must come from the current controller, not from one remembered at
    // the start.
    none.mWorld.mHasController = false;
    EXPECT_FALSE(none.mManager->IsZQE3());
    EXPECT_FALSE(none.mManager->CanSelectFilteringMode());
    none.mWorld.mHasController = true;
    // This ability comes from the controller's flags and not from its name, which has not changed
    // since the line that expected false.
    none.mWorld.mController.mFlags = kControllerCanSelectFilteringMode;
    EXPECT_TRUE(none.mManager->CanSelectFilteringMode());
}

TEST(OutputHWManager, DisplayIsCutAndRemembered)
{
    Rig rig("Generic");
    // With no display parameter the text is neither sent nor remembered, even though the second
    // argument asks to remember it.
    rig.mManager->SetHardwareDisplay("no parameter yet", true);
    EXPECT_TRUE(rig.mWorld.Payloads().empty());
    EXPECT_EQ(rig.mManager->GetDefaultText(), "");

    rig.mWorld.AddDisplay(8);
    rig.mManager->SetHardwareDisplay("Warm Pad Deluxe", true);
    // false sends the text without remembering it, so "Warm Pad Deluxe" stays the text to come
    // back to.
    rig.mManager->SetHardwareDisplay("Bass", false);
    EXPECT_EQ(rig.mWorld.Payloads(), (std::vector<std::string>{"Warm Pad", "Bass"}));
    // Remembered whole, though only 8 characters went out: the cut belongs to each write and not
    // to the stored text.
    EXPECT_EQ(rig.mManager->GetDefaultText(), "Warm Pad Deluxe");

    // The end of a parameter display sends the remembered text again.
    rig.mManager->timerCallback(OutputHWManager::kTimerParamDisplayEnd);
    EXPECT_EQ(rig.mWorld.Payloads().back(), "Warm Pad");
}

TEST(OutputHWManager, ScreenBurstSendsTheFirstAtOnceAndTheLastAfterThePeriod)
{
    Rig rig;
    rig.mWorld.AddDisplay(64);
    // Three blocks: screen, header, button bar. They go out as separate payloads in this order and
    // empty ones are left out, so a gives "A" and "a", and b gives "B" and "hb".
    const ScreenBlocks a{"A", "", "a"};
    const ScreenBlocks b{"B", "hb", ""};
    const ScreenBlocks c{"C", "", ""};
    rig.mManager->SetScreenBlocks(a);
    EXPECT_EQ(rig.mWorld.Payloads(), (std::vector<std::string>{"A", "a"}));
    // The first change goes out at once and opens a window of 33 ms, in which further changes are
    // kept back.
    EXPECT_EQ(rig.mTimers->mRunning.at(OutputHWManager::kTimerScreenThrottle), 33);

    // Inside the period: kept, and a later one replaces it.
    rig.mManager->SetScreenBlocks(b);
    rig.mManager->SetScreenBlocks(c);
    // Still the two payloads of a. Of b and c only the later one is kept, so "B" must not turn up
    // when the window ends.
    EXPECT_EQ(rig.mWorld.Payloads().size(), 2u);
    rig.mManager->timerCallback(OutputHWManager::kTimerScreenThrottle);
    EXPECT_EQ(rig.mWorld.Payloads(), (std::vector<std::string>{"A", "a", "C"}));

    // An expiry with nothing pending sends nothing; the next change goes at once.
    rig.mManager->timerCallback(OutputHWManager::kTimerScreenThrottle);
    EXPECT_EQ(rig.mWorld.Payloads().size(), 3u);
    rig.mManager->SetScreenBlocks(b);
    EXPECT_EQ(rig.mWorld.Payloads(), (std::vector<std::string>{"A", "a", "C", "B", "hb"}));
}

TEST(OutputHWManager, ButtonBarFieldsFollowTheButtonIndex)
{
    // The home layout: button 0 "Types" 0, button 1 code 29, buttons 2 and 3 codes 58 and 57;
    // fields 16.., 32.., 48.., 64..: second value, label, first value, one byte per number.
    Rig rig;
    // Each button has three fields, numbered from 16 * (index + 1): second value, label, first
    // value. Button 1 uses 32, 33 and 34, so its code 29 follows byte 34. A number takes one byte
    // even when it is 0, so field 32 reads 32, 0, 0, while the empty label 33 reads 33, 0.
    const std::string expected = Bytes({3, 16, 0, 0, 17}) + "Types" +
                                 Bytes({0, 18, 0, 0, 32, 0, 0, 33, 0, 34, 29, 0, 48, 0, 0, 49, 0,
                                        50, 58, 0, 64, 0, 0, 65, 0, 66, 57, 0});
    EXPECT_EQ(rig.mManager->MakeButtonBarMessage(), expected);
    // Editing part 1 in octave mode: button 2 "Oct" with second value 2.
    rig.mManager->GetZQE3Browser().GoToEditingParts();
    // Editing a part starts in octave mode, so the "Oct" button has the second value 2 without any
    // further step.
    rig.mManager->GetZQE3Browser().GoToEditingPart(1);
    const std::string bar = rig.mManager->MakeButtonBarMessage();
    // Looks for button 2's three fields alone, 48 to 50, since the rest of the bar is not what
    // this case is about.
    EXPECT_NE(bar.find(Bytes({48, 2, 0, 49}) + "Oct" + Bytes({0, 50, 0, 0})), std::string::npos);
}

TEST(OutputHWManager, LikedMessageOnDefaultControllers)
{
    Rig rig("Generic");
    rig.mWorld.AddDisplay(64);
    EXPECT_TRUE(rig.mManager->SetLiked(true, "Pad"));
    const std::string text = "Liked Pad";
    EXPECT_EQ(rig.mWorld.Payloads().back(),
              Bytes({1}) + text + Bytes({0, 2, 0, 3}) + text + Bytes({0}));
    EXPECT_EQ(rig.mTimers->mRunning.at(OutputHWManager::kTimerLikedMessage), 2000);

    // Neither a controller that refuses the message nor a missing controller shows anything: the
    // call returns false and the payload count below stays at one.
    rig.mWorld.mController.mFlags = kControllerDontDisplayLikeAnimation;
    EXPECT_FALSE(rig.mManager->SetLiked(false, "Pad"));
    rig.mWorld.mHasController = false;
    EXPECT_FALSE(rig.mManager->SetLiked(false, "Pad"));
    EXPECT_EQ(rig.mWorld.Payloads().size(), 1u);
}

// The default controller's preset screen: the instrument (or "Preset"), the name marked "*"
// when it is the loaded preset (also a browsed one of the loaded name while browsing), the
// subtype or type, the liked prefix; a playlist's preset shows its song and entry.
TEST(OutputHWManager, DefaultPresetScreenLines)
{
    struct Case
    {
        const char* mLabel;
        uint32_t mInstrument;
        std::string mName;
        bool mLoaded;
        bool mBrowsing;
        bool mLiked;
        int32_t mPlaylist;
        std::string mLines;
    };
    const std::string kelvane = GetCatalogueName(68);
    ASSERT_FALSE(kelvane.empty());
    const Case cases[] = {
        {"loaded", 68, "Warm", true, false, false, 0,
         Bytes({1}) + kelvane + Bytes({0, 2}) + "*Warm" + Bytes({0, 3}) + "Pad" +
             Bytes({0, 4, 0})},
        {"browsed, liked, no instrument", 0, "Cold", false, false, true, 0,
         Bytes({1}) + "Preset" + Bytes({0, 2}) + " Cold" + Bytes({0, 3}) + "Pad" +
             Bytes({0, 4}) + "F " + Bytes({0})},
        {"browsed under the loaded name", 68, "Current", false, true, false, 0,
         Bytes({1}) + kelvane + Bytes({0, 2}) + "*Current" + Bytes({0, 3}) + "Pad" +
             Bytes({0, 4, 0})},
        {"the same name, not browsing", 68, "Current", false, false, false, 0,
         Bytes({1}) + kelvane + Bytes({0, 2}) + " Current" + Bytes({0, 3}) + "Pad" +
             Bytes({0, 4, 0})},
        {"from a playlist", 68, "Warm", false, false, false, 1,
         Bytes({1}) + "Gig" + Bytes({0, 2}) + "Warm Entry" + Bytes({0, 3}) + "Gig" + Bytes({0})},
    };
    for (const Case& c : cases)
    {
        Rig rig("Generic");
        rig.mWorld.AddDisplay(128);
        rig.mWorld.mPlaylistSong = "Gig";
        rig.mWorld.mPlaylistEntry = "Warm Entry";
        rig.mWorld.mCurrent.mId.mName = "Current";
        // The shown presets get no pack, so they are not the loaded preset although one shares its
        // name. The star in the browsing case therefore comes from the name alone, and the same
        // preset gets none when not browsing.
        rig.mWorld.mCurrent.mId.mPack = "Loaded Bank";
        // Goes before ShowPreset, which reads the flag when it chooses the mark.
        rig.mManager->SetBrowsing(c.mBrowsing);
        JuceTalveskLib::PresetData preset;
        preset.mId.mName = c.mName;
        preset.mId.mInstrumentId = c.mInstrument;
        preset.mId.mType = "Pad";
        preset.mId.mIsFavorite = c.mLiked;
        preset.mId.mPlaylistPreset = c.mPlaylist;
        rig.mManager->ShowPreset(preset, false, c.mLoaded);
        EXPECT_EQ(rig.mWorld.Payloads().back(), c.mLines) << c.mLabel;
    }
}

// The parameter refresh speaks the name of a parameter new to the display, or after more than
// two seconds, and its value once more than 300 ms passed since the last refresh.
TEST(OutputHWManager, ParameterRefreshAnnouncements)
{
    Rig rig("Generic");
    const uint32_t shape = rig.mWorld.Add("Shape", {"Saw", "Square"});
    // Makes Shape the displayed parameter while the clock is at 0; the steps then play refreshes
    // of it. Nothing is changed between them, so each announcement results from elapsed time
    // alone.
    rig.mManager->ShowParamChange(shape, 1.f, 20, false, true);
    struct Step
    {
        int64_t mAfterMs;
        std::vector<std::string> mSpoken;
    };
    // Times count from the step before. Both limits are exclusive: 300 ms is silent and 301 speaks
    // the value, 2000 ms speaks the value and 2001 the name. At the 2000 step the name was last
    // spoken 2701 ms earlier and still is not repeated, so the two seconds run from the last
    // refresh, not from the last name.
    const Step steps[] = {{0, {"Shape"}},     {100, {}},  {300, {}},   {301, {"Square"}},
                          {2000, {"Square"}}, {2001, {"Shape"}}};
    for (const Step& step : steps)
    {
        // The steps are in milliseconds, the host's clock in nanoseconds.
        rig.mWorld.mNowNs += step.mAfterMs * 1000000;
        rig.mWorld.mAnnounced.clear();
        rig.mManager->timerCallback(OutputHWManager::kTimerParamRefreshAgain);
        EXPECT_EQ(rig.mWorld.mAnnounced, step.mSpoken) << step.mAfterMs;
    }
}

TEST(OutputHWManager, BrowserItemLines)
{
    Rig rig("Generic");
    rig.mWorld.AddDisplay(128);
    rig.mManager->ShowBrowserItemDefault("Pad", "Keys", "", true, true, false, 0);
    // Line 1 "<" + "Keys" centred in 14 + ">", line 2 "*Pad" centred in 16, line 3 as line 1.
    const std::string line1 = "<     Keys>";
    EXPECT_EQ(rig.mWorld.Payloads().back(), Bytes({1}) + line1 + Bytes({0, 2}) + "      *Pad" +
                                                Bytes({0, 3}) + line1 + Bytes({0}));
    rig.mManager->ShowBrowserItemDefault("Bass", "", "Third", false, false, true, 2);
    EXPECT_EQ(rig.mWorld.Payloads().back(), Bytes({1, 0, 2}) + "<     Bass>" + Bytes({0, 3}) +
                                                "Third" + Bytes({0, 4}) + "i" + Bytes({2, 0}));
}

// One browsed entry on each kind of controller: arrows, the liked "*" and the info line of the
// default screens, the ZQE3's filter screen while it browses filters, and the SysEx browser's
// filter description.
TEST(OutputHWManager, BrowsedEntryByController)
{
    struct Case
    {
        const char* mLabel;
        std::string mController;
        bool mPlaylistActive;
        bool mPlaylistBrowsing;
        bool mHasPresetManager;
        int32_t mFilterKind;
        bool mFilterState; // ZQE3: browsing filters
        BrowserItem mItem;
        std::vector<std::string> mPayloads;
    };
    const BrowserItem pad{"Pad", "Keys", "", true};
    const std::string centredPad = "      *Pad"; // "*Pad" centred in 16
    // Default controllers put arrows on the category unless a playlist is active that is not being
    // browsed. Brisklet 3 puts them on the name and adds an info byte, 2 for a filter list of kind
    // 2 and 1 for another. In the ZQE3 case 49 is the first code of "Strings" and 25 the second
    // code of "Keys".
    const Case cases[] = {
        {"default: arrows on the category, the liked mark", "Generic", false, false, true, -1,
         false, pad,
         {Bytes({1}) + "<     Keys>" + Bytes({0, 2}) + centredPad + Bytes({0, 3}) +
          "<     Keys>" + Bytes({0})}},
        {"default, playlist active, not browsing it: no arrows", "Generic", true, false, true, -1,
         false, pad,
         {Bytes({1}) + "Keys" + Bytes({0, 2}) + centredPad + Bytes({0, 3}) + "Keys" +
          Bytes({0})}},
        {"default, browsing the playlist: arrows", "Generic", true, true, true, -1, false,
         {"Pad", "Keys", "Third", false},
         {Bytes({1}) + "<     Keys>" + Bytes({0, 2}) + "      Pad " + Bytes({0, 3}) + "Third" +
          Bytes({0})}},
        {"Brisklet 3, filter list of kind 2: info 2", "Brisklet 3", false, false, true, 2, false,
         pad,
         {Bytes({1}) + "Keys" + Bytes({0, 2}) + "<     *Pad>" + Bytes({0, 3}) + "Keys" +
          Bytes({0, 4}) + "i" + Bytes({2, 0})}},
        {"Brisklet 3, another list: info 1", "Brisklet 3", false, false, true, 1, false, pad,
         {Bytes({1}) + "Keys" + Bytes({0, 2}) + "<     *Pad>" + Bytes({0, 3}) + "Keys" +
          Bytes({0, 4}) + "i" + Bytes({1, 0})}},
        {"Brisklet 3 without a preset manager: no info line", "Brisklet 3", false, false, false,
         2, false, pad,
         {Bytes({1}) + "Keys" + Bytes({0, 2}) + "<     *Pad>" + Bytes({0, 3}) + "Keys" +
          Bytes({0})}},
        {"ZQE3 browsing filters: the entry's codes", "Meltrix Essential mk3", false, false, true,
         -1, true, {"Strings", "Keys", "", false},
         {Bytes({27, 1}) + "Strings" + Bytes({0, 3, 49, 0}), MakeHeaderMessage(25, "Keys")}},
        {"ZQE3 browsing presets: nothing", "Meltrix Essential mk3", false, false, true, -1,
         false, pad, {}},
        {"ZQE3, an entry without texts: nothing", "Meltrix Essential mk3", false, false, true,
         -1, true, {"", "", "Third", false}, {}},
    };
    for (const Case& c : cases)
    {
        Rig rig(c.mController);
        rig.mWorld.AddDisplay(128);
        rig.mWorld.mPlaylistActive = c.mPlaylistActive;
        rig.mWorld.mPlaylistBrowsing = c.mPlaylistBrowsing;
        rig.mWorld.mHasPresetManager = c.mHasPresetManager;
        rig.mWorld.mFilterKind = c.mFilterKind;
        if (c.mFilterState)
            rig.mManager->GetZQE3Browser().GoToBrowsingFilters();
        // Forgets what entering the filter state wrote, so the comparison below sees the payloads
        // of the entry alone.
        rig.mWorld.mParams.ClearCalls();
        // As the hardware rows hand it over: the record's number is the liked mark.
        DeviceRowsAdapter(*rig.mManager)
            .ShowBrowserItem({c.mItem.mName, c.mItem.mSecond, c.mItem.mThird, c.mItem.mLiked ? 1 : 0});
        std::vector<std::string> payloads = rig.mWorld.Payloads();
        // The ZQE3's button bar follows its screen.
        if (c.mFilterState && !payloads.empty())
        {
            // Compared with a freshly built bar, then removed, so the table can list just the
            // entry's own screen and header. The guard above skips this for an entry that draws
            // nothing.
            EXPECT_EQ(payloads.back(), rig.mManager->MakeButtonBarMessage()) << c.mLabel;
            payloads.pop_back();
        }
        EXPECT_EQ(payloads, c.mPayloads) << c.mLabel;
    }

    // A SysEx browser hears the entry as its filter description and draws it itself.
    const juce::ScopedJuceInitialiser_GUI toolkit;
    // Built after the toolkit and before the browser, so it is destroyed between them: the browser
    // leaves while its manager still exists, and the toolkit goes last.
    Rig rig("Meltrix mk3");
    rig.mWorld.AddDisplay(128);
    StubBrowser browser(*rig.mManager);
    std::vector<std::pair<std::string, std::string>> described;
    // Connected before the entry is shown; the manager passes the name as value and the second
    // text as category and sends nothing itself.
    browser.FilterDescription().connect([&](const FilterInfo& inInfo)
                                        { described.emplace_back(inInfo.mValue, inInfo.mCategory); });
    rig.mManager->ShowBrowserItem(pad);
    EXPECT_EQ(described, (std::vector<std::pair<std::string, std::string>>{{"Pad", "Keys"}}));
    EXPECT_TRUE(rig.mWorld.Payloads().empty());
}

TEST(OutputHWManager, ScreenButtonLEDs)
{
    Rig rig;
    const std::vector<std::string> four{"Off", "On", "Alt", "Pressed"};
    // The parameters count from 1, OnScreenButton from 0: index 2 lights
    // HardwareDisplayLEDControl3. The four names matter too, since a value is the LED state
    // divided by four: state 1 is 0.25, and the 0.5 of a press is state 2.
    for (int i = 1; i <= 4; ++i)
        rig.mWorld.Add("HardwareDisplayLEDControl" + std::to_string(i), four);
    // Home: button 3 (index 2) browses back, its LED state is 1.
    rig.mManager->OnScreenButton(2, true);
    rig.mManager->OnScreenButton(2, false);
    // The browse step redraws the screen, whose layout sends button 3's LED (1) first.
    EXPECT_EQ(rig.mWorld.Written("HardwareDisplayLEDControl3"),
              (std::vector<float>{0.25f, 0.5f, 0.25f}));
    // A button whose LED state is 0 stays 0 when pressed (remove-part screen, button 3).
    rig.mManager->GetZQE3Browser().GoToRemovePart2();
    rig.mManager->OnScreenButton(3, true);
    EXPECT_EQ(rig.mWorld.Written("HardwareDisplayLEDControl4").back(), 0.f);
    // Buttons 5 to 8 go to the state and have no LED.
    const size_t before = rig.mWorld.mParams.GetCalls("SetParamValue").size();
    rig.mManager->OnScreenButton(5, true);
    EXPECT_EQ(rig.mWorld.mParams.GetCalls("SetParamValue").size(), before);
}

// A screen button LED needs four value names and the part LED seven. With three and six the state
// cannot be turned into the right value, so the manager writes nothing at all.
TEST(OutputHWManager, LEDParametersWithTheWrongValueCountAreLeftAlone)
{
    Rig rig;
    rig.mWorld.Add("HardwareDisplayLEDControl1", {"Off", "On", "Alt"});
    rig.mWorld.Add("HardwarePartLEDControl", {"0", "1", "2", "3", "4", "5"});
    rig.mManager->SetHardwareScreenButtonLEDState(0, 1);
    rig.mManager->UpdatePartLEDState();
    EXPECT_TRUE(rig.mWorld.mParams.GetCalls("SetParamValue").empty());
}

TEST(OutputHWManager, PartLEDStates)
{
    struct Case
    {
        const char* mLabel;
        bool mMulti;
        int32_t mControlled;
        bool mEditing;
        int32_t mTarget;
        int32_t mState;
    };
    // Outside editing a single preset gives 0 whatever part is controlled, and a two-part multi
    // gives 1 plus the controlled part. While editing the state is 4 plus the target part: with
    // part 2 controlled and part 1 targeted it is 5, and whether the preset is a multi no longer
    // counts.
    const Case cases[] = {
        {"single preset", false, 1, false, 0, 0},
        {"two-part multi, no part", true, 0, false, 0, 1},
        {"two-part multi, part 1", true, 1, false, 0, 2},
        {"two-part multi, part 2", true, 2, false, 0, 3},
        {"editing, no target", false, 0, true, 0, 4},
        {"editing part 1", true, 2, true, 1, 5},
        {"editing part 2", false, 0, true, 2, 6},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        rig.mWorld.Add("HardwarePartLEDControl", {"0", "1", "2", "3", "4", "5", "6"});
        if (c.mMulti)
        {
            // Set together to make the loaded preset a two-part multi; the other cases keep the
            // defaults of a fresh preset.
            rig.mWorld.mCurrent.mId.mMode = 1;
            rig.mWorld.mCurrent.mId.mInstrumentId = 60;
            rig.mWorld.mCurrent.mId.mInstrumentPart1 = 3;
            rig.mWorld.mCurrent.mId.mInstrumentPart2 = 4;
        }
        rig.mWorld.mControlledPart = c.mControlled;
        rig.mWorld.mTarget = c.mTarget;
        // Entered after the World is filled in, because the state's own screens and LEDs are drawn
        // from it.
        if (c.mEditing)
            rig.mManager->GetZQE3Browser().GoToEditingParts();
        rig.mManager->UpdatePartLEDState();
        EXPECT_EQ(rig.mManager->GetPartLEDState(), c.mState) << c.mLabel;
        // Has to stop the test, since back() on an empty list below is undefined.
        ASSERT_FALSE(rig.mWorld.Written("HardwarePartLEDControl").empty()) << c.mLabel;
        // Seven names, so the value is the state divided by 7, at most 6/7. The compare allows for
        // rounding because sevenths have no exact float.
        EXPECT_FLOAT_EQ(rig.mWorld.Written("HardwarePartLEDControl").back(),
                        static_cast<float>(c.mState) / 7.f)
            << c.mLabel;
    }
}

TEST(OutputHWManager, SaveLED)
{
    struct Case
    {
        const char* mLabel;
        bool mCanSave;
        bool mCopy;
        bool mModified;
        bool mPressed;
        float mValue;
    };
    // The LED needs three things at once: a preset that can be saved, a modified copy, and a
    // modification. Pressing raises 0.5 to 1 when all hold and changes nothing otherwise.
    const Case cases[] = {
        {"cannot save", false, true, true, true, 0.f},
        {"no modified copy", true, false, true, true, 0.f},
        {"not modified", true, true, false, false, 0.f},
        {"available", true, true, true, false, 0.5f},
        {"available and pressed", true, true, true, true, 1.f},
    };
    for (const Case& c : cases)
    {
        Rig rig("Meltrix mk3");
        rig.mWorld.Add("HardwareSaveLEDControl", {"Off", "On", "Pressed"});
        rig.mWorld.mCanSave = c.mCanSave;
        rig.mWorld.mModified = c.mModified;
        rig.mManager->SetPresetModifiedCopy(c.mCopy);
        rig.mManager->UpdateSaveLED(c.mPressed);
        // Compares the whole list, so there must be one write and not a second. Unlike the undo
        // LED, a dark LED is written as well, with 0.
        EXPECT_EQ(rig.mWorld.Written("HardwareSaveLEDControl"), (std::vector<float>{c.mValue}))
            << c.mLabel;
    }
}

TEST(OutputHWManager, UndoRedoLEDsAreWrittenOnChangeOnly)
{
    Rig rig;
    rig.mWorld.Add("HardwareUndoLEDControl", {"Off", "On", "Pressed"});
    rig.mWorld.Add("HardwareRedoLEDControl", {"Off", "On", "Pressed"});
    // Nothing to undo: state 0 equals the initial state, nothing is written.
    rig.mManager->OnUndoHistoryChanged();
    EXPECT_TRUE(rig.mWorld.Written("HardwareUndoLEDControl").empty());

    // Both actions report success, so the step can be undone and then redone.
    rig.mWorld.mUndo.PushLambdaChange([] { return true; }, [] { return true; }, "step");
    rig.mManager->OnUndoHistoryChanged();
    // The second call finds the same state as the first and must not write again: the list below
    // holds a single 0.5.
    rig.mManager->OnUndoHistoryChanged();
    EXPECT_EQ(rig.mWorld.Written("HardwareUndoLEDControl"), (std::vector<float>{0.5f}));
    // The first flag picks the undo LED, the second marks it as pressed. With three names,
    // available is 0.5 and pressed 1.
    rig.mManager->UpdateUndoRedoLED(true, true);
    EXPECT_EQ(rig.mWorld.Written("HardwareUndoLEDControl"), (std::vector<float>{0.5f, 1.f}));

    // Moves the step to the redo side, so the same refresh turns the undo LED off and the redo LED
    // on. That LED has had no write before, since its state never left 0.
    rig.mWorld.mUndo.Undo();
    rig.mManager->OnUndoHistoryChanged();
    EXPECT_EQ(rig.mWorld.Written("HardwareUndoLEDControl"),
              (std::vector<float>{0.5f, 1.f, 0.f}));
    EXPECT_EQ(rig.mWorld.Written("HardwareRedoLEDControl"), (std::vector<float>{0.5f}));
}

TEST(OutputHWManager, OctaveAndTransposeLEDsFollowTheEditedPart)
{
    // Five names with "0" in the middle. The manager compares the current index with that of "0"
    // to decide which of the two LEDs is lit.
    const std::vector<std::string> transpose{"-2", "-1", "0", "1", "2"};
    // The index is the edited part, plus 2 when lit, and the value is the index divided by four:
    // part 2 lit is 3 / 4 = 0.75, part 1 unlit is 0.
    const std::vector<std::string> colours{"P1", "P2", "P1 lit", "P2 lit"};
    struct Case
    {
        const char* mLabel;
        int32_t mEditedPart;
        float mTranspose; // of the edited part
        float mMinus;
        float mPlus;
    };
    // Five names: index int(5 v); "0" is index 2.
    const Case cases[] = {
        {"at zero", 0, 0.5f, 0.f, 0.f},
        {"one step above", 0, 0.7f, 0.f, 0.5f},
        {"below", 0, 0.1f, 0.5f, 0.f},
        {"part 2 at zero", 1, 0.5f, 0.25f, 0.25f},
        {"part 2 above", 1, 1.f, 0.25f, 0.75f},
    };
    for (const Case& c : cases)
    {
        Rig rig("Meltrix mk3");
        // The LEDs are driven only when this is switched on; the last part of the test shows that
        // 0.5 is not enough.
        rig.mWorld.Add("ControlPartShortcuts", {}, 1.f);
        // Slot names count parts from 1, while SetEditedPart counts them from 0.
        const std::string slot = c.mEditedPart == 0 ? "Slot1_" : "Slot2_";
        rig.mWorld.Add(slot + "Transpose", transpose, c.mTranspose);
        // Its names leave out "0", so there is no middle to compare with and the octave LEDs keep
        // the edited part's unlit colour.
        rig.mWorld.Add(slot + "TransposeOctave", {"-1", "1"}, 0.f);
        for (const char* led : {"HWTransposeMinusLEDColor", "HWTransposePlusLEDColor",
                                "HWOctaveMinusLEDColor", "HWOctavePlusLEDColor"})
            rig.mWorld.Add(led, colours);
        rig.mManager->SetEditedPart(c.mEditedPart);
        rig.mManager->UpdateOctaveTransposeLEDs();
        EXPECT_EQ(rig.mWorld.Written("HWTransposeMinusLEDColor"), (std::vector<float>{c.mMinus}))
            << c.mLabel;
        EXPECT_EQ(rig.mWorld.Written("HWTransposePlusLEDColor"), (std::vector<float>{c.mPlus}))
            << c.mLabel;
        // The octave has no value named "0": never lit.
        EXPECT_EQ(rig.mWorld.Written("HWOctavePlusLEDColor"),
                  (std::vector<float>{static_cast<float>(c.mEditedPart) / 4.f}))
            << c.mLabel;
    }

    // A part's transposition moved from the hardware lights them too, beside the SysEx
    // browser's own screen.
    {
        // The stub browser needs the toolkit, so it exists for this block. As the first object
        // here it is also the last to be destroyed.
        const juce::ScopedJuceInitialiser_GUI toolkit;
        Rig rig("Meltrix mk3");
        rig.mWorld.Add("ControlPartShortcuts", {}, 1.f);
        rig.mWorld.Add("Slot1_Transpose", transpose, 0.7f);
        rig.mWorld.Add("HWTransposePlusLEDColor", colours);
        StubBrowser browser(*rig.mManager);
        // Parts count from 1 in this call. The LED comes from the parameter's 0.7, one step above
        // "0", and not from the text or number passed along.
        rig.mManager->ShowPartTransposition(1, "1", true, 1);
        EXPECT_EQ(rig.mWorld.Written("HWTransposePlusLEDColor"), (std::vector<float>{0.5f}));
    }

    // Without the shortcuts switched on nothing is written.
    Rig off("Meltrix mk3");
    off.mWorld.Add("ControlPartShortcuts", {}, 0.5f);
    off.mWorld.Add("HWTransposePlusLEDColor", colours);
    off.mManager->UpdateOctaveTransposeLEDs();
    EXPECT_TRUE(off.mWorld.Written("HWTransposePlusLEDColor").empty());
}

TEST(OutputHWManager, SoftConnect)
{
    struct Case
    {
        const char* mLabel;
        bool mActive;
        bool mStandalone;
        bool mCanSpeak;
        int mDisconnects;
    };
    // A disconnect reaches the port when the host is not standalone and the port is silent; either
    // exception alone keeps the count at 0. The parameter and the soft-connected flag follow the
    // call in all four cases.
    const Case cases[] = {
        {"connect", true, false, false, 0},
        {"disconnect, port silent", false, false, false, 1},
        {"disconnect, port may speak", false, false, true, 0},
        {"disconnect in the standalone host", false, true, false, 0},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        // Starts halfway, so that both 1 and 0 are real changes of the value.
        rig.mWorld.Add("HardwareSendSoftConnect", {}, 0.5f);
        rig.mWorld.mStandalone = c.mStandalone;
        rig.mWorld.mPort.mCanSpeak = c.mCanSpeak;
        rig.mManager->SendSoftConnect(c.mActive);
        EXPECT_EQ(rig.mWorld.Written("HardwareSendSoftConnect"),
                  (std::vector<float>{c.mActive ? 1.f : 0.f}))
            << c.mLabel;
        EXPECT_EQ(rig.mWorld.mPort.mSoftDisconnects, c.mDisconnects) << c.mLabel;
        EXPECT_EQ(rig.mManager->IsSoftConnected(), c.mActive) << c.mLabel;
    }
    // The other direction: a soft connect that arrives from the device is answered by writing 1,
    // and the return value is false all the same.
    Rig received;
    received.mWorld.Add("HardwareSendSoftConnect", {}, 0.f);
    EXPECT_FALSE(received.mManager->OnSoftConnect());
    EXPECT_EQ(received.mWorld.Written("HardwareSendSoftConnect"), (std::vector<float>{1.f}));
}

TEST(OutputHWManager, ParameterFeedbackTexts)
{
    struct Case
    {
        const char* mLabel;
        const char* mController;
        std::vector<std::string> mItems;
        std::string mUnit;
        float mValue;
        bool mApplied;
        std::string mName;
        std::string mText;
    };
    // The index is the value times the number of names, held to the last one: 1.0 * 4 = 4 becomes
    // 3, "Noise", and 7 * 2 = 14 becomes 1, "Square". A value not applied gets a star. Of a unit
    // with a dash the part before it is shown, so "ms-sec" reads "ms"; "abc" stays whole.
    const Case cases[] = {
        {"fourth name at 1.0", "Generic", {"Saw", "Square", "Tri", "Noise"}, "", 1.f, true,
         "Shape", "Noise"},
        {"index held inside the list", "Generic", {"Saw", "Square"}, "", 7.f, true, "Shape",
         "Square"},
        {"not applied", "Generic", {"Saw", "Square"}, "", 0.f, false, "Shape", "Saw*"},
        {"ms-s shows ms", "Generic", {}, "ms-sec", 0.5f, true, "Shape", "0.5 ms"},
        {"s-ms shows s", "Generic", {}, "s-ms", 0.5f, true, "Shape", "0.5 s"},
        {"three-letter unit", "Generic", {}, "abc", 0.5f, true, "Shape", "0.5 abc"},
    };
    for (const Case& c : cases)
    {
        Rig rig(c.mController);
        const uint32_t id = rig.mWorld.Add("Shape", c.mItems);
        // Add takes no unit, and the fake hands out a const descriptor, so the stored one is
        // edited in place. This has to happen before ShowParamChange reads it.
        ParameterDescriptor& descriptor =
            const_cast<ParameterDescriptor&>(rig.mWorld.mParams.GetDescriptor(id));
        descriptor.mUnit = c.mUnit;
        rig.mManager->ShowParamChange(id, c.mValue, 20, false, c.mApplied);
        EXPECT_EQ(rig.mManager->GetParamName(), c.mName) << c.mLabel;
        EXPECT_EQ(rig.mManager->GetParamValueText(), c.mText) << c.mLabel;
    }
}

TEST(OutputHWManager, ParameterDisplayPayloads)
{
    // Default controllers: name, value, an empty line and "c", controller, value, ";".
    Rig generic("Generic");
    generic.mWorld.AddDisplay(128);
    const uint32_t shape = generic.mWorld.Add("Shape", {"Saw", "Square"});
    generic.mManager->ShowParamChange(shape, 1.f, 20, false, true);
    EXPECT_EQ(generic.mWorld.Payloads(),
              (std::vector<std::string>{Bytes({1}) + "Shape" + Bytes({0, 2}) + "Square" +
                                        Bytes({0, 3, 0, 4}) + "c" + Bytes({20, 127}) + ";" +
                                        Bytes({0})}));
    // One change starts three timers: 33 ms limits how often the display is resent, 2000 ms ends
    // the parameter display, and 200 ms keeps other parameters from taking it over.
    EXPECT_EQ(generic.mTimers->mRunning.at(OutputHWManager::kTimerParamRefresh), 33);
    EXPECT_EQ(generic.mTimers->mRunning.at(OutputHWManager::kTimerParamDisplayEnd), 2000);
    EXPECT_EQ(generic.mTimers->mRunning.at(OutputHWManager::kTimerParamHold), 200);

    // ZQE3: type 21 (20 in knob mode), a 14-character name cut to 13 and "...", the value byte,
    // then a closing 1.
    struct Case
    {
        std::string mName;
        bool mKnob;
        std::string mShown;
        uint8_t mType;
    };
    const Case cases[] = {{"ABCDEFGHIJKLMN", false, "ABCDEFGHIJKLM...", 21},
                          {"ABCDEFGHIJKLM", true, "ABCDEFGHIJKLM", 20}};
    for (const Case& c : cases)
    {
        Rig rig;
        rig.mWorld.AddDisplay(128);
        const uint32_t id = rig.mWorld.Add(c.mName, {"Off", "On"});
        rig.mManager->ShowParamChange(id, 0.f, 20, c.mKnob, true);
        // Field 3 is the value as one byte, 0 for "Off", so the tail reads: end of "Off", field 3,
        // value 0, end of field, closing 1. The cut name is 13 letters plus three dots, while a
        // name of exactly 13 stays as it is.
        EXPECT_EQ(rig.mWorld.Payloads(),
                  (std::vector<std::string>{Bytes({c.mType, 1}) + c.mShown + Bytes({0, 2}) + "Off" +
                                            Bytes({0, 3, 0, 0, 1})}))
            << c.mName;
    }
}

TEST(OutputHWManager, ParameterHoldWindowAndPerformanceControllers)
{
    Rig rig("Generic");
    rig.mWorld.AddDisplay(128);
    const uint32_t a = rig.mWorld.Add("A", {"a0", "a1"});
    const uint32_t b = rig.mWorld.Add("B", {"b0", "b1"});
    // Takes the display and opens the hold window of 200 ms for A.
    rig.mManager->ShowParamChange(a, 0.f, 20, false, true);
    // B inside A's hold window: not shown.
    rig.mManager->ShowParamChange(b, 0.f, 21, false, true);
    EXPECT_EQ(rig.mManager->GetParamName(), "A");
    // After the window B is shown; the refreshes resend at most every 33 ms.
    rig.mManager->timerCallback(OutputHWManager::kTimerParamHold);
    rig.mManager->ShowParamChange(b, 1.f, 21, false, true);
    EXPECT_EQ(rig.mManager->GetParamName(), "B");
    // That one payload is A's. B's texts have changed, but its payload waits for the refresh,
    // because the 33 ms since A's have not run out.
    EXPECT_EQ(rig.mWorld.Payloads().size(), 1u);
    rig.mManager->timerCallback(OutputHWManager::kTimerParamRefresh);
    EXPECT_EQ(rig.mWorld.Payloads().size(), 2u);
    EXPECT_NE(rig.mWorld.Payloads().back().find("b1"), std::string::npos);
    EXPECT_TRUE(rig.mTimers->IsRunning(OutputHWManager::kTimerParamRefreshAgain));
    rig.mManager->timerCallback(OutputHWManager::kTimerParamRefreshAgain);
    // With no change since the last refresh the repeat timer has to stop, or it would run on for
    // as long as the parameter is displayed.
    EXPECT_FALSE(rig.mTimers->IsRunning(OutputHWManager::kTimerParamRefreshAgain));

    // The sustain pedal updates the texts but sends nothing of its own.
    Rig pedal("Generic");
    pedal.mWorld.AddDisplay(128);
    const uint32_t sustain = pedal.mWorld.Add("Sustain", {"Up", "Down"});
    // Controller 64 is the MIDI sustain pedal. The display parameter exists here, so the empty
    // payload list is the manager's choice and not a missing display.
    pedal.mManager->ShowParamChange(sustain, 1.f, 64, false, true);
    EXPECT_EQ(pedal.mManager->GetParamValueText(), "Down");
    EXPECT_TRUE(pedal.mWorld.Payloads().empty());
}

// The manager's own timers on the message loop: the hold window keeps B out until it ends, and
// a burst of browse steps loads once, where it stops.
TEST(OutputHWManager, HoldWindowAndBrowseLoadOnTheMessageLoop)
{
    // The toolkit for this case only, gone before the process ends.
    const juce::ScopedJuceInitialiser_GUI toolkit;
    World world;
    world.mController.mName = "Generic";
    world.AddDisplay(128);
    const uint32_t a = world.Add("A", {"a0", "a1"});
    const uint32_t b = world.Add("B", {"b0", "b1"});
    // Built without a timers argument, so it uses its own real timers. It is declared after the
    // toolkit and the World and is destroyed before both.
    OutputHWManager manager(std::make_unique<Host>(world));
    manager.ShowParamChange(a, 0.f, 20, false, true);
    manager.ShowParamChange(b, 0.f, 21, false, true);
    EXPECT_EQ(manager.GetParamName(), "A");
    // Tries the change again until it is accepted, since the end of the real hold window cannot be
    // called from here. Attempts inside the window are dropped; the one that gets through carries
    // the value 1, hence "b1" below.
    ASSERT_TRUE(::Talvesk::Test::PumpUntil(
        [&]
        {
            manager.ShowParamChange(b, 1.f, 21, false, true);
            return manager.GetParamName() == "B";
        }));
    EXPECT_EQ(manager.GetParamValueText(), "b1");


    // Three steps of screen button 4 of the home layout: one load, 300 ms after the last.
    World zqe3;
    zqe3.mController.mName = "Meltrix Essential mk3";
    zqe3.AddDisplay(128);
    OutputHWManager browsing(std::make_unique<Host>(zqe3));
    // Each step restarts the 300 ms, so the three share one load. The message loop does not run
    // between them, and the zero check that follows cannot be overtaken by a timer.
    for (int i = 0; i < 3; ++i)
    {
        browsing.OnScreenButton(3, true);
        browsing.OnScreenButton(3, false);
    }
    EXPECT_EQ(zqe3.mLoads, 0);
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return zqe3.mLoads > 0; }));
    ::Talvesk::Test::PumpMessages(400);
    // The 400 ms pumped before this are longer than the load delay, so a second load still waiting
    // would have been counted by now.
    EXPECT_EQ(zqe3.mLoads, 1);
}

TEST(OutputHWManager, MappedControls)
{
    Rig rig("Generic");
    rig.mWorld.AddDisplay(128);
    const uint32_t macro = rig.mWorld.Add("Macro 1");
    const uint32_t target = rig.mWorld.Add("Cutoff", {"Low", "High"});
    // The name shown comes from the mapping, the value text from the target's list: 1.0 lands on
    // "High", the last of two names.
    rig.mWorld.mMapped[macro] = {"Brightness", target};
    rig.mManager->ShowParamChange(macro, 1.f, 20, false, true);
    EXPECT_EQ(rig.mManager->GetParamName(), "Brightness");
    EXPECT_EQ(rig.mManager->GetParamValueText(), "High");

    // Without a target: "Unassigned" and the 0..127 value, truncated.
    Rig unassigned("Generic");
    const uint32_t free = unassigned.mWorld.Add("Macro 2");
    // An entry with no target, which is not the same as no entry: its own name is replaced by
    // "Unassigned". The value is 0.5 * 127 = 63.5, shown as 63.
    unassigned.mWorld.mMapped[free] = {"Macro 2", std::nullopt};
    unassigned.mManager->ShowParamChange(free, 0.5f, 20, false, true);
    EXPECT_EQ(unassigned.mManager->GetParamName(), "Unassigned");
    EXPECT_EQ(unassigned.mManager->GetParamValueText(), "63");

    // A mapping that leads back to itself ends, logged, with nothing shown.
    ::Talvesk::Test::LogCapture log("controllers error\n");
    Rig cycle("Generic");
    cycle.mWorld.AddDisplay(128);
    const uint32_t first = cycle.mWorld.Add("M1");
    const uint32_t second = cycle.mWorld.Add("M2");
    // M1 leads to M2 and M2 back to M1, so following targets without remembering the ids visited
    // would never end.
    cycle.mWorld.mMapped[first] = {"M1", second};
    cycle.mWorld.mMapped[second] = {"M2", first};
    cycle.mManager->ShowParamChange(first, 0.5f, 20, false, true);
    EXPECT_TRUE(cycle.mWorld.Payloads().empty());
    EXPECT_EQ(log.Matching("loops back to").size(), 1u);

    // Cycles of one, two and three controls, entered at each of their members: the walk stops
    // at the first id seen twice, logged once, nothing shown.
    for (size_t length = 1; length <= 3; ++length)
        for (size_t entry = 0; entry < length; ++entry)
        {
            ::Talvesk::Test::LogCapture loopLog("controllers error\n");
            Rig ring("Generic");
            ring.mWorld.AddDisplay(128);
            std::vector<uint32_t> ids;
            for (size_t i = 0; i < length; ++i)
                ids.push_back(ring.mWorld.Add("R" + std::to_string(i)));
            for (size_t i = 0; i < length; ++i)
                ring.mWorld.mMapped[ids[i]] = {"R" + std::to_string(i), ids[(i + 1) % length]};
            ring.mManager->ShowParamChange(ids[entry], 0.5f, 20, false, true);
            EXPECT_TRUE(ring.mWorld.Payloads().empty()) << length << " from " << entry;
            // In a closed ring the first id to come round again is the one the walk started from,
            // so the message names the entry id on both sides.
            const std::string stop = "Mapping of parameter " + std::to_string(ids[entry]) +
                                     " loops back to " + std::to_string(ids[entry]);
            EXPECT_EQ(loopLog.Matching(stop).size(), 1u) << length << " from " << entry;
            EXPECT_EQ(ring.mManager->GetParamName(), "") << length << " from " << entry;
        }

    // A slot-0 parameter not saved in the state is not shown.
    Rig hidden("Generic");
    hidden.mWorld.AddDisplay(128);
    const uint32_t internal = hidden.mWorld.Add("Internal", {"x", "y"});
    // No flags at all, so the parameter does not count as saved in the state. Done through the
    // stored descriptor, since Add offers no flags.
    const_cast<ParameterDescriptor&>(hidden.mWorld.mParams.GetDescriptor(internal)).mFlags = 0;
    hidden.mManager->ShowParamChange(internal, 1.f, 20, false, true);
    EXPECT_EQ(hidden.mManager->GetParamName(), "");
    EXPECT_TRUE(hidden.mWorld.Payloads().empty());
}

// Each entry point of the manager keeps what the host throws: logged once, nothing thrown at
// the caller, and the manager works again once the host answers.
TEST(OutputHWManager, EntryPointsLogWhatTheHostThrows)
{
    struct Case
    {
        const char* mLabel;
        std::function<void(Rig&)> mCall;
        const char* mMessage;
    };
    // Each call leads the manager to a host query that throws. The expected texts end in the
    // exception's own message, so the log has to carry the cause as well as the action that
    // failed.
    const Case cases[] = {
        {"parameter change",
         [](Rig& ioRig) { ioRig.mManager->ShowParamChange(ioRig.mWorld.mIds.at("A"), 1.f, 20,
                                                          false, true); },
         "not shown on the controller: host gone"},
        {"timer", [](Rig& ioRig) { ioRig.mManager->timerCallback(OutputHWManager::kTimerLoadBrowsed); },
         "failed: host gone"},
        {"connection change", [](Rig& ioRig) { ioRig.mManager->OnConnectionChanged(true); },
         "hardware connection change: host gone"},
        {"controlled part change", [](Rig& ioRig) { ioRig.mManager->OnControlledPartChanged(); },
         "hardware controlled part change: host gone"},
        {"undo history", [](Rig& ioRig) { ioRig.mManager->OnUndoHistoryChanged(); },
         "Undo and redo LEDs not refreshed: host gone"},
    };
    for (const Case& c : cases)
    {
        Rig rig("Generic");
        rig.mWorld.AddDisplay(128);
        rig.mWorld.Add("A", {"a0", "a1"});
        // Set after the manager is built, so the failure hits the entry point under test and not
        // the construction.
        rig.mWorld.mFailing = true;
        {
            ::Talvesk::Test::LogCapture log("controllers error\n");
            EXPECT_NO_THROW(c.mCall(rig)) << c.mLabel;
            // One line in total and one line that matches: the failure is reported once, with no
            // second message beside it.
            EXPECT_EQ(log.Lines().size(), 1u) << c.mLabel;
            EXPECT_EQ(log.Matching(c.mMessage).size(), 1u)
                << c.mLabel << ": " << ::testing::PrintToString(log.Lines());
        }
        rig.mWorld.mFailing = false;
        // The same call is repeated with a host that answers, which shows that the failure left no
        // lasting block. The parameter change after it must be displayed in full.
        EXPECT_NO_THROW(c.mCall(rig)) << c.mLabel;
        rig.mManager->ShowParamChange(rig.mWorld.mIds.at("A"), 1.f, 20, false, true);
        EXPECT_EQ(rig.mManager->GetParamName(), "A") << c.mLabel;
        EXPECT_EQ(rig.mManager->GetParamValueText(), "a1") << c.mLabel;
    }
}

// The part-editing state, whose entry screen has gone out, with nothing recorded yet.
void EnterPartEditing(Rig& ioRig)
{
    // The order matters: entering draws a screen, the expiry closes its throttle window so the
    // next screen goes out at once, and clearing comes last so that payload index 0 belongs to the
    // caller's next call.
    ioRig.mManager->GetZQE3Browser().GoToEditingParts();
    ioRig.mManager->timerCallback(OutputHWManager::kTimerScreenThrottle);
    ioRig.mWorld.mParams.ClearCalls();
}

TEST(OutputHWManager, PartRangeTitles)
{
    struct Case
    {
        const char* mLabel;
        int mA, mB, mC, mD; // notes; the values are note / 128
        std::string mTitle;
    };
    // The split is named after the end of part 1 that faces part 2: its high note 59, B2, when it
    // lies below, and its low note 60, C3, when it lies above. Ranges that share notes have no
    // split point.
    const Case cases[] = {
        {"part 1 below part 2", 0, 59, 60, 127, "Split Point: B2"},
        {"part 2 below part 1", 60, 127, 0, 59, "Split Point: C3"},
        {"overlapping", 0, 80, 40, 127, "Multi Part"},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        rig.mWorld.AddDisplay(256);
        // Division by 128 is exact in a float, so the manager gets back the very note number and
        // the bytes below can be compared without tolerance.
        rig.mWorld.Add("Slot1_LowNote", {}, static_cast<float>(c.mA) / 128.f);
        rig.mWorld.Add("Slot1_HighNote", {}, static_cast<float>(c.mB) / 128.f);
        rig.mWorld.Add("Slot2_LowNote", {}, static_cast<float>(c.mC) / 128.f);
        rig.mWorld.Add("Slot2_HighNote", {}, static_cast<float>(c.mD) / 128.f);
        EnterPartEditing(rig);
        rig.mManager->ShowPartRanges(2, false);
        const auto payloads = rig.mWorld.Payloads();
        // Screen, header and button bar. The count is asserted because the checks below index into
        // the list.
        ASSERT_EQ(payloads.size(), 3u) << c.mLabel;
        // Type 29 with the four notes as single bytes in fields 1 to 4, in the order low and high
        // of part 1, low and high of part 2. Field 5 is the 2 passed in the call.
        EXPECT_EQ(payloads[0], Bytes({29, 1, c.mA, 0, 2, c.mB, 0, 3, c.mC, 0, 4, c.mD, 0, 5, 2, 0,
                                      6, 0, 0}))
            << c.mLabel;
        EXPECT_EQ(payloads[1], MakeHeaderMessage(0, c.mTitle)) << c.mLabel;
    }

    // The title follows the previous call: the first call after editing was set shows it.
    Rig rig;
    rig.mWorld.AddDisplay(256);
    rig.mWorld.Add("Slot1_LowNote", {}, 0.f);
    rig.mWorld.Add("Slot1_HighNote", {}, 59.f / 128.f);
    rig.mWorld.Add("Slot2_LowNote", {}, 60.f / 128.f);
    rig.mWorld.Add("Slot2_HighNote", {}, 1.f);
    EnterPartEditing(rig);
    rig.mManager->ShowPartRanges(1, true);
    // Closes the window opened by the first call; without it the second call's screen would be
    // kept back and index 4 would not exist.
    rig.mManager->timerCallback(OutputHWManager::kTimerScreenThrottle);
    rig.mManager->ShowPartRanges(0, false);
    // The two calls write three payloads each, 0 to 2 and 3 to 5, so 4 is the second header. Its
    // title still speaks of part 1's high end, 59, from the first call.
    EXPECT_EQ(rig.mWorld.Payloads()[4], MakeHeaderMessage(0, "Part 1 Stop: B2"));

    // A missing part parameter leaves only the button bar.
    Rig missing;
    missing.mWorld.AddDisplay(256);
    missing.mManager->ShowPartRanges(0, false);
    EXPECT_EQ(missing.mWorld.Payloads(),
              (std::vector<std::string>{missing.mManager->MakeButtonBarMessage()}));
}

TEST(OutputHWManager, PartOctaveChannelAndSplitPoint)
{
    struct Case
    {
        float mValue;
        std::string mOctave;
    };
    // The value range 0 to 1 covers the octaves -4 to 4, with 0.5 in the middle.
    const Case cases[] = {{0.5f, "0"}, {1.f, "4"}, {0.f, "-4"}};
    for (const Case& c : cases)
    {
        Rig rig;
        rig.mWorld.AddDisplay(256);
        rig.mWorld.Add("Slot1_TransposeOctave", {}, c.mValue);
        rig.mManager->ShowPartOctave(1);
        const auto payloads = rig.mWorld.Payloads();
        ASSERT_EQ(payloads.size(), 3u);
        EXPECT_EQ(payloads[0], Bytes({30, 1}) + "Octave" + Bytes({0, 2}) + c.mOctave + Bytes({0}));
        EXPECT_EQ(payloads[1], MakeHeaderMessage(0, "Editing part 1"));
    }

    Rig channel;
    channel.mWorld.AddDisplay(256);
    std::vector<std::string> names;
    for (int i = 1; i <= 16; ++i)
        names.push_back("Ch " + std::to_string(i));
    channel.mWorld.Add("Slot2_MidiChannel", names, 0.2f); // trunc(3.2) = 3
    channel.mManager->ShowPartMidiChannel(2);
    channel.mManager->timerCallback(OutputHWManager::kTimerScreenThrottle);
    // There is no third part, hence no parameter to read: the channel is shown as "0" instead of
    // the screen being dropped.
    channel.mManager->ShowPartMidiChannel(3);
    const auto payloads = channel.mWorld.Payloads();
    EXPECT_EQ(payloads[0], Bytes({30, 1}) + "Midi Ch." + Bytes({0, 2}) + "Ch 4" + Bytes({0}));
    // Index 3 is the second call's screen, after the three payloads of the first.
    EXPECT_EQ(payloads[3], Bytes({30, 1}) + "Midi Ch." + Bytes({0, 2}) + "0" + Bytes({0}));

    Rig generic("Generic");
    generic.mWorld.AddDisplay(64);
    // On a default controller these are plain texts with a line break, and all three arrive
    // without a timer expiry between them. The flag decides between the note and "Off"; the note
    // 60 is the same in both calls.
    generic.mManager->ShowSplitPoint(60, false);
    generic.mManager->ShowSplitPoint(60, true);
    generic.mManager->ShowPartTransposition(2, "+3", true, 3);
    EXPECT_EQ(generic.mWorld.Payloads(),
              (std::vector<std::string>{"Split Point:\nOff", "Split Point:\nC3",
                                        "Part 2 Transp:\n+3"}));
    Rig zqe3;
    zqe3.mWorld.AddDisplay(64);
    zqe3.mManager->ShowSplitPoint(0, true);
    // Note 0 is C-2, in line with 60 being C3. The title is in field 1, field 2 is empty and field
    // 3 is a number, so it takes a 0 byte before its end.
    EXPECT_EQ(zqe3.mWorld.Payloads().back(),
              Bytes({23, 1}) + "Split Point : C-2" + Bytes({0, 2, 0, 3, 0, 0}));
}

TEST(OutputHWManager, FastBrowsingLoadsOnceWhereItStops)
{
    Rig rig;
    rig.mWorld.AddDisplay(128);
    // Screen button 4 (index 3) of the home layout steps to the next preset.
    for (int i = 0; i < 3; ++i)
    {
        rig.mManager->OnScreenButton(3, true);
        rig.mManager->OnScreenButton(3, false);
    }
    // The shown preset follows every step at once, while the screens for steps 2 and 3 wait for
    // the throttle and the load waits for the browsing to stop.
    EXPECT_EQ(rig.mManager->GetShownPreset().mId.mName, "Preset 3");
    // The first step's screen at once: type 31 (not the loaded preset), the name, an empty
    // type and its code byte 0.
    EXPECT_EQ(rig.mWorld.Payloads().at(0),
              Bytes({31, 1}) + "Preset 1" + Bytes({0, 2, 0, 3, 0, 0}));
    EXPECT_EQ(rig.mWorld.Payloads().at(1), MakeHeaderMessage(0, ""));
    EXPECT_EQ(rig.mTimers->mRunning.at(OutputHWManager::kTimerLoadBrowsed), 300);
    EXPECT_EQ(rig.mWorld.mLoads, 0);
    // Plays the 300 ms expiry. It loads the preset and has to stop the timer too, or the same
    // preset would be loaded again every 300 ms.
    rig.mManager->timerCallback(OutputHWManager::kTimerLoadBrowsed);
    EXPECT_EQ(rig.mWorld.mLoads, 1);
    EXPECT_FALSE(rig.mTimers->IsRunning(OutputHWManager::kTimerLoadBrowsed));
    // Showing the browser's current preset loads nothing.
    rig.mManager->ShowBrowserCurrentPreset();
    EXPECT_FALSE(rig.mTimers->IsRunning(OutputHWManager::kTimerLoadBrowsed));
}

// Entering and leaving hardware browsing: on the ZQE3 its filter state showing the entry the
// browser points at, then the browser's preset list again and the state the target part asks
// for; with a playlist, or on another controller, only the flag changes.
TEST(OutputHWManager, HardwareBrowsingEntersAndLeavesTheFilterState)
{
    struct Case
    {
        const char* mLabel;
        std::string mController;
        bool mTypesButton; // entered by the ZQE3's "Types" button, else by the manager
        bool mPlaylist;
        int32_t mTarget;
        int32_t mEntered;
        bool mEntryShown;
        int32_t mLeft;
        int mListsReturnedTo;
    };
    // On the ZQE3 leaving returns the browser to its preset list once, even when a playlist kept
    // the filter state from being entered. A targeted part changes only where leaving ends up: in
    // the state for adding or replacing a part instead of the presets.
    const Case cases[] = {
        {"ZQE3", "Meltrix Essential mk3", false, false, 0, ZQE3Browser::kBrowsingFilters, true,
         ZQE3Browser::kBrowsingPresets, 1},
        {"ZQE3 through its Types button", "Meltrix Essential mk3", true, false, 0,
         ZQE3Browser::kBrowsingFilters, true, ZQE3Browser::kBrowsingPresets, 1},
        {"ZQE3 with a part targeted", "Meltrix Essential mk3", false, false, 1,
         ZQE3Browser::kBrowsingFilters, true, ZQE3Browser::kAddingOrReplacingPart, 1},
        {"ZQE3 with a playlist", "Meltrix Essential mk3", false, true, 0,
         ZQE3Browser::kBrowsingPresets, false, ZQE3Browser::kBrowsingPresets, 1},
        {"another controller", "Generic", false, false, 0, ZQE3Browser::kBrowsingPresets, false,
         ZQE3Browser::kBrowsingPresets, 0},
    };
    for (const Case& c : cases)
    {
        Rig rig(c.mController);
        rig.mWorld.AddDisplay(128);
        rig.mWorld.mPlaylistActive = c.mPlaylist;
        rig.mWorld.mTarget = c.mTarget;
        // The entry the browser points at. Its first code, 49, makes the filter screen built below
        // easy to find among the payloads.
        rig.mWorld.mPositionItem = BrowserItem{"Strings", "Keys", "", false};
        if (c.mTypesButton)
            rig.mManager->OnScreenButton(0, true);
        else
            rig.mManager->SetBrowsing(true);
        EXPECT_TRUE(rig.mManager->IsBrowsing()) << c.mLabel;
        EXPECT_EQ(rig.mManager->GetZQE3Browser().GetState().GetId(), c.mEntered) << c.mLabel;
        const std::string entry = Bytes({27, 1}) + "Strings" + Bytes({0, 3, 49, 0});
        const auto payloads = rig.mWorld.Payloads();
        // Searches all payloads, as other screens and the button bar go out around the entry.
        EXPECT_EQ(std::find(payloads.begin(), payloads.end(), entry) != payloads.end(),
                  c.mEntryShown)
            << c.mLabel;
        rig.mManager->SetBrowsing(false);
        EXPECT_FALSE(rig.mManager->IsBrowsing()) << c.mLabel;
        EXPECT_EQ(rig.mManager->GetZQE3Browser().GetState().GetId(), c.mLeft) << c.mLabel;
        EXPECT_EQ(rig.mWorld.mFilterBrowsingLeft, c.mListsReturnedTo) << c.mLabel;
    }
}

// The screens the ZQE3's states show when they are entered, through the manager that owns them:
// the preset screen under the part header of adding or replacing a part, the removal question,
// the part-range screen, and a part's channel with the button bar of its new mode.
TEST(OutputHWManager, ZQE3StatesShowTheirScreens)
{
    struct Case
    {
        const char* mLabel;
        std::function<void(Rig&)> mDrive;
        int32_t mState;
        std::string mScreen;
        std::string mHeader;
        std::string mInButtons;
    };
    // No preset is chosen yet, so the type is empty and its code 0; type 31 is that of a preset
    // that is not loaded.
    const std::string browseToLoad = Bytes({31, 1}) + "Browse to load" + Bytes({0, 2, 0, 3, 0, 0});
    const Case cases[] = {
        {"adding part 1",
         [](Rig& ioRig)
         {
             // Set before the call, since the state reached depends on the part the host reports
             // as target.
             ioRig.mWorld.mTarget = 1;
             EXPECT_TRUE(ioRig.mManager->StartAddingOrReplacingPart(1));
         },
         ZQE3Browser::kAddingOrReplacingPart, browseToLoad, MakeHeaderMessage(42, "Adding Part 1"),
         ""},
        {"replacing part 1",
         [](Rig& ioRig)
         {
             ioRig.mWorld.mTarget = 1;
             // The list needs both parts so that index 0, part 1, can be given an instrument. A
             // part that already has one turns "Adding" into "Replacing" in the header.
             ioRig.mWorld.mCurrent.mPartIds.resize(2);
             ioRig.mWorld.mCurrent.mPartIds[0].mInstrumentId = 5;
             EXPECT_TRUE(ioRig.mManager->StartAddingOrReplacingPart(1));
         },
         ZQE3Browser::kAddingOrReplacingPart, browseToLoad,
         MakeHeaderMessage(42, "Replacing Part 1"), ""},
        {"removing part 2",
         [](Rig& ioRig)
         {
             // The fourth button asks about removing part 2 only in the part-editing state; in the
             // home layout the same button steps to the next preset.
             ioRig.mManager->GetZQE3Browser().GoToEditingParts();
             ioRig.mManager->OnScreenButton(3, true);
         },
         ZQE3Browser::kRemovePart2, Bytes({26, 1}) + "Remove Part 2 ?" + Bytes({0, 3, 10, 0}),
         MakeHeaderMessage(0, ""), Bytes({17}) + "No" + Bytes({0})},
        {"the part ranges from the presets state",
         [](Rig& ioRig) { ioRig.mManager->ShowPartRanges(0, false); },
         ZQE3Browser::kEditingParts, "", "", Bytes({33}) + "P1" + Bytes({0})},
        {"the split point setting left on a held part button",
         [](Rig& ioRig) { DeviceRowsAdapter(*ioRig.mManager).LeaveSplitPointSetting(); },
         ZQE3Browser::kEditingParts, "", "", Bytes({33}) + "P1" + Bytes({0})},
        {"part 1 switched to its channel",
         [](Rig& ioRig)
         {
             // Goes through both states in order: the parts first, then part 1, which starts in
             // octave mode. The button then switches to the channel, so the second value 2 moves
             // to "Chan" on button 3. No channel parameter exists, hence "0".
             ioRig.mManager->GetZQE3Browser().GoToEditingParts();
             ioRig.mManager->GetZQE3Browser().GoToEditingPart(1);
             ioRig.mManager->OnScreenButton(3, true);
         },
         ZQE3Browser::kEditingPart1, Bytes({30, 1}) + "Midi Ch." + Bytes({0, 2}) + "0" + Bytes({0}),
         MakeHeaderMessage(0, "Editing part 1"), Bytes({64, 2, 0, 65}) + "Chan" + Bytes({0})},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        rig.mWorld.AddDisplay(256);
        rig.mWorld.mCurrent.mId.mName = "Loaded";
        c.mDrive(rig);
        EXPECT_EQ(rig.mManager->GetZQE3Browser().GetState().GetId(), c.mState) << c.mLabel;
        // Reads the blocks the manager holds and not the payloads, because several screens in a
        // row would leave the last one waiting for the throttle.
        const ScreenBlocks& blocks = rig.mManager->GetScreenBlocks();
        EXPECT_EQ(blocks.mScreen, c.mScreen) << c.mLabel;
        EXPECT_EQ(blocks.mHeader, c.mHeader) << c.mLabel;
        // An empty text is found in any string, so cases that leave it empty do not check the
        // buttons. Empty screen and header texts are compared for real: without part parameters
        // the range screen has nothing but its bar.
        EXPECT_NE(blocks.mButtons.find(c.mInButtons), std::string::npos) << c.mLabel;
    }
}

TEST(OutputHWManager, ZQE3PresetScreen)
{
    struct Case
    {
        const char* mLabel;
        std::string mType;
        std::string mSubtype;
        bool mLoaded;
        std::string mScreen;
    };
    // The type byte is 28 for the loaded preset and 31 for a browsed one. Field 2 prefers the
    // subtype, "Rhodes", over the type, while the code in field 3 still comes from the type: 25 is
    // the second code of "Keys", 50 that of "Strings".
    const Case cases[] = {
        {"strings, browsed", "Strings", "", false,
         Bytes({31, 1}) + "Warm" + Bytes({0, 2}) + "Strings" + Bytes({0, 3, 50, 0})},
        {"keys with a subtype, loaded", "Keys", "Rhodes", true,
         Bytes({28, 1}) + "Warm" + Bytes({0, 2}) + "Rhodes" + Bytes({0, 3, 25, 0})},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        rig.mWorld.AddDisplay(128);
        JuceTalveskLib::PresetData preset;
        preset.mId.mName = "Warm";
        preset.mId.mType = c.mType;
        preset.mId.mSubtype = c.mSubtype;
        if (c.mLoaded)
            rig.mWorld.mCurrent = preset;
        else
            rig.mWorld.mCurrent.mId.mName = "Other";
        rig.mManager->ShowPresetZQE3Screen(preset, false);
        const auto payloads = rig.mWorld.Payloads();
        // Asserted before indexing. The header, index 1, goes out too but is not compared here.
        ASSERT_EQ(payloads.size(), 3u) << c.mLabel;
        EXPECT_EQ(payloads[0], c.mScreen) << c.mLabel;
        EXPECT_EQ(payloads[2], rig.mManager->MakeButtonBarMessage()) << c.mLabel;
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
