/*
 * Checks how a parameter name becomes a numeric id for a slot, how controllers are made from an
 * id, and what the text dump of the parameters contains. The fake parameter manager only says
 * which instrument sits in which slot; the names themselves are looked up in the
 * InstrumentParamDescArray table of that instrument. So the table has to be filled and the slot
 * assigned before a builder resolves anything. The dump test has a fixture of its own and repeats
 * this setup in its body.
 */
#include "wrapperlib/src/GUI/ZudadUIBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMidiAssignmentManager.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "wrapperlib/src/GUI/ActionsParameterControllerGenerator.h"
#include "wrapperlib/src/GUI/ZudadGuiParamController.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace UI = JuceTalveskLib::DeclarativeUI;

// An instrument of these tests only: host Cutoff (0), MIDI CC helper 1 (1); internal Hidden.
constexpr uint32_t kInstrument = 9301;

// The table is reached through a static Get and outlives a single test, so it is filled on the
// first call only. Every test can call this without relying on the order in which the tests run.
void EnsureTable()
{
    InstrumentParamDescArray& array = InstrumentParamDescArray::Get();
    if (array.Contains(kInstrument))
        return;
    InstrumentParamDesc& table = array.Create(kInstrument);
    // Two host parameters and one internal one, matching the three AddDescriptor calls below.
    table.Reserve(2, 1);
    const auto named = [](const std::string& inName) {
        ParameterDescriptor d;
        d.mName = inName;
        d.mDisplayName = inName;
        return d;
    };
    table.AddDescriptor(named("Cutoff"), 0);
    table.AddDescriptor(named("MIDI CC helper 1"), 1);
    // Hidden is internal parameter 0, so its id is the internal bit alone: 0x80000000, which reads
    // as -2147483648 in a signed 32-bit integer.
    table.AddDescriptor(named("Hidden"), kInternalParamBit);
}

class ZudadUIBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTable();
        // Both slots hold the same instrument, so a difference between their ids can come from the
        // slot number alone.
        mParams.SetInstrumentOfSlot(0, kInstrument);
        mParams.SetInstrumentOfSlot(1, kInstrument);
    }
    std::unique_ptr<ZudadUIBuilder> Make(int32_t inSlot, uint32_t inFlags)
    {
        auto builder = std::make_unique<ZudadUIBuilder>(mParams, mMidi, &mRoot, inSlot);
        builder->SetFlags(inFlags);
        return builder;
    }

    ::Talvesk::Test::FakeParamManager mParams;
    ::Talvesk::Test::FakeMidiAssignmentManager mMidi;
    UI::SmartComponent mRoot{"root"};
};

TEST_F(ZudadUIBuilderTest, NamesResolveInTheSlotInstrumentsTable)
{
    struct Case
    {
        int32_t mSlot;
        uint32_t mFlags;
        const char* mName;
        bool mInternalIn;
        int32_t mId;
        bool mInternalOut;
    };
    // Slot 1 shifts an id by 1000000: Cutoff goes from 0 to 1000000, and Hidden from 0x80000000 to
    // 0x80000000 + 1000000. With flags 2 the table decides the internal flag in both directions:
    // true comes back false for Cutoff, and false comes back true for Hidden.
    const Case cases[] = {
        {0, 2, "Cutoff", true, 0, false},
        {1, 2, "Cutoff", false, 1000000, false},
        {0, 2, "Hidden", false, static_cast<int32_t>(0x80000000u), true},
        {1, 2, "Hidden", false, static_cast<int32_t>(0x80000000u + 1000000u), true},
        // Not strict: a name found keeps the caller's flag, an unknown text is read as a number.
        {0, 0, "Hidden", false, static_cast<int32_t>(0x80000000u), false},
        {0, 0, "17", false, 17, false},
        {0, 0, "Missing", false, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        auto builder = Make(c.mSlot, c.mFlags);
        // GetParamId reads this flag and may overwrite it, so each case starts from its own copy.
        bool internal = c.mInternalIn;
        EXPECT_EQ(builder->GetParamId("Knob", c.mName, internal), c.mId);
        EXPECT_EQ(internal, c.mInternalOut);
    }
}

TEST_F(ZudadUIBuilderTest, StrictUnknownNameThrowsTheComponentsText)
{
    auto builder = Make(0, 6);
    // An unknown name has no table entry to correct the flag, so the value passed in picks the
    // first word of the message: "Vst" for false, "Internal" for true.
    for (const bool internal : {false, true})
    {
        bool flag = internal;
        try
        {
            builder->GetParamId("Knob A", "Missing", flag);
            FAIL() << "no exception";
        }
        catch (const CException& inError)
        {
            // The whole text is compared, with its spacing and the place at its end, so any change
            // to the message in the builder has to be repeated here.
            const std::string expected =
                std::string(internal ? "Internal" : "Vst") +
                " Parameter (name:Missing,idx:-1) not defined for component Knob A"
                "(wrapperlib/src/GUI/ZudadUIBuilder:55)";
            EXPECT_EQ(std::string(inError.what()), expected);
        }
    }
}

TEST_F(ZudadUIBuilderTest, ControllersCarryTheManagersDescriptor)
{
    ParameterDescriptor cutoff;
    cutoff.mName = "Cutoff";
    // Registered in the manager under id 0, the id both CreateController calls below ask for.
    mParams.AddParam(0, cutoff, true);
    auto builder = Make(0, 2);
    // CreateController returns a raw pointer, and the unique_ptr takes over deleting it.
    std::unique_ptr<UI::IParameterController> widget(builder->CreateController(0, &mRoot, nullptr));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetName(), "Cutoff");

    ActionsParameterControllerGenerator actions(mParams);
    std::unique_ptr<UI::IParameterController> action(actions.CreateController(0, nullptr, nullptr));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetName(), "Cutoff");
    EXPECT_EQ(actions.GetPresetManager(), nullptr);
}

class ZudadUIBuilderDump : public ::Talvesk::Test::ProcessLogFixture
{
};

TEST_F(ZudadUIBuilderDump, HelpersOnlyWhenAskedAndAnUnwritableFileIsReported)
{
    EnsureTable();
    ::Talvesk::Test::FakeParamManager params;
    params.SetInstrumentOfSlot(0, kInstrument);
    ::Talvesk::Test::FakeMidiAssignmentManager midi;
    UI::SmartComponent root("root");
    ZudadUIBuilder builder(params, midi, &root, 0);
    ::Talvesk::Test::TempDir dir("kv-zudad-dump");
    const std::string path = (dir.Path() / "param.txt").string();

    // Opens the file anew on each call, because the second dump goes to the same path as the
    // first.
    const auto read = [&] {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    ASSERT_TRUE(builder.DumpParameters(false, path));
    std::string text = read();
    EXPECT_NE(text.find("Param: Cutoff"), std::string::npos);
    EXPECT_EQ(text.find("MIDI CC helper "), std::string::npos);
    // The id is printed as a signed number, and the padding after the name is part of the match.
    EXPECT_NE(text.find("Param: Hidden        - Id:-2147483648"), std::string::npos) << text;
    ASSERT_TRUE(builder.DumpParameters(true, path));
    EXPECT_NE(read().find("Param: MIDI CC helper 1"), std::string::npos);

    // These folders were never created, so the file cannot be opened; the answer must be false and
    // not an exception.
    EXPECT_FALSE(builder.DumpParameters(false, (dir.Path() / "no/such/dir/param.txt").string()));
}
} // namespace
} // namespace Talvesk::WrapperLib
