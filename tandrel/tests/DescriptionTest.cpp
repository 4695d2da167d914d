// The built module as an AAX host meets it: its entry points, and the description it gives, call
// by call, with the host's refusals answered as the module promises.
#include "tandrel/tests/TandrelRig.h"

#include <gmock/gmock.h>

namespace Talvesk::Tandrel::Test
{
namespace
{
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The effect's calls in order, with the product's values.
const std::vector<std::string> kDescriptionCalls = {
    "NewDescriptor",
    "NewComponentDescriptor",
    "AddName Kelvane V",
    "AddCategory 2048",
    "AddAudioIn 5",
    "AddAudioOut 6",
    "AddPrivateData 7 8 0",
    "AddPrivateData 9 8 0",
    "AddAudioBufferLength 8",
    "AddMIDINode 2 0 Kelvane V 65535",
    "AddMIDINode 3 1 Kelvane V 65535",
    "AddMIDINode 4 3 Kelvane V 65535",
    "AddSampleRate 1",
    "AddDataInPort 0 4 1",
    "AddPrivateData 10 8 0",
    "NewPropertyMap",
    "AddProperty 11 1416394347", // 'Tlvk'
    "AddProperty 12 1263294030", // 'KLVN'
    "AddProperty 60 1",
    "AddProperty 151 0",
    "AddProperty 51 65538", // stereo stems
    "AddProperty 52 65538",
    "AddProperty 13 1263294030",
    "AddProperty 116 0",
    "AddProperty 58 2147483647",
    "AddProcessProc_Native proc properties null null",
    "AddComponent",
    "AddProcPtr 0",
    "AddProcPtr 1",
    "AddEffect com.talvesk.aax.Kelvane-V",
    "SetManufacturerName Talvesk",
    "AddPackageName Kelvane V",
    "SetPackageVersion 1",
};

// The last three entries of the full list, kept apart because the refusal cases must end with them
// too, however far the effect's own description got.
const std::vector<std::string> kPackageCalls = {"SetManufacturerName Talvesk",
                                                "AddPackageName Kelvane V", "SetPackageVersion 1"};

// Collects the texts of the reports the module sent to the host, in order. Flags and file name are
// checked on the way, so each test that reads the notes checks these as well.
std::vector<std::string> Notes(const AAXHost::CModule& inModule)
{
    std::vector<std::string> notes;
    // The cast is there because the caller hands over a const module while the host services are
    // reached through a non-const one. The reports are only read.
    for (const auto& report : const_cast<AAXHost::CModule&>(inModule).HostServices().Reports())
    {
        EXPECT_EQ(report.mFlags, 1);
        EXPECT_EQ(report.mFile, "Tandrel_Describe");
        notes.push_back(report.mNote);
    }
    return notes;
}

TEST(TandrelDescriptionTest, DescribesTheInstrumentCallByCall)
{
    DescribedModule described;
    ASSERT_TRUE(described.mModule);
    EXPECT_EQ(described.mResult, AAX_SUCCESS);
    // The whole log is compared in order, so an added, missing, changed or moved call fails the
    // test.
    EXPECT_THAT(described.mCollection.mLog, ElementsAreArray(kDescriptionCalls));
    EXPECT_TRUE(Notes(*described.mModule).empty());
    const AAXHost::CEffectDescriptor* effect = described.Effect();
    ASSERT_NE(effect, nullptr);
    // An assertion that ends the test, since the lines below index the first component.
    ASSERT_EQ(effect->mAddedComponents.size(), 1u);
    EXPECT_NE(effect->mAddedComponents[0]->mProcessProc, nullptr);
    EXPECT_NE(effect->mAddedComponents[0]->mProcessProperties, nullptr);
    EXPECT_NE(effect->mProcs.at(0), nullptr);
    EXPECT_NE(effect->mProcs.at(1), nullptr);
}

// Each case makes the host withhold an object or refuse a call, then checks the result, the
// reports, the effect's presence and the closing package calls.
TEST(TandrelDescriptionTest, RefusalsOfTheHostGiveTheResultsAndReportsPromised)
{
    const struct
    {
        const char* mName;
        // Which of the three objects the collection hands out when asked. False means the module
        // gets none and must go on without it.
        bool mDescriptor, mComponent, mPropertyMap;
        // The name of a call the host refuses each time it is made. One report per refusal is
        // expected: three for AddMIDINode and two for AddProcPtr, as often as each occurs in the
        // full list.
        std::string mRefused;
        // What the host answers to AddEffect. It becomes the result of the whole description, as
        // in the last case where -20001 comes back unchanged.
        AAX_Result mAddEffect;
        AAX_Result mResult;
        std::vector<std::string> mNotes;
        // Whether the effect reached AddEffect. It is true in the last case too, because the
        // collection keeps an effect it was offered even when it answers with an error.
        bool mEffectAdded;
    } cases[] = {
        // No effect descriptor: -20004 without a report; the package is still named.
        {"no descriptor", false, true, true, "", AAX_SUCCESS, AAX_ERROR_NULL_OBJECT, {}, false},
        {"no component",
         true,
         false,
         true,
         "",
         AAX_SUCCESS,
         AAX_ERROR_NULL_OBJECT,
         {"result == AAX_SUCCESS"},
         false},
        // The component keeps its fields but gets no render callback; the effect is added.
        {"no property map", true, true, false, "", AAX_SUCCESS, AAX_SUCCESS, {"properties"}, true},
        {"a refused field",
         true,
         true,
         true,
         "AddMIDINode",
         AAX_SUCCESS,
         AAX_SUCCESS,
         {"err == AAX_SUCCESS", "err == AAX_SUCCESS", "err == AAX_SUCCESS"},
         true},
        {"a refused factory",
         true,
         true,
         true,
         "AddProcPtr",
         AAX_SUCCESS,
         AAX_SUCCESS,
         {"err == AAX_SUCCESS", "err == AAX_SUCCESS"},
         true},
        {"effect refused", true, true, true, "", -20001, -20001, {"result == AAX_SUCCESS"}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        std::string error;
        // Loaded anew for each case so that the notes read below belong to that case alone.
        auto module = AAXHost::CModule::Load(BuildPaths::kTandrelModule, error);
        ASSERT_TRUE(module) << error;
        AAXHost::CCollection collection;
        collection.mGiveDescriptor = c.mDescriptor;
        collection.mGiveComponent = c.mComponent;
        collection.mGivePropertyMap = c.mPropertyMap;
        collection.mRefusedCall = c.mRefused;
        collection.mAddEffectResult = c.mAddEffect;
        EXPECT_EQ(module->Describe(collection), c.mResult);
        EXPECT_EQ(Notes(*module), c.mNotes);
        // The last three calls are compared apart from the rest, because what comes before them
        // differs from case to case.
        const std::vector<std::string> tail(collection.mLog.end() - 3, collection.mLog.end());
        EXPECT_EQ(tail, kPackageCalls);
        EXPECT_EQ(collection.mEffects.count("com.talvesk.aax.Kelvane-V") != 0, c.mEffectAdded);
    }
}

TEST(TandrelDescriptionTest, WithoutAPropertyMapTheComponentStillGetsEveryField)
{
    std::string error;
    auto module = AAXHost::CModule::Load(BuildPaths::kTandrelModule, error);
    ASSERT_TRUE(module) << error;
    AAXHost::CCollection collection;
    collection.mGivePropertyMap = false;
    ASSERT_EQ(module->Describe(collection), AAX_SUCCESS);
    // The pointer leads into the collection, which therefore has to stay alive until the last
    // check.
    const auto* component = collection.mEffects.begin()->second->mAddedComponents.at(0);
    std::vector<AAX_CFieldIndex> fields;
    for (const auto& field : component->mFields)
        fields.push_back(field.mField);
    // The field numbers in the order of the calls in the full list: audio in and out, two private
    // data, buffer length, three MIDI nodes, sample rate, data port and the last private data. The
    // property map comes after all of them, so its absence must not cost any field.
    EXPECT_THAT(fields, ElementsAre(5, 6, 7, 9, 8, 2, 3, 4, 1, 0, 10));
    // The render callback is added together with its properties, so without a map there is none.
    EXPECT_EQ(component->mProcessProc, nullptr);
}

TEST(TandrelDescriptionTest, EntryPointsAnswerAsAHostExpects)
{
    DescribedModule described;
    ASSERT_TRUE(described.mModule);
    AAXHost::CModule& module = *described.mModule;
    uint64_t version = 0;
    EXPECT_EQ(module.GetSDKVersion(&version), AAX_SUCCESS);
    // Any version but 0 will do, so the test does not depend on the SDK it is built with.
    EXPECT_NE(version, 0u);
    EXPECT_EQ(module.GetSDKVersion(nullptr), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(module.RegisterComponent(0), AAX_ERROR_NULL_OBJECT);

    // The class factory gives the same factories as the description.
    void* factory = nullptr;
    EXPECT_EQ(module.GetClassFactory("com.talvesk.aax.Kelvane-V", 0, &factory), AAX_SUCCESS);
    // The same address is expected, not just any factory, so both ways of creating an object lead
    // to the same code.
    EXPECT_EQ(factory, described.Effect()->mProcs.at(0));
    EXPECT_EQ(module.GetClassFactory("com.talvesk.aax.Kelvane-V", 1, &factory), AAX_SUCCESS);
    EXPECT_EQ(factory, described.Effect()->mProcs.at(1));
    EXPECT_EQ(module.GetClassFactory("com.talvesk.aax.Kelvane-V", 2, &factory),
              AAX_ERROR_NULL_OBJECT);
    // The variable still held the second factory from the call before, so null here shows that a
    // refused index clears it.
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(module.GetClassFactory("com.other", 0, &factory), AAX_ERROR_NULL_OBJECT);

    // The module may be unloaded only while no effect object lives.
    EXPECT_EQ(module.CanUnloadNow(), AAX_SUCCESS);
    {
        ScopedHome home; // nothing to find: an instance without plug-in
        // The instance must be gone before the check after the block. Its end of scope is what
        // brings the answer back to success.
        auto instance = described.NewInstance();
        ASSERT_TRUE(instance);
        EXPECT_EQ(module.CanUnloadNow(), AAX_RESULT_INSTANCES_LIVE);
    }
    EXPECT_EQ(module.CanUnloadNow(), AAX_SUCCESS);
}
} // namespace
} // namespace Talvesk::Tandrel::Test
