#pragma once
// The developer's view of the NKS pages (developer mode "nks2"): the performance page and the
// groups of sections as a text file on the Desktop, "<instrument>_NKS2.txt", and as a menu of
// the same entries.
#include <string>
#include <vector>

#include "wrapperlib/src/Remote/NKSMetadataRequest.h"
#include "wrapperlib/src/VST3/NKSGroups.h"

namespace juce
{
class PopupMenu;
}

namespace Talvesk::WrapperLib
{
// "# PERFORMANCE", a "--- <index> <name>" line per entry, "# GROUPS", then per group "# <name>",
// per section "=== <name>" and per entry "----- <index> <name>"; every line ends in a newline.
std::string FormatNKSPages(const std::vector<NKSParamEntry>& inPerformance,
                           const std::vector<NKSGroup>& inGroups);
// The file of an instrument: inDesktop, "/", its catalogue name (none from 105 on), "_NKS2.txt".
std::string NKSPagesFilePath(const std::string& inDesktop, uint32_t inInstrumentId);
// A submenu "Performance", then one per group (a group of several sections holds one submenu
// each); the items carry the entry names, are numbered from 1 in the order of the file and do
// nothing.
juce::PopupMenu BuildNKSPagesMenu(const std::vector<NKSParamEntry>& inPerformance,
                                  const std::vector<NKSGroup>& inGroups);
} // namespace Talvesk::WrapperLib
