/*
 * Checks how a ModuleContainer places its children's parameters and its own in one run of
 * identifiers, children first, and how it passes calls on to them. Small recording modules append
 * to one shared event list, so tests can compare the order of building, setup, flushing and
 * destruction; a test clears that list before the calls it wants to observe. Routing tests write
 * through the container and read the child directly, so an error in one direction is not hidden by
 * the same error in the other. Forwarding tests attach lists of identifiers to own parameters and
 * follow a write or a reshaping through them. Errors that the container reports are caught by
 * replacing the output of the process logger.
 */
#include "processorsdk/tools/engine/ModuleContainer.h"

#include "basictools/log/CLog.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/generators/LFO.h"
#include "processorsdk/tools/dsp/generators/MultiPointEnvelope.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepPhaseGen.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepSaw.h"
#include "processorsdk/tools/engine/Arpeggiator.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
// Holds the list in a function-local static, so it exists from the first event on, and returns a
// reference so that recording and clearing act on the same list.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// A leaf with N identity parameters "P0".."P<N-1>" that records lifecycle calls.
template <uint32_t N> class Leaf : public UnitModule
{
public:
    static constexpr uint32_t kParameterCount = N;

    // The name is copied into the base, not moved, because the body still needs it for the event.
    // The event is recorded after the base has been built.
    explicit Leaf(std::string inName = "Leaf") : UnitModule(inName, 2, 2, Names())
    {
        Events().push_back("build " + inName);
    }
    // The base is destroyed after this body has run, so mName can still be read here.
    ~Leaf() override { Events().push_back("destroy " + mName); }

    void Initialize(float inSampleRate, uint32_t inBlockSize) override
    {
        // The rate is cut to an integer to keep decimals out of the event text: 88200.0f and 88
        // give "init Osc 88200 88".
        Events().push_back("init " + mName + " " + std::to_string(static_cast<int>(inSampleRate)) +
                           " " + std::to_string(inBlockSize));
        UnitModule::Initialize(inSampleRate, inBlockSize);
    }
    void Reconfigure(bool inHard) override
    {
        // Recorded before the base call, so the events keep the order in which the container
        // reaches its children.
        Events().push_back("reconfigure " + mName + (inHard ? " hard" : " soft"));
        UnitModule::Reconfigure(inHard);
    }
    void Flush() override { Events().push_back("flush " + mName); }
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(ModuleProcessContext&) override { return true; }
    bool ProcessBlock(ModuleProcessContext&) override { return true; }

private:
    // Static, because it runs as a constructor argument, before any part of the object exists.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < N; ++i)
            names.push_back("P" + std::to_string(i));
        return names;
    }
};

// A module without parameters (like a noise source): owns no identifier.
class Silent : public Module
{
public:
    // A count of zero gives the next child the same offset as this one, yet the module still takes
    // up a child index.
    static constexpr uint32_t kParameterCount = 0;
    Silent() : Module("Silent", 0, 1) {}
    bool SetParamNormalized(uint32_t, float) override
    {
        // No identifier may be routed here, so a call fails the running test at once, even if the
        // value itself would do no harm.
        ADD_FAILURE() << "a module without parameters received one";
        return false;
    }
    float GetParamNormalized(uint32_t) override { return 0.0f; }
    void GetParameterName(uint32_t, ParamNameBuffer&) override {}
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(ModuleProcessContext&) override { return true; }
    bool ProcessBlock(ModuleProcessContext&) override { return true; }
};

using Base = ModuleContainer<Leaf<3>, Silent, Leaf<2>>;

// Own parameters: "Gain" (linear -1..1), "Macro", "Chain", "Spare".
class TestContainer : public Base
{
public:
    // Each child gets one tuple of constructor arguments, in the order of the child types. The
    // empty tuple for Silent is needed to keep "Filt" lined up with the third child.
    explicit TestContainer(std::string inName = "Eng")
        : Base(std::move(inName), 0, 2, OwnParams(), kChildArgs, std::make_tuple("Osc"),
               std::make_tuple(), std::make_tuple("Filt"))
    {
    }

    ChildSetup GetChildSetup(float inSampleRate, uint32_t inBlockSize) override
    {
        // Children run at twice the rate with blocks twice as long, so a test can tell their setup
        // from the container's own. The result takes the block size first, the reverse of the
        // parameter order.
        return {inBlockSize * 2, inSampleRate * 2.0f};
    }
    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override
    {
        Events().push_back("own setup " + std::to_string(static_cast<int>(inSampleRate)) + " " +
                           std::to_string(inBlockSize));
    }
    void Reset(bool inHard) override
    {
        Events().push_back(inHard ? "own reset hard" : "own reset soft");
    }
    bool PrepareBlock(ModuleProcessContext&) override { return true; }
    bool ProcessBlock(ModuleProcessContext&) override { return true; }
    // Overrides OnFlush and leaves Flush alone, since the container's Flush is what reaches the
    // children; this hook runs after them.
    void OnFlush() override { Events().push_back("own flush"); }

private:
    static std::vector<ModuleParam> OwnParams()
    {
        std::vector<ModuleParam> params;
        // The range of -1 to 1 makes plain and normalised values differ, so a mix-up of the two
        // shows: plain 0.5 is (0.5 + 1) / 2 = 0.75 normalised.
        params.emplace_back("Gain", 1, -1.0f, 1.0f, 0.0f);
        params.emplace_back("Macro");
        params.emplace_back("Chain");
        params.emplace_back("Spare");
        return params;
    }
};

// Own identifiers start after the 3 + 0 + 2 = 5 of the children. Calls that take an own index
// count from zero instead, so kSpare is identifier 8 and own index 3.
constexpr uint32_t kGain = 5;
constexpr uint32_t kMacro = 6;
constexpr uint32_t kChain = 7;
constexpr uint32_t kSpare = 8;

std::string NameOf(Module& inModule, uint32_t inId)
{
    char text[128];
    ParamNameBuffer buffer(text, sizeof(text), 1);
    inModule.GetParameterName(inId, buffer);
    // Copies the text out, because the buffer only refers to the local array.
    return std::string(buffer.View());
}

// Collects what the process logger writes while alive.
class LogCapture : public CLog::Output
{
public:
    LogCapture()
    {
        // The log file goes into the temporary directory, and the audio_engine entry names the
        // area that the container's messages carry.
        const auto conf =
            mDir.WriteFile("log.conf", "OutputFile " + (mDir.Path() / "engine.log").string() +
                                           "\nExtendedFilename 0\naudio_engine error\n");
        CLog::Get().Init(conf.string(), "", true);
        CLog::Get().SetOutput(this);
    }
    // The destructor body runs before the members are destroyed, so the logger is reset while the
    // mutex, the line list and the directory still exist.
    ~LogCapture() override { CLog::Get().Reset(); }
    void ReceiveLine(const std::string& inLine) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(inLine);
    }
    // Returns a copy made under the lock, so a test can examine the lines even if more arrive
    // meanwhile.
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }

private:
    // Declared first and so destroyed last; it is also ready before the constructor body writes
    // the configuration into it.
    Test::TempDir mDir{"kv-log"};
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

TEST(ModuleContainerTest, IdentifierLayoutComesFromTheChildTypes)
{
    // Offsets are running sums of the child counts 3, 0 and 2, giving 0, 3, 3 and 5. The entry
    // after the last child equals the total, and static_assert shows that the layout is known at
    // compile time.
    static_assert(Base::kChildOffsets[0] == 0 && Base::kChildOffsets[1] == 3);
    static_assert(Base::kChildOffsets[2] == 3 && Base::kChildOffsets[3] == 5);
    static_assert(Base::kChildParameterCount == 5);
    TestContainer container;
    EXPECT_EQ(container.GetNumOwnParams(), 4u);
    EXPECT_EQ(container.GetNumParams(), 9u);
}

TEST(ModuleContainerTest, ChildrenAreBuiltLastFirstAndDestroyedFirstFirst)
{
    Events().clear();
    {
        TestContainer container;
        // Silent records nothing, so only the two leaves appear.
        EXPECT_EQ(Events(), (std::vector<std::string>{"build Filt", "build Osc"}));
        // Drops the build events, so that the check after the scope sees only the destruction.
        Events().clear();
    }
    EXPECT_EQ(Events(), (std::vector<std::string>{"destroy Osc", "destroy Filt"}));
}

TEST(ModuleContainerTest, IdentifiersRouteToTheOwningChild)
{
    TestContainer container;
    auto& osc = container.GetChild<0>();
    auto& filt = container.GetChild<2>();
    // Takes the first and the last identifier of each leaf. Identifier 2 ends Osc and 3 begins
    // Filt, with nothing between them, because the silent child at index 1 takes up no identifier.
    const struct
    {
        uint32_t id;
        Module* child;
        uint32_t local;
    } cases[] = {{0, &osc, 0}, {2, &osc, 2}, {3, &filt, 0}, {4, &filt, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(container.SetParamNormalized(c.id, 0.25f));
        EXPECT_EQ(c.child->GetParamNormalized(c.local), 0.25f);
        EXPECT_EQ(container.GetParamNormalized(c.id), 0.25f);
        // The plain value reads back unchanged as a normalised one because the leaf parameters map
        // one to one. It differs from the 0.25 written before, so a write that was lost would
        // show.
        EXPECT_TRUE(container.SetParamValue(c.id, 0.75f));
        EXPECT_EQ(c.child->GetParamNormalized(c.local), 0.75f);
    }
    EXPECT_EQ(osc.GetParamNormalized(1), 0.0f); // nobody else was touched
}

// Many children of uneven sizes, some without identifiers at either end and in a row: every
// identifier reaches its own child's record and no other, whichever child is looked at first.
using WideBase = ModuleContainer<Silent, Leaf<1>, Leaf<4>, Silent, Silent, Leaf<2>, Leaf<1>, Silent,
                                 Leaf<3>, Silent>;
class Wide : public WideBase
{
public:
    // No child arguments are given, so the leaves use their default name. With no own records
    // either, the identifiers end at the last child's.
    Wide() : WideBase("Wide", 0, 0, std::vector<ModuleParam>{}) {}
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(ModuleProcessContext&) override { return true; }
    bool ProcessBlock(ModuleProcessContext&) override { return true; }
};

TEST(ModuleContainerTest, EveryIdentifierOfManyUnevenChildrenReachesItsOwnRecord)
{
    // Indexed by container identifier, this gives the owning child and the position inside it.
    // Child 1 owns identifier 0 and child 2 owns 1 to 4; children 3 and 4 own none, so identifier
    // 5 is the first of child 5.
    const struct
    {
        uint32_t child;
        uint32_t local;
    } owners[] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {5, 0},
                  {5, 1}, {6, 0}, {8, 0}, {8, 1}, {8, 2}};
    Wide container;
    ASSERT_EQ(container.GetNumParams(), 11u);
    // GetChild takes its index as a template argument, so a run-time index has to go through a
    // switch. The -1 for any other child matches no expected value and makes a wrong entry fail.
    const auto record = [&](uint32_t inChild, uint32_t inLocal) -> float
    {
        switch (inChild)
        {
        case 1:
            return container.GetChild<1>().GetParamNormalized(inLocal);
        case 2:
            return container.GetChild<2>().GetParamNormalized(inLocal);
        case 5:
            return container.GetChild<5>().GetParamNormalized(inLocal);
        case 6:
            return container.GetChild<6>().GetParamNormalized(inLocal);
        case 8:
            return container.GetChild<8>().GetParamNormalized(inLocal);
        default:
            return -1.0f;
        }
    };
    for (uint32_t id = 0; id < 11; ++id)
    {
        SCOPED_TRACE(id);
        // These values are distinct, non-zero and exact in float, from 1/16 to 11/16, so a write
        // that lands in the wrong record can be recognised.
        const float value = static_cast<float>(id + 1) / 16.0f;
        container.SetParamNormalized(id, value);
        for (uint32_t other = 0; other < 11; ++other)
        {
            // Records up to id hold the values of their own turns and later ones are still 0, so
            // each pass checks every record and not just the one written.
            const float expected = other <= id ? static_cast<float>(other + 1) / 16.0f : 0.0f;
            EXPECT_EQ(record(owners[other].child, owners[other].local), expected)
                << "identifier " << other;
        }
        EXPECT_EQ(container.GetParamNormalized(id), value);
    }
    for (uint32_t id = 0; id < 11; ++id)
    {
        SCOPED_TRACE(id);
        container.SetParamValue(id, 1.0f);
        // 1 lies above the 11/16 reached so far, so it can only come from this write. The
        // following record must still hold its earlier value, such as 2/16 after identifier 0.
        EXPECT_EQ(record(owners[id].child, owners[id].local), 1.0f);
        if (id + 1 < 11)
        {
            EXPECT_EQ(record(owners[id + 1].child, owners[id + 1].local),
                      static_cast<float>(id + 2) / 16.0f);
        }
    }
    // 11 is the first identifier past the end, and the largest 32-bit value would show an addition
    // that wraps round to a valid one.
    for (const uint32_t id : {11u, 12u, 0xFFFFFFFFu})
    {
        container.SetParamNormalized(id, 0.5f);
        EXPECT_EQ(container.GetParamNormalized(id), 0.0f);
    }
}

TEST(ModuleContainerTest, IdentifiersBeyondTheRangeAreIgnoredAndReadAsZero)
{
    TestContainer container;
    // 5 child and 4 own parameters make 9 the first unknown identifier.
    for (const uint32_t id : {9u, 10u, 2938u, 0xFFFFFFFFu})
    {
        // The setters return true even for an identifier that is ignored, so their result does not
        // tell a caller whether anything was stored.
        EXPECT_TRUE(container.SetParamNormalized(id, 0.5f));
        EXPECT_TRUE(container.SetParamValue(id, 0.5f));
        EXPECT_EQ(container.GetParamNormalized(id), 0.0f);
        container.ConfigureParam(id, ModuleParam::eKindLinear, 0.0f, 1.0f, 0.0f, 0.5f, false);
        container.DefineDiscreteParam(id, 2, 0.0f, 1.0f);
    }
    // Neither the writes nor the two reshaping calls may leave a change flag behind.
    EXPECT_FALSE(container.IsAnyOwnParamChanged());
    EXPECT_FALSE(container.GetChild<0>().IsAnyParamChanged());
    EXPECT_FALSE(container.GetChild<2>().IsAnyParamChanged());
}

TEST(ModuleContainerTest, OwnParameterForwardsItsValueToItsList)
{
    TestContainer container;
    // Lists hold container-wide identifiers: 1 is P1 of Osc and 4 is P1 of Filt.
    ASSERT_TRUE(container.SetForwardingList(kMacro, {1, 4}));
    container.SetParamNormalized(kMacro, 0.6f);
    EXPECT_EQ(container.GetParamNormalized(kMacro), 0.6f);
    EXPECT_EQ(container.GetChild<0>().GetParamNormalized(1), 0.6f);
    EXPECT_EQ(container.GetChild<2>().GetParamNormalized(1), 0.6f);
    // Own flags are asked for by own index, so the child count is subtracted: 6 - 5 = 1.
    EXPECT_TRUE(container.IsOwnParamChanged(kMacro - Base::kChildParameterCount));

    // Forwarded whether or not the own value changed.
    container.GetChild<0>().SetParamNormalized(1, 0.1f);
    // Macro already holds 0.6, so this write changes nothing there, but it must still bring the
    // target back from 0.1.
    container.SetParamNormalized(kMacro, 0.6f);
    EXPECT_EQ(container.GetChild<0>().GetParamNormalized(1), 0.6f);
}

TEST(ModuleContainerTest, OwnPlainValueForwardsTheDerivedNormalisedValue)
{
    TestContainer container;
    ASSERT_TRUE(container.SetForwardingList(kGain, {0, 3}));
    container.SetParamValue(kGain, 0.5f); // linear -1..1: normalised 0.75
    EXPECT_FLOAT_EQ(container.GetChild<0>().GetParamNormalized(0), 0.75f);
    EXPECT_FLOAT_EQ(container.GetChild<2>().GetParamNormalized(0), 0.75f);
    // Targets receive the normalised value, so it is worked out during the write itself and not
    // left for a later read.
    EXPECT_EQ(container.GetOwnParam(0).GetState(), ModuleParam::eStateValid);
    EXPECT_FLOAT_EQ(container.GetParamNormalized(kGain), 0.75f);
}

TEST(ModuleContainerTest, ForwardingToAnOwnParameterForwardsFurther)
{
    TestContainer container;
    ASSERT_TRUE(container.SetForwardingList(kChain, {2}));
    // Macro reaches identifier 2 only by way of the list of Chain, so the check on that child
    // fails if forwarding stops after one step.
    ASSERT_TRUE(container.SetForwardingList(kMacro, {kChain, 4}));
    container.SetParamNormalized(kMacro, 0.3f);
    EXPECT_EQ(container.GetParamNormalized(kChain), 0.3f);
    EXPECT_EQ(container.GetChild<0>().GetParamNormalized(2), 0.3f);
    EXPECT_EQ(container.GetChild<2>().GetParamNormalized(1), 0.3f);
}

TEST(ModuleContainerTest, ListsThatWouldFormACycleAreRefused)
{
    LogCapture log;
    TestContainer container;
    // Together with the next list this forms Macro, Chain, Spare, which a link from Spare back to
    // Macro would close.
    ASSERT_TRUE(container.SetForwardingList(kMacro, {kChain}));
    ASSERT_TRUE(container.SetForwardingList(kChain, {kSpare, 0}));
    EXPECT_FALSE(container.SetForwardingList(kSpare, {kMacro}));  // three-step loop
    // The whole list is refused because of one bad entry, although 4 alone would be a valid
    // target.
    EXPECT_FALSE(container.SetForwardingList(kGain, {4, kGain})); // onto itself
    EXPECT_FALSE(container.SetForwardingList(kChain, {kMacro}));  // two-step loop
    EXPECT_FALSE(container.SetForwardingList(2, {kMacro}));       // not an own parameter
    EXPECT_EQ(container.GetForwardingList(kSpare)->size(), 0u);   // old lists stay
    // A refused replacement leaves the earlier list of Chain in force, not an empty one.
    EXPECT_EQ(*container.GetForwardingList(kChain), (ForwardingList{kSpare, 0}));
    // Each of the four refusals writes one line, and the two accepted lists write none.
    EXPECT_EQ(log.Lines().size(), 4u);

    // Setting and reshaping still terminate and reach the whole (acyclic) chain.
    container.SetParamNormalized(kMacro, 0.9f);
    EXPECT_EQ(container.GetParamNormalized(kSpare), 0.9f);
    EXPECT_EQ(container.GetChild<0>().GetParamNormalized(0), 0.9f);
    // Reshaping walks the same lists as a value does, so Spare, own index 3, also becomes discrete
    // after two steps.
    container.DefineDiscreteParam(kMacro, 3, 0.0f, 1.0f);
    EXPECT_EQ(container.GetOwnParam(3).GetKind(), ModuleParam::eKindDiscrete);
}

TEST(ModuleContainerTest, LongForwardingListsWork)
{
    TestContainer container;
    // Covers the five child identifiers and one own parameter, so a single write fans out to six
    // targets of both sorts.
    ForwardingList list{0, 1, 2, 3, 4, kChain};
    ASSERT_TRUE(container.SetForwardingList(kMacro, list));
    container.SetParamNormalized(kMacro, 0.4f);
    for (uint32_t id = 0; id < 5; ++id)
        EXPECT_EQ(container.GetParamNormalized(id), 0.4f) << id;
    EXPECT_EQ(container.GetParamNormalized(kChain), 0.4f);
}

TEST(ModuleContainerTest, ConfigurationReachesChildrenAndForwardedParameters)
{
    TestContainer container;
    // Identifier 1 belongs to Osc, so the new range has to appear in the child's record and mark
    // it as changed.
    container.ConfigureParam(1, ModuleParam::eKindLinear, 0.0f, 48.0f, 0.0f, 0.5f, false);
    EXPECT_EQ(container.GetChild<0>().GetParam(1).GetMax(), 48.0f);
    EXPECT_TRUE(container.GetChild<0>().IsParamChanged(1));

    ASSERT_TRUE(container.SetForwardingList(kMacro, {3, kChain}));
    // Four values that start at 1 and lie 1 apart end at 4, the maximum expected below.
    container.DefineDiscreteParam(kMacro, 4, 1.0f, 1.0f);
    for (const ModuleParam* param : {&container.GetOwnParam(1), &container.GetOwnParam(2),
                                     &container.GetChild<2>().GetParam(0)})
    {
        EXPECT_EQ(param->GetKind(), ModuleParam::eKindDiscrete);
        EXPECT_EQ(param->GetMax(), 4.0f);
    }
    EXPECT_TRUE(container.IsOwnParamChanged(1));
    EXPECT_TRUE(container.IsOwnParamChanged(2));

    // Turns the discrete parameters back into linear ones. The final argument is the inversion,
    // which must travel to the target along with the range.
    container.ConfigureParam(kMacro, ModuleParam::eKindLinear, -24.0f, 24.0f, 0.0f, 0.5f, true);
    EXPECT_EQ(container.GetChild<2>().GetParam(0).GetMin(), -24.0f);
    EXPECT_TRUE(container.GetChild<2>().GetParam(0).GetMapping().IsInverted());
}

TEST(ModuleContainerTest, NamesJoinContainerChildAndParameter)
{
    TestContainer named("Eng");
    // The parts are joined with underscores; an own parameter has no child part.
    EXPECT_EQ(NameOf(named, 0), "Eng_Osc_P0");
    EXPECT_EQ(NameOf(named, 4), "Eng_Filt_P1");
    EXPECT_EQ(NameOf(named, kGain), "Eng_Gain");
    // An empty container name is dropped together with its underscore, so no name begins with one.
    TestContainer unnamed("");
    EXPECT_EQ(NameOf(unnamed, 3), "Filt_P0");
    EXPECT_EQ(NameOf(unnamed, kSpare), "Spare");
}

TEST(ModuleContainerTest, NameRequestPastTheOwnParametersLogsTheErrorLine)
{
    LogCapture log;
    TestContainer container;
    // Filled beforehand, so the empty text found afterwards proves that the failed request cleared
    // the buffer.
    char text[64] = "untouched";
    ParamNameBuffer buffer(text, sizeof(text), 1);
    container.GetParameterName(9, buffer);
    EXPECT_EQ(buffer.length, 0u);
    EXPECT_EQ(text[0], '\0');
    container.GetParameterName(0xFFFFFFFFu, buffer);
    EXPECT_EQ(buffer.length, 0u);

    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The number in the message is the own index plus one: 9 - 5 + 1 = 5. For the largest
    // identifier it is 4294967295 - 5 + 1 = 4294967291.
    EXPECT_NE(lines[0].find("ModuleContainer::GetParameterName: paramId 9 out of bounds. "
                            "Accessing 5 additional parameters but only 4 ModuleParam are "
                            "initialized"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("audio_engine"), std::string::npos);
    EXPECT_NE(lines[1].find("paramId 4294967295 out of bounds. Accessing 4294967291 additional"),
              std::string::npos)
        << lines[1];
}

TEST(ModuleContainerTest, InitializeUsesTheChildSetupAndMarksOwnParameters)
{
    TestContainer container;
    // Cleared first, so the flag found below must have been set by Initialize.
    container.SetSetupChanged(false);
    Events().clear();
    container.Initialize(44100.0f, 44);
    // The children get the doubled 88200 and 88 from GetChildSetup, while the container keeps
    // 44100 and 44. Its own setup and hard reset follow once every child is ready.
    EXPECT_EQ(Events(), (std::vector<std::string>{"init Osc 88200 88", "init Filt 88200 88",
                                                  "own setup 44100 44", "own reset hard"}));
    EXPECT_TRUE(container.IsSetupChanged());
    for (uint32_t j = 0; j < container.GetNumOwnParams(); ++j)
        EXPECT_TRUE(container.IsOwnParamChanged(j));
    EXPECT_TRUE(container.GetChild<0>().IsParamChanged(2));
}

TEST(ModuleContainerTest, ReconfigureAndFlushReachEveryChildInOrder)
{
    TestContainer container;
    Events().clear();
    container.Reconfigure(false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"reconfigure Osc soft", "reconfigure Filt soft",
                                                  "own reset soft"}));
    // A soft pass leaves the own flags unset, whereas the hard one below marks them.
    EXPECT_FALSE(container.IsAnyOwnParamChanged());
    Events().clear();
    container.Reconfigure(true);
    EXPECT_EQ(Events().back(), "own reset hard");
    EXPECT_TRUE(container.IsOwnParamChanged(3));
    Events().clear();
    container.Flush();
    EXPECT_EQ(Events(), (std::vector<std::string>{"flush Osc", "flush Filt", "own flush"}));
}

TEST(ModuleContainerTest, ClearingOwnFlagsLeavesTheChildrenAlone)
{
    TestContainer container;
    container.SetParamNormalized(0, 0.5f);
    container.SetParamNormalized(kMacro, 0.5f);
    // Acts on the own flags only, in both directions: the child's mark survives the clearing, and
    // the later marking does not reach a child that was never written.
    container.MarkAllParamsChanged(false);
    EXPECT_FALSE(container.IsAnyOwnParamChanged());
    EXPECT_FALSE(container.IsOwnParamChanged(1));
    EXPECT_TRUE(container.GetChild<0>().IsParamChanged(0));
    container.MarkAllParamsChanged(true);
    EXPECT_TRUE(container.IsOwnParamChanged(0));
    EXPECT_FALSE(container.GetChild<2>().IsParamChanged(0));
}

TEST(ModuleContainerTest, OwnChangeFlagsFollowTheUnitRules)
{
    TestContainer container;
    // Writing the value already held sets no flag.
    container.SetParamNormalized(kSpare, 0.0f);
    EXPECT_FALSE(container.IsOwnParamChanged(3));
    container.SetParamNormalized(kSpare, 0.2f);
    EXPECT_TRUE(container.IsOwnParamChanged(3));
    // Returning to the start value does not take the mark back. The flag records that a change
    // took place, not that the value differs now.
    container.SetParamNormalized(kSpare, 0.0f);
    EXPECT_TRUE(container.IsOwnParamChanged(3));
    container.MarkAllParamsChanged(false);
    container.SetParamValue(kGain, -1.0f); // the minimum it already holds
    EXPECT_FALSE(container.IsOwnParamChanged(0));
    container.SetParamValue(kGain, 0.0f);
    EXPECT_TRUE(container.IsOwnParamChanged(0));
}

// The third constructor form: the derived class appends its own records.
class CountedContainer : public ModuleContainer<Leaf<2>>
{
public:
    // The number passed here is not the count of own parameters. Two records are appended, and
    // GetNumOwnParams reports 2.
    CountedContainer() : ModuleContainer<Leaf<2>>("", 0, 2, 4u)
    {
        AddOwnParam(ModuleParam("A"));
        AddOwnParam(ModuleParam("B"));
    }
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(ModuleProcessContext&) override { return true; }
    bool ProcessBlock(ModuleProcessContext&) override { return true; }
};

TEST(ModuleContainerTest, DerivedClassCanAppendItsOwnParameters)
{
    CountedContainer container;
    EXPECT_EQ(container.GetNumOwnParams(), 2u);
    // With an empty container name the default child name leads. Own identifiers follow the leaf's
    // two, so "B" is identifier 3.
    EXPECT_EQ(NameOf(container, 0), "Leaf_P0");
    EXPECT_EQ(NameOf(container, 3), "B");
    ASSERT_TRUE(container.SetForwardingList(2, {1}));
    container.SetParamNormalized(2, 0.5f);
    EXPECT_EQ(container.GetParamNormalized(1), 0.5f);
    EXPECT_TRUE(container.IsOwnParamChanged(0));
}

// Own records from a table, then one more: each at its start value, unmarked, with a forwarding
// list of its own.
class TabledContainer : public ModuleContainer<Leaf<2>>
{
public:
    // Start values are given in plain units: 2.5 in a range of 0 to 10 is 0.25 normalised.
    static constexpr std::array<ParamRecord, 2> kOwn{{
        CurveParam(0, "Depth", ModuleParam::eKindLinear, 0.0f, 10.0f, 1.0f).StartPlain(2.5f),
        SwitchParam(1, "Sync").StartPlain(1.0f),
    }};
    TabledContainer() : ModuleContainer<Leaf<2>>("", 0, 2, 5u)
    {
        // The order of appending sets the identifiers: the table takes 2 and 3, and the record
        // added after it becomes 4.
        AddOwnParams(kOwn);
        AddOwnParam(ModuleParam("Last"));
    }
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(ModuleProcessContext&) override { return true; }
    bool ProcessBlock(ModuleProcessContext&) override { return true; }
};

TEST(ModuleContainerTest, OwnRecordsFromATableStartWhereTheTableSays)
{
    TabledContainer container;
    ASSERT_EQ(container.GetNumOwnParams(), 3u);
    EXPECT_EQ(NameOf(container, 2), "Depth");
    EXPECT_EQ(NameOf(container, 3), "Sync");
    EXPECT_EQ(NameOf(container, 4), "Last");
    EXPECT_FLOAT_EQ(container.GetParamNormalized(2), 0.25f);
    EXPECT_FLOAT_EQ(container.GetParamNormalized(3), 1.0f);
    // Being placed at a start value does not count as a change.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(container.IsOwnParamChanged(i)) << i;
    // Every own record forwards on its own: the tabled ones and the one after them.
    ASSERT_TRUE(container.SetForwardingList(3, {0}));
    ASSERT_TRUE(container.SetForwardingList(4, {1}));
    // Sync starts at 1, so writing 0 is a real change and marks own index 1.
    container.SetParamNormalized(3, 0.0f);
    container.SetParamNormalized(4, 0.75f);
    EXPECT_EQ(container.GetParamNormalized(0), 0.0f);
    EXPECT_EQ(container.GetParamNormalized(1), 0.75f);
    EXPECT_TRUE(container.IsOwnParamChanged(1));
}

// A child whose declared count exceeds its records.
class Miscounted : public Leaf<2>
{
public:
    // Hides the inherited count of 2, while the base constructor still creates only two records.
    static constexpr uint32_t kParameterCount = 3;
    Miscounted() : Leaf<2>("Miscounted") {}
};

class MiscountedContainer : public ModuleContainer<Miscounted>
{
public:
    MiscountedContainer() : ModuleContainer<Miscounted>("Box", 0, 2, std::vector<ModuleParam>{}) {}
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(ModuleProcessContext&) override { return true; }
    bool ProcessBlock(ModuleProcessContext&) override { return true; }
};

// Children built from parameter tables have their count checked when the container compiles; a
// type derived from one, with records of its own, is checked at run time again.
static_assert(HasParamTableCount<LFO>);
static_assert(HasParamTableCount<PolyBlepSawBase<1>>);
static_assert(HasParamTableCount<PolyBlepPhaseGenBase<1>>);
static_assert(HasParamTableCount<engine::Arpeggiator>);
static_assert(HasParamTableCount<engine::LegacyArpeggiatorAdapter>);
static_assert(HasParamTableCount<MultiPointEnvelope<64>>);
// A hand-written count without tables behind it must not pass as a tabled one, or the run-time
// check would be skipped for it.
static_assert(!HasParamTableCount<Miscounted>);

class LfoWithAnExtraRecord : public LFO
{
public:
    // Hides the inherited count with one more, while the tables it came from stay as they were.
    static constexpr uint32_t kParameterCount = LFO::kParameterCount + 1;
};
// The inherited tables no longer add up to the derived count, and the derived type is not taken
// for a tabled one.
static_assert(kModuleParameterCount<LfoWithAnExtraRecord> !=
              LFO::TableParameterCount(std::type_identity<LFO>{}));
static_assert(!HasParamTableCount<LfoWithAnExtraRecord>);

class LfoContainer : public ModuleContainer<LFO, PolyBlepSawBase<1>>
{
public:
    // The tuples follow the child types, so the empty one belongs to the LFO and the name to the
    // saw.
    LfoContainer()
        : ModuleContainer<LFO, PolyBlepSawBase<1>>("Box", 0, 2, std::vector<ModuleParam>{},
                                                   kChildArgs, std::make_tuple(),
                                                   std::make_tuple(std::string("Saw")))
    {
    }
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(ModuleProcessContext&) override { return true; }
    bool ProcessBlock(ModuleProcessContext&) override { return true; }
};

TEST(ModuleContainerTest, TabledChildrenLayOutTheirDeclaredRanges)
{
    // Created before the container, so that a complaint made during construction is caught; an
    // empty list means that both declared counts hold.
    LogCapture log;
    LfoContainer container;
    EXPECT_TRUE(log.Lines().empty());
    // 25 LFO records, then the saw's 5.
    ASSERT_EQ(container.GetNumParams(), 30u);
    char text[64];
    ParamNameBuffer buffer(text, sizeof(text));
    // Identifier 29 is 25 + 4, the saw's last record, so finding its name shows that the two
    // ranges meet without a gap.
    container.GetParameterName(29, buffer);
    EXPECT_NE(std::string(buffer.View()).find("FMOn"), std::string::npos);
}

TEST(ModuleContainerTest, ChildHoldingFewerRecordsThanDeclaredIsReportedAndSafe)
{
    LogCapture log;
    MiscountedContainer container;
    // Read before any parameter call, so the single line comes from building the container.
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("child 0 declares 3 parameters but holds 2"), std::string::npos);
    // Identifier 2 falls in the child's declared range but past its records.
    EXPECT_TRUE(container.SetParamNormalized(2, 0.5f));
    // The write reports success but finds no record to land in, and the read gives zero, just as
    // for an identifier outside the whole range.
    EXPECT_EQ(container.GetParamNormalized(2), 0.0f);
    EXPECT_EQ(NameOf(container, 2), "Box_"); // the child adds nothing of its own
}

TEST(ModuleContainerTest, ParameterRoutingAllocatesNothing)
{
    // Without counting, a result of zero would prove nothing, so the test is skipped and not
    // passed.
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    TestContainer container;
    ASSERT_TRUE(container.SetForwardingList(kMacro, {0, 1, 2, 3, 4, kChain}));
    container.Initialize(48000.0f, 48);
    // Created only after building, list setup and Initialize, all of which may allocate; just the
    // calls that follow are held to zero.
    Talvesk::Test::ScopedAllocationCheck check;
    for (int i = 0; i < 200; ++i)
    {
        // i % 12 covers the child identifiers, the own ones and three past the end, while i % 7
        // varies the value. As 7 and 12 share no factor, all 84 pairs occur within the 200 rounds,
        // including writes to Macro that forward to six targets.
        const float value = static_cast<float>(i % 7) / 7.0f;
        container.SetParamNormalized(static_cast<uint32_t>(i % 12), value);
        container.SetParamValue(kGain, value);
        container.GetParamNormalized(static_cast<uint32_t>(i % 12));
    }
    container.MarkAllParamsChanged(false);
    EXPECT_EQ(check.Count(), 0u);
}
} // namespace
} // namespace Talvesk::dsp
