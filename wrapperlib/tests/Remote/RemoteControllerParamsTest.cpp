// The console's set and get commands on a fake parameter manager and a registered instrument.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "basictools/platform/Platform.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Remote/RemoteController.h"

namespace Talvesk::WrapperLib
{
namespace
{
// An instrument identifier of these tests only: the tables live in the process-wide array.
constexpr uint32_t kConsoleSynth = 9301;

struct ParamsHost : IRemoteConsoleHost
{
    bool HasStandaloneListener() const override { return false; }
    void NotifyStandalone(int32_t, const void*, size_t) override {}
    IParamManager* GetParamManager() override { return &mParams; }
    std::vector<uint32_t> GetMappedParamIds() override { return mMapped; }
    // Meant to be called with inN counting up from 0 until it returns false, which leaves outId
    // untouched. With {0: {1, 2000000}}, parameter 0 gives 1, then 2000000, then false; a
    // parameter without an entry gives false at once.
    bool GetNthMappedParam(uint32_t inParamId, uint64_t inN, uint32_t& outId) override
    {
        const auto found = mDriven.find(inParamId);
        if (found == mDriven.end() || inN >= found->second.size())
            return false;
        outId = found->second[inN];
        return true;
    }
    ::Talvesk::Test::FakeParamManager mParams;
    // mMapped lists the parameters that take part in a mapping, mDriven the targets of each
    // source. They are independent here, so a test has to keep them consistent itself.
    std::vector<uint32_t> mMapped;
    std::map<uint32_t, std::vector<uint32_t>> mDriven;
};

// Cutoff (0, 20..20000), Mode (1, three items), Name (2, 4 data bytes), Blob (3, variable size).
InstrumentParamDesc& ConsoleSynthTable(std::vector<ParameterDescriptor>& outDescriptors)
{
    InstrumentParamDescArray& array = InstrumentParamDescArray::Get();
    // The table outlives a single test, so the first fixture creates and fills it and later ones
    // must only look it up; creating it or adding its descriptors again would clash with what is
    // already there. The caller's descriptors are rebuilt each time.
    const bool known = array.Contains(kConsoleSynth);
    InstrumentParamDesc& table =
        known ? array.GetInstrumentParamDesc(kConsoleSynth) : array.Create(kConsoleSynth);
    if (!known)
        table.Reserve(4, 0);
    outDescriptors.resize(4);
    outDescriptors[0].mName = "Cutoff";
    outDescriptors[0].mMapping.SetRange(20.f, 20000.f);
    outDescriptors[1].mName = "Mode";
    outDescriptors[2].mName = "Name";
    // The size is passed because the bytes are zeros, which a C string would read as empty. The
    // default's size is also the parameter's fixed size: five bytes are refused later with an
    // expected size of 4.
    outDescriptors[2].mDefaultValue = ParamValue::FromData("\0\0\0\0", 4);
    outDescriptors[3].mName = "Blob";
    outDescriptors[3].mDefaultValue = ParamValue::FromData("\0\0", 2);
    // With this flag the default's two bytes set no limit: "abcde" is kept as five bytes.
    outDescriptors[3].SetFlag(kParamVariableSize);
    if (!known)
    {
        // The item list is attached once, against the shared table. When the table already exists,
        // descriptor 1 is copied back out of it instead, so that Mode still has its three items.
        ParamItemList& items = outDescriptors[1].AttachNewItemList(table);
        items.mNames = {"Saw", "Square", "Pulse"};
        for (uint32_t id = 0; id < 4; ++id)
            table.AddDescriptor(outDescriptors[id], id);
    }
    else
        outDescriptors[1] = table.GetDescriptor(1);
    return table;
}

class ConsoleParams : public ::testing::Test
{
protected:
    ConsoleParams()
    {
        auto host = std::make_unique<ParamsHost>();
        mHost = host.get();
        std::vector<ParameterDescriptor> descriptors;
        ConsoleSynthTable(descriptors);
        // Three slots carry the same instrument, and a parameter's identifier is id + slot *
        // 1000000: Mode (1) in slot 2 is 2000001. The same names therefore exist three times,
        // which is what the numbered commands and the _SlotN_ prefixes tell apart.
        for (uint32_t slot = 0; slot < 3; ++slot)
        {
            mHost->mParams.SetInstrumentOfSlot(slot, kConsoleSynth);
            for (uint32_t id = 0; id < 4; ++id)
                mHost->mParams.AddParam(id + slot * 1000000, descriptors[id]);
        }
        mConsole = std::make_unique<RemoteController>(std::move(host), "params.control");
    }

    ::Talvesk::Test::TempDir mRuntime{"kv-console"};
    Platform::ScopedEnvironmentVariable mXdg{"XDG_RUNTIME_DIR", mRuntime.Path().string()};
    ParamsHost* mHost = nullptr;
    std::unique_ptr<RemoteController> mConsole;
};

TEST_F(ConsoleParams, SetRepliesAndValues)
{
    // One console line with its exact reply and the value that must reach the parameter manager.
    // The reply alone would not show whether a refused line had still set something.
    struct SetCase
    {
        std::string mLine;
        std::string mReply;
        uint32_t mId;    // of the value set, when one is
        float mValue;    // normalised, for float parameters
    };
    // Marks a line that must set nothing; the highest identifier the fixture registers is 2000003,
    // so the two cannot be confused.
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    const std::string setUsage = "Error: incorrect number of arguments in command 'set'.\nusage: "
                                 "set param value [param value ...] :";
    // An "n" suffix means a normalised value from 0 to 1; without it the number is in the
    // parameter's own range, so 20 gives 0 and 20000 gives 1. Mode's three items sit at 0, 0.5 and
    // 1: typed 1.9 is cut to item 1 and stored as 0.5, while the reply repeats 1.9. "inf" and
    // "nan" are refused as incorrect values, but "-inf" as out of range.
    const SetCase cases[] = {
        {"set Cutoff 0.5n", "\"Cutoff\" -> 0.500000n\n", 0, 0.5f},
        {"set Cutoff 20000", "\"Cutoff\" -> 20000.000000 (1.000000n)\n", 0, 1.f},
        {"set Cutoff 20", "\"Cutoff\" -> 20.000000 (0.000000n)\n", 0, 0.f},
        {"set Cutoff 19.9",
         "Error: bad mapped value for param Cutoff: 19.9.\nShould be between 20.000000 and "
         "20000.000000.\n",
         kNone, 0.f},
        {"set Cutoff 1.5n", "Error: bad normalized value for param Cutoff: 1.5n\n", kNone, 0.f},
        {"set Cutoff -0.1n", "Error: bad normalized value for param Cutoff: -0.1n\n", kNone, 0.f},
        {"set Cutoff abc", "Error: incorrect value for param Cutoff: abc\n", kNone, 0.f},
        {"set Cutoff inf", "Error: incorrect value for param Cutoff: inf\n", kNone, 0.f},
        {"set Cutoff nan", "Error: incorrect value for param Cutoff: nan\n", kNone, 0.f},
        {"set Cutoff -inf",
         "Error: bad mapped value for param Cutoff: -inf.\nShould be between 20.000000 and "
         "20000.000000.\n",
         kNone, 0.f},
        {"set Mode 2", "\"Mode\" -> 2.000000 (1.000000n)\n", 1, 1.f},
        {"set Mode 1.9", "\"Mode\" -> 1.900000 (0.500000n)\n", 1, 0.5f},
        {"set Mode 3", "Error: bad discrete value for param Mode: 3.\nParam has 3 values.\n", kNone,
         0.f},
        {"set Mode -1", "Error: bad discrete value for param Mode: -1.\nParam has 3 values.\n",
         kNone, 0.f},
        {"set Mode 1e300", "Error: bad discrete value for param Mode: 1e300.\nParam has 3 values.\n",
         kNone, 0.f},
        {"set2 Mode 0", "\"Mode\" -> 0.000000 (0.000000n)\n", 2000001, 0.f},
        {"set _Slot1_Cutoff 0.25n", "\"_Slot1_Cutoff\" -> 0.250000n\n", 1000000, 0.25f},
        {"set1 _Slot1_Cutoff 0.25n", "Error: invalid parameter name: _Slot1_Cutoff\n", kNone, 0.f},
        {"set Missing 1", "Error: invalid parameter name: Missing\n", kNone, 0.f},
        {"set \"\" 1", "Error: empty argument.\n", kNone, 0.f},
        {"set Cutoff \"\"", "Error: empty argument.\n", kNone, 0.f},
        {"set Cutoff", setUsage, kNone, 0.f},
        {"set Cutoff 1 Mode", setUsage, kNone, 0.f},
    };
    // The slot is chosen by the command's number or by the name's prefix, not by both: "set2 Mode"
    // and "set _Slot1_Cutoff" work, "set1 _Slot1_Cutoff" is an unknown name. Calls are cleared
    // before each line, so a count of one belongs to that line alone.
    for (const SetCase& c : cases)
    {
        mHost->mParams.ClearCalls();
        EXPECT_EQ(mConsole->ProcessCommandLine(c.mLine), c.mReply) << "line: " << c.mLine;
        const auto calls = mHost->mParams.GetCalls("SetParamValue");
        if (c.mId == kNone)
        {
            EXPECT_TRUE(calls.empty()) << "line: " << c.mLine;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << "line: " << c.mLine;
        EXPECT_EQ(calls[0].mOrigin, 2u);
        EXPECT_EQ(calls[0].mParamId, c.mId);
        EXPECT_NEAR(calls[0].mValue.GetFloat(), c.mValue, 1e-6) << "line: " << c.mLine;
    }
    // A failing pair does not stop the next.
    mHost->mParams.ClearCalls();
    // Replies are joined in argument order, the error first, and the valid pair after it still
    // reaches the manager as the single call.
    EXPECT_EQ(mConsole->ProcessCommandLine("set Missing 1 Cutoff 0n"),
              "Error: invalid parameter name: Missing\n\"Cutoff\" -> 0.000000n\n");
    EXPECT_EQ(mHost->mParams.GetCalls("SetParamValue").size(), 1u);
}

TEST_F(ConsoleParams, DataParametersAndGet)
{
    EXPECT_EQ(mConsole->ProcessCommandLine("set Name ab"), "\"Name\" -> \"ab\"\n");
    auto calls = mHost->mParams.GetCalls("SetParamValue");
    ASSERT_EQ(calls.size(), 1u);
    const void* data = nullptr;
    uint32_t size = 0;
    calls[0].mValue.GetData(data, size);
    // The expected string is built with an explicit length of 4, since the literal alone would end
    // at the first zero byte and hide the padding.
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), std::string("ab\0\0", 4))
        << "padded to the fixed size";
    // Data longer than the fixed size is refused as a whole, not cut to four bytes.
    EXPECT_EQ(mConsole->ProcessCommandLine("set Name abcde"),
              "Error: data is too big for this parameter. Expected Data Size: 4\n");
    mHost->mParams.ClearCalls();
    EXPECT_EQ(mConsole->ProcessCommandLine("set Blob abcde"), "\"Blob\" -> \"abcde\"\n");
    calls = mHost->mParams.GetCalls("SetParamValue");
    ASSERT_EQ(calls.size(), 1u);
    calls[0].mValue.GetData(data, size);
    EXPECT_EQ(size, 5u) << "variable size: kept as typed";

    // The padding is printed as it is stored: 6 characters of "Name: ", 2 typed, 2 zero bytes and
    // the newline make 11.
    EXPECT_EQ(mConsole->ProcessCommandLine("get Name"), std::string("Name: ab\0\0\n", 11));
    mConsole->ProcessCommandLine("set Cutoff 0.5n Mode 2");
    // "get" prints the value in the parameter's own range, then the normalised one in brackets. As
    // with "set", a bad name or empty token adds its error line and the remaining arguments are
    // still answered.
    EXPECT_EQ(mConsole->ProcessCommandLine("get Mode Missing \"\""),
              "Mode: 2.000000(1.000000)\nError: invalid parameter name: Missing\n"
              "Error: empty argument.\n");
    // Only the name and the normalised part are compared; the mapped number between them is left
    // open.
    const std::string cutoff = mConsole->ProcessCommandLine("get Cutoff");
    EXPECT_EQ(cutoff.rfind("Cutoff: ", 0), 0u);
    EXPECT_NE(cutoff.find("(0.500000)\n"), std::string::npos);
    EXPECT_EQ(mConsole->ProcessCommandLine("get"),
              "Error: incorrect number of arguments in command 'get'.\nusage: get param "
              "[param ...] :");
    // Part 1 keeps its own value (the descriptor's default, 0.5: item 1 of 3).
    EXPECT_EQ(mConsole->ProcessCommandLine("get1 Mode"), "Mode: 1.000000(0.500000)\n");
}
TEST_F(ConsoleParams, NameCompletionAndRangeHints)
{
    // The number after --complete is the position of the token to complete, 1 being the first
    // after the command. Names match by prefix whatever their case. For "set", odd positions are
    // names and even ones values, so position 3 offers names again while position 2 shows a range:
    // Cutoff at its default 0.5 is 20 + 0.5 * 19980 = 10010, and Mode is item 1 of 0 to 2. Data
    // parameters and unknown names give no hint.
    const std::pair<std::string, std::string> cases[] = {
        {"set --complete 1", "Blob\nCutoff\nMode\nName"},
        {"set cU --complete 1", "Cutoff"},
        {"set Cutoff 1 n --complete 3", "Name"},
        {"set zz --complete 1", ""},
        {"get1 m --complete 1", "Mode"},
        {"get Cutoff b --complete 2", "Blob"},
        {"set Cutoff --complete 2", "Range:20.000000...20000.000000\nCurrent:10010.000000"},
        {"set2 Mode --complete 2", "Range:0...2\nCurrent:1"},
        {"set Name --complete 2", ""},
        {"set Missing --complete 2", ""},
        // One past the tokens asks for a new token; two past is refused.
        {"set x --complete 3", "Error: internal autocompletion error"},
    };
    for (const auto& [line, reply] : cases)
        EXPECT_EQ(mConsole->ProcessCommandLine(line), reply) << "line: " << line;
}
} // namespace
} // namespace Talvesk::WrapperLib

namespace Talvesk::WrapperLib
{
namespace
{
TEST_F(ConsoleParams, ShowMacroPrintsTheMappingTrees)
{
    ASSERT_EQ(mConsole->ProcessCommandLine("set Cutoff 0.5n Mode 0.5n"),
              "\"Cutoff\" -> 0.500000n\n\"Mode\" -> 0.500000n\n");
    ASSERT_EQ(mConsole->ProcessCommandLine("set2 Cutoff 0.25n"), "\"Cutoff\" -> 0.250000n\n");
    // Cutoff drives Mode and the Cutoff of slot 2. The two targets are listed as mapped as well,
    // so they get trees of their own when no name is given.
    mHost->mMapped = {0, 1, 2000000};
    mHost->mDriven = {{0, {1, 2000000}}};
    // Labels carry the normalised value; parameters of slot 0 are printed without a prefix, those
    // of the other slots with _SlotN_.
    const std::string cutoff = "Cutoff (0.500000n)";
    const std::string mode = "Mode (0.500000n)";
    const std::string part2 = "_Slot2_Cutoff (0.250000n)";
    struct MacroCase
    {
        std::string mLine;
        std::string mReply;
    };
    // Depth counts the levels printed below the root, 1 by default. "-> empty" appears only where
    // a level was still allowed and nothing is driven: Mode is bare below Cutoff at depth 1 but
    // ends in "-> empty" at depth 2. A slot the fixture does not have gives an empty reply, a
    // missing name in an existing slot gives "param not found". A depth too large for the integer
    // is refused like text. Completion offers mapped parameters alone, so "_s" finds slot 2's
    // Cutoff and not slot 1's.
    const MacroCase cases[] = {
        {"show_macro Cutoff 2",
         cutoff + "\n  |-> " + mode + " -> empty\n  |-> " + part2 + " -> empty\n"},
        {"show_macro Cutoff 0", cutoff + "\n"},
        {"show_macro Cutoff", cutoff + "\n  |-> " + mode + "\n  |-> " + part2 + "\n"},
        // Every mapped parameter in byte order, at depth 1.
        {"show_macro",
         cutoff + "\n  |-> " + mode + "\n  |-> " + part2 + "\n" + mode + " -> empty\n" + part2 +
             " -> empty\n"},
        {"show_macro \"\" 0", cutoff + "\n" + mode + "\n" + part2 + "\n"},
        {"show_macro _Slot3_Cutoff", ""},
        {"show_macro _Slot2_Missing", "_Slot2_Missing [param not found]\n"},
        {"show_macro Nothing", "Nothing [param not found]\n"},
        {"show_macro Cutoff x",
         "Error: bad 'depth' argument in command 'show_macro'. Integer expected."},
        {"show_macro Cutoff 99999999999",
         "Error: bad 'depth' argument in command 'show_macro'. Integer expected."},
        {"show_macro C --complete 1", "Cutoff"},
        {"show_macro _s --complete 1", "_Slot2_Cutoff"},
        {"show_macro z --complete 1", ""},
        {"show_macro Cutoff --complete 2", ""},
    };
    for (const MacroCase& c : cases)
        EXPECT_EQ(mConsole->ProcessCommandLine(c.mLine), c.mReply) << c.mLine;

    // A loop of mappings ends where a parameter comes back, whatever the depth asked for.
    mHost->mDriven[1] = {0};
    EXPECT_EQ(mConsole->ProcessCommandLine("show_macro Mode 2000000000"),
              mode + "\n  |-> " + cutoff + "\n        |-> " + mode + "\n        |-> " + part2 +
                  " -> empty\n");
}
} // namespace
} // namespace Talvesk::WrapperLib
