/*
 * Turns one type number and three macro controls into settings of four distortion engines that
 * share a single parameter numbering. The constructor gives engine parameters matching ranges and
 * links the macros to them. After that, PrepareBlock translates a changed type into an engine
 * choice and, where needed, an algorithm before the base prepares the block. ProcessBlock lets the
 * base render and then corrects the overdrive's level in place.
 */
#include "processorsdk/tools/instrument/effects/DistoVariant.h"

#include <cmath>
#include <tuple>
#include <vector>

namespace Talvesk::Processor
{
namespace
{
constexpr int32_t kLinear = 1;
constexpr int32_t kExponential = 4;

// Locals of the engines' parameters, as identifiers of the stage.
constexpr uint32_t kWaveshaperDrive = DistoVariant::kWaveshaperFirst + 0;
constexpr uint32_t kWaveshaperOutGain = DistoVariant::kWaveshaperFirst + 1;
constexpr uint32_t kWaveshaperWet = DistoVariant::kWaveshaperFirst + 2;
constexpr uint32_t kWaveshaperStereo = DistoVariant::kWaveshaperFirst + 4;
constexpr uint32_t kWaveshaperAutoComp = DistoVariant::kWaveshaperFirst + 5;
constexpr uint32_t kOverdriveDryWet = DistoVariant::kOverdriveFirst + 0;
constexpr uint32_t kOverdriveDrive = DistoVariant::kOverdriveFirst + 1;
constexpr uint32_t kOverdriveLevel = DistoVariant::kOverdriveFirst + 3;
constexpr uint32_t kOverdriveInGain = DistoVariant::kOverdriveFirst + 5;
constexpr uint32_t kFolderWet = DistoVariant::kWavefolderFirst + 1;
constexpr uint32_t kFolderDrive = DistoVariant::kWavefolderFirst + 2;
constexpr uint32_t kFolderOutputGain = DistoVariant::kWavefolderFirst + 3;
constexpr uint32_t kFolderStereo = DistoVariant::kWavefolderFirst + 5;
constexpr uint32_t kFolderAutoComp = DistoVariant::kWavefolderFirst + 8;
constexpr uint32_t kMultiStereo = DistoVariant::kMultiDistFirst + 0;
constexpr uint32_t kMultiDistType = DistoVariant::kMultiDistFirst + 1;
constexpr uint32_t kMultiDrive = DistoVariant::kMultiDistFirst + 2;
constexpr uint32_t kMultiOutputGain = DistoVariant::kMultiDistFirst + 3;
constexpr uint32_t kMultiAutoComp = DistoVariant::kMultiDistFirst + 4;

// The engines' lists lie end to end: the overdrive starts at 6, so its local 1 is 7, and the
// multi-distortion starts at 25, so its local 2 is 27. An engine that gains or loses a parameter
// shifts its successors and stops the build here.
static_assert(kWaveshaperDrive == 0 && kOverdriveDrive == 7 && kFolderDrive == 15 &&
                  kMultiDrive == 27,
              "the stage's identifiers follow the engines' parameter lists");
// This ties the total to the literal 44 that the constructor hands to the base.
static_assert(DistoVariant::kParameterCount == 44);
} // namespace

DistoVariant::DistoVariant(std::string inName, bool inForwardOutputGain)
    : DistoVariantBase(44, std::move(inName), dsp::kChildArgs, std::tuple<>{}, std::tuple<>{},
                       std::tuple<>{}, std::make_tuple(std::string("MultiDist")))
{
    AddOwnParams(kDistoVariantParams);

    SetParamValue(kOverdriveInGain, -10.0f);
    SetParamNormalized(kOverdriveDryWet, 1.0f);
    // The overdrive's level pot takes "OutputGain" in dB like the other engines' output gains:
    // an exponential curve from the gain of -24 dB to that of +3 dB is exactly 10^(dB / 20) of
    // the forwarded position, where the pot's own 0..1 would mute the overdrive at -24 dB.
    ConfigureParam(kOverdriveLevel, kExponential, kOverdriveLevelMin, kOverdriveLevelMax,
                   std::log(kOverdriveLevelMax / kOverdriveLevelMin), 0.5f, false);

    // The same linear 0 to 48 range is set on three engines' drives, so a forwarded "Drive"
    // position of 0.5 means 24 in each of them.
    ConfigureParam(kWaveshaperDrive, kLinear, 0.0f, 48.0f, 1.0f, 0.5f, false);
    ConfigureParam(kWaveshaperOutGain, kLinear, -24.0f, 3.0f, 1.0f, 0.5f, false);
    SetParamNormalized(kWaveshaperStereo, 1.0f);
    SetParamNormalized(kWaveshaperWet, 1.0f);

    ConfigureParam(kFolderDrive, kLinear, 0.0f, 48.0f, 1.0f, 0.5f, false);
    ConfigureParam(kFolderOutputGain, kLinear, -24.0f, 3.0f, 1.0f, 0.5f, false);
    SetParamNormalized(kFolderStereo, 1.0f);
    SetParamNormalized(kFolderWet, 1.0f);

    SetParamNormalized(kMultiStereo, 1.0f);
    ConfigureParam(kMultiDrive, kLinear, 0.0f, 48.0f, 1.0f, 0.5f, false);
    std::vector<uint32_t> algorithms;
    // Each entry equals its position, and the list reaches 12, the highest number in
    // kMultiDistAlgorithm.
    for (uint32_t a = 0; a <= 12; ++a)
        algorithms.push_back(a);
    GetMultiDist().SetAlgorithmList(algorithms);

    SetForwardingList(kDrive, {kFolderDrive, kWaveshaperDrive, kOverdriveDrive, kMultiDrive});
    // The overdrive has no target here; ProcessBlock applies its compensation instead.
    SetForwardingList(kAutoGain, {kWaveshaperAutoComp, kFolderAutoComp, kMultiAutoComp});
    if (inForwardOutputGain)
        SetForwardingList(kOutputGain, {kWaveshaperOutGain, kFolderOutputGain, kOverdriveLevel,
                                        kMultiOutputGain});
}

// The cases 0, 3 and 9 must stay in step with the -1 entries of kMultiDistAlgorithm. Any other
// number, even one past the table, selects the multi-distortion.
uint32_t DistoVariant::AlternativeForType(uint32_t inType)
{
    switch (inType)
    {
    case 0:
        return kOverdrive;
    case 3:
        return kWaveshaper;
    case 9:
        return kWavefolder;
    default:
        return kMultiDist;
    }
}

bool DistoVariant::PrepareBlock(dsp::ModuleProcessContext& ioContext)
{
    const uint32_t own = kInternalDistoType - kChildParameterCount;
    if (IsOwnParamChanged(own))
    {
        const float plain = GetOwnParam(own).GetPlainValue();
        // Negative values and NaN fail the comparison and become 0 before the unsigned conversion;
        // fractions are cut off, and 20 would be held at 15.
        const uint32_t type =
            plain > 0.0f ? std::min(static_cast<uint32_t>(plain), kNumTypes - 1) : 0u;
        // Written before the base call below, so that the base prepares this block with the new
        // selection.
        SetParamValue(kModuleTypeId, static_cast<float>(AlternativeForType(type)));
        // Type 10 gives algorithm 7, written under the engine's local number 1. Type 9 gives -1,
        // which leaves the multi-distortion's last algorithm untouched.
        if (kMultiDistAlgorithm[type] >= 0)
            GetMultiDist().SetParamValue(kMultiDistType - kMultiDistFirst,
                                         static_cast<float>(kMultiDistAlgorithm[type]));
    }
    return DistoVariantBase::PrepareBlock(ioContext);
}

bool DistoVariant::ProcessBlock(dsp::ModuleProcessContext& ioContext)
{
    const bool result = DistoVariantBase::ProcessBlock(ioContext);
    // The engine must have rendered first, since its finished samples are scaled by 0.251189,
    // about -12 dB. "AutoGain" acts as a switch above 0.5, and with fewer than two outputs neither
    // channel is scaled.
    if (GetActiveModuleIndex() == kOverdrive &&
        GetOwnParam(kAutoGain - kChildParameterCount).GetNormalized() > 0.5f &&
        ioContext.numOutputs >= 2 && ioContext.outputs != nullptr)
    {
        for (uint32_t c = 0; c < 2; ++c)
        {
            float* out = ioContext.outputs[c];
            // A missing channel is skipped while the other is still scaled.
            if (out == nullptr)
                continue;
            for (uint32_t i = 0; i < ioContext.numFrames; ++i)
                out[i] *= kOverdriveAutoGain;
        }
    }
    return result;
}
} // namespace Talvesk::Processor
