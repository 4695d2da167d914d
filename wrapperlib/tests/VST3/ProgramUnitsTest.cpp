/*
 * Checks the VST3 units and program lists built for a controller's parameters: a root, sixteen
 * channel units with a list apiece, then units for named parameter groups. A small controller's
 * Build fills the unit table, the inherited program lists and the parameters' unit ids together,
 * and its Clear empties the table and the lists again. The cases read the result mostly through
 * the calls a host would make. The last two need no controller and check the channel lookup and
 * the text conversion on their own.
 */
#include "wrapperlib/src/VST3/ProgramUnits.h"

#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace Talvesk::WrapperLib
{
using namespace Steinberg::Vst;
using Steinberg::Vst::BusDirections::kInput;
using Steinberg::Vst::BusDirections::kOutput;
using Steinberg::Vst::MediaTypes::kAudio;
using Steinberg::Vst::MediaTypes::kEvent;

namespace
{
// Units are answered from mUnits through the two overrides, while program lists stay in the
// containers inherited from EditControllerEx1. That split is why Clear must hand over both sides.
class UnitsController : public EditControllerEx1
{
public:
    UnitsController(int inParameterCount)
    {
        for (int i = 0; i < inParameterCount; ++i)
            mParameters.Add(new VstParam(static_cast<ParamID>(i), false, "P", "", 0.f,
                                         ParameterInfo::kCanAutomate, mNoItems, 0, {}, mNotifier));
    }
    // inFirst is the id of the first channel's program-change parameter, and the next fifteen ids
    // serve the other channels; nullopt asks for no channel units or lists. The groups are copied
    // into a shared vector, so the caller's table may go as soon as this returns.
    void Build(std::optional<ParamID> inFirst, const std::vector<UnitGroup>& inGroups)
    {
        BuildUnitsAndProgramLists(*this, mUnits, mParameters, inFirst,
                                  std::make_shared<const std::vector<UnitGroup>>(inGroups));
    }
    void Clear() { ClearUnitsAndProgramLists(*this, mUnits, programLists, programIndexMap); }
    Steinberg::int32 PLUGIN_API getUnitCount() override { return mUnits.Count(); }
    Steinberg::tresult PLUGIN_API getUnitInfo(Steinberg::int32 inIndex, UnitInfo& outInfo) override
    {
        return mUnits.Info(inIndex, outInfo);
    }
    UnitID UnitOf(ParamID inId) { return mParameters.Find(inId)->GetUnitId(); }

private:
    // Members are destroyed in reverse order: the parameter container goes before the item list
    // and the notifier its parameters were constructed with. Keep these two above it.
    const std::vector<std::string> mNoItems;
    ParameterNotifier mNotifier;
    HostParamList mParameters;
    UnitTable mUnits;
};

std::string UnitName(UnitsController& inController, Steinberg::int32 inIndex)
{
    UnitInfo info{};
    EXPECT_EQ(inController.getUnitInfo(inIndex, info), Steinberg::kResultOk);
    return VstParam::HostTextToUtf8(info.name);
}

const std::vector<UnitGroup> kGroups = {
    {"Oscillators", {{"Osc 1", {200, 201}}, {"Osc 2", {202}}, {"Sub", {203}}}},
    {"Filter", {{"Main", {210, 211}}}},
};
} // namespace

TEST(ProgramUnits, ChannelUnitsProgramListsAndGroupUnits)
{
    // A new controller already has a reference count of one. Passing false makes the IPtr adopt
    // that reference; adding another would leave the object alive after the case.
    Steinberg::IPtr<UnitsController> controller(new UnitsController(300), false);
    controller->Build(100, kGroups);

    // Root, 16 channel units, a group of three sections (four units) and a group of one (one).
    ASSERT_EQ(controller->getUnitCount(), 1 + 16 + 4 + 1);
    UnitInfo root{};
    controller->getUnitInfo(0, root);
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.parentUnitId, -1);
    EXPECT_EQ(root.programListId, -1);
    EXPECT_EQ(UnitName(*controller, 0), "Root");

    // Index 0 is the root, so channel n sits at index n + 1 with that same number as id, while
    // list ids start at 0. Channel 9 gives unit 10, list 9 and parameter 109.
    for (Steinberg::int32 channel = 0; channel < 16; ++channel)
    {
        UnitInfo unit{};
        controller->getUnitInfo(channel + 1, unit);
        EXPECT_EQ(unit.id, channel + 1);
        EXPECT_EQ(unit.parentUnitId, 0);
        EXPECT_EQ(unit.programListId, channel);
        EXPECT_EQ(controller->UnitOf(100 + static_cast<ParamID>(channel)), channel + 1);
    }
    EXPECT_EQ(UnitName(*controller, 10), "Program Ch10");
    EXPECT_EQ(controller->UnitOf(116), 0);

    ASSERT_EQ(controller->getProgramListCount(), 16);
    ProgramListInfo list{};
    ASSERT_EQ(controller->getProgramListInfo(9, list), Steinberg::kResultOk);
    EXPECT_EQ(list.id, 9);
    EXPECT_EQ(list.programCount, 128);
    EXPECT_EQ(VstParam::HostTextToUtf8(list.name), "ProgramList Ch10");
    String128 program{};
    ASSERT_EQ(controller->getProgramName(9, 99, program), Steinberg::kResultOk);
    EXPECT_EQ(VstParam::HostTextToUtf8(program), "ProgramChange 100");
    controller->getProgramName(15, 127, program);
    EXPECT_EQ(VstParam::HostTextToUtf8(program), "ProgramChange 128");

    struct GroupUnit
    {
        Steinberg::int32 mIndex;
        UnitID mId, mParent;
        const char* mName;
    };
    // The channels end at id 16, so groups continue at 17. Oscillators spends one unit on itself
    // and one per section, each with 17 as parent; Filter has a single section, so the section
    // name Main gets no unit.
    for (const GroupUnit& g : {GroupUnit{17, 17, 0, "Oscillators"}, GroupUnit{18, 18, 17, "Osc 1"},
                               GroupUnit{19, 19, 17, "Osc 2"}, GroupUnit{20, 20, 17, "Sub"},
                               GroupUnit{21, 21, 0, "Filter"}})
    {
        UnitInfo unit{};
        controller->getUnitInfo(g.mIndex, unit);
        EXPECT_EQ(unit.id, g.mId);
        EXPECT_EQ(unit.parentUnitId, g.mParent);
        EXPECT_EQ(unit.programListId, -1);
        EXPECT_EQ(UnitName(*controller, g.mIndex), g.mName);
    }
    // Sections own their parameters; a single-section group gives them the group's unit.
    EXPECT_EQ(controller->UnitOf(200), 18);
    EXPECT_EQ(controller->UnitOf(202), 19);
    EXPECT_EQ(controller->UnitOf(203), 20);
    EXPECT_EQ(controller->UnitOf(211), 21);

    controller->Clear();
    EXPECT_EQ(controller->getUnitCount(), 0);
    EXPECT_EQ(controller->getProgramListCount(), 0);
    EXPECT_EQ(controller->getProgramList(3), nullptr);
}

TEST(ProgramUnits, ProgramNamesReadAlikeBeforeAndAfterTheListChanges)
{
    Steinberg::IPtr<UnitsController> controller(new UnitsController(300), false);
    controller->Build(100, {});
    const auto name = [&](ProgramListID inList, Steinberg::int32 inIndex)
    {
        String128 text{};
        const Steinberg::tresult result = controller->getProgramName(inList, inIndex, text);
        return result == Steinberg::kResultTrue ? VstParam::HostTextToUtf8(text) : "<none>";
    };
    for (ProgramListID list : {0, 15})
    {
        EXPECT_EQ(name(list, -1), "<none>");
        EXPECT_EQ(name(list, 0), "ProgramChange 1");
        EXPECT_EQ(name(list, 127), "ProgramChange 128");
        EXPECT_EQ(name(list, 128), "<none>");
    }
    String128 value{};
    EXPECT_EQ(controller->getProgramInfo(3, 0, "MusicalInstrument", value), Steinberg::kResultFalse);

    // A rename, an attribute and the list's parameter see the same names as the reads above.
    ProgramList* list = controller->getProgramList(3);
    ASSERT_NE(list, nullptr);
    String128 renamed{};
    CopyToString128("Strings", renamed);
    ASSERT_EQ(list->setProgramName(4, renamed), Steinberg::kResultTrue);
    // Renaming does not grow the list: 128 is one past the end and is refused, until addProgram
    // below creates that entry.
    EXPECT_EQ(list->setProgramName(128, renamed), Steinberg::kResultFalse);
    EXPECT_EQ(name(3, 4), "Strings");
    EXPECT_EQ(name(3, 5), "ProgramChange 6");
    EXPECT_EQ(name(4, 4), "ProgramChange 5");
    String128 category{};
    CopyToString128("Pad", category);
    // setProgramInfo answers with a bool, unlike setProgramName, whose tresult is 0 on success;
    // swapping the two kinds of check would invert them.
    ASSERT_TRUE(list->setProgramInfo(7, "MusicalCategory", category));
    ASSERT_EQ(controller->getProgramInfo(3, 7, "MusicalCategory", value), Steinberg::kResultTrue);
    EXPECT_EQ(VstParam::HostTextToUtf8(value), "Pad");

    // The list hands out a new parameter each time: the caller owns it.
    const Steinberg::IPtr<Parameter> parameter =
        Steinberg::owned(controller->getProgramList(9)->getParameter());
    ASSERT_NE(parameter, nullptr);
    // A step count is one less than the number of values, so 128 programs give 127. Program 99
    // goes out as 99/127, and toString must bring it back to the same entry.
    EXPECT_EQ(parameter->getInfo().stepCount, 127);
    String128 shown{};
    parameter->toString(parameter->toNormalized(99), shown);
    EXPECT_EQ(VstParam::HostTextToUtf8(shown), "ProgramChange 100");

    EXPECT_EQ(list->addProgram(renamed), 128);
    EXPECT_EQ(list->getCount(), 129);
    EXPECT_EQ(name(3, 128), "Strings");
    EXPECT_EQ(name(3, 127), "ProgramChange 128");
}

TEST(ProgramUnits, WithoutProgramChangeParametersOnlyRootAndGroups)
{
    Steinberg::IPtr<UnitsController> controller(new UnitsController(300), false);
    controller->Build(std::nullopt, kGroups);
    EXPECT_EQ(controller->getUnitCount(), 1 + 5);
    EXPECT_EQ(controller->getProgramListCount(), 0);
    UnitInfo first{};
    controller->getUnitInfo(1, first);
    // Group unit ids do not move down when the channel units are left out: the first group is at
    // index 1 but keeps id 17.
    EXPECT_EQ(first.id, 17);

    // Program-change parameters beyond the container leave the parameters alone.
    Steinberg::IPtr<UnitsController> small(new UnitsController(105), false);
    small->Build(100, {});
    EXPECT_EQ(small->getProgramListCount(), 16);
    // Ids 100 to 104 cover channels 1 to 5 only; the lists of the other eleven channels exist
    // without a parameter.
    EXPECT_EQ(small->UnitOf(104), 5);
}

TEST(ProgramUnits, UnitNamesOutliveTheCallersGroupTableAndAClearForgetsThem)
{
    Steinberg::IPtr<UnitsController> controller(new UnitsController(300), false);
    // Names longer than a short string's own buffer live on the heap.
    const std::string longName = "Oscillator Section With A Long Name";
    controller->Build(100, {{longName, {{"First Section Of Several", {200}}, {"B", {201}}}}});
    // The caller's table is gone: ask the heap for its blocks again.
    std::vector<std::string> reuse(8, std::string(40, 'x'));
    // A name pointing into the freed table would now probably read as x's. One group with two
    // sections makes the three extra units.
    ASSERT_EQ(controller->getUnitCount(), 1 + 16 + 3);
    EXPECT_EQ(UnitName(*controller, 17), longName);
    EXPECT_EQ(UnitName(*controller, 18), "First Section Of Several");
    EXPECT_EQ(UnitName(*controller, 19), "B");

    // A name is the text then zeros, whatever the host's buffer held.
    UnitInfo info;
    std::fill(std::begin(info.name), std::end(info.name), TChar{'#'});
    ASSERT_EQ(controller->getUnitInfo(19, info), Steinberg::kResultTrue);
    EXPECT_TRUE(std::all_of(std::begin(info.name) + 1, std::end(info.name),
                            [](TChar inChar) { return inChar == 0; }));

    // With twenty units the last index is 19. A refused read must leave the caller's info as it
    // was, which the 55 shows.
    info.id = 55;
    EXPECT_EQ(controller->getUnitInfo(20, info), Steinberg::kResultFalse);
    EXPECT_EQ(controller->getUnitInfo(-1, info), Steinberg::kResultFalse);
    EXPECT_EQ(info.id, 55);

    controller->Clear();
    EXPECT_EQ(controller->getUnitCount(), 0);
    EXPECT_EQ(controller->getUnitInfo(0, info), Steinberg::kResultFalse);
    controller->Build(std::nullopt, kGroups);
    EXPECT_EQ(controller->getUnitCount(), 1 + 5);
    EXPECT_EQ(UnitName(*controller, 1), "Oscillators");
}

TEST(ProgramUnits, EventChannelsMapToTheirUnits)
{
    struct Case
    {
        MediaType mType;
        BusDirection mDirection;
        Steinberg::int32 mBus, mChannel;
        Steinberg::tresult mResult;
        UnitID mUnit;
    };
    // Only channels 0 to 15 of event input bus 0 have a unit, numbered one above the channel. The
    // rows with -7 expect the output to stay at its preset value when the lookup is refused.
    const Case cases[] = {
        {kEvent, kInput, 0, 0, Steinberg::kResultOk, 1},
        {kEvent, kInput, 0, 15, Steinberg::kResultOk, 16},
        {kEvent, kInput, 0, 16, Steinberg::kResultFalse, -7},
        {kEvent, kInput, 0, -1, Steinberg::kResultFalse, -7},
        {kEvent, kInput, 1, 0, Steinberg::kResultFalse, -7},
        {kEvent, kOutput, 0, 0, Steinberg::kResultFalse, -7},
        {kAudio, kInput, 0, 0, Steinberg::kResultFalse, -7},
    };
    for (const Case& c : cases)
    {
        UnitID unit = -7;
        EXPECT_EQ(UnitOfEventChannel(c.mType, c.mDirection, c.mBus, c.mChannel, unit), c.mResult)
            << c.mBus << "/" << c.mChannel;
        EXPECT_EQ(unit, c.mUnit);
    }
}

TEST(ProgramUnits, NamesAreUtf16CutAt127CodeUnitsAndEndAtAZeroByte)
{
    struct Case
    {
        std::string text;
        std::u16string expected;
    };
    // A String128 has room for 127 code units and the closing zero. 126 letters plus the two-byte
    // accent are 128 bytes but 127 units, so the accent fits; after 127 letters it is dropped
    // whole. The \x9F literal is split from the e because a hex escape would otherwise take the e
    // as another digit.
    const Case cases[] = {
        {"Root", u"Root"},
        {"", u""},
        {std::string(127, 'a'), std::u16string(127, u'a')},
        {std::string(128, 'a'), std::u16string(127, u'a')},
        {std::string("ab\0cd", 5), u"ab"},
        {"Gr\xC3\xB6\xC3\x9F"
         "e",
         u"Gr\u00F6\u00DFe"},
        // The accent's two bytes straddle the 127th byte: the name still ends on a whole character.
        {std::string(126, 'a') + "\xC3\xA9", std::u16string(126, u'a') + u"\u00E9"},
        {std::string(127, 'a') + "\xC3\xA9", std::u16string(127, u'a')},
    };
    for (const Case& c : cases)
    {
        String128 text;
        // The buffer starts without a zero, so the comparison can only end in the right place if
        // the copy writes its own terminator.
        std::fill(std::begin(text), std::end(text), TChar(0x7777));
        CopyToString128(c.text, text);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), c.expected) << c.text;
    }
}
} // namespace Talvesk::WrapperLib
