/*
 * Checks the table that stores parameter descriptors and the lists, names and engine bindings
 * derived from them. A test first reserves room, then adds descriptors under consecutive ids, and
 * AddDescriptor files each one by its flags into the saved, role and index lists. Those lists
 * point at the stored descriptors, so the reserve is a hard limit and has to come first. Bindings
 * to engine ids, MIDI and MPE registrations are laid over the finished table, and lookups that
 * fail are checked through the captured log.
 */
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Gives the internal and the displayed name the same text, so a test has to state only what it is
// about. Without flags the descriptor gets the defaults.
ParameterDescriptor Named(const std::string& inName, uint32_t inFlags = kDefaultParamFlags)
{
    ParameterDescriptor d;
    d.mName = inName;
    d.mDisplayName = inName;
    d.mFlags = inFlags;
    return d;
}

// Keeps the order and any repeats, so comparing the result with a vector also checks that nothing
// was listed twice.
template <typename Range> std::vector<uint32_t> Ids(const Range& inRefs)
{
    std::vector<uint32_t> ids;
    for (const auto& ref : inRefs)
        ids.push_back(ref.first);
    return ids;
}

// Holds an empty table and the log capture. A test has to call Reserve on the table before its
// first add.
class InstrumentParamDescTest : public Test::ProcessLogFixture
{
protected:
    // Turns on the two log categories whose messages the tests read back.
    void SetUp() override { Configure("internal error\nparameters error\n"); }

    // The table takes only the next free index as an id, so the present count is the id to use.
    // The first host parameter gets 0, the second 1.
    uint32_t AddHost(const ParameterDescriptor& inDescriptor)
    {
        const auto id = static_cast<uint32_t>(mTable.GetVstParamCount());
        mTable.AddDescriptor(inDescriptor, id);
        return id;
    }
    // Internal parameters count from 0 in their own list and carry the internal bit on top: the
    // second one gets 0x80000001.
    uint32_t AddInternal(const ParameterDescriptor& inDescriptor)
    {
        const auto id = static_cast<uint32_t>(mTable.GetInternalParamCount()) | kInternalParamBit;
        mTable.AddDescriptor(inDescriptor, id);
        return id;
    }
    bool LoggedContaining(const std::string& inText)
    {
        const auto messages = Messages();
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& inMessage)
                           { return inMessage.find(inText) != std::string::npos; });
    }

    InstrumentParamDesc mTable;
};

TEST(ParamIdTest, GlobalIdentifiersDecodeIntoSlotAndLocalIdentifier)
{
    struct Case
    {
        uint32_t global;
        uint32_t slot;
        uint32_t local;
        bool internal;
    };
    // Slots lie 1000000 apart and the internal bit is set aside before dividing. 0x80000000 +
    // 1000003 leaves 1000003 without the bit, which is slot 1 and rest 3; the bit is then put
    // back, giving the local id 0x80000003. 999999 is the last id of slot 0.
    const Case cases[] = {
        {2 * 1000000 + 5, 2, 5, false},
        {0x80000000u + 1000003, 1, 0x80000003u, true},
        {0x80000000u + 3, 0, 0x80000003u, true},
        {999999, 0, 999999, false},
        {3000000, 3, 0, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SlotOfParamId(c.global), c.slot) << c.global;
        EXPECT_EQ(LocalParamId(c.global), c.local) << c.global;
        EXPECT_EQ(IsInternalParamId(c.global), c.internal) << c.global;
        // The way back must give the same number, so no two slot and id pairs of this table share
        // a global id.
        EXPECT_EQ(GlobalParamId(c.slot, c.local), c.global) << c.global;
    }
}

TEST_F(InstrumentParamDescTest, SavedAndIndexListsFollowTheFlags)
{
    // More room than the rows need, so that no add here is refused for lack of it.
    mTable.Reserve(16, 16);
    struct Case
    {
        const char* name;
        uint32_t flags;
        bool internal;
        bool inState;
        bool inPreset;
        bool stateOnly;
        bool unsaved;
    };
    // In these rows 0x1 saves to the state and 0x2 to the preset. 0x10 takes a parameter out of
    // both saved lists unless 0x80 marks a sample path, which goes into both even without saving
    // flags. The id lists follow other conditions: 0x1 | 0x10 is still listed as state only, 0x80
    // alone is listed as unsaved although it is saved, and 0x100 alone is in none of the four.
    const Case cases[] = {
        {"StateAndPreset", 0x3, false, true, true, false, false},
        {"StateOnly", 0x1, false, true, false, true, false},
        {"PresetOnly", 0x2, false, false, true, false, false},
        {"Nowhere", 0x0, false, false, false, false, true},
        {"ResetOnLoad", 0x100, false, false, false, false, false},
        // Ignored on load: in no saved list, unless it is an audio sample path.
        {"IgnoredOnLoad", 0x1 | 0x10, false, false, false, true, false},
        {"IgnoredSamplePath", 0x1 | 0x10 | 0x80, false, true, true, true, false},
        {"SamplePath", 0x80, false, true, true, false, true},
        {"InternalState", 0x3, true, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        const ParameterDescriptor d = Named(c.name, c.flags);
        const uint32_t id = c.internal ? AddInternal(d) : AddHost(d);
        // Internal parameters have separate saved lists for float and data defaults; the rows keep
        // the float default, so the data list is checked further down.
        const auto& saved =
            mTable.GetSavedParams(c.internal ? InstrumentParamDesc::kSavedInternalFloat
                                             : InstrumentParamDesc::kSavedHost);
        // Saved lists are keyed by the index without the internal bit, while the id lists checked
        // below hold the full id. Mixing the two up would go unnoticed for host parameters, where
        // both are the same number.
        const uint32_t key = id & ~kInternalParamBit;
        const auto has = [&](const std::vector<InstrumentParamDesc::DescriptorRef>& inList)
        {
            // Compares the name through the listed pointer as well, since a right key with a
            // pointer to another descriptor would be just as wrong.
            return std::any_of(inList.begin(), inList.end(),
                               [&](const auto& inRef)
                               { return inRef.first == key && inRef.second->mName == c.name; });
        };
        const auto hasId = [&](const std::vector<uint32_t>& inList)
        { return std::find(inList.begin(), inList.end(), id) != inList.end(); };
        EXPECT_EQ(has(saved.mState), c.inState) << c.name;
        EXPECT_EQ(has(saved.mPreset), c.inPreset) << c.name;
        EXPECT_EQ(hasId(mTable.GetStateOnlyParamIds()), c.stateOnly) << c.name;
        EXPECT_EQ(hasId(mTable.GetUnsavedParamIds()), c.unsaved) << c.name;
    }

    // Data defaults go to the internal data lists; untransmitted parameters to none.
    ParameterDescriptor data = Named("InternalData", 0x3);
    // The data default alone decides the list; the flags are those of the InternalState row.
    data.mDefaultValue.SetData(nullptr, 8);
    AddInternal(data);
    ParameterDescriptor silent = Named("NotTransmitted", 0x3);
    // Being left out of transmission outweighs both the saving flags and the engine listener mark,
    // so this parameter is stored but listed nowhere below.
    silent.mTarget = kTargetNotTransmitted;
    silent.mEngineListener = true;
    AddHost(silent);
    // The key is 1 because the InternalState row took internal index 0.
    EXPECT_EQ(Ids(mTable.GetSavedParams(InstrumentParamDesc::kSavedInternalData).mState),
              std::vector<uint32_t>{1});
    // The four are StateAndPreset, StateOnly, IgnoredSamplePath and SamplePath; NotTransmitted
    // would have been the fifth.
    EXPECT_EQ(mTable.GetSavedParams(InstrumentParamDesc::kSavedHost).mState.size(), 4u);
    EXPECT_TRUE(mTable.GetEngineListenerParams().empty());
}

TEST_F(InstrumentParamDescTest, RoleListsAndNamesPointAtTheStoredDescriptors)
{
    mTable.Reserve(8, 8);
    ParameterDescriptor mappable = Named("Cutoff");
    // One descriptor can have several roles at once: Cutoff has to appear in the mappable, engine
    // listener and stream lists.
    mappable.mMappingFlags = kMappingMappable | kMappingAssignable;
    mappable.mEngineListener = true;
    mappable.mIsStream = true;
    ParameterDescriptor pref = Named("Zoom");
    pref.SetFlag(kParamSavedInPrefFile | kParamOptimizeLoad);
    ParameterDescriptor versioned = Named("Wave");
    // A single entry, whatever its contents, is enough to put the parameter in the versioned list.
    versioned.mVersionedInfos.push_back({1, 0, 0, nullptr, {}});
    const uint32_t cutoff = AddHost(mappable);
    const uint32_t zoom = AddInternal(pref);
    const uint32_t wave = AddHost(versioned);

    EXPECT_EQ(Ids(mTable.GetMappableParams()), std::vector<uint32_t>{cutoff});
    // Compares addresses, not contents: a list holding copies would miss later changes to the
    // stored descriptor, such as a binding.
    EXPECT_EQ(mTable.GetMappableParams()[0].second, &mTable.GetDescriptor(cutoff));
    EXPECT_EQ(Ids(mTable.GetPrefFileParams()), std::vector<uint32_t>{zoom});
    EXPECT_EQ(mTable.GetPrefFileParams()[0].second, &mTable.GetDescriptor(zoom));
    EXPECT_EQ(mTable.GetOptimizeLoadParamIds(), std::vector<uint32_t>{zoom});
    ASSERT_EQ(mTable.GetVersionedParams().size(), 1u);
    EXPECT_EQ(mTable.GetVersionedParams()[0], &mTable.GetDescriptor(wave));
    EXPECT_EQ(Ids(mTable.GetEngineListenerParams()), std::vector<uint32_t>{cutoff});
    EXPECT_EQ(mTable.GetStreamParamIds(), std::set<uint32_t>{cutoff});

    EXPECT_EQ(mTable.GetParamIdFromName("Zoom"), std::make_pair(zoom, true));
    EXPECT_EQ(mTable.GetParamIdFromName("Wave"), std::make_pair(wave, true));
    // Names are compared with their case.
    EXPECT_FALSE(mTable.GetParamIdFromName("zoom").second);
    // The first internal parameter has index 0, so its id is the internal bit and nothing else.
    EXPECT_EQ(zoom, 0x80000000u);
}

TEST_F(InstrumentParamDescTest, RefusedAddsLeaveTheTableUnchanged)
{
    // Exactly filled by the adds below: Cutoff and Resonance take the two host places and Hidden
    // the internal one.
    mTable.Reserve(2, 1);
    AddHost(Named("Cutoff"));
    try
    {
        mTable.AddDescriptor(Named("Cutoff", 0x1), 1);
        FAIL() << "a duplicate name was accepted";
    }
    catch (const CException& e)
    {
        // Searching backwards from position 0 can match only at the start, so this tests a prefix
        // and leaves the rest of the message free.
        EXPECT_EQ(std::string(e.what()).rfind("Cutoff: duplicate parameter name.", 0), 0u)
            << e.what();
    }
    // A refused descriptor comes back as it was given; the table keeps the first one.
    ParameterDescriptor refused = Named("Cutoff", 0x1);
    // The move is only an offer: all checks have to be done before anything is taken out of the
    // descriptor, or the caller would be left with an emptied one after the throw.
    EXPECT_THROW(mTable.AddDescriptor(std::move(refused), 1), CException);
    EXPECT_EQ(refused.mName, "Cutoff");
    EXPECT_EQ(refused.mDisplayName, "Cutoff");
    EXPECT_EQ(refused.mFlags, 0x1u);
    EXPECT_EQ(mTable.GetVstParamCount(), 1u);
    // The refused descriptor had flags 0x1; the defaults show that the first one was not
    // overwritten.
    EXPECT_EQ(mTable.GetDescriptor(0).mFlags, kDefaultParamFlags);
    // A name is unique across both lists; the refused add changes nothing.
    EXPECT_THROW(mTable.AddDescriptor(Named("Cutoff"), 0 | kInternalParamBit), CException);
    EXPECT_EQ(mTable.GetInternalParamCount(), 0u);
    // Under a name that is free, the same identifier is refused if it is not the next index,
    // and past the reserve (the index lists point into the lists).
    EXPECT_THROW(mTable.AddDescriptor(Named("Resonance"), 5), CException);
    AddHost(Named("Resonance"));
    // 2 is the next index, so only the used up reserve can refuse it. Growing the list would move
    // the descriptors and leave the pointers in the other lists dangling.
    EXPECT_THROW(mTable.AddDescriptor(Named("Drive"), 2), CException);
    AddInternal(Named("Hidden"));
    EXPECT_THROW(mTable.AddDescriptor(Named("Hidden2"), 1 | kInternalParamBit), CException);

    EXPECT_EQ(mTable.GetVstParamCount(), 2u);
    EXPECT_EQ(mTable.GetInternalParamCount(), 1u);
    // The refused Cutoff had flag 0x1 alone and would stand here if it had been listed before the
    // check failed.
    EXPECT_EQ(mTable.GetStateOnlyParamIds().size(), 0u);
    EXPECT_EQ(mTable.GetParamIdFromName("Cutoff"), std::make_pair(0u, true));
    // A refused name must not stay behind in the name index, where it would lead to an id that
    // holds no such parameter.
    EXPECT_FALSE(mTable.GetParamIdFromName("Drive").second);
    EXPECT_FALSE(mTable.GetParamIdFromName("Hidden2").second);
    // Cutoff and Resonance, each listed once.
    EXPECT_EQ(mTable.GetSavedParams(InstrumentParamDesc::kSavedHost).mState.size(), 2u);

    EXPECT_EQ(mTable.GetParamIdFromName("Resonance"), std::make_pair(1u, true));
    EXPECT_EQ(mTable.GetParamIdFromName("Hidden"), std::make_pair(0u | kInternalParamBit, true));

    mTable.AddCustomMapping("Curve", std::make_unique<MappingTools::TablePotardMapping>(
                                         std::vector<float>{0.f, 1.f, 4.f}));
    const auto* curve = mTable.FindCustomMapping("Curve");
    ASSERT_NE(curve, nullptr);
    try
    {
        mTable.AddCustomMapping("Curve", std::make_unique<MappingTools::TablePotardMapping>(
                                             std::vector<float>{0.f, 2.f}));
        FAIL() << "a duplicate custom mapping was accepted";
    }
    catch (const CException& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("Custom mapping 'Curve' already defined", 0), 0u);
    }
    // The same object as before, so pointers handed out earlier stay good. Its maximum is 4 from
    // the first table, not 2 from the refused one.
    EXPECT_EQ(mTable.FindCustomMapping("Curve"), curve);
    EXPECT_EQ(curve->GetMaxValue(), 4.f);
}

// A description's thousands of names, many alike (channel copies differ in a digit or two):
// each one is found under its identifier, near misses are not, a repeat is refused.
TEST_F(InstrumentParamDescTest, NamesAreFoundAmongThousandsOfSimilarOnes)
{
    // 2080 is 16 channels of 130 controllers each, so the names run from Channel0_CC0 to
    // Channel15_CC129.
    constexpr uint32_t kHost = 2080;
    constexpr uint32_t kInternal = 300;
    mTable.Reserve(kHost, kInternal);
    // Index 131 gives Channel1_CC1: 131 / 130 is 1 and the rest is 1.
    auto hostName = [](uint32_t inIndex)
    { return "Channel" + std::to_string(inIndex / 130) + "_CC" + std::to_string(inIndex % 130); };
    for (uint32_t i = 0; i < kHost; ++i)
        ASSERT_EQ(AddHost(Named(hostName(i))), i);
    for (uint32_t i = 0; i < kInternal; ++i)
        AddInternal(Named("Internal" + std::to_string(i)));
    // Looked up only after all adds, when the name index has its full size. The first miss ends
    // the test instead of flooding the output with thousands.
    for (uint32_t i = 0; i < kHost; ++i)
        ASSERT_EQ(mTable.GetParamIdFromName(hostName(i)), std::make_pair(i, true)) << i;
    for (uint32_t i = 0; i < kInternal; ++i)
        ASSERT_EQ(mTable.GetParamIdFromName("Internal" + std::to_string(i)),
                  std::make_pair(i | kInternalParamBit, true));
    // Each misses a stored name narrowly: one past the last controller, channel or internal
    // number, a cut off name, another case, a space at the end.
    for (const char* missing : {"", "Channel0_CC130", "Channel16_CC0", "Channel0_CC",
                                "channel0_CC0", "Internal300", "Channel0_CC0 "})
        EXPECT_FALSE(mTable.GetParamIdFromName(missing).second) << missing;
    // The name belongs to host index 2079, from 15 * 130 + 129, and is offered here as an internal
    // one.
    EXPECT_THROW(mTable.AddDescriptor(Named("Channel15_CC129"), kInternal | kInternalParamBit),
                 CException);
    EXPECT_EQ(mTable.GetInternalParamCount(), kInternal);
}

TEST_F(InstrumentParamDescTest, OutOfRangeLookupsLogAndGiveDefaults)
{
    mTable.Reserve(1, 1);
    ParameterDescriptor cutoff = Named("Cutoff");
    // Differs from the 0.5 of an empty descriptor, so the two can be told apart below.
    cutoff.mDefaultValue.SetFloat(0.9f);
    AddHost(cutoff);
    AddInternal(Named("Hidden"));

    // One past the end of the host list, one past the end of the internal list, and far outside.
    for (const uint32_t id : {1u, 1u | kInternalParamBit, 12345u})
    {
        // A bad id does not throw: the caller gets a usable descriptor with default values, an
        // empty name and a log message.
        const ParameterDescriptor& d = mTable.GetDescriptor(id);
        EXPECT_EQ(d.mDefaultValue.GetFloat(), 0.5f);
        EXPECT_TRUE(d.mName.empty());
        EXPECT_EQ(d.mFlags, 0x10003u);
    }
    const auto messages = Messages();
    // One message for each failed lookup, in order, so the indexes below match the ids above.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("out of range vst param id \n[LOG] ## inId = 1\n[LOG] ## "
                               "mVstParamDescriptors.size() = 1"),
              std::string::npos)
        << messages[0];
    EXPECT_NE(messages[1].find("out of range internal param idx \n[LOG] ## param_idx = 1\n[LOG] "
                               "## mInternalParamDescriptors.size() = 1"),
              std::string::npos)
        << messages[1];
    EXPECT_EQ(Categories()[0], "internal");

    EXPECT_EQ(mTable.GetDescriptor(0).mDefaultValue.GetFloat(), 0.9f);
    // On a valid id this lookup gives the very same descriptor, but on a bad one it throws instead
    // of falling back to defaults.
    EXPECT_EQ(&mTable.GetDescriptorForTalveskMandatoryParameter(0), &mTable.GetDescriptor(0));
    EXPECT_THROW(mTable.GetDescriptorForTalveskMandatoryParameter(1), CException);
    // A writable descriptor has no shared default to fall back on, so callers have to expect null.
    EXPECT_EQ(mTable.GetMutableDescriptor(7), nullptr);
}

TEST_F(InstrumentParamDescTest, MidiControllerParamsStopAtTheFirstMissingChannel)
{
    mTable.Reserve(8, 0);
    const uint32_t base = AddHost(Named("VST3_PitchBend"));
    std::vector<uint32_t> channels;
    // Channel names count from 1, and the fourth is left out on purpose.
    for (int n = 1; n <= 3; ++n)
        channels.push_back(AddHost(Named("Channel" + std::to_string(n) + "_VST3_PitchBend")));
    const uint32_t other = AddHost(Named("VST3_CtrlModWheel"));
    const uint32_t untouched = AddHost(Named("Cutoff"));

    mTable.RegisterMidiControllerParams("VST3_PitchBend", 129);
    mTable.RegisterMidiControllerParams("VST3_CtrlModWheel", 1);
    // No parameter has this name, so nothing is registered and, as the log check below shows,
    // nothing is reported.
    mTable.RegisterMidiControllerParams("VST3_CtrlBreath", 2);

    const auto& map = mTable.GetMidiControllerParams();
    ASSERT_EQ(map.count(129), 1u);
    // Place 0 is the parameter without a channel, place n the copy for channel n. The list ends
    // before the first missing channel.
    EXPECT_EQ(map.at(129),
              (std::vector<std::optional<uint32_t>>{base, channels[0], channels[1], channels[2]}));
    EXPECT_EQ(map.at(1), (std::vector<std::optional<uint32_t>>{other}));
    EXPECT_EQ(map.count(2), 0u);

    const auto messages = Messages();
    // The gap at channel 4 is reported once and the search ends there, so channel 5 and up give no
    // messages of their own. The mod wheel has no copies at all, which is a valid description.
    ASSERT_EQ(messages.size(), 1u) << "no per-channel copies at all is not an error";
    EXPECT_NE(messages[0].find("A MIDI channel VST3 param is missing: Channel4_VST3_PitchBend"),
              std::string::npos)
        << messages[0];
    EXPECT_EQ(Categories()[0], "parameters");

    // Registering also changes the stored descriptors: they are marked, their host flags are
    // cleared and only the state and preset flags remain.
    for (const uint32_t id : {base, channels[0], channels[1], channels[2], other})
    {
        const ParameterDescriptor& d = mTable.GetDescriptor(id);
        EXPECT_TRUE(d.mIsMidiChannelParam) << d.mName;
        EXPECT_EQ(d.mHostFlags, 0u) << d.mName;
        EXPECT_EQ(d.mFlags, 0x3u) << d.mName;
    }
    EXPECT_FALSE(mTable.GetDescriptor(untouched).mIsMidiChannelParam);
    // Still has its host flag, so the clearing is confined to the registered parameters.
    EXPECT_EQ(mTable.GetDescriptor(untouched).mHostFlags, 1u);
}

// Bindings spread over small, growing and very large engine ids, then every kind of lookup:
// bound, never bound, between bound ids and past the last one.
TEST_F(InstrumentParamDescTest, EngineIdLookupsAcrossTheWholeIdRange)
{
    mTable.Reserve(4, 1);
    const uint32_t a = AddHost(Named("A"));
    const uint32_t b = AddHost(Named("B"));
    const uint32_t c = AddHost(Named("C"));
    const uint32_t hidden = AddInternal(Named("Hidden"));

    // The first binding is checked again after the later, larger ids were bound.
    EXPECT_TRUE(mTable.SetDescriptorPlugInsBinding(a, std::nullopt, 0));
    // A binding can carry two engine ids, and both lead back to the parameter: here 3000 and the
    // second id 40000.
    EXPECT_TRUE(mTable.SetDescriptorPlugInsBinding(b, 40000u, 3000));
    EXPECT_TRUE(mTable.SetDescriptorPlugInsBinding(c, 100000u, 65535));
    EXPECT_TRUE(mTable.SetDescriptorPlugInsBinding(hidden, std::nullopt, 0xFFFFFFFEu));

    // Beside most bound ids their direct neighbours are asked too, so an answer taken from the
    // nearest entry, or a bound check off by one, would show.
    const struct
    {
        uint32_t mEngineId;
        std::optional<uint32_t> mLocal;
    } cases[] = {
        {0, a},
        {3000, b},
        {40000, b},
        {65535, c},
        {100000, c},
        {0xFFFFFFFEu, hidden},
        {1, std::nullopt},
        {2999, std::nullopt},
        {3001, std::nullopt},
        {65534, std::nullopt},
        {65536, std::nullopt},
        {99999, std::nullopt},
        {1u << 24, std::nullopt},
        {0xFFFFFFFFu, std::nullopt},
    };
    for (const auto& one : cases)
        EXPECT_EQ(mTable.GetParamIdFromEngineId(one.mEngineId), one.mLocal) << one.mEngineId;

    // Rebinding a large id to another parameter wins there too; an unbound table answers none.
    EXPECT_TRUE(mTable.SetDescriptorPlugInsBinding(a, std::nullopt, 100000));
    // 100000 was the second id of C and is now the main id of A; the later binding wins whichever
    // kind each one was.
    EXPECT_EQ(mTable.GetParamIdFromEngineId(100000), std::optional<uint32_t>(a));
    // Nothing was ever reserved or bound here, so both a small and a large id must be answered
    // without touching any storage.
    InstrumentParamDesc empty;
    EXPECT_EQ(empty.GetParamIdFromEngineId(0), std::nullopt);
    EXPECT_EQ(empty.GetParamIdFromEngineId(70000), std::nullopt);
}

// The mark that lets a later engine with the same parameter tables bind by index: given only
// for the tables it was made with while they live, refused for ids the table does not hold or a
// parameter left unbound, and gone with any changed binding (a rebinding to the same id keeps
// it).
TEST_F(InstrumentParamDescTest, BindingsMarkedForOneEngineTableHoldUntilABindingChanges)
{
    mTable.Reserve(3, 1);
    const uint32_t a = AddHost(Named("A"));
    const uint32_t b = AddHost(Named("B"));
    AddHost(Named("NotTheEngines"));
    const uint32_t hidden = AddInternal(Named("Hidden"));
    ASSERT_TRUE(mTable.SetDescriptorPlugInsBinding(a, std::nullopt, 5));
    ASSERT_TRUE(mTable.SetDescriptorPlugInsBinding(b, std::nullopt, 7));
    ASSERT_TRUE(mTable.SetDescriptorPlugInsBinding(hidden, std::nullopt, 9));
    // Stands for an engine's parameter tables. The table goes by the identity of the shared
    // object, not by the number in it.
    auto tables = std::make_shared<int>(1);
    const auto other = std::make_shared<int>(2);
    std::vector<int32_t> host;
    std::vector<int32_t> internal;
    // Before any mark there is nothing to give, even though all the bindings are in place.
    EXPECT_FALSE(mTable.BoundEngineIds(tables, host, internal));

    const struct
    {
        std::vector<int32_t> mHost;
        std::vector<int32_t> mInternal;
        bool mMarked;
    } marks[] = {
        {{5, 6, -2}, {9}, false},  // an id the table does not hold
        {{5, 7, -1}, {9}, false},  // a parameter of the engine left unbound
        {{5, 7}, {9}, false},      // not every parameter
        {{5, -2, -2}, {-2}, true}, // parameters not bound by the pass are left as they are
        {{5, 7, -2}, {9}, true},
    };
    for (const auto& mark : marks)
    {
        mTable.MarkBoundWith(tables, mark.mHost, mark.mInternal);
        EXPECT_EQ(mTable.BoundEngineIds(tables, host, internal), mark.mMarked);
        if (mark.mMarked)
        {
            // The ids come from the table's own bindings, not from the mark: the row {5, -2, -2}
            // still gives 7 for B. The third parameter was never bound and reads -1.
            EXPECT_EQ(host, (std::vector<int32_t>{5, 7, -1}));
            EXPECT_EQ(internal, (std::vector<int32_t>{9}));
        }
        // Clear it again for the next case.
        ASSERT_TRUE(mTable.SetDescriptorPlugInsBinding(a, std::nullopt, 6));
        // The bindings are now equal to the marked ones again, but the mark went with the change
        // to 6 and does not come back by itself.
        ASSERT_TRUE(mTable.SetDescriptorPlugInsBinding(a, std::nullopt, 5));
        EXPECT_FALSE(mTable.BoundEngineIds(tables, host, internal));
    }

    mTable.MarkBoundWith(tables, {5, 7, -2}, {9});
    EXPECT_FALSE(mTable.BoundEngineIds(other, host, internal));
    EXPECT_FALSE(mTable.BoundEngineIds(nullptr, host, internal));
    // B already has 7, so nothing changes and the mark stays.
    ASSERT_TRUE(mTable.SetDescriptorPlugInsBinding(b, std::nullopt, 7));
    EXPECT_TRUE(mTable.BoundEngineIds(tables, host, internal));
    // Drops the last reference held here, and the mark ends with it. The new object below has the
    // same number in it but is not the one marked.
    tables.reset();
    EXPECT_FALSE(mTable.BoundEngineIds(std::make_shared<int>(1), host, internal));
}

TEST_F(InstrumentParamDescTest, BindingsMpeParamsAndHelperIndex)
{
    mTable.Reserve(4, 1);
    const uint32_t cutoff = AddHost(Named("Cutoff"));
    const uint32_t slide = AddHost(Named("MPE_Slide"));
    const uint32_t hidden = AddInternal(Named("Hidden"));

    // The second argument is the extra engine id, the third the main one.
    EXPECT_TRUE(mTable.SetDescriptorPlugInsBinding(cutoff, 77u, 12));
    EXPECT_TRUE(mTable.SetDescriptorPlugInsBinding(hidden, std::nullopt, 13));
    EXPECT_EQ(mTable.GetDescriptor(cutoff).mEngineParamId, 12);
    EXPECT_EQ(mTable.GetDescriptor(cutoff).mSecondEngineParamId, std::optional<uint32_t>(77));
    EXPECT_EQ(mTable.GetParamIdFromEngineId(12), std::optional<uint32_t>(cutoff));
    EXPECT_EQ(mTable.GetParamIdFromEngineId(77), std::optional<uint32_t>(cutoff));
    EXPECT_EQ(mTable.GetParamIdFromEngineId(13), std::optional<uint32_t>(hidden));
    // A later binding of the same engine identifier wins.
    EXPECT_TRUE(mTable.SetDescriptorPlugInsBinding(slide, std::nullopt, 12));
    EXPECT_EQ(mTable.GetParamIdFromEngineId(12), std::optional<uint32_t>(slide));

    // Only host indexes 0 and 1 are taken, so 9 is refused with false and a message and does not
    // throw.
    EXPECT_FALSE(mTable.SetDescriptorPlugInsBinding(9, std::nullopt, 1));
    // The internal bit is removed before the range check, which is why the message names index 4.
    EXPECT_FALSE(mTable.SetShouldBeSentToEngine(4 | kInternalParamBit));
    EXPECT_TRUE(mTable.SetShouldBeSentToEngine(cutoff));
    EXPECT_EQ(mTable.GetDescriptor(cutoff).mTarget, 3);
    EXPECT_TRUE(LoggedContaining("out of range vst param index \n[LOG] ## inParamId = 9"));
    EXPECT_TRUE(LoggedContaining("out of range internal param index \n[LOG] ## param_index = 4"));

    mTable.RegisterMpeControllerParam("MPE_Slide", -1, 74);
    // An unknown name adds no entry, as the comparison of the whole map shows.
    mTable.RegisterMpeControllerParam("Missing", -1, 128);
    EXPECT_EQ(mTable.GetMpeControllerParams(),
              (std::map<std::pair<int32_t, int32_t>, uint32_t>{{{-1, 74}, slide}}));
    // The same key again replaces the entry, so the last registration counts.
    mTable.RegisterMpeControllerParam("Cutoff", -1, 74);
    EXPECT_EQ(mTable.GetMpeControllerParams().at({-1, 74}), cutoff);

    Messages();
    // All bits set means no index was given yet. Asking too early is reported but still returns
    // that value, so a caller must not use it as an index unchecked.
    EXPECT_EQ(mTable.GetFirstMIDICCHelperVstIndex(), ~0u);
    EXPECT_TRUE(LoggedContaining("mFirstMIDIHelper != static_cast<uint32_t>(~0)"));
    EXPECT_TRUE(LoggedContaining("First midi helper index is not initialized "));
    mTable.SetFirstMIDICCHelperVstIndex(2);
    // Taken after the index is set; an equal count later proves that the lookup then logs nothing.
    const size_t before = Messages().size();
    EXPECT_EQ(mTable.GetFirstMIDICCHelperVstIndex(), 2u);
    EXPECT_EQ(Messages().size(), before);

    // Each part is held between 0 and 127: 300 becomes 127 and -4 becomes 0.
    mTable.SetVersion(2, 300, -4);
    EXPECT_EQ(mTable.GetVersion().mMajor, 2);
    EXPECT_EQ(mTable.GetVersion().mMinor, 127);
    EXPECT_EQ(mTable.GetVersion().mBugfix, 0);
}

TEST(Fnv1aHashTest, MatchesTheReferenceValues)
{
    // Published FNV-1a 64 test vectors.
    EXPECT_EQ(Fnv1aHash{}(""), 0xcbf29ce484222325ull);
    // A single byte is enough to tell this variant, which mixes the byte in before multiplying,
    // from the one that multiplies first.
    EXPECT_EQ(Fnv1aHash{}("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(Fnv1aHash{}("foobar"), 0x85944171f73967e8ull);
}
} // namespace
} // namespace Talvesk::WrapperLib

namespace Talvesk::WrapperLib
{
namespace
{
// Works on plain ids; for saved lists, Ids takes the keys out first.
bool Holds(const std::vector<uint32_t>& inIds, uint32_t inId)
{
    return std::find(inIds.begin(), inIds.end(), inId) != inIds.end();
}
} // namespace

// Whatever saving flags a description gives a stream parameter, its stored descriptor is saved
// nowhere, loaded and reset by nothing, never undone or learned, and hidden from the host; a
// twin without "stream" keeps the flags it was given.
TEST_F(InstrumentParamDescTest, AStreamParameterIsKeptOutOfEverySavingLoadingAndHostList)
{
    struct Case
    {
        const char* mLabel;
        uint32_t mFlags;
        uint32_t mHostFlags;
    };
    // The rows differ in the flags a description may give. Each must leave the stream with the
    // same restrictions and the twin exactly as described.
    const Case cases[] = {
        {"defaults", kDefaultParamFlags, kHostAutomatable},
        {"state only", kParamSavedInState, kHostAutomatable},
        {"saved nowhere", 0, kHostNoFlag},
        {"reset on load", kParamResetOnLoad, kHostNoFlag},
        {"preferences file", kParamSavedInPrefFile | kParamNotSetModified, kHostNoFlag},
        {"sample path", kParamAudioSamplePath | kParamSavedInPreset, kHostNoFlag},
        {"optimised load", kDefaultParamFlags | kParamOptimizeLoad, kHostAutomatable},
        {"learnable and transferred", kParamMidiAssignable | kParamTransferTarget, kHostNoFlag},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        // A new table for each row, since the names Scope and Twin repeat and ids have to start at
        // index 0 again.
        InstrumentParamDesc table;
        table.Reserve(1, 2);
        ParameterDescriptor stream = Named("Scope", c.mFlags);
        stream.mHostFlags = c.mHostFlags;
        // The data default puts the twin in the internal data lists, which are therefore the ones
        // checked below.
        stream.mDefaultValue = ParamValue::FromData(nullptr, 8);
        stream.mIsStream = true;
        stream.mStreamIndex = 0;
        // Copied before anything is added, so the twin has the flags as described and not as the
        // table changes them for a stream.
        ParameterDescriptor twin = stream;
        twin.mName = "Twin";
        twin.mIsStream = false;
        const uint32_t streamId = kInternalParamBit;
        const uint32_t twinId = kInternalParamBit | 1;
        table.AddDescriptor(stream, streamId);
        table.AddDescriptor(twin, twinId);

        // Read back from the table, because adding changes the stored copy and leaves the caller's
        // descriptor as it was.
        const ParameterDescriptor& stored = table.GetDescriptor(streamId);
        for (const uint32_t gone : {uint32_t(kParamSavedInState), uint32_t(kParamSavedInPreset),
                                    uint32_t(kParamSavedInPrefFile), uint32_t(kParamResetOnLoad),
                                    uint32_t(kParamAudioSamplePath),
                                    uint32_t(kParamMidiAssignable),
                                    uint32_t(kParamTransferTarget)})
            EXPECT_FALSE(stored.HasFlag(gone)) << std::hex << gone;
        // These are set by the table itself: most rows do not give them.
        for (const uint32_t kept : {uint32_t(kParamIgnoreOnLoad), uint32_t(kParamNeverUndoable),
                                    uint32_t(kParamNotSetModified)})
            EXPECT_TRUE(stored.HasFlag(kept)) << std::hex << kept;
        EXPECT_EQ(stored.mHostFlags & (kHostAutomatable | kHostReadOnly), 0u);
        EXPECT_EQ(table.GetStreamParamIds(), std::set<uint32_t>{streamId});
        EXPECT_EQ(table.GetDescriptor(twinId).mFlags, c.mFlags);

        // No saving, loading or resetting list holds the stream; the twin is where its flags
        // put it.
        const auto& saved = table.GetSavedParams(InstrumentParamDesc::kSavedInternalData);
        // Saved lists are keyed by index without the internal bit, so the stream is 0 and the twin
        // 1 here; the lists further down hold full ids.
        EXPECT_FALSE(Holds(Ids(saved.mState), 0));
        EXPECT_FALSE(Holds(Ids(saved.mPreset), 0));
        // Either the state flag or the sample path mark is enough. The sample path row has only
        // the preset flag beside the mark, and its twin still goes into the state.
        EXPECT_EQ(Holds(Ids(saved.mState), 1),
                  (c.mFlags & (kParamSavedInState | kParamAudioSamplePath)) != 0);
        EXPECT_EQ(Holds(Ids(saved.mPreset), 1),
                  (c.mFlags & (kParamSavedInPreset | kParamAudioSamplePath)) != 0);
        EXPECT_FALSE(Holds(Ids(table.GetPrefFileParams()), streamId));
        EXPECT_EQ(Holds(Ids(table.GetPrefFileParams()), twinId),
                  (c.mFlags & kParamSavedInPrefFile) != 0);
        EXPECT_FALSE(Holds(table.GetStateOnlyParamIds(), streamId));
        // With its saving flags removed a stream looks like a parameter saved nowhere, yet it must
        // not land in the unsaved list either.
        EXPECT_FALSE(Holds(table.GetUnsavedParamIds(), streamId));
        EXPECT_FALSE(Holds(table.GetOptimizeLoadParamIds(), streamId));
        EXPECT_EQ(Holds(table.GetOptimizeLoadParamIds(), twinId),
                  (c.mFlags & kParamOptimizeLoad) != 0);
    }
}
} // namespace Talvesk::WrapperLib
