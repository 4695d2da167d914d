// The built bundle as a host sees it: loaded through the host tool's module loader.
#include "testsupport/BuildPaths.h"
#include "testsupport/wrapper/StreamDoubles.h"
#include "tools/vst3host/HostModule.h"
#include "wrapperlib/src/VST3/sdkgap/IPluginCompatibility.h"
#include "wrapperlib/src/VST3/sdkgap/vst2/AEffect.h"

#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Steinberg;
using Talvesk::Vst3Host::CHostModule;

namespace
{
// Every test loads the built module through the host tool's loader and starts from the factory it
// exposes. From there the tests compare the class list with fixed ids and texts, create objects
// and follow their interfaces and reference counts, or call exported functions by symbol name. The
// factory is borrowed from the module, while created objects carry references that the tests must
// give back before the module goes.
const TUID kInstrumentCid = {'d', 'b', 'n', 'G', 'X', 'O', 'T', 'E',
                             'K', 'L', 'V', '3', 'P', 'r', 'o', 'c'};
// This one constant is passed to createInstance both as the class to create and as the interface
// wanted, which works only while the two ids are equal; a test below checks that.
const TUID kCompatibilityCid = INLINE_UID(0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);

class KelvaneBundle : public ::testing::Test
{
protected:
    // The loading is done here and not in a constructor because a fatal assertion needs a void
    // function, and a fatal failure in SetUp keeps the test body from running with a null factory.
    void SetUp() override
    {
        std::string error;
        mModule = CHostModule::Load(BuildPaths::kKelvaneBundle, error);
        ASSERT_TRUE(mModule) << error;
        mFactory = mModule->Factory();
    }

    // createInstance hands over a reference, which owned() adopts without adding another. When
    // creation fails and obj stays null the result is an empty pointer, so callers test it before
    // use.
    IPtr<IPluginCompatibility> CreateCompatibility()
    {
        void* obj = nullptr;
        EXPECT_EQ(mFactory->createInstance(kCompatibilityCid, kCompatibilityCid, &obj), kResultOk);
        return owned(static_cast<IPluginCompatibility*>(obj));
    }

    std::unique_ptr<CHostModule> mModule;
    // Borrowed: the fixture adds no reference and must not release this pointer, and it is usable
    // only while mModule is loaded.
    IPluginFactory* mFactory = nullptr;
};
} // namespace

TEST_F(KelvaneBundle, FactoryListsTheInstrumentThenTheCompatibilityClass)
{
    PFactoryInfo factoryInfo;
    ASSERT_EQ(mFactory->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "Talvesk");
    EXPECT_EQ(factoryInfo.flags, 16);
    EXPECT_EQ(std::strncmp(factoryInfo.email, "mailto:", 7), 0) << factoryInfo.email;
    EXPECT_NE(factoryInfo.url[0], 0);

    ASSERT_EQ(mFactory->countClasses(), 2);
    // FUnknownPtr asks the object for the interface and is null when it is not supported, so the
    // check after these two lines covers both newer factory versions.
    FUnknownPtr<IPluginFactory2> factory2(mFactory);
    FUnknownPtr<IPluginFactory3> factory3(mFactory);
    ASSERT_TRUE(factory2 && factory3);

    struct Expected
    {
        // A TUID is an array and cannot be initialized from another array, hence the reference;
        // the constants it refers to outlive the table.
        const TUID& mCid;
        const char* mCategory;
    };
    const Expected expected[] = {{kInstrumentCid, "Audio Module Class"},
                                 {kCompatibilityCid, "Plugin Compatibility Class"}};
    // The order is part of the check: index 0 has to be the instrument and index 1 the
    // compatibility class.
    for (int32 index = 0; index < 2; ++index)
    {
        SCOPED_TRACE(index);
        PClassInfo2 info;
        ASSERT_EQ(factory2->getClassInfo2(index, &info), kResultOk);
        EXPECT_EQ(std::memcmp(info.cid, expected[index].mCid, sizeof(TUID)), 0);
        EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
        EXPECT_STREQ(info.category, expected[index].mCategory);
        EXPECT_STREQ(info.name, "Kelvane V");
        EXPECT_EQ(info.classFlags, 0u);
        EXPECT_STREQ(info.subCategories, "Instrument|Synth");
        EXPECT_STREQ(info.vendor, "");
        EXPECT_STREQ(info.version, "1.3.5.6366");
        EXPECT_STREQ(info.sdkVersion, "VST 3.7.5");

        PClassInfoW infoW;
        ASSERT_EQ(factory3->getClassInfoUnicode(index, &infoW), kResultOk);
        EXPECT_EQ(std::memcmp(infoW.cid, expected[index].mCid, sizeof(TUID)), 0);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(infoW.name)), u"Kelvane V");
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(infoW.sdkVersion)),
                  u"VST 3.7.5");
    }
    PClassInfo2 info;
    // With two classes the valid indexes are 0 and 1, so 2 is the first one that must be refused.
    EXPECT_NE(factory2->getClassInfo2(2, &info), kResultOk);

    Talvesk::Vst3Host::FactoryDescription description;
    std::string error;
    ASSERT_TRUE(Talvesk::Vst3Host::DescribeFactory(mFactory, description, error)) << error;
    ASSERT_EQ(description.mClasses.size(), 2u);
    // The text is the id's bytes in stored order: 'd' is 64, 'b' is 62, 'n' is 6E and 'G' is 47,
    // which gives the leading 64626E47.
    EXPECT_EQ(description.mClasses[0].mCid, "64626E47584F54454B4C563350726F63");
    EXPECT_EQ(description.mClasses[1].mCid, "4AFD4B6A35D7C240A5C31414FB7D15E6");
}

TEST_F(KelvaneBundle, GetPluginFactoryReturnsTheSameFactoryWithOneMoreReference)
{
    auto getFactory = reinterpret_cast<GetFactoryProc>(mModule->Symbol("GetPluginFactory"));
    ASSERT_NE(getFactory, nullptr);
    IPluginFactory* again = getFactory();
    EXPECT_EQ(again, mFactory);
    // The exact counts hold only while nothing else keeps the factory: the loader's reference
    // makes 1, getFactory 2 and this call 3. The two releases below bring it back to the loader's
    // 1, so the unload finds the count it expects.
    EXPECT_EQ(mFactory->addRef(), 3u); // the loader's reference, ours, and this one
    EXPECT_EQ(mFactory->release(), 2u);
    EXPECT_EQ(again->release(), 1u);
}

TEST_F(KelvaneBundle, CompatibilityClassIdIsTheInterfaceItsObjectsAnswer)
{
    EXPECT_EQ(std::memcmp(kCompatibilityCid, INLINE_UID_OF(IPluginCompatibility), sizeof(TUID)), 0);
    auto compat = CreateCompatibility();
    ASSERT_TRUE(compat);
    void* asUnknown = nullptr;
    ASSERT_EQ(compat->queryInterface(FUnknown::iid, &asUnknown), kResultOk);
    EXPECT_EQ(asUnknown, compat.get());
    // A successful queryInterface adds a reference even when it returns the same address, so it is
    // given back here.
    static_cast<FUnknown*>(asUnknown)->release();
    // The pointer starts out non-null so that finding it null afterwards proves that the failed
    // query cleared it.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(compat->queryInterface(Vst::IComponent::iid, &other), kNoInterface);
    EXPECT_EQ(other, nullptr);
}

TEST_F(KelvaneBundle, CompatibilityJsonNamesTheVst2Edition)
{
    auto compat = CreateCompatibility();
    ASSERT_TRUE(compat);
    auto* stream = new MemoryStream();
    ASSERT_EQ(compat->getCompatibilityJSON(stream), kResultOk);
    // The text is copied out of the stream's own buffer, which is gone after the release below.
    const std::string json(stream->getData(), static_cast<size_t>(stream->getSize()));
    // The new id is the instrument's with its first three groups byte-swapped: 64626E47 becomes
    // 476E6264, 584F becomes 4F58 and 5445 becomes 4554, while the last eight bytes stay in order.
    // The comparison is exact, including the commas after the last elements, so output from a
    // general JSON writer would not match.
    EXPECT_EQ(json, "[{\"New\": \"476E62644F5845544B4C563350726F63\","
                    "\"Old\": [\"5653544B4C564E6B656C76616E652076\"],},]");
    // The count matches the visible characters, so neither a line end nor a terminating zero is
    // written to the stream.
    EXPECT_EQ(json.size(), 91u);
    stream->release();

    EXPECT_EQ(compat->getCompatibilityJSON(nullptr), kResultFalse);
    // This stream answers writes with an error. The same code has to come back to the caller,
    // after a single write and no retry.
    Talvesk::WrapperLib::Test::RecordingStream failing(kOutOfMemory);
    EXPECT_EQ(compat->getCompatibilityJSON(&failing), kOutOfMemory);
    EXPECT_EQ(failing.mWriteCalls, 1);
}

TEST_F(KelvaneBundle, InstrumentIsOneObjectForComponentAndController)
{
    void* component = nullptr;
    ASSERT_EQ(mFactory->createInstance(kInstrumentCid, Vst::IComponent::iid, &component), kResultOk);
    ASSERT_NE(component, nullptr);
    auto* asComponent = static_cast<Vst::IComponent*>(component);
    void* controller = nullptr;
    ASSERT_EQ(asComponent->queryInterface(Vst::IEditController::iid, &controller), kResultOk);
    ASSERT_NE(controller, nullptr);
    void* processor = nullptr;
    ASSERT_EQ(asComponent->queryInterface(Vst::IAudioProcessor::iid, &processor), kResultOk);
    ASSERT_NE(processor, nullptr);
    // Not separable: the component names no controller class of its own.
    TUID cid{};
    // The host is left to query the component itself for the controller, as done above, instead of
    // creating a second object.
    EXPECT_NE(asComponent->getControllerClassId(cid), kResultOk);
    // Each of the three pointers holds its own reference to the one object, so all three have to
    // be released.
    static_cast<Vst::IAudioProcessor*>(processor)->release();
    static_cast<Vst::IEditController*>(controller)->release();
    asComponent->release();
    // The factory stays usable.
    auto compat = CreateCompatibility();
    EXPECT_TRUE(compat);
}

TEST_F(KelvaneBundle, Vst2EntriesAskTheHostVersionAndGiveNothingToOldHosts)
{
    using MainProc = Talvesk::Vst2::AEffect* (*)(Talvesk::Vst2::audioMasterCallback);
    // Only a lambda without captures converts to a plain callback pointer. A static vector can be
    // used without being captured, but it outlives each pass and so is cleared for every entry
    // name.
    static std::vector<std::int32_t> sOpcodes;
    const Talvesk::Vst2::audioMasterCallback oldHost =
        [](Talvesk::Vst2::AEffect* inEffect, std::int32_t inOpcode, std::int32_t inIndex,
           Talvesk::Vst2::VstIntPtr inValue, void* inPtr, float inOpt) -> Talvesk::Vst2::VstIntPtr
    {
        EXPECT_EQ(inEffect, nullptr);
        EXPECT_EQ(inIndex, 0);
        EXPECT_EQ(inValue, 0);
        EXPECT_EQ(inPtr, nullptr);
        EXPECT_EQ(inOpt, 0.0f);
        sOpcodes.push_back(inOpcode);
        // The answer 0 to the version question is what makes this an old host, so the entry
        // returns no effect.
        return 0;
    };
    for (const char* name : {"VSTPluginMain", "MAIN"})
    {
        SCOPED_TRACE(name);
        sOpcodes.clear();
        auto entry = reinterpret_cast<MainProc>(mModule->Symbol(name));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry(oldHost), nullptr);
        // One call with opcode 1 is the whole exchange: after the answer 0 the entry asks nothing
        // more.
        EXPECT_EQ(sOpcodes, std::vector<std::int32_t>{1});
        // Without a callback there is no host to ask, and the entry has to return null without
        // calling it.
        EXPECT_EQ(entry(nullptr), nullptr);
    }
}

TEST_F(KelvaneBundle, ModuleEntryAndExitArePaired)
{
    using EntryProc = bool (*)(void*);
    using ExitProc = bool (*)();
    auto entry = reinterpret_cast<EntryProc>(mModule->Symbol("ModuleEntry"));
    auto exitProc = reinterpret_cast<ExitProc>(mModule->Symbol("ModuleExit"));
    auto initDll = reinterpret_cast<ExitProc>(mModule->Symbol("InitDll"));
    auto exitDll = reinterpret_cast<ExitProc>(mModule->Symbol("ExitDll"));
    ASSERT_TRUE(entry && exitProc && initDll && exitDll);
    // The loader entered once; nested entries and exits balance.
    EXPECT_TRUE(entry(nullptr));
    // Both pairs of functions work on one count: the loader makes it 1, the entry above 2 and this
    // call 3. The exits below take it to 2, 1 and 0, each returning true.
    EXPECT_TRUE(initDll());
    EXPECT_TRUE(exitDll());
    EXPECT_TRUE(exitProc());
    EXPECT_TRUE(exitProc());  // the loader's entry
    EXPECT_FALSE(exitProc()); // one exit too many
    // The other exit function fails at zero as well, which shows that it shares the count and that
    // the failed exit before it did not disturb it.
    EXPECT_FALSE(exitDll());
    EXPECT_TRUE(entry(nullptr)); // for the loader's exit at unload
}
