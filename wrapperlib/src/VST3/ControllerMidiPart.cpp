/*
 * Loads the first readable configuration of a candidate list into a private manager and returns a
 * callable that looks up controllers there. The callable shares ownership of that manager, so the
 * loaded configurations live as long as any copy of it does.
 */
#include "wrapperlib/src/VST3/ControllerMidiPart.h"

#include "basictools/platform/CheckedFileRead.h"
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"

#include <memory>

namespace Talvesk::WrapperLib
{
std::function<std::optional<uint32_t>(int32_t, int32_t)>
MakePartMidiAssignmentLookup(const std::vector<MidiConfigFileCandidate>& inCandidates)
{
    auto manager = std::make_shared<MidiConfigManager>();
    for (const MidiConfigFileCandidate& candidate : inCandidates)
    {
        if (!Platform::IsReadableRegularFile(candidate.mPath))
            continue;
        manager->LoadMIDIConfigs(candidate.mPath, candidate.mFactory);
        manager->SetCurrentMidiConfigName(manager->GetDefaultConfigId());
        break;
    }
    return [manager](int32_t inController, int32_t inChannel) -> std::optional<uint32_t>
    {
        const int32_t param =
            manager->GetCurrentMidiConfig(false).GetMidiCCParamId(inController, inChannel);
        // A negative id means unassigned; cast without this test, -1 would become parameter
        // 4294967295.
        if (param < 0)
            return std::nullopt;
        return static_cast<uint32_t>(param);
    };
}
} // namespace Talvesk::WrapperLib
