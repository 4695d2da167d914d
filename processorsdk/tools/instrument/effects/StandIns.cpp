/*
 * Runs each effect shell through one shared ProcessBlock that copies inputs 0 and 1 to the
 * outputs; the derived constructors supply channel counts, a name table and, for BitCrusher and
 * MultiDist, the index of a feedback switch. MultiDist and MultiModeFilter also keep a list of
 * selectable entries and its inverse, a table from identifier to list position. Both are rebuilt
 * together, and the selector parameter is then redefined to the list's length.
 */
#include "processorsdk/tools/instrument/effects/StandIns.h"

#include "processorsdk/tools/dsp/tables/ParamNameLists.h"

#include <cstring>

namespace Talvesk::Processor::StandIn
{
namespace
{
// Order is the parameter index: kDistType (1) and kConfFeedbackOn (5) must keep pointing at their
// names here.
constexpr std::array<std::string_view, 10> kMultiDistNames{
    "Stereo",     "DistType",          "Drive",      "OutputGain", "AutoComp",
    "ConfFeedbackOn", "ConfGainStagingIn", "ConfGainStagingOut", "ConfAntiAl", "ConfUpsamp"};

constexpr std::array<std::string_view, 12> kMultiModeFilterNames{
    "Stereo", "Mode",    "Freq",    "CombFreq",  "Q",    "Gain",
    "FMAmount", "ConfBypassOnOpen", "ConfFadeOnModeChange", "ConfGainCompensationOn", "BassComp",
    "ConfFMAudioRate"};

// Four names occur twice, so only the index tells the entries apart. "Wet" is index 12, the local
// number FXVariant's dry/wet list uses for its filter type.
constexpr std::array<std::string_view, 18> kMultiModeFilterFxNames{
    "Stereo", "Mode",    "Freq",    "CombFreq",  "Q",    "Gain",
    "FMAmount", "ConfBypassOnOpen", "ConfFadeOnModeChange", "ConfGainCompensationOn", "BassComp",
    "ConfFMAudioRate", "Wet", "Mode", "Freq", "Q", "Slope", "CombFreq"};

// A null source gives silence, a null destination is skipped, and memmove allows the two buffers
// to overlap.
void Copy(float* outDestination, const float* inSource, uint32_t inFrames)
{
    if (outDestination == nullptr)
        return;
    if (inSource == nullptr)
        std::memset(outDestination, 0, sizeof(float) * inFrames);
    else if (inSource != outDestination)
        std::memmove(outDestination, inSource, sizeof(float) * inFrames);
}
} // namespace

EffectShell::EffectShell(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                         std::span<const std::string_view> inParamNames, uint32_t inFeedbackParam)
    : dsp::UnitModule(std::move(inName), inNumInputs, inNumOutputs, inParamNames),
      mFeedbackParam(inFeedbackParam)
{
}

bool EffectShell::ProcessBlock(dsp::ModuleProcessContext& ioContext)
{
    const uint32_t frames = ioContext.numFrames;
    ++mProcessedBlocks;
    for (uint32_t c = 0; c < 2 && c < ioContext.numOutputs; ++c)
        Copy(ioContext.outputs[c], ioContext.Input(c), frames);
    // The bound test must come first: kNoFeedbackParam is the largest uint32_t, so shells without
    // the switch never reach GetParam.
    if (mFeedbackParam < GetNumParams() && GetParam(mFeedbackParam).GetPlainValue() > 0.5f)
    {
        for (uint32_t c = 2; c < 4; ++c)
        {
            // The channel count is checked before the table is read. A two-output context with
            // feedback on therefore adds 2 to the counter per block.
            float* out = c < ioContext.numOutputs ? ioContext.outputs[c] : nullptr;
            if (out == nullptr)
                ++mNullOutputWrites;
            else
                Copy(out, ioContext.Output(c - 2), frames);
        }
    }
    return true;
}

BitCrusher::BitCrusher(std::string inName)
    : EffectShell(std::move(inName), 10, 4, dsp::tables::BitCrusherParamNames, kConfFeedbackOn)
{
}

Waveshaper::Waveshaper(std::string inName)
    : EffectShell(std::move(inName), 4, 2, dsp::tables::WaveshaperParamNames)
{
}

TubeScreamer808::TubeScreamer808(std::string inName)
    : EffectShell(std::move(inName), 6, 2, dsp::tables::TubeScreamer808ParamNames)
{
}

MultiDist::MultiDist(std::string inName)
    : EffectShell(std::move(inName), 5, 4, kMultiDistNames, kConfFeedbackOn)
{
    // Zero would read as the first list position, so unlisted entries need -1.
    mPositions.fill(-1);
}

void MultiDist::SetAlgorithmList(const std::vector<uint32_t>& inAlgorithms)
{
    mAlgorithms = inAlgorithms;
    mPositions.fill(-1);
    // The list {3, 0} gives position 0 to algorithm 3 and 1 to algorithm 0. A duplicate keeps its
    // last position; a number of 16 or more gets none but still counts as a step.
    for (uint32_t p = 0; p < mAlgorithms.size(); ++p)
        if (mAlgorithms[p] < kNumAlgorithms)
            mPositions[mAlgorithms[p]] = static_cast<int32_t>(p);
    DefineDiscreteParam(kDistType, static_cast<uint32_t>(mAlgorithms.size()), 0.0f, 1.0f);
}

MultiModeFilter::MultiModeFilter(std::string inName)
    : EffectShell(std::move(inName), 7, 2, kMultiModeFilterNames)
{
    mPositions.fill(-1.0f);
}

void MultiModeFilter::SetAvailableModes(const std::vector<uint32_t>& inModes)
{
    mModes = inModes;
    mPositions.fill(-1.0f);
    for (uint32_t p = 0; p < mModes.size(); ++p)
        if (mModes[p] < kNumModeIds)
            mPositions[mModes[p]] = static_cast<float>(p);
    DefineDiscreteParam(kMode, static_cast<uint32_t>(mModes.size()), 0.0f, 1.0f);
    // An earlier position could mean another mode in the new list, so the selector returns to the
    // first entry.
    SetParamValue(kMode, 0.0f);
}

MultiModeFilterPresetQuenvarFX::MultiModeFilterPresetQuenvarFX(std::string inName)
    : EffectShell(std::move(inName), 5, 2, kMultiModeFilterFxNames)
{
}
} // namespace Talvesk::Processor::StandIn
