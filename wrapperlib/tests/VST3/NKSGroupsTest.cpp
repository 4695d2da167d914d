// The NKS pages: groups, sections and cleaned names, and the developer's view of them.
#include "wrapperlib/src/VST3/NKSGroups.h"
#include "wrapperlib/src/VST3/NKSPages.h"

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <memory>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
// Gives name and display name the same text, so a test need not care which of them the pages read.
// The default flag makes the parameter automatable, which keeps it in the groups; tests pass other
// flags to have it left out.
ParameterDescriptor NKSGroupsHost(const std::string& inDisplay, const std::string& inGroup,
                         const std::string& inSection, uint32_t inHostFlags = kHostAutomatable)
{
    ParameterDescriptor descriptor;
    descriptor.mName = inDisplay;
    descriptor.mDisplayName = inDisplay;
    descriptor.mParentGroupName = inGroup;
    descriptor.mGroupName = inSection;
    descriptor.mHostFlags = inHostFlags;
    return descriptor;
}
} // namespace

// The prefix goes first, then the blanks around what remains, tabs and line ends included. A
// result that is empty or starts with a digit is given up and the name stays exactly as it was,
// trailing blanks too.
TEST(NKSGroups, StripNameAffixKeepsNamesThatWouldBecomeEmptyOrStartWithADigit)
{
    struct Case
    {
        const char* mName;
        const char* mPrefix;
        const char* mExpected;
    };
    const Case cases[] = {
        {"Filter Cutoff", "Filter", "Cutoff"},
        {"Filter \t Cutoff \n", "Filter", "Cutoff"},
        {"Filter", "Filter", "Filter"},     // nothing left
        {"Filter   ", "Filter", "Filter   "}, // only blanks left
        {"Osc 2 Level", "Osc", "Osc 2 Level"}, // the rest starts with a digit
        {"Cutoff", "Filter", "Cutoff"},     // no such prefix
        {"FilterCutoff", "Filter", "Cutoff"},
    };
    for (const Case& c : cases)
    {
        // A copy, because StripNameAffix edits the string it is given.
        std::string name = c.mName;
        StripNameAffix(name, c.mPrefix);
        EXPECT_EQ(name, c.mExpected) << c.mName << " / " << c.mPrefix;
    }
}

TEST(NKSGroups, GroupsSectionsInOrderOfFirstUseAndLeavesOutWhatIsNotAutomatable)
{
    // The position in this list is the id that the groups carry. Of the nine, positions 4 and 7
    // drop out for their flags, but the others keep their numbers: Volume stays 6 and Bypass 8. An
    // empty group name files a parameter under "Master", an empty section name under "Main".
    const std::vector<ParameterDescriptor> host = {
        NKSGroupsHost("Osc 1 Level", "Oscillators", "Main"),
        NKSGroupsHost("Filter Cutoff", "Filter", "Main"),
        NKSGroupsHost("Effect 2 Reverb Mix", "Effect 2", "Reverb"),
        NKSGroupsHost("Osc 2 Level", "Oscillators", "Main"),
        NKSGroupsHost("Pitch Readout", "Oscillators", "Main", 2),  // engine output, read-only
        NKSGroupsHost("Effect 2 Delay Time", "Effect 2", "Delay"),
        NKSGroupsHost("Volume", "", ""),
        NKSGroupsHost("MIDI CC helper 7 [1]", "", "", 0x400),
        NKSGroupsHost("Effect 2 Bypass", "Effect 2", ""),
    };
    const std::vector<NKSGroup> groups = BuildNKSGroups(host);
    // Fatal, since the lines below index the groups without further checks.
    ASSERT_EQ(groups.size(), 4u);
    // "Master" goes first, the others in the order they are first met.
    EXPECT_EQ(groups[0].mName, "Master");
    EXPECT_EQ(groups[1].mName, "Oscillators");
    EXPECT_EQ(groups[2].mName, "Filter");
    EXPECT_EQ(groups[3].mName, "Effect 2");
    ASSERT_EQ(groups[1].mSections.size(), 1u);
    const auto& osc = groups[1].mSections[0].mEntries;
    ASSERT_EQ(osc.size(), 2u);
    // 0 and 3 are positions in the host list, not in the section; the Filter and Effect 2
    // parameters lie between them.
    EXPECT_EQ(osc[0].first, 0u);
    EXPECT_EQ(osc[1].first, 3u);
    // The name stays whole because it does not begin with the full group name "Oscillators", and
    // "Osc" is not taken as a short form of it.
    EXPECT_EQ(osc[0].second, "Osc 1 Level");
    // The group name and the group's prefix before the section come off the names.
    EXPECT_EQ(groups[2].mSections[0].mEntries[0].second, "Cutoff");
    // "Main" goes first in its group, met last as it is.
    ASSERT_EQ(groups[3].mSections.size(), 3u);
    EXPECT_EQ(groups[3].mSections[0].mName, "Main");
    EXPECT_EQ(groups[3].mSections[0].mEntries[0].second, "Bypass");
    EXPECT_EQ(groups[3].mSections[1].mName, "Reverb");
    EXPECT_EQ(groups[3].mSections[1].mEntries[0].second, "Mix");
    EXPECT_EQ(groups[3].mSections[2].mEntries[0].second, "Time");
    EXPECT_EQ(groups[0].mSections[0].mName, "Main");
    EXPECT_EQ(groups[0].mSections[0].mEntries[0].first, 6u);

    // The conversion keeps the order of groups and sections, so [3][2] is still Delay of Effect 2,
    // whose only parameter is at host position 5.
    const std::vector<UnitGroup> units = ToUnitGroups(groups);
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[3].mSections[2].mParams, std::vector<Steinberg::Vst::ParamID>{5});
}

TEST(NKSGroups, TheGroupOrItsPrefixComesOffWithTheSectionOnlyWhenOneBlankJoinsThem)
{
    struct Case
    {
        const char* mDisplay;
        const char* mGroup;
        const char* mSection;
        const char* mExpected;
    };
    // "Osc 2 Mod" without its last word is the prefix "Osc 2", which lets "Osc 2 Main Shape" lose
    // "Osc 2 Main" though the full group name is not in it. If the joined form does not match,
    // only the group comes off and the blanks after it are trimmed, which leaves the section's
    // name in place.
    const Case cases[] = {
        {"Osc 2 Main Shape", "Osc 2 Mod", "Main", "Shape"}, // the prefix "Osc 2" and the section
        {"Osc 2 Mod Main Shape", "Osc 2 Mod", "Main", "Shape"},
        {"Effect 2Reverb Size", "Effect 2", "Reverb", "Reverb Size"}, // no blank: the group only
        {"Effect 2  Reverb Mix", "Effect 2", "Reverb", "Reverb Mix"},  // two blanks: the same
        {"Effect 2 Rev", "Effect 2", "Reverb", "Rev"}, // shorter than group and section
    };
    for (const Case& c : cases)
    {
        // A table of one parameter gives one group with one section, so the entry's place is known
        // and only its name is under test.
        const std::vector<NKSGroup> groups =
            BuildNKSGroups({NKSGroupsHost(c.mDisplay, c.mGroup, c.mSection)});
        ASSERT_EQ(groups.size(), 1u) << c.mDisplay;
        ASSERT_EQ(groups[0].mSections.size(), 1u) << c.mDisplay;
        EXPECT_EQ(groups[0].mSections[0].mEntries.at(0).second, c.mExpected) << c.mDisplay;
    }
}

// Follows the groups kept for a table: the same object while the table is unchanged, a new one
// after a descriptor is added or handed out for change, and no mix-up between tables, whether they
// live side by side or one after the other.
TEST(NKSGroups, SharedUnitGroupsAreBuiltOncePerTableAndAnewWhenItGrows)
{
    // Reduces units to bare ids, nested as group, section, parameter, so that {{{0}, {2}}, {{1}}}
    // reads as a first group with two sections of one parameter each and a second group with one.
    const auto params = [](const std::vector<UnitGroup>& inUnits)
    {
        std::vector<std::vector<std::vector<Steinberg::Vst::ParamID>>> out;
        for (const UnitGroup& group : inUnits)
        {
            out.emplace_back();
            for (const UnitSection& section : group.mSections)
                out.back().push_back(section.mParams);
        }
        return out;
    };
    using Ids = std::vector<std::vector<std::vector<Steinberg::Vst::ParamID>>>;

    InstrumentParamDesc table;
    InstrumentParamDesc other;
    table.Reserve(3, 0);
    other.Reserve(1, 0);
    table.AddDescriptor(NKSGroupsHost("Osc 1 Level", "Oscillators", "Main"), 0);
    table.AddDescriptor(NKSGroupsHost("Cutoff", "Filter", "Main"), 1);
    other.AddDescriptor(NKSGroupsHost("Volume", "", ""), 0);

    const auto first = SharedUnitGroups(table);
    ASSERT_NE(first, nullptr);
    // Compares the pointers, not the contents: a rebuilt but equal set of groups would fail here.
    EXPECT_EQ(SharedUnitGroups(table), first);
    EXPECT_EQ(params(*first), (Ids{{{0}}, {{1}}}));
    EXPECT_EQ((*first)[1].mName, "Filter");
    const auto otherGroups = SharedUnitGroups(other);
    ASSERT_EQ(otherGroups->size(), 1u);
    EXPECT_EQ((*otherGroups)[0].mName, "Master");

    // The third descriptor arrives after the groups were first built. Its section "Sub" is new to
    // Oscillators, so that group gains a second section and Filter stays as it was.
    table.AddDescriptor(NKSGroupsHost("Osc 2 Level", "Oscillators", "Sub"), 2);
    const auto grown = SharedUnitGroups(table);
    ASSERT_EQ(grown->size(), 2u);
    EXPECT_EQ((*grown)[0].mSections.size(), 2u);
    EXPECT_EQ(params(*grown), (Ids{{{0}, {2}}, {{1}}}));
    // The groups handed out before stay as they were.
    EXPECT_EQ(params(*first), (Ids{{{0}}, {{1}}}));
    // Growth of one table must not throw out the groups kept for another.
    EXPECT_EQ(SharedUnitGroups(other), otherGroups);

    // A descriptor handed out for change may change its group.
    table.GetMutableDescriptor(1)->mParentGroupName = "Oscillators";
    // Parameter 1 joins 0 in the "Main" section of Oscillators, and Filter disappears with its
    // only member. The table still holds three descriptors, so a check of the count alone would
    // miss this change.
    EXPECT_EQ(params(*SharedUnitGroups(table)), (Ids{{{0, 1}, {2}}}));

    // A table made where a gone one was is not taken for it.
    for (int round = 0; round < 4; ++round)
    {
        // Freed at the end of each round, so the next table may get the same address, and it has
        // the same number of descriptors too. The group name alternates so that groups left from
        // the round before would show.
        auto fresh = std::make_unique<InstrumentParamDesc>();
        fresh->Reserve(1, 0);
        fresh->AddDescriptor(NKSGroupsHost("Level", round % 2 ? "Odd" : "Even", "Main"), 0);
        const auto groups = SharedUnitGroups(*fresh);
        ASSERT_EQ(groups->size(), 1u);
        EXPECT_EQ((*groups)[0].mName, round % 2 ? "Odd" : "Even") << round;
    }
}

TEST(VstParamFlags, ProgramChangesAndNamedItemListsAreLists)
{
    using Steinberg::Vst::ParameterInfo;
    struct Case
    {
        uint32_t mHostFlags;
        bool mDiscrete;
        size_t mItems;
        int32_t mExpected;
    };
    // A program change is a list whatever its item count. An automatable parameter becomes one
    // here when it is discrete with two items; a single item offers no choice and adds no flag.
    // The host flags 2 and 0x400 come out with the same value.
    const Case cases[] = {
        {kHostProgramChange, true, 128, ParameterInfo::kIsProgramChange | ParameterInfo::kIsList},
        {kHostProgramChange, false, 0, ParameterInfo::kIsProgramChange | ParameterInfo::kIsList},
        {kHostAutomatable, true, 2, ParameterInfo::kCanAutomate | ParameterInfo::kIsList},
        {kHostAutomatable, true, 1, ParameterInfo::kCanAutomate},
        {kHostAutomatable, false, 0, ParameterInfo::kCanAutomate},
        {2, false, 0, ParameterInfo::kIsReadOnly},
        {0x400, false, 0, 0x400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VstParam::HostInfoFlags(c.mHostFlags, c.mDiscrete, c.mItems), c.mExpected)
            << c.mHostFlags << " " << c.mItems;
}

// --- The developer's view of the pages: its text file and its menu ---------------------------

namespace
{
// Parameter 12 is also in the Filter group below, and 3 is in no group, so the expected texts show
// that the two pages are listed independently.
const std::vector<NKSParamEntry> kPagesPerformance = {{12, "Cutoff"}, {3, "Drive"}};
const std::vector<NKSGroup> kPagesGroups = {
    {"Master", {{"Main", {{0, "Volume"}}}}},
    {"Filter", {{"Main", {{12, "Cutoff"}, {13, "Reso"}}}, {"Envelope", {{20, "Attack"}}}}},
};

// Each item of a menu as "<id> <text>", a submenu as "[<text>" ... "]".
void FlattenPagesMenu(const juce::PopupMenu& inMenu, std::vector<std::string>& ioOut)
{
    // The iterator starts before the first item, so next() has to succeed before getItem() may be
    // called.
    for (juce::PopupMenu::MenuItemIterator it(inMenu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        // The submenu's own id is left out of the text; the recursion writes its items between the
        // brackets, so the flat list still shows the nesting.
        if (item.subMenu != nullptr)
        {
            ioOut.push_back("[" + item.text.toStdString());
            FlattenPagesMenu(*item.subMenu, ioOut);
            ioOut.push_back("]");
        }
        else
            ioOut.push_back(std::to_string(item.itemID) + " " + item.text.toStdString());
    }
}
} // namespace

TEST(NKSPages, TheFileListsThePerformancePageThenEachGroupsSections)
{
    // The numbers here are parameter ids, not positions: 12 appears on the performance page and
    // again under Filter. Three dashes mark a performance entry, five a group entry, and three
    // equals signs a section.
    EXPECT_EQ(FormatNKSPages(kPagesPerformance, kPagesGroups), "# PERFORMANCE\n"
                                                     "--- 12 Cutoff\n"
                                                     "--- 3 Drive\n"
                                                     "# GROUPS\n"
                                                     "# Master\n"
                                                     "=== Main\n"
                                                     "----- 0 Volume\n"
                                                     "# Filter\n"
                                                     "=== Main\n"
                                                     "----- 12 Cutoff\n"
                                                     "----- 13 Reso\n"
                                                     "=== Envelope\n"
                                                     "----- 20 Attack\n");
    // Both headings are written even when there is nothing to list under them.
    EXPECT_EQ(FormatNKSPages({}, {}), "# PERFORMANCE\n# GROUPS\n");
    EXPECT_EQ(NKSPagesFilePath("/home/me/Desktop", 68), "/home/me/Desktop/Kelvane_NKS2.txt");
    // For this number the file name has nothing before its "_NKS2.txt" ending.
    EXPECT_EQ(NKSPagesFilePath("/home/me/Desktop", 105), "/home/me/Desktop/_NKS2.txt");
}

TEST(NKSPages, TheMenuNumbersItsItemsInTheFilesOrderAndNestsSectionsOfBigGroups)
{
    std::vector<std::string> items;
    FlattenPagesMenu(BuildNKSPagesMenu(kPagesPerformance, kPagesGroups), items);
    // Ids run on from 1 through the performance page and then the groups, and are not parameter
    // ids: 12 is item 1 and again item 4. Item 5 is reached as two performance entries, one of
    // Master and the second of Filter. In JUCE a menu result of 0 means nothing was chosen, so 0
    // cannot number an item. Master has one section and lists its item directly, while Filter has
    // two and gets a submenu for each.
    const std::vector<std::string> expected = {
        "[Performance", "1 Cutoff", "2 Drive",  "]",           "[Master", "3 Volume",
        "]",            "[Filter",  "[Main",    "4 Cutoff",    "5 Reso",  "]",
        "[Envelope",    "6 Attack", "]",        "]"};
    EXPECT_EQ(items, expected);
}
} // namespace Talvesk::WrapperLib
