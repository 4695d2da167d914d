// The shared library as the plug-in sees it: loaded by path, bound by name, driven through the
// interface only.
#include "basictools/platform/Platform.h"
#include "testsupport/BuildPaths.h"
#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Talvesk::Processor
{
namespace
{
using namespace Talvesk::ProcessorHarness;

// Checks the built shared library from outside, first as a file and then as a running engine. The
// export tests read the text that nm and readelf print about it, so they need no loaded copy. The
// fixture tests each start from a freshly opened library and factory, then either create a bare
// engine from that factory or hand it to an EngineSession, which must initialize before set-up and
// be set up before it renders sound blocks. What the factory creates runs code inside the library,
// so it has to be gone before the library is released.
std::string RunCommand(const std::string& inCommand)
{
    std::string output;
    FILE* pipe = popen(inCommand.c_str(), "r");
    if (!pipe)
        return output;
    // A line longer than the buffer arrives in several pieces, and appending them restores it
    // unchanged.
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe))
        output += buffer;
    pclose(pipe);
    return output;
}

class LibraryBoundaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library = std::make_unique<ProcessorLibrary>(BuildPaths::kProcessorLibrary);
        factory = library->CreateFactory();
        // A fatal failure here makes the framework skip the test body, so the tests can
        // dereference the factory unchecked; TearDown still runs.
        ASSERT_NE(factory, nullptr);
    }
    void TearDown() override
    {
        factory.reset(); // before the library goes
        library.reset();
    }

    // Declared ahead of the factory because members are destroyed in reverse order, which keeps
    // the library loaded for the factory's destructor here too.
    std::unique_ptr<ProcessorLibrary> library;
    FactoryPtr factory;
};

TEST(LibraryExports, OnlyTheFactoryFunction)
{
    const std::string symbols =
        RunCommand(std::string("nm -D --defined-only ") + BuildPaths::kProcessorLibrary);
    std::istringstream lines(symbols);
    std::vector<std::string> names;
    std::string address, kind, name;
    // Each line of nm output holds three fields, such as an address, T and GetProcessorFactory;
    // the third is kept.
    while (lines >> address >> kind >> name)
        names.push_back(name);
    EXPECT_EQ(names, std::vector<std::string>{"GetProcessorFactory"}) << symbols;
}

TEST(LibraryExports, LinksNoGuiLibraries)
{
    const std::string needed =
        RunCommand(std::string("readelf -d ") + BuildPaths::kProcessorLibrary + " | grep NEEDED");
    // Empty text would satisfy every search below, so a command that printed nothing must fail
    // here.
    ASSERT_FALSE(needed.empty());
    for (const char* gui : {"libGL", "libX11", "libfreetype", "libasound", "juce"})
        EXPECT_EQ(needed.find(gui), std::string::npos) << gui;
}

TEST(LibraryExports, RelativePathsAreRefused)
{
    EXPECT_THROW(ProcessorLibrary("libkelvaneProcessor.so"), HarnessError);
    EXPECT_THROW(ProcessorLibrary("/nonexistent/libkelvaneProcessor.so"), HarnessError);
}

TEST_F(LibraryBoundaryTest, FactoryTextsAndVersion)
{
    EXPECT_FALSE(library->HasPreProcessorFactory());
    EXPECT_EQ(factory->GetInterfaceVersion(), 9u);
    const FactoryTexts texts = ReadFactoryTexts(*factory);
    EXPECT_EQ(texts.version, "1.3.5.6366");
    EXPECT_EQ(texts.vendor, "Talvesk");
    EXPECT_EQ(texts.name, "Kelvane V");

    FactoryPtr second = library->CreateFactory();
    ASSERT_NE(second, nullptr);
    // Both factories are alive at this point, so differing addresses really mean two objects and
    // not reused memory.
    EXPECT_NE(second.get(), factory.get());
    const FactoryTexts again = ReadFactoryTexts(*second);
    EXPECT_EQ(again.version, texts.version);
    EXPECT_EQ(again.vendor, texts.vendor);
    EXPECT_EQ(again.name, texts.name);
    second.reset();
    EXPECT_EQ(ReadFactoryTexts(*factory).name, "Kelvane V"); // independent objects
}

TEST_F(LibraryBoundaryTest, NewerGenerationsAreReachedFromAnotherSharedObject)
{
    std::string error;
    void* probe = Platform::OpenLibrary(BuildPaths::kCastProbeLibrary, error);
    ASSERT_NE(probe, nullptr) << error;
    using CastFn = uint32_t (*)(IProcessor*, uint32_t*);
    using ForeignFn = int (*)(IProcessor*);
    auto toV9 = reinterpret_cast<CastFn>(Platform::FindSymbol(probe, "KvCastProbeToV9", error));
    auto toForeign =
        reinterpret_cast<ForeignFn>(Platform::FindSymbol(probe, "KvCastProbeToForeign", error));
    ASSERT_NE(toV9, nullptr);
    ASSERT_NE(toForeign, nullptr);

    IProcessor* engine = factory->CreateProcessor();
    ASSERT_NE(engine, nullptr);
    uint32_t latency = 0;
    // The probe answers with the parameter count, the same 2940 that a session reports, and writes
    // the latency through the pointer.
    EXPECT_EQ(toV9(engine, &latency), 2940u);
    // The block before set-up plus whatever the engine itself adds (its resampler).
    auto* v4 = dynamic_cast<IProcessor_V4*>(engine);
    ASSERT_NE(v4, nullptr);
    EXPECT_EQ(latency, 44u + v4->GetEngineLatency());
    EXPECT_EQ(toForeign(engine), 0);
    delete engine; // through its own destructor, inside the library

    // The probe exports only its two entry points.
    const std::string symbols =
        RunCommand(std::string("nm -D --defined-only ") + BuildPaths::kCastProbeLibrary);
    EXPECT_EQ(symbols.find("Talvesk"), std::string::npos) << symbols;
    // Closed last, since both function pointers lead into the probe's code.
    Platform::CloseLibrary(probe);
}

TEST_F(LibraryBoundaryTest, LoadingSequenceDescribesEveryParameter)
{
    EngineSession session(*factory);
    ASSERT_TRUE(session.Initialize()) << session.GetLastError();
    EXPECT_EQ(session.GetInfo().mParameterNumber, 2940u);
    EXPECT_EQ(session.GetInfo().mInterfaceVersion, 9u);
    const auto& parameters = session.GetParameters();
    // Fatal because the fixed indexes 2938 and 2939 below need the full list.
    ASSERT_EQ(parameters.size(), 2940u);
    std::set<std::string> names;
    for (const ParameterDescription& p : parameters)
    {
        EXPECT_FALSE(p.name.empty()) << p.id;
        names.insert(p.name);
    }
    // A set drops duplicates, so equal sizes prove that no two parameters share a name.
    EXPECT_EQ(names.size(), parameters.size());
    EXPECT_EQ(parameters[2938].name, "ToolTipUpdate");
    EXPECT_EQ(parameters[2939].name, "ToolTipText");
    EXPECT_TRUE(parameters[2939].isDataBlock);
    EXPECT_EQ(parameters[2939].dataSize, 256u);
    EXPECT_EQ(session.FindParameter("ToolTipText"), 2939u);
}

TEST_F(LibraryBoundaryTest, SilenceBeforeSetUpThenSilentBlocks)
{
    EngineSession session(*factory);
    ASSERT_TRUE(session.Initialize());

    // Process before any set-up: silence, reported as not rendered.
    std::vector<float> left(44, 0.3f), right(44, 0.3f);
    float* channels[2] = {left.data(), right.data()};
    TalveskProcessData data;
    data.outputs = channels;
    data.numOutputs = 2;
    data.numFrames = 44;
    EXPECT_FALSE(session.GetEngine().Process(&data));
    // The buffers started at 0.3, so zeros show that Process cleared all 44 frames although it
    // returned false.
    for (size_t i = 0; i < 44; ++i)
        ASSERT_TRUE(left[i] == 0.0f && right[i] == 0.0f) << i;

    ASSERT_TRUE(session.SetUp(44100.0f)) << session.GetLastError();
    // A block is about a millisecond in whole frames: 44.1 becomes 44 here, and 48 kHz gives 48.
    EXPECT_EQ(session.GetBlockSize(), 44u);
    EXPECT_EQ(session.GetTotalLatency(), 44u + session.GetEngine().GetEngineLatency());
    std::vector<TimedMidi> midi = {{0, MakeMidi(0x90, 60, 100)}, {1000, MakeMidi(0x80, 60, 0)}};
    std::vector<TimedParam> params = {{10, 5, 0.5f}, {500, 2938, 3.0f}};
    std::vector<float> outLeft, outRight;
    ASSERT_TRUE(session.Render(4410, params, midi, outLeft, outRight));
    EXPECT_EQ(outLeft.size(), 4410u);
    // A hundred blocks of 44 cover 4400 frames; the last 10 of the 4410 need one more.
    EXPECT_EQ(session.GetStats().engineBlocks, 101u);
    for (size_t i = 0; i < outLeft.size(); ++i)
        ASSERT_TRUE(outLeft[i] == 0.0f && outRight[i] == 0.0f) << i;
    EXPECT_EQ(session.GetParameter(5), 0.5f);

    const std::vector<CopiedMessage> messages = session.PopMessages();
    // The write to ToolTipUpdate (2938) during the render is answered by one ToolTipText block
    // (2939).
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 2939u);
    EXPECT_EQ(messages[0].data.size(), 256u);
    EXPECT_EQ(messages[0].data[0], 0); // this engine's tooltips are empty
    // Popping drains the queue, so a second call finds nothing.
    EXPECT_TRUE(session.PopMessages().empty());
}

TEST_F(LibraryBoundaryTest, LimitsThroughTheLoadedLibrary)
{
    EngineSession session(*factory);
    ASSERT_TRUE(session.Initialize());
    ASSERT_TRUE(session.SetUp(48000.0f));
    EXPECT_EQ(session.GetBlockSize(), 48u);

    // 257 note events in one block: the last is refused.
    std::vector<TalveskMIDIPacket> midi(257, MakeMidi(0x90, 64, 90));
    std::vector<float> left(48), right(48);
    float* channels[2] = {left.data(), right.data()};
    // The block still succeeds: 256 events are taken and the surplus one is merely counted.
    EXPECT_TRUE(session.ProcessBlock({}, midi, channels, 2));
    EXPECT_EQ(session.GetStats().refusedMidi, 1u);

    // A record the engine cannot render is refused.
    EXPECT_FALSE(session.ProcessBlock({}, {}, channels, 1));
    EXPECT_EQ(session.GetStats().refusedBlocks, 1u);

    // Out-of-range ids and values.
    EXPECT_FALSE(session.SetParameter(2940, 0.5f));
    EXPECT_FALSE(session.SetParameter(1, std::nanf("")));
    // Ids run from 0 to 2939, so 2940 is the first one past the end, and reading it yields an
    // empty optional.
    EXPECT_FALSE(session.GetParameter(2940).has_value());
    EXPECT_FALSE(session.SetParameter(2938, -3.0f));

    // An unsupported rate makes set-up fail, and the engine stays silent.
    EXPECT_FALSE(session.SetUp(22050.0f));
    EXPECT_FALSE(session.SetUp(384000.0f));
    // Fatal because back() on an empty log is undefined.
    ASSERT_FALSE(session.GetLog().empty());
    EXPECT_EQ(session.GetLog().back().severity, kLogSeverityError);
    // A failed set-up is not final: the same session accepts a supported rate afterwards.
    EXPECT_TRUE(session.SetUp(192000.0f));
    EXPECT_EQ(session.GetBlockSize(), 192u);
}
} // namespace
} // namespace Talvesk::Processor
