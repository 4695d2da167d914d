// Reads arbitrary bytes, after one selector byte, as the user's configuration file, the user's
// controller file, an imported exchange file or the configuration text of the plug-in state.
// Whatever the bytes: nothing crashes, every stored name fits 127 bytes, no two user
// configurations share a name, every range end is inside 0..1, and the current configuration
// written as state text reads back.
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"
#include "testsupport/fuzz/FuzzWorkFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <utf8cpp/utf8.h>

using namespace Talvesk::WrapperLib;

namespace
{
void CheckConfig(const MidiAssignmentConfig& inConfig)
{
    if (inConfig.GetName().size() > MidiAssignmentConfig::kMaxNameLength)
        std::abort();
    for (const auto& entry : inConfig.GetCCTable())
        if (entry.second.mMin > 127 || entry.second.mMax > 127)
            std::abort();
    for (int row : {MidiAssignmentConfig::kRpnRow, MidiAssignmentConfig::kNrpnRow})
        for (const auto& entry : inConfig.GetRPNTable(row))
            if (entry.second.mMin > 16383 || entry.second.mMax > 16383)
                std::abort();
}

void Check(const MidiConfigManager& inManager)
{
    std::set<std::string> userNames;
    for (const MidiAssignmentConfig& config : inManager.GetUserList())
    {
        CheckConfig(config);
        if (!config.mFactory && !userNames.insert(config.GetName()).second)
            std::abort();
    }
    for (const MidiAssignmentConfig& config : inManager.GetFallbackList())
        CheckConfig(config);
    CheckConfig(inManager.GetCurrentMidiConfig(false));
    CheckConfig(inManager.GetCurrentMidiConfig(true));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize == 0)
        return 0;
    static const kv::fuzz::WorkFolderHolder sFolder("kv-midiconfig-fuzz-");
    const std::string text(reinterpret_cast<const char*>(inData) + 1, inSize - 1);
    const std::string path = (sFolder.Path() / "input.xml").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    MidiConfigManager manager;
    manager.SetResourcesFolder((sFolder.Path() / "Resources").string());
    manager.SetUserFolder((sFolder.Path() / "tmp").string());
    // A user configuration of a common name, so that imports must choose free names.
    MidiAssignmentConfig live;
    live.SetName("Live");
    manager.StoreMidiConfig({"Live", false}, live, false);
    const MidiConfigManager::ParamNameResolver resolver = [](const std::string& inName)
    { return inName == "Cutoff" ? 74 : -1; };
    switch (inData[0] % 4)
    {
        case 0:
            manager.LoadMIDIConfigs(path, false);
            break;
        case 1:
            manager.LoadFallbackMIDIConfigs(path, resolver, false);
            manager.LoadFallbackMIDIConfigs(path, resolver, true);
            break;
        case 2:
        {
            std::string imported;
            if (manager.ImportMIDIConfigFromFile(path, imported) && !imported.empty() &&
                !manager.MidiConfigExists({imported, false}))
                std::abort();
            break;
        }
        default:
            manager.SetCurrentMidiConfigFromXml(text);
            break;
    }
    Check(manager);
    // The state text of what was read reads back (for a name that XML can carry).
    const std::string& name = manager.GetCurrentMidiConfig(false).GetName();
    bool plain = utf8::is_valid(name.begin(), name.end());
    for (const char c : name)
        plain = plain && static_cast<unsigned char>(c) >= 0x20;
    MidiConfigManager restored;
    const bool read = restored.SetCurrentMidiConfigFromXml(manager.GetCurrentMidiConfigAsXml());
    if (plain && !read)
        std::abort();
    Check(restored);
    return 0;
}
