#include "wrapperlib/src/TalveskProcessor/LoadProcessorLibrary.h"

#include "testsupport/BuildPaths.h"
#include "testsupport/src/SpecialFiles.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/tests/TalveskProcessor/HostingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Talvesk::Processor;

std::string FakeLibrary(const std::string& inVariant)
{
    return std::string(BuildPaths::kFakeProcessorDir) + "/libkv_fake_processor_" + inVariant +
           ".so";
}

// What the fake libraries did, read back from their event file.
class LibraryEvents
{
public:
    LibraryEvents() : mPath((mDir.Path() / "events.txt").string())
    {
        setenv("KV_FAKE_PROCESSOR_EVENTS", mPath.c_str(), 1);
    }
    ~LibraryEvents() { unsetenv("KV_FAKE_PROCESSOR_EVENTS"); }

    std::string Text() const
    {
        std::ifstream file(mPath);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool Has(const std::string& inEvent) const { return Text().find(inEvent) != std::string::npos; }

private:
    Talvesk::Test::TempDir mDir{"kv-fake-processor"};
    std::string mPath;
};

void DestroyPair(ProcessorFactoryPair& ioPair)
{
    delete ioPair.mPreProcessorFactory;
    delete ioPair.mProcessorFactory;
    ioPair = {};
}

struct FailureCase
{
    const char* mName;
    std::string mPath;
    std::string mExpectedLine;
    bool mModuleStaysLoaded;
};

TEST(LoadProcessorLibraryTest, EveryFailureIsLoggedAndAnswersTheEmptyPair)
{
    Talvesk::Test::TempDir dir("kv-loader");
    const std::string missing = (dir.Path() / "libmissing.so").string();
    const std::string notALibrary = dir.WriteFile("libtext.so", "not an ELF file").string();
    // Opening a FIFO to load it would wait for a writer.
    const std::string fifo = (dir.Path() / "libfifo.so").string();
    Talvesk::Test::MakeFileOfKind(fifo, Talvesk::Test::FileKind::eFifo, "");

    const FailureCase cases[] = {
        {"missing file", missing, "Library not found - Path = " + missing, false},
        {"FIFO", fifo, "Library not found - Path = " + fifo, false},
        {"not a library", notALibrary,
         "Library not loaded - Path = " + notALibrary + " Error : ", false},
        {"only the pre-processor export", FakeLibrary("preonly"), "Factory Create Error : ", true},
        {"null factory", FakeLibrary("null"), "ERROR : Factory could not be created", true},
        {"throwing factory", FakeLibrary("throwing"), "ERROR : exception caught", true},
    };
    for (const FailureCase& failure : cases)
    {
        SCOPED_TRACE(failure.mName);
        LibraryEvents events;
        HostingTest::HostingLog log;
        SharedLibrary library;
        ProcessorFactoryPair pair = LoadProcessorLibrary(library, failure.mPath);
        EXPECT_EQ(pair.mProcessorFactory, nullptr);
        EXPECT_EQ(pair.mPreProcessorFactory, nullptr);
        EXPECT_TRUE(log.Has(failure.mExpectedLine));
        EXPECT_TRUE(log.Has("Loading PlugIn " + failure.mPath + "..."));
        EXPECT_EQ(library.IsLoaded(), failure.mModuleStaysLoaded);
        // A pre-processor export is never called when the processor export is missing; when
        // the processor factory fails, the pre-processor factory made before it is destroyed.
        EXPECT_FALSE(events.Has("2 pre factory called"));
        if (std::string(failure.mName) == "null factory")
        {
            EXPECT_TRUE(events.Has("3 pre factory called"));
            EXPECT_TRUE(events.Has("3 pre factory deleted"));
        }
    }
}

TEST(LoadProcessorLibraryTest, BindsTheFactoriesAndLogsTheirIdentity)
{
    LibraryEvents events;
    HostingTest::HostingLog log;
    SharedLibrary library;
    ProcessorFactoryPair plain = LoadProcessorLibrary(library, FakeLibrary("plain"));
    ASSERT_NE(plain.mProcessorFactory, nullptr);
    EXPECT_EQ(plain.mPreProcessorFactory, nullptr);
    EXPECT_TRUE(log.Has("Factory loaded"));
    EXPECT_TRUE(log.Has(" -- Version : 2.0.1"));
    EXPECT_TRUE(log.Has(" -- Vendor  : FakeVendor"));
    // A name of 255 characters is printed whole.
    EXPECT_TRUE(log.Has(" -- Name    : " + std::string(255, 'N')));
    EXPECT_EQ(ReadProcessorFactoryTexts(*plain.mProcessorFactory).mName, std::string(255, 'N'));
    DestroyPair(plain);

    ProcessorFactoryPair both = LoadProcessorLibrary(library, FakeLibrary("withpre"));
    ASSERT_NE(both.mProcessorFactory, nullptr);
    ASSERT_NE(both.mPreProcessorFactory, nullptr);
    EXPECT_EQ(ReadProcessorFactoryTexts(*both.mPreProcessorFactory).mName, "Fake Pre");
    // The pre-processor factory is made first.
    const std::string text = events.Text();
    EXPECT_LT(text.find("5 pre factory called"), text.find("5 factory called"));
    DestroyPair(both);
}

TEST(LoadProcessorLibraryTest, ASecondLoadFreesTheFirstModuleEvenWhenItFails)
{
    Talvesk::Test::TempDir dir("kv-loader");
    LibraryEvents events;
    SharedLibrary library;
    ProcessorFactoryPair pair = LoadProcessorLibrary(library, FakeLibrary("plain"));
    ASSERT_TRUE(pair.IsLoaded());
    DestroyPair(pair);
    EXPECT_FALSE(events.Has("1 unloaded"));

    pair = LoadProcessorLibrary(library, (dir.Path() / "libabsent.so").string());
    EXPECT_FALSE(pair.IsLoaded());
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_TRUE(events.Has("1 factory deleted\n1 unloaded"));

    pair = LoadProcessorLibrary(library, FakeLibrary("withpre"));
    ASSERT_TRUE(pair.IsLoaded());
    DestroyPair(pair);
    pair = LoadProcessorLibrary(library, FakeLibrary("plain"));
    const std::string text = events.Text();
    EXPECT_LT(text.find("5 unloaded"), text.rfind("1 factory called"));
    DestroyPair(pair);
}

TEST(LoadProcessorLibraryTest, TheRealProcessorLibraryHasNoPreProcessor)
{
    SharedLibrary library;
    ProcessorFactoryPair pair = LoadProcessorLibrary(library, BuildPaths::kProcessorLibrary);
    ASSERT_TRUE(pair.IsLoaded());
    EXPECT_EQ(pair.mPreProcessorFactory, nullptr);
    const ProcessorFactoryTexts texts = ReadProcessorFactoryTexts(*pair.mProcessorFactory);
    EXPECT_EQ(texts.mVersion, "1.3.5.6366");
    EXPECT_EQ(texts.mVendor, "Talvesk");
    EXPECT_EQ(texts.mName, "Kelvane V");
    EXPECT_EQ(pair.mProcessorFactory->GetInterfaceVersion(), 9u);
    DestroyPair(pair);
}
} // namespace
} // namespace Talvesk::WrapperLib
