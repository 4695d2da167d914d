/*
 * Runs one effect slot: it builds the alternative effects, gives their parameters the slot's own
 * ranges, and processes the active one behind a send gain and a check for non-finite output.
 * PrepareBlock settles the send mode, the gain's target and the internal dry/wet; ProcessBlock
 * then scales the audio inputs where needed, hands the block to the variant base and guards the
 * result. RunDirectBlock is a shorter path for blocks where none of that has work to do.
 * SetProcessingSetup must come before audio, as it allocates the scratch buffers and sets the
 * largest block both paths accept.
 */
#include "processorsdk/tools/instrument/effects/FXVariant.h"

#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <type_traits>

namespace Talvesk::Processor
{
namespace
{
// Values for the inKind argument of ConfigureParam, as ApplyTuning passes them.
constexpr int32_t kLinear = 1;
constexpr int32_t kExponential = 4;
constexpr int32_t kBipolarExponential = 5;
constexpr int32_t kReverse = 13;

// An output reading of the compressor; PrepareBlock sets it to zero when the slot becomes fully
// bypassed.
constexpr uint32_t kCompressorOutGainReduction =
    FXVariant::EffectId(FXVariant::kTypeCompressor, 13);

// The identifiers 506 to 522, 17 of them, follow those of the effects. Both constructors pass the
// total of 523 to the base as a literal, so a change in the count has to reach them too.
static_assert(FXVariant::kFirstVariantId == 506, "the effects take identifiers 0 to 505");
static_assert(FXVariant::kParameterCount == 523);
// Each effect's block starts where the one before it ends. Reverb spans 1 to 18, so one more
// reverb parameter would move Delay from 19 to 20, shift every later effect as well, and stop the
// build here.
static_assert(FXVariant::TypeFirstId(FXVariant::kTypeReverb) == 1 &&
                  FXVariant::TypeFirstId(FXVariant::kTypeDelay) == 19 &&
                  FXVariant::TypeFirstId(FXVariant::kTypeTapeEcho) == 32 &&
                  FXVariant::TypeFirstId(FXVariant::kTypeOctaverDelay) == 46 &&
                  FXVariant::TypeFirstId(FXVariant::kTypeChorus) == 93 &&
                  FXVariant::TypeFirstId(FXVariant::kTypeCorvelChorus) == 109 &&
                  FXVariant::TypeFirstId(FXVariant::kTypeFlanger) == 146 &&
                  FXVariant::TypeFirstId(FXVariant::kTypePhaser) == 164 &&
                  FXVariant::TypeFirstId(FXVariant::kTypeCompressor) == 196 &&
                  FXVariant::TypeFirstId(FXVariant::kTypeMultibandCompressor) == 219 &&
                  FXVariant::TypeFirstId(FXVariant::kTypeBitCrusher) == 310 &&
                  FXVariant::TypeFirstId(FXVariant::kTypeMultiModeFilter) == 326 &&
                  FXVariant::TypeFirstId(FXVariant::kTypeParamEq) == 344 &&
                  FXVariant::TypeFirstId(FXVariant::kTypeStereoPan) == 372 &&
                  FXVariant::TypeFirstId(FXVariant::kTypeDistortion) == 408 &&
                  FXVariant::TypeFirstId(FXVariant::kTypeFlangerBelLite) == 472,
              "the effects' parameter counts fix every slot identifier");

} // namespace

// Copies some children from the shared prototype instead of building them all, so the first slot
// constructed also pays for building the prototype.
FXVariant::FXVariant(std::string inName) : FXVariant(std::move(inName), Prototype()) {}

// Builds every child from its own arguments. The tuples are matched to the alternatives by
// position, in type order, and an empty tuple stands for a child constructed without arguments; a
// new effect needs its tuple at the matching place.
FXVariant::FXVariant(std::string inName, BuildTag)
    : FXVariantBase(
          523, std::move(inName), dsp::kChildArgs, std::make_tuple(std::string()),
          std::make_tuple(std::string("Reverb")), std::make_tuple(std::string("Delay")),
          std::make_tuple(std::string("TapeEcho")), std::make_tuple(std::string("OctaverDelay")),
          std::make_tuple(std::string("Chorus")), std::make_tuple(true, 512u), std::tuple<>{},
          std::tuple<>{}, std::make_tuple(std::string("Compressor")),
          std::make_tuple(std::string("MultibandCompressor")),
          std::make_tuple(std::string("BitCrusher")),
          std::make_tuple(std::string("MultiModeFilter")), std::make_tuple(std::string("ParamEq")),
          std::make_tuple(std::string("StereoPan")),
          std::make_tuple(std::string("Distortion"), std::string(), std::string("Filter")),
          std::make_tuple(std::string("FlangerBelLite")))
{
    FinishConstruction(false);
}

// Six children are copied from the prototype and the others are built as in the tagged
// constructor. The forwarded tuples hold references into the prototype, which lives in a static
// and so outlasts the construction.
FXVariant::FXVariant(std::string inName, const FXVariant& inPrototype)
    : FXVariantBase(523, std::move(inName), dsp::kChildArgs,
                    std::forward_as_tuple(inPrototype.GetChild<kTypeBypassed>()),
                    std::forward_as_tuple(inPrototype.GetChild<kTypeReverb>()),
                    std::forward_as_tuple(inPrototype.GetChild<kTypeDelay>()),
                    std::make_tuple(std::string("TapeEcho")),
                    std::make_tuple(std::string("OctaverDelay")),
                    std::make_tuple(std::string("Chorus")), std::make_tuple(true, 512u),
                    std::tuple<>{}, std::tuple<>{}, std::make_tuple(std::string("Compressor")),
                    std::make_tuple(std::string("MultibandCompressor")),
                    std::make_tuple(std::string("BitCrusher")),
                    std::forward_as_tuple(inPrototype.GetChild<kTypeMultiModeFilter>()),
                    std::forward_as_tuple(inPrototype.GetChild<kTypeParamEq>()),
                    std::make_tuple(std::string("StereoPan")),
                    std::forward_as_tuple(inPrototype.GetChild<kTypeDistortion>()),
                    std::make_tuple(std::string("FlangerBelLite")))
{
    // A copied child arrives with its tuning, and ApplyTuning skips whatever IsCopiedType names. A
    // type named there but built from a string above would stay untuned, so the argument list and
    // IsCopiedType must change together.
    static_assert(IsCopiedType(kTypeBypassed) && IsCopiedType(kTypeReverb) &&
                      IsCopiedType(kTypeDelay) && IsCopiedType(kTypeMultiModeFilter) &&
                      IsCopiedType(kTypeParamEq) && IsCopiedType(kTypeDistortion),
                  "the copied children are the copied types");
    FinishConstruction(true);
}

// Goes through the tagged constructor, which does not ask for the prototype. Prototype() calls
// this while its static is still being initialised, and the public constructor would enter that
// initialisation again.
std::unique_ptr<FXVariant> FXVariant::MakeBuilt(std::string inName)
{
    return std::unique_ptr<FXVariant>(new FXVariant(std::move(inName), BuildTag{}));
}

// The language runs the static's initialiser once, even when several threads arrive together; the
// later ones wait for it. The reference stays valid until the program's statics are destroyed.
const FXVariant& FXVariant::Prototype()
{
    // Built on first use by the thread constructing the first slot (never the audio thread), in
    // a scope of its own so that the engine being built keeps its seed sequence; never set up.
    static const std::unique_ptr<FXVariant> prototype = []
    {
        dsp::EngineSeedScope scope(1);
        return MakeBuilt();
    }();
    return *prototype;
}

// The common end of both constructors. inCopied tells whether the copied types already carry their
// tuning.
void FXVariant::FinishConstruction(bool inCopied)
{
    // The slot's records are added before any value is set by identifier below.
    AddOwnParams(kFXVariantSlotParams);
    mNumInputs = static_cast<int32_t>(kNumInputs);
    mSendGain.threshold = 1e-12;

    SetParamNormalized(kCopyOnBypassId, 1.0f);
    SetParamNormalized(kCrossfadeOnBypassId, 1.0f);

    // One write to kDryWetInternal reaches the dry/wet targets in the list. PrepareBlock relies on
    // this to switch the effects between the user's mix and fully wet.
    SetForwardingList(kDryWetInternal,
                      dsp::ForwardingList(kDryWetTargets.begin(), kDryWetTargets.end()));
    ApplyTuning(inCopied);
}

// Replaces the effects' own ranges and start values with those of the slot. The inLocal numbers
// count within one effect and EffectId turns them into slot identifiers, so reordering an effect's
// parameters silently retargets these calls.
void FXVariant::ApplyTuning(bool inCopied)
{
    // True for every type when the children were all built, and for the types that are not copied
    // otherwise. A slot made from the prototype thus skips Reverb here but still tunes Chorus.
    const auto tune = [inCopied](uint32_t inType) { return !inCopied || !IsCopiedType(inType); };
    const auto configure = [this](uint32_t inType, uint32_t inLocal, int32_t inKind, float inMin,
                                  float inMax, float inShape)
    { ConfigureParam(EffectId(inType, inLocal), inKind, inMin, inMax, inShape, 0.5f, false); };
    const auto plain = [this](uint32_t inType, uint32_t inLocal, float inValue)
    { SetParamValue(EffectId(inType, inLocal), inValue); };
    const auto normalized = [this](uint32_t inType, uint32_t inLocal, float inValue)
    { SetParamNormalized(EffectId(inType, inLocal), inValue); };
    const auto discrete =
        [this](uint32_t inType, uint32_t inLocal, uint32_t inCount, float inFirst, float inStep)
    { DefineDiscreteParam(EffectId(inType, inLocal), inCount, inFirst, inStep); };

    if (tune(kTypeReverb))
    {
        configure(kTypeReverb, 0, kExponential, 0.0f, 0.2f, 3.0f);
        configure(kTypeReverb, 3, kLinear, 0.0f, 0.925f, 1.0f);
        plain(kTypeReverb, 7, 0.45f);
        configure(kTypeReverb, 10, kLinear, 0.1f, 1.5f, 1.0f);
        configure(kTypeReverb, 13, kExponential, 100.0f, 20000.0f, 6.0f);
        configure(kTypeReverb, 14, kExponential, 30.0f, 10000.0f, 6.0f);
        configure(kTypeReverb, 15, kBipolarExponential, 0.0f, 1.0f, -3.0f);
    }

    if (tune(kTypeDelay))
    {
        configure(kTypeDelay, 0, kExponential, 2.0f, 2000.0f, 3.0f);
        configure(kTypeDelay, 3, kExponential, 20.0f, 10000.0f, 6.0f);
        configure(kTypeDelay, 4, kExponential, 250.0f, 20000.0f, 6.0f);
        configure(kTypeDelay, 5, kLinear, 0.0f, 0.2f, 1.0f);
        plain(kTypeDelay, 12, 15.0f);
    }

    // These three parameters share one curve, the same as that of Delay's parameter 0.
    for (const uint32_t local : {1u, 17u, 35u})
        configure(kTypeOctaverDelay, local, kExponential, 2.0f, 2000.0f, 3.0f);

    configure(kTypeChorus, 1, kLinear, 0.6f, 20.0f, 1.0f);
    configure(kTypeChorus, 2, kLinear, 0.0f, 10.0f, 1.0f);
    configure(kTypeChorus, 3, kExponential, 0.1f, 5.0f, 1.0f);
    configure(kTypeChorus, 4, kLinear, 0.0f, 0.9f, 1.0f);
    // Three positions starting at 1 in steps of 1, so 1, 2 and 3. The positions are defined before
    // the value is chosen among them.
    discrete(kTypeChorus, 7, 3, 1.0f, 1.0f);
    plain(kTypeChorus, 7, 1.0f);
    // The range is set first, so that the 10000 that follows is placed within 20 to 20000.
    configure(kTypeChorus, 12, kLinear, 20.0f, 20000.0f, 1.0f);
    plain(kTypeChorus, 12, 10000.0f);
    normalized(kTypeChorus, 14, 1.0f);
    normalized(kTypeChorus, 15, 0.0f);

    plain(kTypeCorvelChorus, 25, 3.0f);
    normalized(kTypeCorvelChorus, 33, 1.0f);
    GetChild<kTypeCorvelChorus>().GetLfo().SetSyncedRates(kSlotSyncedRates);
    // The count comes from the same table the LFO was just given, one position per entry numbered
    // from 0, so a longer or shorter table keeps the two in step.
    discrete(kTypeCorvelChorus, 29, static_cast<uint32_t>(kSlotSyncedRates.size()), 0.0f, 1.0f);

    configure(kTypeFlanger, 3, kExponential, 0.005f, 10.0f, 3.0f);
    configure(kTypeFlanger, 4, kExponential, 0.0f, 0.99f, -1.0f);
    configure(kTypeFlanger, 12, kExponential, 1000.0f, 20000.0f, 4.0f);
    configure(kTypeFlanger, 13, kExponential, 30.0f, 800.0f, 4.0f);
    normalized(kTypeFlanger, 14, 1.0f);
    normalized(kTypeFlanger, 15, 1.0f);
    configure(kTypeFlanger, 16, kLinear, 0.001f, 10.0f, 1.0f);
    configure(kTypeFlanger, 17, kLinear, 0.0f, 10.0f, 1.0f);

    configure(kTypePhaser, 2, kExponential, 0.05f, 10.0f, 6.0f);
    GetChild<kTypePhaser>().GetLfo().SetSyncedRates(kSlotSyncedRates);
    configure(kTypePhaser, 26, kExponential, 30.0f, 15000.0f, 6.0f);
    configure(kTypePhaser, 28, kLinear, 0.0f, 0.99f, 1.0f);
    configure(kTypePhaser, 29, kExponential, 0.0f, 1.0f, 2.6f);
    configure(kTypePhaser, 30, kLinear, 0.0f, 180.0f, 1.0f);

    configure(kTypeCompressor, 4, kBipolarExponential, -36.0f, 36.0f, 2.0f);
    configure(kTypeCompressor, 5, kExponential, 0.01f, 1000.0f, 10.0f);
    configure(kTypeCompressor, 6, kExponential, 1.0f, 2000.0f, 3.0f);
    configure(kTypeCompressor, 7, kLinear, -60.0f, 20.0f, 1.0f);
    configure(kTypeCompressor, 8, kExponential, 1.0f, 100.0f, 9.0f);

    plain(kTypeMultibandCompressor, 79, 1.0f);
    plain(kTypeMultibandCompressor, 90, -13.5f);

    configure(kTypeBitCrusher, 1, kReverse, 1.5f, 16.0f, 1.0f);
    configure(kTypeBitCrusher, 2, kExponential, 1.0f, 80.0f, 3.0f);
    plain(kTypeBitCrusher, 15, -6.0f);

    if (tune(kTypeMultiModeFilter))
    {
        configure(kTypeMultiModeFilter, 14, kExponential, 20.0f, 20000.0f, 6.0f);
        configure(kTypeMultiModeFilter, 15, kExponential, 0.5f, 15.0f, 5.0f);
        // Positions 12, 24 and 36.
        discrete(kTypeMultiModeFilter, 16, 3, 12.0f, 12.0f);
        configure(kTypeMultiModeFilter, 17, kExponential, 20.0f, 2000.0f, 6.0f);
    }

    if (tune(kTypeParamEq))
    {
        using Eq = dsp::ParamEq<5>;
        normalized(kTypeParamEq, Eq::kStereo, 1.0f);
        // One mode per band. The first and last bands differ from the three between them, and the
        // cutoff and Q ranges below follow the same split: narrow cutoffs and a linear Q up to 2
        // outside, wide cutoffs and an exponential Q up to 15 inside.
        const std::array<float, 5> modes{3.0f, 4.0f, 4.0f, 4.0f, 5.0f};
        for (uint32_t b = 0; b < 5; ++b)
        {
            normalized(kTypeParamEq, Eq::kFirstOn + b, 1.0f);
            plain(kTypeParamEq, Eq::kFirstMode + b, modes[b]);
            configure(kTypeParamEq, Eq::kFirstGain + b, kLinear, -15.0f, 15.0f, 1.0f);
        }
        configure(kTypeParamEq, Eq::kFirstCutoff + 0, kExponential, 50.0f, 500.0f, 6.0f);
        for (uint32_t b = 1; b <= 3; ++b)
            configure(kTypeParamEq, Eq::kFirstCutoff + b, kExponential, 40.0f, 20000.0f, 6.0f);
        configure(kTypeParamEq, Eq::kFirstCutoff + 4, kExponential, 1000.0f, 10000.0f, 6.0f);
        configure(kTypeParamEq, Eq::kFirstQ + 0, kLinear, 0.1f, 2.0f, 1.0f);
        configure(kTypeParamEq, Eq::kFirstQ + 4, kLinear, 0.1f, 2.0f, 1.0f);
        for (uint32_t b = 1; b <= 3; ++b)
            configure(kTypeParamEq, Eq::kFirstQ + b, kExponential, 0.1f, 15.0f, 5.0f);
    }

    configure(kTypeStereoPan, 2, kExponential, 0.1f, 20.0f, 6.0f);

    if (tune(kTypeDistortion))
    {
        plain(kTypeDistortion, 63, -18.0f);
        normalized(kTypeDistortion, 8, 1.0f);
        normalized(kTypeDistortion, 9, 0.0f);
    }

    plain(kTypeTapeEcho, 13, -24.3f);

    // This effect takes the general rate table rather than kSlotSyncedRates, and its selector's
    // count below is read from that same table.
    GetChild<kTypeFlangerBelLite>().GetLfo().SetSyncedRates(dsp::tables::SyncedRateTable);
    discrete(kTypeFlangerBelLite, 28, static_cast<uint32_t>(dsp::tables::SyncedRateTable.size()),
             0.0f, 1.0f);
}

// A rate-type selector also drives two parameters of its effect: a sync switch and the index of
// the synced type. Other identifiers go straight to the base.
bool FXVariant::SetParamNormalized(uint32_t inId, float inValue)
{
    // The selectors' identifiers follow one another in the targets' order.
    constexpr uint32_t kFirst = kRateTypeTargets.front().id;
    static_assert(
        []
        {
            for (uint32_t k = 0; k < kRateTypeTargets.size(); ++k)
                if (kRateTypeTargets[k].id != kFirst + k)
                    return false;
            return true;
        }(),
        "the rate-type selectors take consecutive identifiers in the targets' order");
    // The subtraction is unsigned: an identifier below kFirst wraps to a huge number, so this one
    // comparison rejects both ends of the range.
    if (inId - kFirst < kRateTypeTargets.size())
    {
        const RateTypeTarget& target = kRateTypeTargets[inId - kFirst];
        // NaN counts as 0; the selector has four positions.
        const float x = inValue > 0.0f ? std::min(inValue, 1.0f) : 0.0f;
        // Truncation gives position 0 for x below a third, 1 from there, 2 from two thirds and 3
        // at 1. With x = 0.5, 3 * 0.5 = 1.5 becomes 1: sync on, index 0. With x = 1 the index is
        // 2; with x = 0.3 sync is off and the index returns to 0.
        const int32_t b = std::min(static_cast<int32_t>(3.0f * x), 3);
        SetParamValue(EffectId(target.type, target.syncLocal), b > 0 ? 1.0f : 0.0f);
        SetParamValue(EffectId(target.type, target.syncedLocal),
                      b > 0 ? static_cast<float>(b - 1) : 0.0f);
    }
    // The selector itself is still set by the base, after the two parameters it drives.
    return FXVariantBase::SetParamNormalized(inId, inValue);
}

void FXVariant::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    // Buffer 0 holds the send gain's ramp, 1 and 2 the scaled left and right inputs.
    dsp::AllocateBlockBuffers<3>(inBlockSize, mScratchStorage, mScratch.data());
    mSlotBlockSize = inBlockSize;
    mSendGain.samplesPerTick = 1;
    mSendGain.sampleRate = inSampleRate;
    mSendGain.UpdateCoefficients();
    // A change of gain is spread over one full block. A block size of 0 counts as one step, which
    // keeps the division below defined.
    mSendGain.interpSteps = inBlockSize > 0 ? inBlockSize : 1;
    mSendGain.invInterpSteps = 1.0 / static_cast<double>(mSendGain.interpSteps);
    NoteSendGain();
    mGuard.SetSampleRate(inSampleRate);
    mGuard.Reset();
    FXVariantBase::SetProcessingSetup(inSampleRate, inBlockSize);
}

// Converts the level from decibels to a factor: 0 gives 1, -20 gives 0.1. Modulation is read from
// the first sample of the block, so the gain changes once per block and the ramp in ProcessSlot
// smooths the step.
float FXVariant::SendLevelGain(const dsp::ModuleProcessContext& inContext)
{
    dsp::ModuleParam& level = Slot(kSendLevel);
    float db = level.GetPlainValue();
    // The count is tested first, so a shorter input table is not read past its end.
    if (inContext.numInputs > kSendModulationInput &&
        dsp::IsModulationConnected(inContext, kSendModulationInput))
        db = level.GetModulatedValue(inContext.inputs[kSendModulationInput][0]);
    return std::pow(10.0f, db / 20.0f);
}

// Gives unity outside send mode and under full bypass, so the input then passes at its own level.
float FXVariant::GetSendGain(const dsp::ModuleProcessContext& inContext)
{
    if (!mSendMode || IsFullyBypassed())
        return 1.0f;
    return SendLevelGain(inContext);
}

// Reads the parameters as they stand now, whereas mSendMode changes in PrepareBlock; the two can
// differ until the next block is prepared.
bool FXVariant::IsSendActive()
{
    return static_cast<int32_t>(Slot(kRoutingMode).GetPlainValue()) == 1 &&
           IsSendType(GetActiveModuleIndex()) && !IsFullyBypassed();
}

bool FXVariant::PrepareBlock(dsp::ModuleProcessContext& ioContext)
{
    // Every step below answers a set-up, a parameter of the slot or the variant, or a change of
    // the full bypass; with none of them there is nothing to prepare.
    if (!IsSetupChanged() && !IsAnyOwnParamChanged() && IsFullyBypassed() == mLastFullyBypassed)
        return true;
    const bool inSendSet = IsSendType(GetActiveModuleIndex());
    const bool sendRouting = static_cast<int32_t>(Slot(kRoutingMode).GetPlainValue()) == 1;
    if (IsSetupChanged())
    {
        // After a set-up the gain jumps to its value instead of ramping. mSendMode is assigned
        // first because GetSendGain reads it.
        mSendMode = inSendSet && sendRouting;
        mSendGain.ResetTo(GetSendGain(ioContext));
    }
    const bool fullyBypassed = IsFullyBypassed();
    const bool becameBypassed = fullyBypassed && !mLastFullyBypassed;
    if (fullyBypassed != mLastFullyBypassed)
    {
        // Entering or leaving full bypass also jumps, as GetSendGain changes between unity and the
        // send level there.
        mSendGain.ResetTo(GetSendGain(ioContext));
        mLastFullyBypassed = fullyBypassed;
    }
    if (VariantChanged(kModuleType) || SlotChanged(kRoutingMode) || SlotChanged(kDryWet) ||
        SlotChanged(kSendLevel))
    {
        const bool newSend = inSendSet && sendRouting;
        // On entering send mode the effect is restarted, so that what it holds from insert use
        // does not sound in the send's return. The set-up flag is raised after the reset and
        // before the base prepares the block below.
        if (newSend && !mSendMode)
        {
            VisitAlternative(GetActiveModuleIndex(),
                             [](auto& ioChild, uint32_t) { ioChild.Reconfigure(false); });
            FXVariantBase::Reset(false);
            SetSetupChanged(true);
            // mSendMode is still false at this point and GetSendGain would answer 1, hence the
            // direct call for the level.
            mSendGain.ResetTo(SendLevelGain(ioContext));
        }
        // Leaving send mode restarts nothing: the target becomes 1 and ProcessSlot ramps the input
        // up or down to it.
        mSendMode = newSend;
        const float g = GetSendGain(ioContext);
        // An unchanged target is left alone, so a ramp under way is not begun again.
        if (static_cast<double>(g) != mSendGain.interpTarget)
            mSendGain.SetTarget(g);
        // In send mode the effect gives wet signal alone, since the section keeps the dry part. A
        // dry/wet of 0.3 becomes 1 there and stays 0.3 in insert mode. This must precede the
        // base's PrepareBlock.
        SetParamValue(kDryWetInternal, mSendMode ? 1.0f : Slot(kDryWet).GetPlainValue());
    }
    NoteSendGain();
    FXVariantBase::PrepareBlock(ioContext);
    // Done once, on the block where full bypass begins, so that the last reading does not remain
    // on show.
    if (becameBypassed)
        SetParamValue(kCompressorOutGainReduction, 0.0f);
    return true;
}

bool FXVariant::ProcessBlock(dsp::ModuleProcessContext& ioContext)
{
    const uint64_t active = GetActiveModuleIndex();
    // One look-up of the active effect's sleep serves both counts.
    const dsp::SilenceSleep* sleep = nullptr;
    // The pointer stays null for an effect without a silence sleep; its outputs are then scanned
    // every block.
    VisitAlternative(active,
                     [&](auto& ioChild, uint32_t)
                     {
                         if constexpr (engine::SleepsOnSilence<
                                           std::remove_cvref_t<decltype(ioChild)>>)
                             sleep = &ioChild.GetSilenceSleep();
                     });
    const uint64_t skippedBefore = sleep != nullptr ? sleep->GetSkippedBlocks() : 0;
    const bool result = ProcessSlot(ioContext);
    // A higher skip count means the effect slept through this block. The active index is compared
    // again because processing may switch effects, and the count would then belong to the former
    // one.
    GuardOutputs(ioContext, std::min<uint32_t>(ioContext.numOutputs, 2),
                 sleep != nullptr && GetActiveModuleIndex() == active &&
                     sleep->GetSkippedBlocks() != skippedBefore);
    return result;
}

// In line in both callers: the straight block's is the slot's hottest path.
[[gnu::always_inline]] inline void FXVariant::GuardOutputs(dsp::ModuleProcessContext& ioContext,
                                                           uint32_t inOutputs, bool inSkipped)
{
    // An effect that skipped its block was asleep on exactly silent input: the slot's outputs are
    // zeros (or gains of them), so there is nothing to scan.
    if (inSkipped)
    {
        mGuard.PassSilentBlock(ioContext.outputs, inOutputs, ioContext.numFrames);
        return;
    }
    const bool finite = inOutputs == 2 ? mGuard.CheckStereo(ioContext.outputs, ioContext.numFrames)
                                       : mGuard.Check(ioContext.outputs, inOutputs,
                                                      ioContext.numFrames);
    if (!finite) [[unlikely]]
        RestartActiveEffect();
}

void FXVariant::RestartActiveEffect()
{
    // An effect whose state went non-finite stays so: it starts again from silence.
    VisitAlternative(GetActiveModuleIndex(),
                     [](auto& ioChild, uint32_t) { ioChild.Reconfigure(false); });
}

// When outRan comes back false nothing was processed and the return value says nothing about the
// block; the caller still has to run it through the full protocol. inKnownSteady spares the
// steadiness test for a caller that has already made it.
bool FXVariant::RunDirectBlock(dsp::ModuleProcessContext& ioContext, bool inInputsChanged,
                               bool& outRan, bool inInputSilent, bool inKnownSteady)
{
    // What PrepareBlock and ProcessSlot would find with nothing to do (their early answers), and
    // the fits test of the protocol's start.
    outRan = !mSendMode && !mLastFullyBypassed && mSendGainAtRest &&
             (inKnownSteady || IsSteady()) &&
             ioContext.numInputs == kNumInputs && ioContext.numOutputs == 2 &&
             ioContext.numFrames <= mSlotBlockSize;
    // Cleared before the refusal below, so that a refused block does not repeat the answer of an
    // earlier one.
    mDirectBlockSlept = false;
    if (!outRan)
        return false;
    // ProcessSlot would set the same value, as mSendMode is false on this path.
    mMuteWhileCrossfading = false;
    bool skipped = false;
    // Null pointers make no claim about the input. Otherwise the sleep is told which two buffers
    // hold zeros.
    const float* silentLeft = inInputSilent ? ioContext.inputs[0] : nullptr;
    const float* silentRight = inInputSilent ? ioContext.inputs[1] : nullptr;
    // The effect's selection takes the variant's inputs only (the send entry, 101, is the
    // slot's); the context goes down as it is, its inputs repointed there.
    const bool result = RunSteadyBlock(
        ioContext, inInputsChanged,
        [&skipped, silentLeft, silentRight](auto& ioChild,
                                            dsp::ModuleProcessContext& ioChildContext)
        {
            if constexpr (engine::SleepsOnSilence<std::remove_cvref_t<decltype(ioChild)>>)
            {
                dsp::SilenceSleep& sleep = ioChild.GetSilenceSleep();
                const uint64_t before = sleep.GetSkippedBlocks();
                // The word holds for this block only.
                sleep.SetKnownSilentInput(silentLeft, silentRight);
                const bool ran = dsp::RunModuleBlock(ioChild, ioChildContext);
                sleep.SetKnownSilentInput(nullptr, nullptr);
                skipped = sleep.GetSkippedBlocks() != before;
                return ran;
            }
            else
            {
                return dsp::RunModuleBlock(ioChild, ioChildContext);
            }
        });
    // The test above admitted exactly two outputs.
    GuardOutputs(ioContext, 2, skipped);
    mDirectBlockSlept = skipped;
    return result;
}

// Applies the send gain to the audio inputs, if there is one to apply, and passes the block to the
// base with the variant's inputs only.
bool FXVariant::ProcessSlot(dsp::ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    // In send mode a bypass crossfade fades the return against silence: the section keeps the
    // dry signal itself, so crossfading to the (send-scaled) input would add it twice.
    mMuteWhileCrossfading = mSendMode;
    // A short input table or a block larger than the scratch buffers goes to the base as it is,
    // unscaled.
    if (ioContext.numInputs < kVariantInputs || n > mSlotBlockSize)
        return FXVariantBase::ProcessBlock(ioContext);

    // The gain can still be on its way to 1 after send mode has ended, so scaling goes on until it
    // arrives.
    const bool moving = mSendGain.current != mSendGain.target || mSendGain.IsRamping();
    dsp::ModuleProcessContext sub = ioContext;
    sub.numInputs = kVariantInputs;
    if (mSendMode || moving)
    {
        // Asked again each block because modulation can move the level without any parameter
        // having changed.
        const float g = GetSendGain(ioContext);
        if (static_cast<double>(g) != mSendGain.interpTarget)
            mSendGain.SetTarget(g);
        float* ramp = mScratch[0];
        // The block form needs a block of exactly the ramp's length and a multiple of four. Set up
        // for 64 frames, a block of 64 takes it and one of 48 steps sample by sample.
        if (n == mSendGain.interpSteps && n % 4 == 0)
            mSendGain.ProcessBlock(ramp, n);
        else
            for (uint32_t i = 0; i < n; ++i)
                ramp[i] = mSendGain.NextValue();
        for (uint32_t c = 0; c < 2; ++c)
        {
            const float* in = ioContext.inputs[c];
            float* scaled = mScratch[1 + c];
            // A missing audio input becomes zeros, so the effect still receives a real buffer.
            for (uint32_t i = 0; i < n; ++i)
                scaled[i] = in != nullptr ? in[i] * ramp[i] : 0.0f;
            mLocalInputs[c] = scaled;
        }
        // Entries from 2 on keep their own pointers: the gain applies to the audio pair, not to
        // modulation.
        for (uint32_t k = 2; k < kVariantInputs; ++k)
            mLocalInputs[k] = ioContext.inputs[k];
        sub.inputs = mLocalInputs.data();
    }
    NoteSendGain();
    return FXVariantBase::ProcessBlock(sub);
}
} // namespace Talvesk::Processor
