/*
 * Turns host parameter descriptors and a MIDI assignment configuration into NKS navigation
 * metadata and encodes it as bytes. FindNKSPerformanceConfig picks the configuration,
 * GetNKSPerformanceParams reduces it to index and name pairs, and EncodeNKSMetadata takes those
 * pairs with the descriptors, builds the metadata and writes it out. An index is a position in the
 * host descriptor vector throughout, so the same vector has to serve both steps.
 */
#include "wrapperlib/src/Remote/NKSMetadataRequest.h"

#include <algorithm>
#include <cctype>

#include "basictools/log/CLog.h"
#include "constants/NksWaveformNames.h"
#include "jucetalvesklib/src/Midi/MidiConfig.h"
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/VST3/NKSGroups.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace meta = nks::metadata::v1;
constexpr const char* kLogCategory = "parameters";
// MIDI channel 1: the first of the configuration's channels 0 to 15.
constexpr int32_t kPerformanceChannel = 0;
constexpr int32_t kPerformanceControllers[] = {74, 71, 76, 77, 93, 18, 19, 16};
// Equals the present length of the controller list, so the cap takes effect only once that list
// grows.
constexpr size_t kMaxPerformanceEntries = 8;

// Works on its own copy and keeps the length, so a position found in the result also fits the
// original text. The lambda takes unsigned char because std::tolower is undefined for negative
// char values.
std::string Lowered(std::string inText)
{
    std::transform(inText.begin(), inText.end(), inText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return inText;
}

// Case counts here: callers lower the text first and pass inPart in lower case.
bool Contains(const std::string& inText, const char* inPart)
{
    return inText.find(inPart) != std::string::npos;
}

std::string Trimmed(const std::string& inText)
{
    const char* blanks = " \t\n\v\f\r";
    const size_t first = inText.find_first_not_of(blanks);
    // Text of blanks only ends here, so the search for the last non-blank below always finds one.
    // "  ab " has first 2 and last 3, giving length 2.
    if (first == std::string::npos)
        return {};
    return inText.substr(first, inText.find_last_not_of(blanks) - first + 1);
}

// The page name of a switch: what comes before "on/off", when anything does.
std::string PageName(const std::string& inName)
{
    // "Chorus On/Off" is cut at 7 and trimmed to "Chorus". A plain "On/Off" has nothing before the
    // cut and keeps its full name.
    const size_t at = Lowered(inName).find("on/off");
    if (at == std::string::npos)
        return inName;
    const std::string before = Trimmed(inName.substr(0, at));
    return before.empty() ? inName : before;
}

bool IsListParameter(const ParameterDescriptor& inDescriptor)
{
    return inDescriptor.GetItemList().GetItemCount() > 0;
}
} // namespace

std::vector<NKSParamEntry>
GetNKSPerformanceParams(const MidiAssignmentConfig* inConfig,
                        const std::vector<ParameterDescriptor>& inHostDescriptors)
{
    std::vector<NKSParamEntry> entries;
    if (!inConfig)
        return entries;
    for (int32_t controller : kPerformanceControllers)
    {
        if (entries.size() == kMaxPerformanceEntries)
            break;
        const int32_t id = inConfig->GetMidiCCParamId(controller, kPerformanceChannel);
        // The id doubles as the index into the descriptors. A controller without a usable id is
        // skipped and leaves no gap: later ones move up on the page.
        if (id < 0 || static_cast<size_t>(id) >= inHostDescriptors.size())
            continue;
        const ParameterDescriptor& descriptor = inHostDescriptors[static_cast<size_t>(id)];
        entries.emplace_back(static_cast<uint32_t>(id), descriptor.mShortDisplayName.empty()
                                                            ? descriptor.mDisplayName
                                                            : descriptor.mShortDisplayName);
    }
    return entries;
}

const MidiAssignmentConfig*
FindNKSPerformanceConfig(const MidiConfigManager* inConfigs)
{
    if (!inConfigs)
        return nullptr;
    for (bool factory : {true, false})
    {
        const MidiConfigId id{kNKSPerformanceConfigName, factory};
        // Existence is checked before the lookup. The returned pointer refers to the manager's own
        // object, so the caller neither owns nor frees it.
        if (inConfigs->MidiConfigExists(id))
            return &inConfigs->GetMidiConfig(id);
    }
    return nullptr;
}

// The first match wins, so the order of the tests matters: "Random Square" gives the random icon,
// and plain "saw" has to come after "saw" with "up" or "down". An unknown name gets the default
// icon, not an empty string, so it does not discard the list.
std::string NKSWaveIconName(const std::string& inItemName)
{
    using namespace NksWaveformNames;
    const std::string name = Lowered(inItemName);
    if (name == "off" || name == "on")
        return {};
    if (Contains(name, "rand"))
        return "Rand";
    if (Contains(name, "noise"))
        return std::string(kNoiseName);
    if (Contains(name, "square"))
        return std::string(kSquareName);
    if (Contains(name, "saw") && Contains(name, "up"))
        return std::string(kSawName);
    if (Contains(name, "saw") && Contains(name, "down"))
        return std::string(kSaw2Name);
    if (Contains(name, "saw"))
        return std::string(kSaw3Name);
    if (Contains(name, "sine"))
        return std::string(kSineName);
    if (Contains(name, "tri"))
        return std::string(kTriangleName);
    if (Contains(name, "s & h") || Contains(name, "s&h") || Contains(name, "snh"))
        return "S&H";
    return std::string(kWaveformDefaultName);
}

meta::Metadata BuildNKSMetadata(const std::vector<ParameterDescriptor>& inHostDescriptors,
                                const std::vector<NKSParamEntry>& inPerformance)
{
    meta::Metadata metadata;
    meta::NavigationSection performance{"Main", {}};
    for (const auto& [index, name] : inPerformance)
    {
        TLOG(kLogCategory, eLogInfo, "[NKS] Performance: " << name);
        performance.parameters.push_back({index, name});
    }
    // Added even when inPerformance is empty; the section then has no parameters.
    metadata.parameter_navigation.performance_mode.push_back(std::move(performance));

    for (const NKSGroup& group : BuildNKSGroups(inHostDescriptors))
    {
        meta::NavigationGroup navigationGroup{group.mName, {}};
        for (const NKSSection& section : group.mSections)
        {
            meta::NavigationSection navigationSection{section.mName, {}};
            for (const auto& [index, entryName] : section.mEntries)
            {
                // Only the displayed name loses its "on/off". The switch test below needs the full
                // entryName, since PageName removes the very text it looks for.
                const std::string name = PageName(entryName);
                TLOG(kLogCategory, eLogInfo,
                     "[NKS] Group: " << group.mName << " Section:" << section.mName
                                     << " Parameter:" << name);
                navigationSection.parameters.push_back({index, name});

                // Not range-checked: the index comes from groups built from this same vector.
                const ParameterDescriptor& descriptor = inHostDescriptors[index];
                const float minimum = descriptor.mMapping.GetMin();
                const float maximum = descriptor.mMapping.GetMax();
                const ParamItemList& items = descriptor.GetItemList();
                // The range test comes first, so a parameter from -1 to 1 is bipolar whatever its
                // name or list says; -64 to 63 is not symmetric and goes on to the other tests.
                if (minimum < 0.f && maximum == -minimum)
                    metadata.parameter_descriptive_info[index] = {1, 0, 0, {}};
                else if (Contains(Lowered(entryName), "on/off") && !IsListParameter(descriptor))
                    metadata.parameter_descriptive_info[index] = {2, 0, 2, {"Off", "On"}};
                else if (items.GetItemCount() >= 3 &&
                         (Contains(Lowered(descriptor.mName), "wave") ||
                          Contains(Lowered(descriptor.mName), "shape")))
                {
                    // Icons count only as a complete set. "Off, Sine, Saw Up, Saw Down" yields
                    // three icons for four items, so the parameter gets no record.
                    std::vector<std::string> icons;
                    for (const std::string& item : items.mNames)
                        if (std::string icon = NKSWaveIconName(item); !icon.empty())
                            icons.push_back(std::move(icon));
                    if (icons.size() == items.GetItemCount())
                        metadata.parameter_descriptive_info[index] = {
                            3, 6, static_cast<uint32_t>(icons.size()), std::move(icons)};
                }
            }
            navigationGroup.sections.push_back(std::move(navigationSection));
        }
        metadata.parameter_navigation.groups.push_back(std::move(navigationGroup));
    }
    return metadata;
}

bool EncodeNKSMetadata(const std::vector<ParameterDescriptor>& inHostDescriptors,
                       const std::vector<NKSParamEntry>& inPerformance,
                       std::vector<uint8_t>& outBytes)
{
    // Code 0 means success. On failure the error level gets a fixed line and the encoder's own
    // message goes to the debug level.
    const meta::Result result =
        meta::WriteMetadata(BuildNKSMetadata(inHostDescriptors, inPerformance), outBytes);
    if (result.code != 0)
    {
        TLOG(kLogCategory, eLogError, "[NKS] Failed to write");
        TLOG(kLogCategory, eLogDebug, "[NKS] " << result.message);
        return false;
    }
    return true;
}
} // namespace Talvesk::WrapperLib
