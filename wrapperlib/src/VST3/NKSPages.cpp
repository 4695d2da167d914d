/*
 * Shows the performance page and the parameter groups in two forms, a text file and a popup menu.
 * ShowNKSPages gathers both lists once and passes the same data to FormatNKSPages and
 * BuildNKSPagesMenu, so file and menu agree in content and order.
 */
#include "wrapperlib/src/VST3/NKSPages.h"

#include <fstream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/platform/Platform.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VST3/BaseController.h"

namespace Talvesk::WrapperLib
{
namespace
{
juce::String Text(const std::string& inText)
{
    return juce::String::fromUTF8(inText.c_str());
}

// ioItem is taken by reference so that numbering runs on from one submenu to the next and no two
// items share an id.
void AddEntries(juce::PopupMenu& ioMenu, const std::vector<NKSParamEntry>& inEntries, int& ioItem)
{
    for (const auto& [index, name] : inEntries)
        ioMenu.addItem(ioItem++, Text(name));
}
} // namespace

std::string FormatNKSPages(const std::vector<NKSParamEntry>& inPerformance,
                           const std::vector<NKSGroup>& inGroups)
{
    std::string text = "# PERFORMANCE\n";
    for (const auto& [index, name] : inPerformance)
        text += "--- " + std::to_string(index) + " " + name + "\n";
    text += "# GROUPS\n";
    for (const NKSGroup& group : inGroups)
    {
        text += "# " + group.mName + "\n";
        for (const NKSSection& section : group.mSections)
        {
            text += "=== " + section.mName + "\n";
            // The number is the host parameter index, not a running count like the menu's item
            // ids. An index absent from the groups belongs to a parameter that is not automatable.
            for (const auto& [index, name] : section.mEntries)
                text += "----- " + std::to_string(index) + " " + name + "\n";
        }
    }
    return text;
}

std::string NKSPagesFilePath(const std::string& inDesktop, uint32_t inInstrumentId)
{
    // The test comes before the cast, so a large id such as 0xFFFFFFFF is not turned into a
    // negative catalogue index.
    const std::string name = inInstrumentId < static_cast<uint32_t>(kInstrumentCount)
                                 ? GetCatalogueName(static_cast<int32_t>(inInstrumentId))
                                 : std::string();
    return inDesktop + "/" + name + "_NKS2.txt";
}

juce::PopupMenu BuildNKSPagesMenu(const std::vector<NKSParamEntry>& inPerformance,
                                  const std::vector<NKSGroup>& inGroups)
{
    juce::PopupMenu menu;
    // JUCE reserves item id 0 for a menu dismissed without a choice, so ids start at 1.
    int item = 1;
    juce::PopupMenu performance;
    AddEntries(performance, inPerformance, item);
    menu.addSubMenu("Performance", performance);
    for (const NKSGroup& group : inGroups)
    {
        juce::PopupMenu groupMenu;
        // A lone section adds no choice, so its entries sit directly in the group's submenu and
        // its name is not shown.
        if (group.mSections.size() == 1)
            AddEntries(groupMenu, group.mSections.front().mEntries, item);
        else
            for (const NKSSection& section : group.mSections)
            {
                juce::PopupMenu sectionMenu;
                AddEntries(sectionMenu, section.mEntries, item);
                groupMenu.addSubMenu(Text(section.mName), sectionMenu);
            }
        // addSubMenu takes the menu by value, so each submenu must be filled before it is added.
        menu.addSubMenu(Text(group.mName), groupMenu);
    }
    return menu;
}

void BaseController::ShowNKSPages()
{
    const InstrumentParamDesc* table = GetMainInstrumentParamDesc();
    // A named empty list, so that host has something to refer to until the end of the method when
    // there is no table.
    const std::vector<ParameterDescriptor> none;
    const std::vector<ParameterDescriptor>& host = table ? table->GetVstParamDescriptors() : none;
    const std::vector<NKSParamEntry> performance =
        GetNKSPerformanceParams(FindNKSPerformanceConfig(GetMidiConfigManager()), host);
    const std::vector<NKSGroup> groups = BuildNKSGroups(host);
    // A file that cannot be written leaves the menu alone to show the pages.
    std::ofstream(NKSPagesFilePath(Platform::GetKnownFolder(Platform::EKnownFolder::Desktop),
                                   GetSlotInstrument(0)),
                  std::ios::trunc)
        << FormatNKSPages(performance, groups);
    // The temporary stream above is closed at the end of its statement, so writing is over before
    // the menu opens. This call returns without waiting for a choice.
    BuildNKSPagesMenu(performance, groups).showMenuAsync(juce::PopupMenu::Options());
}
} // namespace Talvesk::WrapperLib
