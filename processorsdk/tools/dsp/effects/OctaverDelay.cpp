/*
 * Runs one pitch-shifting delay voice, or two in a loop, and mixes their echoes with the dry
 * signal. PrepareBlock reads the own parameters and their modulation once per block, passes them
 * to the voices and writes the gain ramps; ProcessBlock uses those ramps, so it has to follow. The
 * loop closes through the second voice's output buffers, which must keep their content from one
 * block to the next. When input and voices have been quiet for long enough, the audio work is
 * skipped until sound returns.
 */
#include "processorsdk/tools/dsp/effects/OctaverDelay.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Talvesk::dsp
{
namespace
{
} // namespace

OctaverDelay::OctaverDelay(std::string inName)
    : ModuleContainer(std::move(inName), kNumInputs, kNumOutputs,
                      MakeParamsAtBuild(kOctaverDelayParams), kChildArgs,
                      std::make_tuple(std::string("PitchShiftDelay1")),
                      std::make_tuple(std::string("PitchShiftDelay2")))
{
    MarkReshapedParams(*this, kOctaverDelayParams, kChildParameterCount);
    // Each of these own parameters drives the same parameter in both voices. The second voice's
    // identifiers follow the first's, hence the offset kSecondVoice.
    SetForwardingList(kRateSyncedType, {PitchShiftDelay::kRateSyncedType,
                                        kSecondVoice + PitchShiftDelay::kRateSyncedType});
    SetForwardingList(kMidiSync,
                      {PitchShiftDelay::kMidiSync, kSecondVoice + PitchShiftDelay::kMidiSync});
    SetForwardingList(kStereo, {PitchShiftDelay::kStereo, kSecondVoice + PitchShiftDelay::kStereo});
    // The voices start with the own stereo switch.
    ApplyParamStarts(*this, kOctaverDelayParams, kChildParameterCount);

    // The second voice never feeds back on itself; it reaches an octave and more past the first.
    SecondVoice().SetParamValue(PitchShiftDelay::kFeedback, 0.0f);
    // The own shift spans -24 to 24, so the second voice needs 12 - (-24) = 36 at the top and -12
    // - 24 = -36 at the bottom.
    SecondVoice().ConfigureParam(PitchShiftDelay::kPitchShift, ModuleParam::eKindLinear, -36.0f,
                                 36.0f, 1.0f, 0.5f, false);
    SetBothVoices(PitchShiftDelay::kWindow, 1.0f);
}

void OctaverDelay::SetBothVoices(uint32_t inLocalId, float inValue)
{
    // inLocalId is an identifier of PitchShiftDelay, not one of the own parameters.
    FirstVoice().SetParamValue(inLocalId, inValue);
    SecondVoice().SetParamValue(inLocalId, inValue);
}

float OctaverDelay::Modulated(const ModuleProcessContext& inContext, uint32_t inId,
                              uint32_t inChannel)
{
    ModuleParam& param = Own(inId);
    // Only the first sample of the modulation input is read, so a modulated parameter holds one
    // value for the whole block. Without a connection the input pointer is not touched.
    if (IsModulationConnected(inContext, inChannel))
        return param.GetModulatedValue(inContext.inputs[inChannel][0]);
    return param.GetPlainValue();
}

void OctaverDelay::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mBlockSize = inBlockSize;
    SetupBlockRamp(mDryWetSmoother, inSampleRate, inBlockSize);
    SetupBlockRamp(mFeedbackSmoother, inSampleRate, inBlockSize);
    // The buffers hold inBlockSize samples each, which is why the block methods limit their frame
    // count with mBlockSize.
    AllocateBlockBuffers<kNumBuffers>(inBlockSize, mBufferStorage, mBuffers.data());
}

// The three gain buffers are left out because PrepareBlock rewrites them before use. The voice
// buffers matter: the second voice's output is read as feedback before it is written again.
void OctaverDelay::Reset(bool /*inHard*/)
{
    // Buffers no block has written stay out of memory (a set-up resets every slot's octaver).
    for (uint32_t b = kV1InLeft; b < kNumBuffers; ++b)
        ClearBlock(mBuffers[b], mBlockSize);
    mSleep.Reset();
}

bool OctaverDelay::PrepareBlock(ModuleProcessContext& ioContext)
{
    if (OwnChanged(kMode))
    {
        // The mode is settled first because the shifts and the feedback routing below depend on
        // it.
        mMode = std::clamp(static_cast<int32_t>(Own(kMode).GetPlainValue()), 0, 2);
        // Restarts both voices (lines cleared, phasors parked) and raises the first-block flags.
        Reconfigure(false);
    }
    if (OwnChanged(kWindow))
        SetBothVoices(PitchShiftDelay::kWindow, std::trunc(Own(kWindow).GetPlainValue()));

    const float detune = Modulated(ioContext, kDetune, 10);
    FirstVoice().SetParamValue(PitchShiftDelay::kDetune, detune);
    SecondVoice().SetParamValue(PitchShiftDelay::kDetune, -detune);

    const float shift = Modulated(ioContext, kPitchShift, 7);
    FirstVoice().SetParamValue(PitchShiftDelay::kPitchShift, shift);
    float secondShift = shift;
    // One trip round the loop adds up to an octave whatever the shift. With a shift of 5 in mode 1
    // the second voice gets 7, so the echoes sit at 5, 12, 17 and 24; in mode 2 it gets -17, and
    // the pair falls by 12.
    if (mMode == 1)
        secondShift = 12.0f - shift;
    else if (mMode == 2)
        secondShift = -12.0f - shift;
    SecondVoice().SetParamValue(PitchShiftDelay::kPitchShift, secondShift);

    SetBothVoices(PitchShiftDelay::kSpray, Modulated(ioContext, kSpray, 8));
    SetBothVoices(PitchShiftDelay::kDelayTimeSynced, Modulated(ioContext, kDelayTimeSynced, 3));
    SetBothVoices(PitchShiftDelay::kDelayTimeMs, Modulated(ioContext, kDelayTimeMs, 3));
    SetBothVoices(PitchShiftDelay::kDelayOffset, Modulated(ioContext, kDelayOffset, 9));

    // The voices are run with two audio inputs and cannot see these connections themselves, so
    // they are told through parameters.
    const auto connected = [&](uint32_t inChannel)
    { return IsModulationConnected(ioContext, inChannel) ? 1.0f : 0.0f; };
    for (PitchShiftDelay* voice : {&FirstVoice(), &SecondVoice()})
    {
        voice->SetParamNormalized(PitchShiftDelay::kModDelayConnected, connected(3));
        voice->SetParamNormalized(PitchShiftDelay::kModOffsetConnected, connected(9));
        voice->SetParamNormalized(PitchShiftDelay::kModPitchShiftConnected, connected(7));
    }

    const float feedback = Modulated(ioContext, kFeedback, 4);
    // Feedback takes one of two routes. A value of 0.5 in mode 0 goes to the first voice and the
    // loop gain is 0; in modes 1 and 2 the voice gets 0 and the loop gain is 0.5, applied on the
    // way into either voice.
    const float loopFeedback = mMode != 0 ? feedback : 0.0f;
    FirstVoice().SetParamValue(PitchShiftDelay::kFeedback, mMode == 0 ? feedback : 0.0f);

    SetBothVoices(PitchShiftDelay::kHPFreq, Modulated(ioContext, kHPFreq, 5));
    SetBothVoices(PitchShiftDelay::kLPFreq, Modulated(ioContext, kLPFreq, 6));

    const float dryWet = 2.0f * Modulated(ioContext, kDryWet, 2);
    // After a set-up the gains jump to their values instead of ramping from old ones. The voices
    // already hold this block's parameters when their first-block set-up is called.
    if (IsSetupChanged())
    {
        mDryWetSmoother.ResetTo(dryWet);
        mFeedbackSmoother.ResetTo(loopFeedback);
        FirstVoice().FirstBlockSetup(ioContext);
        SecondVoice().FirstBlockSetup(ioContext);
    }
    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    mFeedbackSmoother.SetTarget(loopFeedback);
    mFeedbackSmoother.ProcessBlock(mBuffers[kFeedbackGain], frames);

    mDryWetSmoother.SetTarget(dryWet);
    float* wet = mBuffers[kWetGain];
    float* dry = mBuffers[kDryGain];
    mDryWetSmoother.ProcessBlock(wet, frames);
    for (uint32_t i = 0; i < frames; ++i)
    {
        // The doubled control runs from 0 to 2: a setting of 0.25 gives wet 0.5 and dry 1, 0.5
        // gives 1 and 1, and 0.75 gives wet 1 and dry 0.5. Dry must be computed first, as wet is
        // then overwritten in place.
        dry[i] = std::clamp(2.0f - wet[i], 0.0f, 1.0f);
        wet[i] = std::clamp(wet[i], 0.0f, 1.0f);
    }
    return true;
}

bool OctaverDelay::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    const float* in[2] = {ioContext.Input(0), ioContext.Input(1)};
    const float* fb = mBuffers[kFeedbackGain];
    float* v1In[2] = {mBuffers[kV1InLeft], mBuffers[kV1InRight]};
    float* v1Out[2] = {mBuffers[kV1OutLeft], mBuffers[kV1OutRight]};
    float* v2In[2] = {mBuffers[kV2InLeft], mBuffers[kV2InRight]};
    float* v2Out[2] = {mBuffers[kV2OutLeft], mBuffers[kV2OutRight]};

    // The dry input can differ from the audio input, so both must be silent: a skipped block
    // silences the dry part of the output too.
    const bool silent = SilenceSleep::IsSilent(in[0], in[1], frames) &&
                        SilenceSleep::IsSilent(DryInput(0, in[0]), DryInput(1, in[1]), frames);
    // Asleep, the voices' lines are clear and stay so: they only move their windows on, and the
    // feedback they would carry into the next block is zero.
    const bool skip = mSleep.SkipBlock(silent);
    FirstVoice().SetSkipAudio(skip);
    SecondVoice().SetSkipAudio(skip);

    // v2Out still holds the previous block here, because the second voice runs later. That is the
    // loop's one-block delay.
    for (uint32_t c = 0; c < 2 && !skip; ++c)
        for (uint32_t i = 0; i < frames; ++i)
            v1In[c][i] = v2Out[c][i] * fb[i] + (in[c] != nullptr ? in[c][i] : 0.0f);

    ModuleProcessContext first = MakeChildContext(ioContext, v1In, 2, v1Out, 2);
    first.numFrames = frames;
    RunModuleBlock(FirstVoice(), first);

    if (mMode != 0)
    {
        // This uses the first voice's output of the current block, so the first voice has to run
        // before it.
        for (uint32_t c = 0; c < 2 && !skip; ++c)
            for (uint32_t i = 0; i < frames; ++i)
                v2In[c][i] = v1Out[c][i] * fb[i];
        ModuleProcessContext second = MakeChildContext(ioContext, v2In, 2, v2Out, 2);
        second.numFrames = frames;
        RunModuleBlock(SecondVoice(), second);
    }
    else
    {
        // The mix below and the next block's feedback both read these buffers, so old samples left
        // in them would be heard again.
        for (uint32_t c = 0; c < 2; ++c)
            std::fill(v2Out[c], v2Out[c] + frames, 0.0f);
    }

    // The skip request is valid for this block alone.
    FirstVoice().SetSkipAudio(false);
    SecondVoice().SetSkipAudio(false);
    if (skip)
    {
        SilenceOutputs(ioContext);
        return true;
    }
    const float* wet = mBuffers[kWetGain];
    const float* dry = mBuffers[kDryGain];
    for (uint32_t c = 0; c < 2; ++c)
    {
        float* out = ioContext.Output(c);
        if (out == nullptr)
            continue;
        const float* dryIn = DryInput(c, in[c]);
        for (uint32_t i = 0; i < frames; ++i)
        {
            const float x = dryIn != nullptr ? dryIn[i] : 0.0f;
            out[i] = (v2Out[c][i] + v1Out[c][i]) * wet[i] + x * dry[i];
        }
    }
    SilenceOutputsFrom(ioContext, frames);
    if (silent)
    {
        // Everything the voices took in or gave out: what their lines now hold.
        float peak = 0.0f;
        for (const uint32_t b : {kV1InLeft, kV1InRight, kV1OutLeft, kV1OutRight, kV2InLeft,
                                 kV2InRight, kV2OutLeft, kV2OutRight})
            for (uint32_t i = 0; i < frames; ++i)
                peak = PeakOf(peak, mBuffers[b][i]);
        // Quiet buffers do not prove the lines empty, since a long delay may still hold an echo on
        // its way out. The hold therefore covers both lines: 96000 samples each would make 192000.
        mSleep.SetHoldSamples(FirstVoice().GetAudioMemoryLength() +
                              SecondVoice().GetAudioMemoryLength());
        // The lines and the loop buffers are emptied together, as skipped blocks rely on both
        // being clear.
        if (mSleep.AfterBlock(true, peak, frames))
        {
            FirstVoice().ClearAudio();
            SecondVoice().ClearAudio();
            // The full block size is cleared, not just this block's frames, because the next block
            // may be longer.
            for (uint32_t b = kV1InLeft; b < kNumBuffers; ++b)
                std::fill(mBuffers[b], mBuffers[b] + mBlockSize, 0.0f);
        }
    }
    else
    {
        // With sound at the input there is no need to measure the peak.
        mSleep.AfterBlock(false, 0.0f, frames);
    }
    return true;
}
} // namespace Talvesk::dsp
