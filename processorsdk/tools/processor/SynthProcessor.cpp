/*
 * Builds the table of global parameter records that a synth engine starts from, and turns counters
 * gathered on the audio thread into log lines. A record's position in the table is its identity:
 * the header's ESynthGlobal indices address it, and an engine's own parameters are appended behind
 * it. The two report functions are reached through SynthOutputPackets::ReportDrops, which swaps
 * the counters to zero first, so a report covers only what was counted since the previous one.
 */
#include "processorsdk/tools/processor/SynthProcessor.h"

#include "basictools/log/CLog.h"

#include <string>

namespace Talvesk::Processor
{
namespace
{
constexpr int32_t kLinear = dsp::ModuleParam::eKindLinear;
constexpr int32_t kExponential = 4;

dsp::ModuleParam Identity(const char* inName)
{
    return dsp::ModuleParam(inName);
}
dsp::ModuleParam Switch(const char* inName, uint32_t inCount = 2)
{
    return dsp::ModuleParam(inName, inCount, 0.0f, 1.0f);
}
dsp::ModuleParam Linear(std::string inName, float inMin, float inMax)
{
    return dsp::ModuleParam(std::move(inName), kLinear, inMin, inMax, 1.0f);
}

// Push order must match ESynthGlobal, since nothing here checks it: 17 single records, then three
// runs of 16 channels, giving 17 + 48 = 65. A record inserted in the middle would shift every
// later index.
std::vector<dsp::ModuleParam> BuildGlobals()
{
    std::vector<dsp::ModuleParam> params;
    params.reserve(eNumSynthGlobals);
    params.push_back(Linear("VST3_PitchBend", -1.0f, 1.0f));
    params.push_back(Identity("VST3_CtrlModWheel"));
    params.push_back(Identity("VST3_CtrlSustainOnOff"));
    params.push_back(Identity("VST3_CtrlAllNotesOff"));
    params.push_back(Identity("VST3_AfterTouch"));
    params.push_back(Switch("Panic"));
    params.push_back(Switch("PresetLoading"));
    params.push_back(Identity("GUI Visible"));
    params.emplace_back("Synth_Master_Volume", kExponential, -60.0f, 0.0f, -3.0f);
    params.push_back(Switch("MPE_Enabled"));
    params.push_back(Linear("MPE_PitchRange", 2.0f, 96.0f));
    params.push_back(Switch("MPE_SlideMode", 3));
    params.push_back(Identity("MPE_GlobalBrightness"));
    params.push_back(Switch("MTS_HasMaster"));
    params.push_back(Switch("MTS_Retuning_Mode"));
    params.push_back(Identity("VU_LevelLeft"));
    params.push_back(Identity("VU_LevelRight"));
    // Channel c lands at 17 + c, so the bends fill 17 to 32 and the aftertouch run begins at 33,
    // as eGlobalMpeAftertouch0 expects.
    for (uint32_t c = 0; c < 16; ++c)
    {
        params.push_back(Linear("MPE_PitchBend_" + std::to_string(c), -1.0f, 1.0f));
        params.back().SetPlain(0.0f); // centre, normalised 0.5 once read
    }
    for (uint32_t c = 0; c < 16; ++c)
        params.emplace_back("MPE_Aftertouch_" + std::to_string(c));
    for (uint32_t c = 0; c < 16; ++c)
        params.emplace_back("MPE_Brightness_" + std::to_string(c));
    // Indexing is valid only once the record has been pushed. MasterGain() turns 0 dB into 10^(0 *
    // 0.05) = 1, and a settled gain of 1 leaves the samples untouched; the range's lower end, -60
    // dB, gives 0.001.
    params[eGlobalMasterVolume].SetPlain(0.0f); // 0 dB
    return params;
}
} // namespace

// Returns by value because SynthProcessor::Globals appends the engine's parameters to the result,
// which must not alter the kept table.
std::vector<dsp::ModuleParam> BuildSynthGlobalParams()
{
    // Every engine starts with the same records: built once for the process and copied after
    // (the copies share the first build's parts). Made on first use, after the part table's
    // owner, so gone before it.
    static const std::vector<dsp::ModuleParam> kept = BuildGlobals();
    return kept;
}

void ReportDroppedSynthEvents(const engine::NoteEventDrops& inDrops)
{
    TLOG("audio_engine", eLogError,
         "SynthProcessor: event list full, dropped " << inDrops.noteOns << " note-on(s), "
                                                     << inDrops.noteOffs << " note-off(s) and "
                                                     << inDrops.others << " other event(s)");
}

// Each non-zero counter gets its own line, so one call can log up to four.
void ReportEngineFaults(const EngineFaults& inFaults)
{
    if (inFaults.notesRefused != 0)
        TLOG("audio_engine", eLogError,
             "NoteStack is full, " << inFaults.notesRefused << " note(s) could not be pushed");
    // Logged as a notice, not an error: the oldest notes gave way to make room, whereas the
    // refused notes above were never stored.
    if (inFaults.notesDiscarded != 0)
        TLOG("audio_engine", eLogNotice,
             "NoteStack was full, " << inFaults.notesDiscarded << " oldest note(s) discarded");
    if (inFaults.badModulationSources != 0)
        TLOG("audio_engine", eLogError,
             "Modulation matrix: " << inFaults.badModulationSources
                                   << " update(s) of a source index out of range ignored");
    if (inFaults.nonFiniteBlocks != 0)
        TLOG("audio_engine", eLogError,
             "Non-finite audio (NaN or Inf): " << inFaults.nonFiniteBlocks
                                               << " block(s) replaced by silence");
}
} // namespace Talvesk::Processor
