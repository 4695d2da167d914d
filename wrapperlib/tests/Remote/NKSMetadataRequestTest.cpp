// The controller's NKS metadata: the performance page from the hardware's MIDI configuration,
// the page names and descriptive records of the parameters, and the answer a host offering the
// NKS interface gets from the controller's metadata interface.
#include "wrapperlib/tests/VST3/BaseControllerTestRig.h"

#include <gtest/gtest.h>

#include <msgpack.hpp>

#include <map>
#include <string>
#include <vector>

#include <public.sdk/source/common/memorystream.h>

#include "jucetalvesklib/src/Midi/MidiConfig.h"
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Remote/NKSMetadataRequest.h"
#include "wrapperlib/src/VST3/sdkgap/INKSHost.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Only the names and the range are set here. Item list, flags, group and short name keep the
// descriptor's defaults until a test assigns them.
ParameterDescriptor Param(const std::string& inName, float inMin = 0.f, float inMax = 1.f)
{
    ParameterDescriptor descriptor;
    descriptor.mName = inName;
    descriptor.mDisplayName = inName;
    descriptor.mMapping.SetRange(inMin, inMax);
    return descriptor;
}

TEST(NKSMetadataRequest, WaveIcons)
{
    // The direction decides between the saws: Saw Up gives saw, Saw Down saw2, and a plain Saw
    // saw3. A name matching two words, like Noise Saw, goes to noise. An empty icon (Off, ON) is a
    // different answer from default, which an unmatched name like Pulse gets.
    const std::pair<const char*, const char*> cases[] = {
        {"Off", ""},         {"ON", ""},           {"Random", "Rand"},  {"Pink Noise", "noise"},
        {"Square", "square"}, {"Saw Up", "saw"},    {"Saw Down", "saw2"}, {"Saw", "saw3"},
        {"Sine", "sine"},    {"Tri", "triangle"},   {"S & H", "S&H"},    {"s&h", "S&H"},
        {"SnH", "S&H"},      {"Pulse", "default"}, {"Noise Saw", "noise"}};
    for (const auto& [item, icon] : cases)
        EXPECT_EQ(NKSWaveIconName(item), icon) << item;
}

TEST(NKSMetadataRequest, PagesAndDescriptiveRecords)
{
    // The descriptors hold the addresses of these lists, so the lists must stay in scope until the
    // last call that reads host.
    ParamItemList waves;
    waves.mNames = {"Sine", "Tri", "Saw Up", "Square"};
    ParamItemList withOff;
    withOff.mNames = {"Off", "Sine", "Square"};
    ParamItemList twoWaves;
    twoWaves.mNames = {"Sine", "Square"};

    std::vector<ParameterDescriptor> host;
    // A parameter's position in this vector is the id used in all the checks below, so a new entry
    // belongs at the end. The range -12 to 12 mirrors around zero and gives type 1, while -12 to
    // 24 also crosses zero but is lopsided.
    host.push_back(Param("Pitch", -12.f, 12.f));                   // 0 bipolar
    host.push_back(Param("Shift", -12.f, 24.f));                   // 1 no record
    host.push_back(Param("Chorus On/Off"));                        // 2 switch
    host.push_back(Param("Osc Wave"));                             // 3 icons
    host[3].mItemList = &waves;
    host.push_back(Param("Lfo Shape"));                            // 4 a list with Off
    // Three entries are enough for the value rules, so length is not what sets this list apart.
    // Off is, because it has no icon name.
    host[4].mItemList = &withOff;
    host.push_back(Param("Sub Wave"));                             // 5 too short a list
    // The descriptive rules want at least three values outside the toggle type, so an icon record
    // with these two would be refused with code 5.
    host[5].mItemList = &twoWaves;
    host.push_back(Param("Delay on/off"));                         // 6 a list: no switch
    // The name ends like that of id 2, yet having an item list keeps it from being described as a
    // two-value switch.
    host[6].mItemList = &waves;
    host.push_back(Param("Hidden"));                               // 7 not on the pages
    host[7].mHostFlags = kHostReadOnly;
    // Only this parameter names a parent group; the rest are expected under Master. Its display
    // name repeats the group, which gives the cleaning something to strip.
    host[0].mParentGroupName = "Osc 1";
    host[0].mDisplayName = "Osc 1 Pitch";

    // The second argument is the performance page as pairs of parameter id and label, so here id 3
    // appears as Wave.
    const nks::metadata::v1::Metadata metadata = BuildNKSMetadata(host, {{3, "Wave"}});
    const auto& info = metadata.parameter_descriptive_info;
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info.at(0).type, 1);
    EXPECT_EQ(info.at(0).value_count, 0u);
    EXPECT_EQ(info.at(2).type, 2);
    EXPECT_EQ(info.at(2).value_count, 2u);
    EXPECT_EQ(info.at(2).display_values, (std::vector<std::string>{"Off", "On"}));
    EXPECT_EQ(info.at(3).type, 3);
    EXPECT_EQ(info.at(3).style, 6);
    EXPECT_EQ(info.at(3).value_count, 4u);
    // The values are icon names instead of the item texts: Tri is sent as triangle and Saw Up as
    // saw.
    EXPECT_EQ(info.at(3).display_values,
              (std::vector<std::string>{"sine", "triangle", "saw", "square"}));
    EXPECT_EQ(info.count(1), 0u);
    EXPECT_EQ(info.count(4), 0u);
    EXPECT_EQ(info.count(5), 0u);
    EXPECT_EQ(info.count(6), 0u);
    EXPECT_EQ(info.count(7), 0u);

    const auto& navigation = metadata.parameter_navigation;
    ASSERT_EQ(navigation.performance_mode.size(), 1u);
    EXPECT_EQ(navigation.performance_mode[0].name, "Main");
    ASSERT_EQ(navigation.performance_mode[0].parameters.size(), 1u);
    EXPECT_EQ(navigation.performance_mode[0].parameters[0].id, 3u);
    // The page names are cleaned: the group's name goes, "on/off" and what follows it too.
    ASSERT_EQ(navigation.groups.size(), 2u);
    // Keyed by id, this map would hide a parameter listed twice. The vectors in groups would not,
    // and they also pin the order within a group.
    std::map<uint32_t, std::string> names;
    std::map<std::string, std::vector<uint32_t>> groups;
    for (const auto& group : navigation.groups)
        for (const auto& section : group.sections)
            for (const auto& parameter : section.parameters)
            {
                names[parameter.id] = parameter.name;
                groups[group.name].push_back(parameter.id);
            }
    EXPECT_EQ(groups.at("Osc 1"), (std::vector<uint32_t>{0}));
    EXPECT_EQ(groups.at("Master"), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(names.at(0), "Pitch");
    EXPECT_EQ(names.at(2), "Chorus");
    EXPECT_EQ(names.at(6), "Delay");
    EXPECT_EQ(names.count(7), 0u);

    std::vector<uint8_t> bytes;
    EXPECT_TRUE(EncodeNKSMetadata(host, {{3, "Wave"}}, bytes));
    EXPECT_FALSE(bytes.empty());
    // Without a performance page the hosts' rules refuse the metadata.
    std::vector<uint8_t> none;
    // The groups would still be filled from host, but an empty entry list leaves the performance
    // mode empty, which the navigation check answers with code 9.
    EXPECT_FALSE(EncodeNKSMetadata(host, {}, none));
    EXPECT_TRUE(none.empty());
}

TEST(NKSMetadataRequest, PerformancePageFromTheConfiguration)
{
    std::vector<ParameterDescriptor> host;
    for (const char* name : {"Cutoff", "Resonance", "Drive", "Mix", "Other"})
        host.push_back(Param(name));
    // A short display name wins over the display name, so the page shows Res for this parameter
    // and the plain names for the others.
    host[1].mShortDisplayName = "Res";
    MidiAssignmentConfig config;
    config.SetName(kNKSPerformanceConfigName);
    // Out of order on purpose; channel 2, unknown ids and other controllers do not count.
    config.AssignMidiCC(71, 0, 1, false, false);
    // The arguments start with the controller number, the channel counted from zero and the
    // parameter id. Assigned as 71, 74, 16, the controllers come out as 74, 71, 16, which here is
    // also ascending id order.
    config.AssignMidiCC(74, 0, 0, false, false);
    config.AssignMidiCC(76, 1, 3, false, false);
    // Only ids 0 to 4 exist in host, so 99 has no descriptor to take a name from.
    config.AssignMidiCC(77, 0, 99, false, false);
    config.AssignMidiCC(16, 0, 2, false, false);
    // Channel and id are both usable here, so controller 20 itself is what keeps Other off the
    // page.
    config.AssignMidiCC(20, 0, 4, false, false);
    EXPECT_EQ(GetNKSPerformanceParams(&config, host),
              (std::vector<NKSParamEntry>{{0, "Cutoff"}, {1, "Res"}, {2, "Drive"}}));
    EXPECT_TRUE(GetNKSPerformanceParams(nullptr, host).empty());
    // The null that a failed search returns is an input the call above accepts, so the two can be
    // chained without a check between them.
    EXPECT_EQ(FindNKSPerformanceConfig(nullptr), nullptr);
}

// Through the controller a host offering the NKS interface finds the metadata interface and
// reads the metadata from the stream it passes.
TEST(NKSMetadataRequest, TheHostReadsTheControllersMetadata)
{
    ::Talvesk::WrapperLib::Test::BaseControllerTestRig rig(true);
    // This goes before Initialize because the controller must already report an NKS host in the
    // assertion that follows.
    rig.Host().mOffersNks = true;
    BaseController& controller = rig.Initialize();
    ASSERT_TRUE(controller.GetNksHostNotifier().IsNksHost());
    nks::INKSMetadataPlugin* plugin = nullptr;
    // A successful query hands out a reference, which the release call further down gives back.
    ASSERT_EQ(controller.queryInterface(nks::INKSMetadataPlugin::iid,
                                        reinterpret_cast<void**>(&plugin)),
              Steinberg::kResultOk);
    // Zero means written and 1 means refused. A refusal must also leave the stream empty, as the
    // next block checks.
    EXPECT_EQ(plugin->writeMetadata(nullptr), 1);
    {
        Steinberg::MemoryStream empty;
        EXPECT_EQ(plugin->writeMetadata(&empty), 1) << "no performance page yet";
        EXPECT_EQ(empty.getSize(), 0);
    }

    MidiConfigManager* configs = controller.GetMidiConfigManager();
    ASSERT_NE(configs, nullptr);
    MidiAssignmentConfig config;
    config.SetName(kNKSPerformanceConfigName);
    config.AssignMidiCC(74, 0, 0, false, false);
    configs->SaveMidiConfigAs(config, false); // false: it did not exist before
    ASSERT_NE(FindNKSPerformanceConfig(configs), nullptr);

    Steinberg::MemoryStream stream;
    // The same interface pointer refused a moment ago, so the metadata is built from the
    // configurations as they are at each call and not fixed when the interface is queried.
    ASSERT_EQ(plugin->writeMetadata(&stream), 0);
    plugin->release();
    // The handle owns the memory behind all the objects taken from it below, so it has to live
    // until the last check.
    const msgpack::object_handle handle =
        msgpack::unpack(stream.getData(), static_cast<size_t>(stream.getSize()));
    const msgpack::object& top = handle.get();
    ASSERT_EQ(top.type, msgpack::type::MAP);
    ASSERT_EQ(top.via.map.size, 3u);
    // Entries are reached by position: 0 is the version and 2 the navigation, so this also depends
    // on the key order.
    EXPECT_EQ(top.via.map.ptr[0].val.as<int>(), 1);
    using Map = std::map<std::string, msgpack::object>;
    const Map navigation = top.via.map.ptr[2].val.as<Map>();
    const auto performance = navigation.at("performance_mode").as<std::vector<Map>>();
    ASSERT_EQ(performance.size(), 1u);
    const auto entries = performance[0].at("parameters").as<std::vector<Map>>();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].at("id").as<uint32_t>(), 0u);
    EXPECT_EQ(entries[0].at("name").as<std::string>(), "Cutoff");
    // One assigned controller fills the performance page with one entry, while the groups come
    // from the controller's parameters and need no assignment.
    EXPECT_FALSE(navigation.at("groups").as<std::vector<Map>>().empty());
}
} // namespace
} // namespace Talvesk::WrapperLib
