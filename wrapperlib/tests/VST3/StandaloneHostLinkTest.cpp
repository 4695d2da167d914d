// The standalone link on a fake controller core: the MIDI port properties at attach, parked
// properties, and the application's five events.
#include "wrapperlib/src/VST3/StandaloneHostLink.h"

#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Midi/OutputMidiController.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
// One notification as its key and a copy of its payload. The string may hold zeros, so terminators
// and single bytes take part in the comparison.
struct Property
{
    int32_t mKey;
    std::string mBytes;
    bool operator==(const Property&) const = default;
};

std::ostream& operator<<(std::ostream& ioStream, const Property& inProperty)
{
    ioStream << "{" << inProperty.mKey << ", \"";
    for (const char c : inProperty.mBytes)
        if (c == '\0')
            ioStream << "\\0";
        else if (c < 32)
            ioStream << "\\x" << static_cast<int>(c);
        else
            ioStream << c;
    return ioStream << "\"}";
}

Property Text(int32_t inKey, const std::string& inText)
{
    return {inKey, inText + std::string(1, '\0')};
}

// Copies each payload by what its key carries.
class RecordingStandaloneHost : public IStandaloneHost
{
public:
    // The payload comes without a size, so the key decides how it is read: zero-terminated text,
    // one byte, two bytes, a counted list or an int32_t. Only the text keys accept a null payload;
    // the others handled here read through the pointer at once. The copy also keeps the record
    // independent of the caller's buffer.
    void Notify(int32_t inCode, const void* inPayload) override
    {
        const auto* bytes = static_cast<const char*>(inPayload);
        std::string copy;
        switch (inCode)
        {
        case 1:
        case 2:
        case 5:
        case 6:
            // The terminator is kept, so an empty name is recorded as one zero byte and a null
            // payload as no bytes.
            copy = bytes ? std::string(bytes, std::strlen(bytes) + 1) : std::string();
            break;
        case 4:
        case 14:
            copy.assign(bytes, 1);
            break;
        case 8:
            copy.assign(bytes, 2);
            break;
        case 16:
        {
            const auto* list = static_cast<const StandaloneListPayload*>(inPayload);
            const auto* values = static_cast<const uint32_t*>(list->mData);
            // The count comes first, then the values: 7 and 9 become 2,7,9.
            copy = std::to_string(list->mCount);
            for (uint32_t i = 0; i < list->mCount; ++i)
                copy += "," + std::to_string(values[i]);
            break;
        }
        case 17:
        case 18:
        {
            int32_t value = 0;
            // memcpy puts no alignment demand on the payload pointer.
            std::memcpy(&value, bytes, sizeof(value));
            copy = std::to_string(value);
            break;
        }
        default:
            break;
        }
        mProperties.push_back({inCode, copy});
    }
    std::vector<Property> mProperties;
};

// The controller side of the link, reduced to fields: a case fills in the answers beforehand, and
// the calls that would change something are recorded for comparison afterwards.
class FakeLinkHost : public IStandaloneLinkHost
{
public:
    const OutputMidiStandaloneOptions* GetStandaloneOptions() override
    {
        // Null tells the link that there is no output manager, which is different from options
        // left at their defaults.
        return mHasOptions ? &mOptions : nullptr;
    }
    std::pair<std::string, std::string> GetControllerPortNames() override { return mPortNames; }
    bool SelectControllerForDevice(const std::string& inDevice) override
    {
        // The request is recorded before the lookup, so mSelected shows that the link asked even
        // when no controller matches. mCurrent then keeps its old value.
        mSelected.push_back(inDevice);
        const auto it = mDevices.find(inDevice);
        if (it == mDevices.end())
            return false;
        mCurrent = it->second;
        return true;
    }
    std::string GetCurrentControllerName() override { return mCurrent; }
    void HandleDeviceGone(const std::string& inDevice) override { mGone.push_back(inDevice); }
    std::vector<std::string> GetItemNames(const std::string& inName) override
    {
        return inName == "MIDI Controller" ? mControllerItems : std::vector<std::string>{};
    }
    std::optional<float> GetNormalized(const std::string& inName) override
    {
        const auto it = mValues.find(inName);
        return it == mValues.end() ? std::nullopt : std::optional<float>(it->second);
    }
    std::optional<float> PlainToNormalized(const std::string& inName, float inPlain) override
    {
        // A tempo range of 20 to 300.
        if (inName != "StandaloneTempo")
            return std::nullopt;
        // 160 gives (160 - 20) / 280 = 0.5, the starting value; 20 gives 0 and 300 gives 1.
        return (inPlain - 20.f) / 280.f;
    }
    void SetNormalized(const std::string& inName, float inValue) override
    {
        mSets.push_back({inName, inValue});
        mValues[inName] = inValue;
    }
    void ReplaceConsole() override { ++mConsoles; }
    void FocusFirstStartPopup() override { ++mFocusCalls; }
    void OnHostChanged(IStandaloneHost* inHost) override { mHostSeen.push_back(inHost); }

    bool mHasOptions = true;
    OutputMidiStandaloneOptions mOptions;
    std::pair<std::string, std::string> mPortNames;
    std::map<std::string, std::string> mDevices;
    std::string mCurrent;
    std::vector<std::string> mControllerItems;
    std::map<std::string, float> mValues{
        {"MIDI Controller", 0.f}, {"StandaloneTempo", 0.5f}, {"StandaloneTempoExternalSync", 0.f}};
    std::vector<std::string> mSelected;
    std::vector<std::string> mGone;
    std::vector<std::pair<std::string, float>> mSets;
    int mConsoles = 0;
    int mFocusCalls = 0;
    std::vector<IStandaloneHost*> mHostSeen;
};

struct AttachCase
{
    const char* mName;
    OutputMidiStandaloneOptions mOptions;
    std::pair<std::string, std::string> mPortNames;
    std::vector<Property> mExpected;
};

TEST(StandaloneHostLinkTest, AttachSendsThePortPropertiesOfTheOptions)
{
    const std::string one(1, '\x01');
    // Key 8 carries two flags, inputs then outputs: 1,0 opens the inputs and 0,1 the outputs.
    // Opening inputs suppresses key 1, and opening outputs suppresses key 2. The controller's port
    // names are used only when the options list no inputs, with equal names sent once and empty
    // ones skipped. An empty excluded name is sent all the same. Where several kinds go out,
    // exclusions come first, then key 4, then the output list.
    const std::vector<AttachCase> cases = {
        {"open all inputs, no input list: no key 1",
         {.mOpenAllInputs = true},
         {"Pad Out", "Pad In"},
         {{8, one + std::string(1, '\0')}}},
        {"equal port names: key 1 once", {}, {"Pad", "Pad"}, {Text(1, "Pad")}},
        {"two port names: key 1 twice, first first",
         {},
         {"Pad Out", "Pad In"},
         {Text(1, "Pad Out"), Text(1, "Pad In")}},
        {"empty first port name: only the second", {}, {"", "Pad In"}, {Text(1, "Pad In")}},
        {"no port names: nothing", {}, {"", ""}, {}},
        {"input list replaces the port names",
         {.mMidiInputs = {"A", "B"}},
         {"Pad Out", "Pad In"},
         {Text(1, "A"), Text(1, "B")}},
        {"excluded names, output enabled, output list",
         {.mEnableMidiOutput = true,
          .mMidiOutputs = {"Out 1"},
          .mExcludedMidiInputs = {"X", ""},
          .mExcludedMidiOutputs = {"Y"}},
         {},
         {Text(5, "X"), Text(5, ""), Text(6, "Y"), {4, one}, Text(2, "Out 1")}},
        {"open all outputs: key 8, no key 2, inputs still named",
         {.mOpenAllOutputs = true, .mMidiOutputs = {"Out 1"}},
         {"Pad", ""},
         {{8, std::string(1, '\0') + one}, Text(1, "Pad")}},
    };
    for (const AttachCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        FakeLinkHost host;
        host.mOptions = c.mOptions;
        host.mPortNames = c.mPortNames;
        StandaloneHostLink link(host);
        RecordingStandaloneHost application;
        link.SetHost(&application);
        EXPECT_EQ(application.mProperties, c.mExpected);
        EXPECT_EQ(host.mHostSeen, std::vector<IStandaloneHost*>{&application});
    }
}

TEST(StandaloneHostLinkTest, ParkedPropertiesAndPendingValuesGoOutAtAttach)
{
    FakeLinkHost host;
    host.mPortNames = {"Pad", ""};
    StandaloneHostLink link(host);
    // Before the application exists: parked (latest per key), the value list kept.
    link.SetGlobalInputMidiChannel(3);
    link.SetGlobalInputMidiChannel(5);
    link.SendSampleRateRange(44100, 192000);
    link.SendValueList({7, 9});
    RecordingStandaloneHost application;
    link.SetHost(&application);
    const std::vector<Property> expected = {
        {14, std::string(1, '\x05')}, {17, "44100"}, {18, "192000"}, Text(1, "Pad"), {16, "2,7,9"}};
    EXPECT_EQ(application.mProperties, expected);
    EXPECT_TRUE(link.GetKeptValueList().empty());

    // Attached: straight through; a second attach does not send key 16 again.
    application.mProperties.clear();
    link.SetGlobalInputMidiChannel(1);
    link.SetHost(&application);
    // The key 14 entry comes from the direct call above, not from parking; the second attach adds
    // just the port name.
    const std::vector<Property> again = {{14, std::string(1, '\x01')}, Text(1, "Pad")};
    EXPECT_EQ(application.mProperties, again);

    // Detached: parked again, and the editor's side hears it.
    link.ClearHost();
    EXPECT_EQ(host.mHostSeen.back(), nullptr);
    application.mProperties.clear();
    // The application object still exists here, so a send through the old pointer would show up in
    // its record.
    link.SetGlobalInputMidiChannel(2);
    EXPECT_TRUE(application.mProperties.empty());
}

TEST(StandaloneHostLinkTest, WithoutAnOutputManagerOnlyParkedPropertiesGo)
{
    FakeLinkHost host;
    host.mHasOptions = false;
    host.mPortNames = {"Pad", ""};
    StandaloneHostLink link(host);
    link.SetMidiOutputEnabled(1);
    RecordingStandaloneHost application;
    link.SetHost(&application);
    // The port name Pad is set but not sent: without options the attach goes no further than the
    // parked key 4.
    EXPECT_EQ(application.mProperties, (std::vector<Property>{{4, std::string(1, '\x01')}}));
}

struct DeviceCase
{
    const char* mName;
    std::string mData; // sent as given, with its size
    // A flag of its own, because the data pointer of a std::string is never null.
    bool mNullData;
    std::vector<std::string> mItems;
    std::map<std::string, std::string> mDevices;
    // Empty when the name is refused before the controller is asked; a filled mSelected with empty
    // mSets means the search failed later.
    std::vector<std::string> mSelected;
    std::vector<std::pair<std::string, float>> mSets;
};

TEST(StandaloneHostLinkTest, DeviceAppearedSelectsTheMatchingController)
{
    const std::string pad = std::string("Pad 49") + '\0';
    // The value set is index / (count - 1): index 1 of 3 gives 1 / 2 = 0.5, and the last gives 1.
    // A single item must give 0, where the formula would divide by zero. An empty current name
    // also selects 0, while a name not among the items sets nothing. The device name must hold a
    // zero within its given size; text after that zero is ignored.
    const std::vector<DeviceCase> cases = {
        {"found at index 1 of 3",
         pad,
         false,
         {"None", "Pad", "Keys"},
         {{"Pad 49", "Pad"}},
         {"Pad 49"},
         {{"MIDI Controller", 0.5f}}},
        {"found at the last index",
         pad,
         false,
         {"None", "Keys", "Pad"},
         {{"Pad 49", "Pad"}},
         {"Pad 49"},
         {{"MIDI Controller", 1.f}}},
        {"the only item",
         pad,
         false,
         {"Pad"},
         {{"Pad 49", "Pad"}},
         {"Pad 49"},
         {{"MIDI Controller", 0.f}}},
        {"current name empty",
         pad,
         false,
         {"None", "Pad"},
         {{"Pad 49", ""}},
         {"Pad 49"},
         {{"MIDI Controller", 0.f}}},
        {"name not among the items",
         pad,
         false,
         {"None", "Keys"},
         {{"Pad 49", "Pad"}},
         {"Pad 49"},
         {}},
        {"no matching definition", pad, false, {"None", "Pad"}, {}, {"Pad 49"}, {}},
        {"empty name", std::string(1, '\0'), false, {"Pad"}, {{"", "Pad"}}, {}, {}},
        {"unterminated name", "Pad 49", false, {"Pad"}, {{"Pad 49", "Pad"}}, {}, {}},
        {"no data", "", true, {"Pad"}, {{"", "Pad"}}, {}, {}},
        {"text after the terminator ignored",
         pad + "junk",
         false,
         {"None", "Pad"},
         {{"Pad 49", "Pad"}},
         {"Pad 49"},
         {{"MIDI Controller", 1.f}}},
    };
    for (const DeviceCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        FakeLinkHost host;
        host.mControllerItems = c.mItems;
        host.mDevices = c.mDevices;
        StandaloneHostLink link(host);
        // size() does not count the zero that std::string keeps after its text, so the
        // unterminated Pad 49 arrives as six bytes with no zero in them.
        link.OnStandaloneEvent(0, c.mNullData ? nullptr : c.mData.data(), c.mData.size());
        EXPECT_EQ(host.mSelected, c.mSelected);
        EXPECT_EQ(host.mSets, c.mSets);
    }
}

TEST(StandaloneHostLinkTest, UnterminatedDeviceNamesAreLogged)
{
    ::Talvesk::Test::LogCapture log;
    FakeLinkHost host;
    StandaloneHostLink link(host);
    const std::string unterminated = "Pad";
    link.OnStandaloneEvent(1, unterminated.data(), unterminated.size());
    EXPECT_TRUE(host.mGone.empty());
    EXPECT_TRUE(!log.Matching("device name without terminator").empty());
}

TEST(StandaloneHostLinkTest, DeviceGoneConsoleFocusAndUnknownEvents)
{
    FakeLinkHost host;
    StandaloneHostLink link(host);
    const std::string pad = std::string("Pad 49") + '\0';
    link.OnStandaloneEvent(1, pad.data(), pad.size());
    // One zero byte is an empty name and is dropped, which leaves a single entry in mGone.
    link.OnStandaloneEvent(1, "", 1);
    EXPECT_EQ(host.mGone, std::vector<std::string>{"Pad 49"});

    link.OnStandaloneEvent(2, nullptr, 0);
    link.OnStandaloneEvent(2, nullptr, 0);
    EXPECT_EQ(host.mConsoles, 2);
    link.OnStandaloneEvent(4, nullptr, 0);
    EXPECT_EQ(host.mFocusCalls, 1);

    // Above 4 and below 0: nothing at all.
    for (const int32_t event : {5, 17, -1})
        link.OnStandaloneEvent(event, pad.data(), pad.size());
    // The loop passed a valid device name, so an unknown event taken for 0 or 1 would have shown
    // up in mSelected or mGone.
    EXPECT_EQ(host.mConsoles, 2);
    EXPECT_EQ(host.mFocusCalls, 1);
    EXPECT_EQ(host.mGone.size(), 1u);
    EXPECT_TRUE(host.mSelected.empty());
    EXPECT_TRUE(host.mSets.empty());
}

// Packs the event by hand as four tempo bytes in the machine's order and one sync byte. A struct
// of the two would usually be padded to eight bytes, which is not the five-byte layout the cases
// send.
std::string Transport(float inTempo, uint8_t inSync)
{
    std::string data(sizeof(float) + 1, '\0');
    std::memcpy(data.data(), &inTempo, sizeof(float));
    data[sizeof(float)] = static_cast<char>(inSync);
    return data;
}

struct TransportCase
{
    const char* mName;
    std::string mData;
    std::vector<std::pair<std::string, float>> mSets;
};

// Tempo and sync are judged separately: a NaN tempo is dropped while the sync byte beside it still
// counts, and a non-zero sync byte such as 0x80 sets 1. A tempo of 300 is set as (300 - 20) / 280
// = 1. Four bytes hold a full tempo but no sync, and then neither is applied.
TEST(StandaloneHostLinkTest, TransportSetsTempoAndSyncOnlyWhenChanged)
{
    // The fake's tempo starts at 0.5 (160 BPM) and the sync at 0.
    const std::vector<TransportCase> cases = {
        {"current tempo, sync off: nothing", Transport(160.f, 0), {}},
        {"new tempo", Transport(300.f, 0), {{"StandaloneTempo", 1.f}}},
        {"sync on", Transport(160.f, 1), {{"StandaloneTempoExternalSync", 1.f}}},
        {"any non-zero sync byte", Transport(160.f, 0x80), {{"StandaloneTempoExternalSync", 1.f}}},
        {"both",
         Transport(20.f, 1),
         {{"StandaloneTempo", 0.f}, {"StandaloneTempoExternalSync", 1.f}}},
        {"NaN tempo ignored, sync kept",
         Transport(std::numeric_limits<float>::quiet_NaN(), 1),
         {{"StandaloneTempoExternalSync", 1.f}}},
        {"infinite tempo ignored", Transport(std::numeric_limits<float>::infinity(), 0), {}},
        {"four bytes: too short", Transport(300.f, 1).substr(0, 4), {}},
        {"nothing", "", {}},
        {"longer data: the first five bytes",
         Transport(300.f, 0) + "xyz",
         {{"StandaloneTempo", 1.f}}},
    };
    for (const TransportCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ::Talvesk::Test::LogCapture log;
        FakeLinkHost host;
        StandaloneHostLink link(host);
        link.OnStandaloneEvent(3, c.mData.empty() ? nullptr : c.mData.data(), c.mData.size());
        EXPECT_EQ(host.mSets, c.mSets);
        // Five bytes are the float and the sync byte; anything shorter must leave a log line as
        // well as no sets.
        if (c.mData.size() < 5)
        {
            EXPECT_TRUE(!log.Matching("Standalone transport event with").empty());
        }
    }
}
} // namespace
} // namespace Talvesk::WrapperLib

namespace Talvesk::WrapperLib
{
namespace
{
namespace UI = JuceTalveskLib::DeclarativeUI;

// Event 4 on an editor's root on the test's X server: the first-start popup takes the keyboard
// focus only while it shows; hidden, or absent, the focus stays where it was.
TEST(StandaloneFirstStartFocusTest, ThePopupTakesTheFocusOnlyWhileItShows)
{
    // A window's peer starts a toolkit timer. Without a message manager the timer thread is made
    // but never started, and every later timer of the process stays silent; the toolkit held for
    // this case deletes that thread again with the windowing singletons when the case ends.
    const juce::ScopedJuceInitialiser_GUI toolkit;
    // The root owns the children it is given, as a built editor's root does.
    UI::SmartComponent root("root");
    // Each child is attached twice: addAndMakeVisible puts it in the toolkit's component tree, and
    // AddChild hands it to the parent that will own it. Deleting one here or holding it in a
    // unique_ptr would free it twice.
    auto* other = new UI::SmartComponent("other");
    auto* panel = new UI::SmartComponent("panel");
    auto* popup = new UI::SmartComponent("First Start MessagePopup");
    root.setBounds(0, 0, 400, 300);
    other->setBounds(0, 0, 100, 100);
    panel->setBounds(100, 100, 300, 200);
    popup->setBounds(0, 0, 200, 100);
    // The toolkit gives focus to components that ask for it, so both the starting holder and the
    // popup need this flag.
    other->setWantsKeyboardFocus(true);
    popup->setWantsKeyboardFocus(true);
    root.addAndMakeVisible(other);
    root.addAndMakeVisible(panel);
    root.AddChild(other);
    root.AddChild(panel);
    // Nested, as the description puts it inside the editor.
    panel->addAndMakeVisible(popup);
    panel->AddChild(popup);
    // Keyboard focus needs a native window, so the root goes on the desktop before the first grab.
    root.addToDesktop(0);
    root.setVisible(true);
    ASSERT_TRUE(root.isShowing()) << "no X server";

    // Focus is put on other first, so that a hidden popup that takes it can be told from one that
    // leaves it.
    other->grabKeyboardFocus();
    popup->setVisible(false);
    EXPECT_FALSE(FocusFirstStartPopupIn(root));
    EXPECT_TRUE(other->hasKeyboardFocus(false));

    popup->setVisible(true);
    EXPECT_TRUE(FocusFirstStartPopupIn(root));
    EXPECT_TRUE(popup->hasKeyboardFocus(false));

    // A hidden parent hides the popup too.
    other->grabKeyboardFocus();
    // The popup's own visible flag stays set while its parent is hidden, so the check has to
    // follow the whole chain of parents.
    panel->setVisible(false);
    EXPECT_FALSE(FocusFirstStartPopupIn(root));
    EXPECT_TRUE(other->hasKeyboardFocus(false));

    UI::SmartComponent bare("bare");
    EXPECT_FALSE(FocusFirstStartPopupIn(bare));
    // The native window is taken down while the toolkit, declared first and so destroyed last, is
    // still running.
    root.removeFromDesktop();
}
} // namespace
} // namespace Talvesk::WrapperLib
