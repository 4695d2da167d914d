/*
 * Drives a SamplesManager through a fake controller and real files in a temporary folder, checking
 * how a stored sample name becomes a full path and back. SetUp lays out the folders and
 * parameters, and Make builds the manager under test from a small XML action. From there a test
 * either calls the manager directly or writes a parameter on the controller and looks at what the
 * manager did in response. Results are read back as return codes, as the stored sample, as the
 * bytes of the processor parameter, as listener calls or as log messages. The numeric codes are
 * part of the checked behaviour, so changing one in the manager breaks these tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/resources/Resources.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/actions/AudioSampleArchive.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using ::Talvesk::Test::ActionXml;
using AudioSample = ISamplesManager::AudioSample;

constexpr uint32_t kSamplesManagerInstrument = 15;
constexpr uint32_t kSamplesManagerSample = 10;
constexpr uint32_t kProcessor = 11;

// Keeps the notifications in arrival order, so a test can check how many came as well as what each
// one carried.
class RecordingListener : public ISamplesManager::IListener
{
public:
    void OnSampleChanged(uint32_t inId, int32_t inCode, const std::string& inPath) override
    {
        mChanges.push_back({inId, inCode, inPath});
    }
    struct Change
    {
        uint32_t mId;
        int32_t mCode;
        std::string mPath;
    };
    std::vector<Change> mChanges;
};

class SamplesManagerTest : public ::Talvesk::Test::ProcessLogFixture
{
protected:
    // The environment variable is set before the Resources singleton is dropped, so an instance
    // built later sees the temporary folder. The expected root mRoot lies under that same folder,
    // which ties the expected paths to this setting.
    void SetUp() override
    {
        Configure("preset error\n");
        setenv("TALVESK_PROGRAMDATA", mData.Path().c_str(), 1);
        CSingleton<Resources>::Kill();
        mRoot = mData.Path() / "Talvesk" / "Samples" / GetInstrumentFullName(kSamplesManagerInstrument, true);
        // The file set is chosen for the lookups: a.wav exists in both the instrument's root and
        // Extra, only.wav just in Extra, and c.aif has an extension that the XML in Make does not
        // list.
        mData.WriteFile(Relative(mRoot / "a.wav"), "root a");
        mData.WriteFile(Relative(mRoot / "x" / "b.wav"), "root b");
        mData.WriteFile(Relative(mRoot / "c.aif"), "aif");
        mData.WriteFile("Extra/a.wav", "extra a");
        mData.WriteFile("Extra/only.wav", "extra only");
        mData.WriteFile("Factory/x/s.wav", "factory");
        mData.WriteFile("Factory2/s.wav", "factory2");
        // A plain file at a place where a root folder is expected; it gives code 5 in the
        // resolution test.
        mData.WriteFile("file-root", "not a folder");
        mController.AddDataParam(kSamplesManagerSample, 0, "Sample");
        mController.AddDataParam(kProcessor, 0, "SamplePath");
        mController.GetFakePresetManager().InstallBrowserController();
    }
    // The manager goes first, while the controller it was given is still alive. The singleton is
    // dropped again so that the next test does not inherit an instance tied to this temporary
    // folder.
    void TearDown() override
    {
        mManager.reset();
        CSingleton<Resources>::Kill();
        unsetenv("TALVESK_PROGRAMDATA");
        ProcessLogFixture::TearDown();
    }

    // WriteFile is given names relative to the temporary folder, while mRoot is an absolute path;
    // this converts between the two.
    std::string Relative(const fs::path& inPath)
    {
        return fs::relative(inPath, mData.Path()).string();
    }
    std::string Text(const fs::path& inPath) { return PathToUtf8String(inPath); }

    // Create runs before reset touches the old pointer, so when Create throws, mManager keeps what
    // it held. The returned reference is valid until the next Make or TearDown.
    SamplesManager& Make(uint32_t inInstrument = kSamplesManagerInstrument)
    {
        ActionXml xml(
            R"(<samplesmanager extension=".wav;.WAV"><sample param="Sample" processor_param="SamplePath"/></samplesmanager>)");
        mManager.reset(SamplesManager::Create(
            &xml.Root(),
            ::Talvesk::Test::MapResolver({{"Sample", kSamplesManagerSample}, {"SamplePath", kProcessor}}),
            &mController, nullptr, inInstrument));
        return *mManager;
    }

    // Takes the length from the value and not from a terminator, so a trailing zero byte stays
    // visible. The tests rely on this to tell a path written with a terminator from one written
    // without.
    std::string ProcessorText()
    {
        const ParamValue& value = mController.GetParamInterface(kProcessor).GetValue();
        return std::string(reinterpret_cast<const char*>(value.GetBytes()), value.GetSize());
    }
    // Needs an earlier Make, since mManager is null until then.
    AudioSample StoredSample() { return mManager->GetAudioSample(kSamplesManagerSample); }

    ::Talvesk::Test::TempDir mData;
    fs::path mRoot;
    ::Talvesk::Test::FakeActionController mController;
    // Declared after mController, so it is destroyed before the controller even when TearDown has
    // not reset it.
    std::unique_ptr<SamplesManager> mManager;
};

TEST_F(SamplesManagerTest, ResolutionOrderAndCodes)
{
    SamplesManager& manager = Make();
    EXPECT_EQ(manager.GetSamplesRootFolder(), Text(mRoot));
    manager.SetExtraSamplesRoot(mData.Path() / "Extra");
    // The extra root takes slot 1; the instrument's own root is slot 0, as the stored mRootIndex
    // values in the next test show.
    EXPECT_EQ(manager.GetExtraRootSlot(), 1);

    // Each row gives a sample, the expected code and the path reported with it. A failed lookup
    // still reports the path it tried last, except for the empty sample, which gives code 9 and no
    // path.
    const struct
    {
        const char* mLabel;
        AudioSample mSample;
        int32_t mCode;
        std::string mPath;
    } cases[] = {
        {"empty", AudioSample(), 9, ""},
        // Roots are tried in slot order whatever the stored slot says.
        {"slot order",
         []
         {
             AudioSample s("a.wav", 0);
             s.mRootIndex = 1;
             return s;
         }(),
         0, Text(mRoot / "a.wav")},
        {"second root", AudioSample("only.wav", 0), 0, Text(mData.Path() / "Extra" / "only.wav")},
        {"subfolder", AudioSample("x/b.wav", 0), 0, Text(mRoot / "x" / "b.wav")},
        // The last root tried decides: c.aif exists in the first root only.
        {"last root decides", AudioSample("c.aif", 0), 6, Text(mData.Path() / "Extra" / "c.aif")},
        {"missing", AudioSample("none.wav", 0), 6, Text(mData.Path() / "Extra" / "none.wav")},
        {"absolute and existing", AudioSample(Text(mRoot / "c.aif"), 0), 0, Text(mRoot / "c.aif")},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mLabel);
        // Declared inside the loop so that a path left by one row cannot satisfy the next.
        std::string path;
        EXPECT_EQ(manager.GetSampleFilePath(testCase.mSample, path), testCase.mCode);
        EXPECT_EQ(path, testCase.mPath);
    }

    std::string path;
    // The same missing name now gives a code that depends on the last root: 4 when its folder does
    // not exist, 5 when it is a file. An empty extra root leaves the instrument's root as the last
    // one tried, so the result is 6 again.
    manager.SetExtraSamplesRoot(mData.Path() / "Gone");
    EXPECT_EQ(manager.GetSampleFilePath(AudioSample("none.wav", 0), path), 4);
    manager.SetExtraSamplesRoot(mData.Path() / "file-root");
    EXPECT_EQ(manager.GetSampleFilePath(AudioSample("none.wav", 0), path), 5);
    manager.SetExtraSamplesRoot("");
    EXPECT_EQ(manager.GetSampleFilePath(AudioSample("none.wav", 0), path), 6);
    // c.aif exists in the first root, and with no extra root after it the extension check shows as
    // 7. In the table above the same name gave 6 because Extra was tried last, and its absolute
    // path gave 0.
    EXPECT_EQ(manager.GetSampleFilePath(AudioSample("c.aif", 0), path), 7)
        << "extension not accepted";
}

TEST_F(SamplesManagerTest, PathsAreStoredRelativeToTheirRoot)
{
    SamplesManager& manager = Make();
    manager.SetExtraSamplesRoot(mData.Path() / "Factory");
    // A sibling folder whose name merely starts with the root's stays absolute.
    EXPECT_EQ(manager.SetSampleFromPath(Text(mData.Path() / "Factory2" / "s.wav"), kSamplesManagerSample, true),
              0);
    EXPECT_EQ(StoredSample().GetPath(), Text(mData.Path() / "Factory2" / "s.wav"));
    // An index of -1 goes with a path stored as absolute, belonging to no root.
    EXPECT_EQ(StoredSample().mRootIndex, -1);
    EXPECT_EQ(
        manager.SetSampleFromPath(Text(mData.Path() / "Factory" / "x" / "s.wav"), kSamplesManagerSample, true),
        0);
    EXPECT_EQ(StoredSample().GetPath(), "x/s.wav");
    EXPECT_EQ(StoredSample().mRootIndex, 1);
    // Here the processor receives the full path plus one zero byte, although the sample itself is
    // stored in relative form.
    EXPECT_EQ(ProcessorText(),
              Text(mData.Path() / "Factory" / "x" / "s.wav") + std::string(1, '\0'));

    // Through a symbolic link to the root folder.
    fs::create_directory_symlink(mRoot, mData.Path() / "link");
    // The path goes through the link, yet it is stored relative to slot 0, so the comparison with
    // the root cannot be one of plain text.
    EXPECT_EQ(
        manager.SetSampleFromPath(Text(mData.Path() / "link" / "x" / "b.wav"), kSamplesManagerSample, false), 0);
    EXPECT_EQ(StoredSample().GetPath(), "x/b.wav");
    EXPECT_EQ(StoredSample().mRootIndex, 0);

    // The path has 300 characters. The call reports 10, the stored sample keeps the first 255 of
    // them, and the processor gets an empty value instead of a cut path.
    const std::string longPath = "/" + std::string(299, 'p');
    EXPECT_EQ(manager.SetSampleFromPath(longPath, kSamplesManagerSample, true), 10);
    EXPECT_EQ(StoredSample().GetPath(), longPath.substr(0, 255));
    EXPECT_EQ(ProcessorText(), "");
    // 999 is not one of the sample parameters given to the manager, which is code 1.
    EXPECT_EQ(manager.SetSampleFromPath("/x.wav", 999, true), 1);
}

TEST_F(SamplesManagerTest, ParametersFollowEachOther)
{
    SamplesManager& manager = Make();
    RecordingListener listener;
    manager.AddListener(&listener);

    // A new sample record resolves into the processor path (no zero byte).
    const std::string record = SerializeAudioSample(AudioSample("x/b.wav", 0));
    // The manager is not called here: the write on the controller has to reach it through its own
    // registration.
    mController.SetParamValue(4, kSamplesManagerSample, ParamValue::FromData(record.data(), record.size()));
    EXPECT_EQ(ProcessorText(), Text(mRoot / "x" / "b.wav"));
    // An ASSERT, because the next line indexes the vector.
    ASSERT_EQ(listener.mChanges.size(), 1u);
    EXPECT_EQ(listener.mChanges[0].mCode, 0);

    // A relative processor path naming the current sample is completed once, with origin 3.
    mController.ClearCalls();
    const std::string relative = "x/b.wav";
    mController.SetParamValue(3, kProcessor,
                              ParamValue::FromData(relative.c_str(), relative.size()));
    EXPECT_EQ(ProcessorText(), Text(mRoot / "x" / "b.wav") + std::string(1, '\0'));
    const auto writes = mController.GetWrites(kProcessor);
    // The first write is the test's own and the second is the manager's completion. A third would
    // mean that the manager reacted to its own write.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].mOrigin, 3u);

    // Clearing the processor path clears the sample.
    mController.SetParamValue(3, kProcessor, ParamValue::FromData(nullptr, 0));
    EXPECT_EQ(StoredSample().GetPath(), "");
    EXPECT_EQ(StoredSample().mSampleState, 0);
    EXPECT_EQ(ProcessorText(), "");

    // A missing sample is logged with the tried path.
    const std::string missing = SerializeAudioSample(AudioSample("gone.wav", 0));
    mController.SetParamValue(4, kSamplesManagerSample, ParamValue::FromData(missing.data(), missing.size()));
    EXPECT_EQ(Messages().back(),
              "Missing sample: " + Text(mRoot / "gone.wav") + ": File not found on filesystem");
    // The listener is a local of this test while the manager lives until TearDown, so its pointer
    // has to be taken out before the test returns.
    manager.RemoveListener(&listener);
}

TEST_F(SamplesManagerTest, ConstructionChecks)
{
    ::Talvesk::Test::ExpectError([&] { Make(68); },
                                 "[SamplesManager] You need to add the current instrumentId to "
                                 "`JuceTalveskLib::UsesSamples`");
    // The instrument check has to come before any registration, otherwise a failed construction
    // would leave the controller with a registered object that does not exist.
    EXPECT_EQ(mController.GetCalls("RegisterController").size(), 0u) << "nothing registered";

    ::Talvesk::Test::FakeActionController noPresets(false);
    noPresets.AddDataParam(kSamplesManagerSample, 0);
    EXPECT_THROW(SamplesManager({kSamplesManagerSample}, {kSamplesManagerSample}, "/", &noPresets, kSamplesManagerInstrument), CException);

    ::Talvesk::Test::FakeActionController noBrowser;
    // Unlike mController in SetUp, this controller gets no InstallBrowserController call, and the
    // failure is a std::runtime_error instead of a CException.
    noBrowser.AddDataParam(kSamplesManagerSample, 0);
    noBrowser.AddDataParam(kProcessor, 0);
    EXPECT_THROW(SamplesManager({kSamplesManagerSample}, {kProcessor}, "/", &noBrowser, kSamplesManagerInstrument),
                 std::runtime_error);

    ActionXml unknown(
        R"(<samplesmanager><sample param="Nope" processor_param="SamplePath"/></samplesmanager>)");
    // The resolver knows no names, so "Nope" cannot be turned into an id. The delete only matters
    // if Create returns after all, so that a failing test does not leak.
    EXPECT_THROW(delete SamplesManager::Create(&unknown.Root(), ::Talvesk::Test::MapResolver({}),
                                               &mController, nullptr, kSamplesManagerInstrument),
                 CException);
    EXPECT_THROW(SamplesManager::Create(nullptr, {}, &mController, nullptr, kSamplesManagerInstrument),
                 CException);
}

TEST_F(SamplesManagerTest, ProcessorPathWithoutTerminatorStaysInItsBlock)
{
    Make();
    // No zero byte: the text is the whole block, nothing past it is read.
    const std::string path = Text(mRoot / "a.wav");
    // The size leaves out the zero byte that std::string keeps behind its text, so the value ends
    // with the last letter of the path.
    mController.SetParamValue(3, kProcessor, ParamValue::FromData(path.data(), path.size()));
    EXPECT_EQ(StoredSample().GetPath(), "a.wav");
}
} // namespace
} // namespace Talvesk::WrapperLib
