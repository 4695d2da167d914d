// An idle block (after a quiet block, nothing written, no MIDI) runs only what keeps time on its
// own. Whatever it skips must stand where a whole block would have left it: after an idle
// stretch the next notes, a short block, a change made while nothing sounds and the meter come
// out bit for bit as from an engine that runs every block whole, and so do the values the host
// reads back.
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
struct IdleCase
{
    const char* name;
    std::vector<std::pair<std::string, float>> patch;
    // The patch lets idle blocks happen at all (unset: either way, the bits must agree).
    std::optional<bool> expectIdle;
    // Written while nothing sounds.
    std::vector<std::pair<std::string, float>> change = {{"KelvaneVCF_Freq", 0.6f}};
};

struct IdleRender
{
    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> meter;
    uint32_t idleBlocks = 0;
};

IdleRender RenderIdleScript(const IdleCase& inCase, float inRate, bool inIdle)
{
    const ScopedSeedVariable seed("777");
    KelvaneEngineRig rig(inRate);
    rig.Engine().SetIdleRendering(inIdle);
    rig.ApplySawPatch();
    for (const auto& [name, value] : inCase.patch)
        rig.Set(name, value);
    IdleRender out;
    const auto play = [&](uint32_t inBlocks, uint32_t inFrames = 0)
    {
        for (uint32_t b = 0; b < inBlocks; ++b)
        {
            rig.Block(inFrames);
            const auto left = rig.LastLeft();
            const auto right = rig.LastRight();
            out.left.insert(out.left.end(), left.begin(), left.end());
            out.right.insert(out.right.end(), right.begin(), right.end());
            // What the host reads back: the meter and a value the engine writes itself.
            out.meter.push_back(rig.Get("VU_LevelLeft"));
            out.meter.push_back(rig.Get("KelvaneLfo_ModWheel"));
            out.idleBlocks += rig.Engine().WasIdleBlock() ? 1u : 0u;
        }
    };
    const uint32_t second = static_cast<uint32_t>(inRate) / rig.BlockSize();
    rig.NoteOn(57);
    rig.NoteOn(64);
    play(second / 3);
    rig.NoteOff(57);
    rig.NoteOff(64);
    play(3 * second);
    // A short block in the silence, then silence again.
    play(1, 20);
    play(second / 2);
    // A sound change while nothing sounds.
    for (const auto& [name, value] : inCase.change)
        rig.Set(name, value);
    play(second / 2);
    rig.NoteOn(69);
    play(second / 4);
    rig.NoteOff(69);
    play(2 * second);
    // A note after an odd number of idle blocks, in a short block.
    play(7);
    rig.NoteOn(60);
    play(1, 36);
    play(second / 4);
    return out;
}

bool SameBits(const std::vector<float>& inA, const std::vector<float>& inB)
{
    return inA.size() == inB.size() &&
           std::memcmp(inA.data(), inB.data(), inA.size() * sizeof(float)) == 0;
}

TEST(KelvaneIdleBlock, AfterIdleStretchesTheOutputEqualsTheAlwaysWholeRenderBitForBit)
{
    std::vector<IdleCase> cases = {
        {"saw patch", {}, true},
        // A curve rebuilt in one block is read by the next block's parameters.
        {"mod wheel through its curve",
         {{"Keyboard_Enable", 1.0f},
          {"ModWheelLinked", 1.0f},
          // A straight curve from (0, 0) to (1, 1).
          {"ModWheelCurve_LastActivePointIndex", 1.0f / 3.0f},
          {"ModWheelCurve_PointX2", 1.0f},
          {"ModWheelCurve_PointY2", 1.0f},
          {"ModWheelCurve_Tension1", 0.5f},
          {"VST3_CtrlModWheel", 0.4f},
          {"KelvaneVCO_LFOFreqModOn1", 1.0f},
          {"KelvaneLfo_TriSwitch", 1.0f}},
         true,
         {{"ModWheelCurve_PointY2", 0.5f}}},
        // The instrument LFO's free-running phase reaches the next note's pitch (its depth is
        // the mod wheel's).
        {"LFO on pitch",
         {{"KelvaneVCO_LFOFreqModOn1", 1.0f},
          {"KelvaneLfo_Mode", 0.5f}, // free-running
          {"KelvaneLfo_TriSwitch", 1.0f},
          {"KelvaneLfo_RateUnSynced", 0.37f},
          {"VST3_CtrlModWheel", 0.8f}},
         true},
        // The glide of the last note must have settled in both.
        {"glide", {{"Glider_On", 1.0f}, {"Glider_Time", 0.5f}}, true},
        // The meter falls back through the silence in both.
        {"meter shown", {{"GUI Visible", 1.0f}, {"VST3_CtrlModWheel", 0.6f}}, true},
        // The matrix on, routing nothing (the start-up sound): its looping LFO and the displayed
        // voice's generators keep time through idle blocks, and a route set while silent
        // reaches the next notes from where they stand.
        {"matrix on, routing nothing",
         {{"Modulations_Enable", 1.0f}, {"LFOMode", 0.5f}, {"LFO_RateUnSynced", 0.35f}},
         true},
        {"matrix route set while silent",
         {{"Modulations_Enable", 1.0f}, {"LFOMode", 0.5f}, {"LFO_RateUnSynced", 0.35f}},
         true,
         {{"Modulations_Dst19_Src1_Amount", 0.8f}, {"Modulations_Dst9_Src1_Amount", 0.7f}}},
        // One matrix LFO for all voices: its phase runs on through the silence.
        {"matrix route to a shared LFO set while silent",
         {{"Modulations_Enable", 1.0f}, {"LFOMode", 1.0f}, {"LFO_RateUnSynced", 0.35f}},
         true,
         {{"Modulations_Dst19_Src1_Amount", 0.8f}, {"Modulations_Dst9_Src1_Amount", 0.7f}}},
        // A route that moves a value: no idle block.
        {"matrix routing",
         {{"Modulations_Enable", 1.0f},
          {"LFOMode", 0.5f},
          {"LFO_RateUnSynced", 0.35f},
          {"Modulations_Dst19_Src1_Amount", 0.8f}},
         false},
        // The effect section on: once its output is silence the blocks are idle, and the
        // effects still run in them on the mix's zeros, so their tails, clocks and sleep (and
        // the notes after) come out as from whole blocks.
        {"effects on", {{"FX_Enable", 1.0f}}, true},
        {"reverb, delay and chorus",
         {{"FX_Enable", 1.0f},
          {"FX1_ModuleType", 1.0f / 16.0f},
          {"FX2_ModuleType", 2.0f / 16.0f},
          {"FX3_ModuleType", 5.0f / 16.0f},
          {"FX1_Dry_Wet", 0.5f},
          {"FX2_Dry_Wet", 0.5f},
          {"FX3_Dry_Wet", 0.5f}},
         true,
         {{"FX2_Dry_Wet", 0.8f}}},
        // The arpeggiator's clock and notes: no idle block while it is on.
        {"arpeggiator on", {{"Arp_OffOn", 1.0f}}, false},
        // A chord generator at rest is left out of idle blocks; an interval added while silent
        // reaches the next notes.
        {"chord on",
         {{"ChordGenerator_ChordOn", 1.0f},
          {"ChordGenerator_ChordKey4", 1.0f},
          {"ChordGenerator_ChordKey8", 1.0f}},
         true,
         {{"ChordGenerator_ChordKey13", 1.0f}}},
        // Idle blocks hold the resting oscillators' phase frames and hand them over when a
        // change made while silent reaches the oscillators or the set of voices.
        {"oscillator retuned while silent", {}, true, {{"KelvaneVCO_Freq1", 0.5f}}},
        {"fewer voices chosen while silent", {}, true, {{"PlayMode", 0.5f}}},
        // Switched on while silent, after idle blocks that left out its randomness and gate:
        // the first steps take them as a whole render sets them.
        {"arpeggiator switched on while silent",
         {{"Arp_RandomAmount", 0.7f}, {"Arp_Gate", 0.3f}, {"Arp_Spread", 0.5f}},
         true,
         {{"Arp_OffOn", 1.0f}}},
    };
    // Each slot type alone, half wet (types are discrete over 17 steps): tails that outlast the
    // first silent blocks, echoes that come back after a silent gap, modulators that keep
    // running while their effect sleeps. The equaliser (13) and the distortion's filter (15)
    // keep tails that do not come back to exact zeros here, so their blocks may stay whole;
    // either way idle blocks must give what whole blocks give.
    std::vector<std::string> typeNames;
    for (int32_t type = 1; type <= 16; ++type)
        typeNames.push_back("effect type " + std::to_string(type) + " alone");
    for (int32_t type = 1; type <= 16; ++type)
        cases.push_back({typeNames[static_cast<size_t>(type - 1)].c_str(),
                         {{"FX_Enable", 1.0f},
                          {"FX1_ModuleType", static_cast<float>(type) / 16.0f},
                          {"FX1_Dry_Wet", 0.5f}},
                         type == 13 || type == 15 ? std::nullopt : std::optional<bool>(true)});
    for (const float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        for (const IdleCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << " at " << rate);
            const IdleRender idle = RenderIdleScript(c, rate, true);
            const IdleRender whole = RenderIdleScript(c, rate, false);
            EXPECT_EQ(whole.idleBlocks, 0u);
            if (c.expectIdle == true)
            {
                EXPECT_GT(idle.idleBlocks, 100u);
            }
            else if (c.expectIdle == false)
            {
                EXPECT_EQ(idle.idleBlocks, 0u);
            }
            EXPECT_TRUE(SameBits(idle.left, whole.left));
            EXPECT_TRUE(SameBits(idle.right, whole.right));
            EXPECT_TRUE(SameBits(idle.meter, whole.meter));
        }
    }
}

// Runs of quiet blocks taken in one call of the adapter (as the plug-in hands over the engine
// blocks of a quiet host block) give the sound and the values read back that block-by-block
// calls give: the blocks before a run's last one are silence, a run ends at the first block that
// sounds, and the notes (the first after a long silence, one in a short block after an odd
// number of blocks), the short block, the tempo and the change made while silent come out the
// same. With the meter hidden the engine takes its idle blocks several at a time.
TEST(KelvaneIdleBlock, QuietRunsOfBlocksRenderAsBlockByBlock)
{
    struct QuietCase
    {
        const char* name;
        std::vector<std::pair<std::string, float>> patch;
        bool expectQuiet;
    };
    const std::vector<QuietCase> cases = {
        {"meter shown", {{"GUI Visible", 1.0f}}, true},
        {"meter hidden", {}, true},
        {"free-running LFO on pitch",
         {{"KelvaneVCO_LFOFreqModOn1", 1.0f},
          {"KelvaneLfo_Mode", 0.5f},
          {"KelvaneLfo_TriSwitch", 1.0f},
          {"KelvaneLfo_RateUnSynced", 0.37f},
          {"VST3_CtrlModWheel", 0.8f}},
         true},
        {"tempo-synced LFO on pitch",
         {{"KelvaneVCO_LFOFreqModOn1", 1.0f},
          {"KelvaneLfo_RateType", 2.0f / 3.0f},
          {"KelvaneLfo_SqrSwitch", 1.0f},
          {"VST3_CtrlModWheel", 0.7f}},
         true},
        // The matrix routes nothing: its generators take the run beside the clocks.
        {"modulation matrix on",
         {{"Modulations_Enable", 1.0f}, {"LFOMode", 0.5f}, {"LFO_RateUnSynced", 0.35f}},
         true},
        // Latched and running with the transport stopped, it sounds throughout.
        {"arpeggiator latched", {{"Arp_OffOn", 1.0f}, {"Arp_Hold", 1.0f}}, false},
    };
    for (const QuietCase& c : cases)
    {
        for (const float rate : {44100.0f, 48000.0f, 96000.0f})
        {
            for (const uint32_t run : {3u, 11u})
            {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", " << rate << " Hz, runs of " << run);
                const ScopedSeedVariable seed("777");
                KelvaneEngineRig alone(rate);
                KelvaneEngineRig quiet(rate);
                std::vector<float> aloneOut;
                std::vector<float> quietOut;
                uint32_t quietBlocks = 0;
                const auto append = [](KelvaneEngineRig& inRig, std::vector<float>& ioOut)
                {
                    for (const auto channel : {inRig.LastLeft(), inRig.LastRight()})
                        ioOut.insert(ioOut.end(), channel.begin(), channel.end());
                };
                // inBlocks blocks: alone one by one, quiet in runs (blocks with changes or
                // notes pending, and short ones, by themselves).
                const auto play = [&](uint32_t inBlocks, uint32_t inFrames = 0)
                {
                    for (uint32_t b = 0; b < inBlocks; ++b)
                    {
                        alone.Block(inFrames);
                        append(alone, aloneOut);
                    }
                    for (uint32_t b = 0; b < inBlocks;)
                    {
                        const uint32_t n = std::min(run, inBlocks - b);
                        const uint32_t ran = inFrames == 0 && b != 0 ? quiet.QuietBlocks(n) : 0;
                        if (ran == 0)
                        {
                            quiet.Block(inFrames);
                            append(quiet, quietOut);
                            ++b;
                            continue;
                        }
                        quietBlocks += ran - 1;
                        quietOut.insert(quietOut.end(), 2 * (ran - 1) * quiet.BlockSize(), 0.0f);
                        // Left of the earlier blocks, then right, per block as the alone rig
                        // has it.
                        std::vector<float> last;
                        append(quiet, last);
                        quietOut.insert(quietOut.end(), last.begin(), last.end());
                        b += ran;
                    }
                };
                const auto both = [&](const auto& inChange)
                {
                    inChange(alone);
                    inChange(quiet);
                };
                both(
                    [&](KelvaneEngineRig& ioRig)
                    {
                        ioRig.ApplySawPatch();
                        for (const auto& [name, value] : c.patch)
                            ioRig.Set(name, value);
                        ioRig.NoteOn(57);
                    });
                const uint32_t second = static_cast<uint32_t>(rate) / alone.BlockSize();
                play(second / 3);
                both([](KelvaneEngineRig& ioRig) { ioRig.NoteOff(57); });
                play(2 * second);
                play(1, 20);
                play(second / 2);
                both([](KelvaneEngineRig& ioRig) { ioRig.Set("KelvaneVCF_Freq", 0.6f); });
                play(second / 2);
                both([](KelvaneEngineRig& ioRig) { ioRig.tempo = 93.0f; });
                play(second / 2);
                both([](KelvaneEngineRig& ioRig) { ioRig.NoteOn(69); });
                play(second / 4);
                both([](KelvaneEngineRig& ioRig) { ioRig.NoteOff(69); });
                play(2 * second + 7);
                both([](KelvaneEngineRig& ioRig) { ioRig.NoteOn(60); });
                play(1, 36);
                play(second / 4);
                if (c.expectQuiet)
                {
                    EXPECT_GT(quietBlocks, 2 * second);
                }
                ASSERT_EQ(quietOut.size(), aloneOut.size());
                EXPECT_EQ(
                    std::memcmp(quietOut.data(), aloneOut.data(), aloneOut.size() * sizeof(float)),
                    0);
                EXPECT_EQ(quiet.Get("VU_LevelLeft"), alone.Get("VU_LevelLeft"));
            }
        }
    }
}

// The free-running clocks (LFO and arpeggiator) of a long quiet stretch, taken in runs of odd
// lengths, stand bit for bit where block-by-block stepping leaves them (with the matrix on, its
// generators and what the display reads of them too): when read, and after a
// wake by a note, a parameter change, a tempo change or the transport starting.
TEST(KelvaneIdleBlock, ClocksOfQuietRunsStandWhereBlockByBlockLeavesThem)
{
    struct ClockCase
    {
        const char* name;
        std::vector<std::pair<std::string, float>> patch;
    };
    const std::vector<ClockCase> cases = {
        {"default clocks", {}},
        {"slow free LFO", {{"KelvaneLfo_RateUnSynced", 0.07f}}},
        {"fast free LFO", {{"KelvaneLfo_RateUnSynced", 0.93f}}},
        {"tempo-synced LFO", {{"KelvaneLfo_RateType", 2.0f / 3.0f}}},
        {"matrix on, free matrix LFO",
         {{"Modulations_Enable", 1.0f}, {"LFOMode", 0.5f}, {"LFO_RateUnSynced", 0.35f}}},
        {"matrix on, transport-locked matrix LFO", {{"Modulations_Enable", 1.0f}}},
    };
    struct Wake
    {
        const char* name;
        void (*apply)(KelvaneEngineRig&);
    };
    const Wake wakes[] = {
        {"note", [](KelvaneEngineRig& ioRig) { ioRig.NoteOn(60); }},
        {"parameter", [](KelvaneEngineRig& ioRig) { ioRig.Set("KelvaneLfo_RateUnSynced", 0.5f); }},
        {"tempo", [](KelvaneEngineRig& ioRig) { ioRig.tempo = 87.0f; }},
        {"transport start",
         [](KelvaneEngineRig& ioRig)
         {
             ioRig.playing = true;
             ioRig.songPosition = 2.75f;
         }},
    };
    const auto sameClock = [](const dsp::IGenerator& inA, const dsp::IGenerator& inB)
    {
        const double a[2] = {inA.GetFreePhase(), inA.GetSyncedPhase()};
        const double b[2] = {inB.GetFreePhase(), inB.GetSyncedPhase()};
        return std::memcmp(a, b, sizeof(a)) == 0 &&
               std::memcmp(inA.GetPhaseBuffer(), inB.GetPhaseBuffer(), sizeof(float)) == 0;
    };
    // The matrix's generators: their clocks and what the display reads of them.
    const auto sameGenerators = [&](KelvaneProcessor& inA, KelvaneProcessor& inB)
    {
        dsp::LFO& lfoA = inA.GetMatrixLfos().GetVoice(0);
        dsp::LFO& lfoB = inB.GetMatrixLfos().GetVoice(0);
        auto& functionA = inA.GetFunctions().GetVoice(0);
        auto& functionB = inB.GetFunctions().GetVoice(0);
        const auto sameParams = [](auto& inX, auto& inY,
                                   std::initializer_list<uint32_t> inParams)
        {
            for (const uint32_t p : inParams)
                if (std::bit_cast<uint32_t>(inX.GetParam(p).GetPlainValue()) !=
                    std::bit_cast<uint32_t>(inY.GetParam(p).GetPlainValue()))
                    return false;
            return true;
        };
        using Function = dsp::MultiPointEnvelope<64>;
        constexpr uint32_t kPosition =
            dsp::IGenerator::kParameterCount +
            dsp::FunctionGenerator<64, 0>::Helper::eFeedbackPositionInSegment;
        return sameClock(lfoA, lfoB) && sameClock(functionA, functionB) &&
               sameParams(lfoA, lfoB,
                          {dsp::LFO::eParamCurrentPhaseFeedback,
                           dsp::LFO::eParamCurrentValueLFeedback}) &&
               sameParams(functionA, functionB,
                          {Function::eParamOutputValue, Function::eParamGateOut, kPosition}) &&
               std::bit_cast<uint32_t>(functionA.GetCurrentValue()) ==
                   std::bit_cast<uint32_t>(functionB.GetCurrentValue());
    };
    for (const ClockCase& c : cases)
        for (const Wake& wake : wakes)
            for (const uint32_t run : {2u, 3u, 7u, 40u})
            {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", wake by " << wake.name << ", runs of " << run);
                const ScopedSeedVariable seed("777");
                KelvaneEngineRig alone(48000.0f);
                KelvaneEngineRig quiet(48000.0f);
                for (KelvaneEngineRig* rig : {&alone, &quiet})
                {
                    rig->ApplySawPatch();
                    for (const auto& [name, value] : c.patch)
                        rig->Set(name, value);
                    rig->NoteOn(57);
                    for (uint32_t b = 0; b < 40; ++b)
                        rig->Block();
                    rig->NoteOff(57);
                    // Into the silence, past the release.
                    for (uint32_t b = 0; b < 2000; ++b)
                        rig->Block();
                }
                uint32_t taken = 0;
                uint32_t quietBlocks = 0;
                // A little over a second of 44-frame blocks, so that the clocks wrap often.
                const uint32_t stretch = 1301;
                while (taken < stretch)
                {
                    const uint32_t n = std::min(run, stretch - taken);
                    const uint32_t ran = n > 1 ? quiet.QuietBlocks(n) : 0;
                    if (ran == 0)
                    {
                        quiet.Block();
                        ++taken;
                        continue;
                    }
                    quietBlocks += ran;
                    taken += ran;
                }
                for (uint32_t b = 0; b < stretch; ++b)
                    alone.Block();
                EXPECT_GT(quietBlocks, stretch / 2);
                // A read: the quiet rig catches up first.
                quiet.Engine().SettleIdleWork();
                EXPECT_TRUE(sameClock(quiet.Engine().GetLfo(), alone.Engine().GetLfo()));
                EXPECT_TRUE(
                    sameClock(quiet.Engine().GetArpeggiator(), alone.Engine().GetArpeggiator()));
                EXPECT_TRUE(sameGenerators(quiet.Engine(), alone.Engine()));
                // More quiet runs, the wake, quiet runs on the changed records where the
                // engine takes them, and a few blocks on.
                const auto quietRuns = [&]
                {
                    for (uint32_t b = 0; b < 5 * run + 1;)
                    {
                        const uint32_t ran =
                            run > 1 && !quiet.HasPendingInput() ? quiet.QuietBlocks(run) : 0;
                        if (ran == 0)
                            quiet.Block();
                        b += std::max(ran, 1u);
                        for (uint32_t k = 0; k < std::max(ran, 1u); ++k)
                            alone.Block();
                    }
                };
                quietRuns();
                wake.apply(alone);
                wake.apply(quiet);
                quietRuns();
                for (uint32_t b = 0; b < 3; ++b)
                {
                    alone.Block();
                    quiet.Block();
                }
                EXPECT_TRUE(sameClock(quiet.Engine().GetLfo(), alone.Engine().GetLfo()));
                EXPECT_TRUE(
                    sameClock(quiet.Engine().GetArpeggiator(), alone.Engine().GetArpeggiator()));
                EXPECT_TRUE(sameGenerators(quiet.Engine(), alone.Engine()));
                ASSERT_EQ(quiet.LastLeft().size(), alone.LastLeft().size());
                EXPECT_EQ(std::memcmp(quiet.LastLeft().data(), alone.LastLeft().data(),
                                      alone.LastLeft().size() * sizeof(float)),
                          0);
            }
}

// The record tells the plug-in "silent" only for a block of zeros, and says so for the silence
// between notes, whole or idle, so that the plug-in can leave its output stage out.
TEST(KelvaneIdleBlock, TheRecordReportsSilenceOnlyForBlocksOfZeros)
{
    for (const bool idle : {true, false})
    {
        SCOPED_TRACE(idle ? "idle blocks" : "whole blocks");
        KelvaneEngineRig rig(48000.0f);
        rig.Engine().SetIdleRendering(idle);
        rig.ApplySawPatch();
        uint32_t reportedSilent = 0;
        uint32_t sounding = 0;
        const auto play = [&](uint32_t inBlocks)
        {
            for (uint32_t b = 0; b < inBlocks; ++b)
            {
                rig.Block();
                bool zeros = true;
                for (const auto channel : {rig.LastLeft(), rig.LastRight()})
                    for (const float v : channel)
                        zeros = zeros && v == 0.0f;
                if (rig.LastOutputSilent() != 0)
                {
                    ++reportedSilent;
                    EXPECT_TRUE(zeros) << "block " << b;
                }
                sounding += zeros ? 0u : 1u;
            }
        };
        play(200);
        rig.NoteOn(60);
        play(300);
        rig.NoteOff(60);
        play(1500);
        EXPECT_GT(sounding, 250u);
        // The release and the decimator settle well within the second half of the silence.
        EXPECT_GT(reportedSilent, 200u + 750u);
    }
}
} // namespace
} // namespace Talvesk::Processor::Test
