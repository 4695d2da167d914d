// The VST2 adapter driven as a VST2 host drives it, over the test synth module (a sine per note,
// see tools/vst3host/testsynth/TestSynth.h). Every case runs twice: through the module's own
// VSTPluginMain and through this library's CreateVst2Wrapper over the module's factory.
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/VST3/ISteadyAudioCall.h"
#include "wrapperlib/src/VST3/Vst2Adapter.h"
#include "wrapperlib/src/VST3/Vst2AdapterInstance.h"
#include "wrapperlib/src/VST3/Vst2StateChunk.h"
#include "wrapperlib/src/VST3/Vst2Wrapper.h"
#include "wrapperlib/src/VST3/sdkgap/CPluginFactory.h"
#include "wrapperlib/src/VST3/sdkgap/SingleComponentEffect.h"

#include "basictools/platform/Platform.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/dsp/Analysis.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/ustring.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
namespace KvTest = ::Talvesk::Test;
using namespace Vst2;

// Every case here loads this one shared object, so the test synth bundle has to be built before
// the suite runs; the path inside the bundle is the VST3 folder for 64-bit Linux.
const std::string kSynthBinary =
    std::string(BuildPaths::kTestSynthBundle) + "/Contents/x86_64-linux/kv_test_synth.so";
// Sixteen id bytes and the terminator of the literal. The copies into a TUID take sizeof(cid),
// which is 16, so the terminator stays out of the class id.
constexpr char kSynthCid[17] = "KvTestSynthProc1";
// Serves as the id handed to CreateVst2Wrapper and as the id expected from the module's own entry,
// so both entries must report the same value. It is also the id that bank chunks are checked
// against.
constexpr std::int32_t kSynthId = FourCharCode('K', 'v', 'T', 's');

// One automation call as the effect made it. The index is the parameter index the host knows, not
// a VST3 parameter id, and mOpt carries the normalized value in the automate call.
struct HostCall
{
    std::int32_t mOpcode;
    std::int32_t mIndex;
    float mOpt;
};

struct RecordingHost
{
    // Read by the callback while an effect is being created. Setting it to 0 makes the module's
    // entry refuse, so a test that does this has to put 2400 back before it creates another
    // effect.
    VstIntPtr mVersion = 2400;
    std::vector<HostCall> mCalls;
    // The callback hands out the address of this member, not a copy, so what a test writes here
    // between two blocks is what the next time query sees. It must stay alive as long as an effect
    // may ask for the time.
    VstTimeInfo mTime{};
    bool mGiveTime = false;
    std::atomic<bool> mThrowOnTime{false}; // a host whose time query fails mid-block
};

// The VST2 callback is a bare function pointer without a user argument, so it finds its host
// through this global. It must be set before an effect is created, since creation already asks for
// the version, and may be cleared only after effClose.
RecordingHost* gHost = nullptr;

// Answers the few opcodes the cases need and returns 0 for the rest, which a VST2 plug-in reads as
// not supported. Automation calls are recorded in the order they arrive, so tests can compare the
// sequence as well as the values.
VstIntPtr HostCallback(AEffect*, std::int32_t inOpcode, std::int32_t inIndex, VstIntPtr,
                       void* inPtr, float inOpt)
{
    switch (inOpcode)
    {
    case audioMasterVersion:
        return gHost->mVersion;
    case audioMasterGetProductString:
        std::strcpy(static_cast<char*>(inPtr), "Adapter Test Host");
        return 1;
    case audioMasterGetTime:
        // The exception leaves the callback and travels into the adapter's processing of the
        // block, which is how a test makes a block fail without touching the instrument.
        if (gHost->mThrowOnTime)
            throw std::runtime_error("no time");
        // A zero result means that the host has no time to give. The adapter then has to fall back
        // to its own running count and default tempo.
        return gHost->mGiveTime ? reinterpret_cast<VstIntPtr>(&gHost->mTime) : 0;
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        gHost->mCalls.push_back({inOpcode, inIndex, inOpt});
        return 1;
    default:
        return 0;
    }
}

// The two ways to obtain an effect. They differ in which binary the adapter code runs from, which
// matters for logging: the module's copy does not write to this process's log.
enum class Entry
{
    ModuleMain,
    LinkedWrapper,
};

// Each case gets its own host record, library handle and freshly created effect, so no parameter,
// program or held note carries over from one case to the next. The effect starts suspended; cases
// that want sound call Resume first.
class Vst2Adapter : public ::testing::TestWithParam<Entry>
{
protected:
    void SetUp() override
    {
        // Comes before Create because the callback dereferences gHost and is already called during
        // creation.
        gHost = &mHost;
        std::string error;
        mLibrary = Platform::OpenLibrary(kSynthBinary, error);
        ASSERT_NE(mLibrary, nullptr) << error;
        mEffect = Create();
        ASSERT_NE(mEffect, nullptr);
    }

    void TearDown() override
    {
        // Closing comes first because the effect runs code and uses objects from the library,
        // which must still be loaded at that moment, and gHost is cleared last because closing may
        // still call the host. The check covers a SetUp that failed before there was an effect, as
        // the teardown runs then too.
        if (mEffect)
            Dispatch(effClose);
        Platform::CloseLibrary(mLibrary);
        gHost = nullptr;
    }

    // Returns a new effect that the caller has to end with effClose, or null when the symbol is
    // not found or the entry refuses the host. Besides SetUp, a case calls it for a second
    // instance, which the teardown does not close.
    AEffect* Create()
    {
        std::string error;
        if (GetParam() == Entry::ModuleMain)
        {
            // The module's entry takes nothing but the callback: class and unique id are its own
            // choice, and the record test checks that they match what the linked wrapper is given.
            auto main = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(
                Platform::FindSymbol(mLibrary, "VSTPluginMain", error));
            return main ? main(&HostCallback) : nullptr;
        }
        auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()>(
            Platform::FindSymbol(mLibrary, "GetPluginFactory", error));
        if (!getFactory)
            return nullptr;
        Steinberg::IPluginFactory* factory = getFactory();
        Steinberg::TUID cid;
        std::memcpy(cid, kSynthCid, sizeof(cid));
        AEffect* effect = CreateVst2Wrapper(factory, cid, kSynthId, &HostCallback);
        // Gives back the reference from GetPluginFactory at once. The effect goes on being used
        // afterwards, so it must not depend on the caller keeping the factory.
        factory->release();
        return effect;
    }

    // Talks to the fixture's own effect only. A second instance needs a call through its own
    // dispatcher pointer.
    VstIntPtr Dispatch(std::int32_t inOpcode, std::int32_t inIndex = 0, VstIntPtr inValue = 0,
                       void* inPtr = nullptr, float inOpt = 0.0f)
    {
        return mEffect->dispatcher(mEffect, inOpcode, inIndex, inValue, inPtr, inOpt);
    }

    // Fills the buffer with x before the call so that an effect that writes nothing is noticed:
    // the result would be 256 x characters, not an empty string. The empty label expected for Gain
    // therefore proves that a terminator was written. strnlen keeps the read inside the buffer if
    // there is none.
    std::string Text(std::int32_t inOpcode, std::int32_t inIndex = 0)
    {
        char text[256];
        std::memset(text, 'x', sizeof(text));
        Dispatch(inOpcode, inIndex, 0, text);
        return std::string(text, strnlen(text, sizeof(text)));
    }

    // Rate and block size are given before the effect is switched on, as VST2 allows them to
    // change only while it is suspended. A case that changes them on a running effect sends
    // effMainsChanged with 0 first. inBlock is the announced maximum; Render may be called with
    // more.
    void Resume(float inRate = 48000.0f, VstIntPtr inBlock = 256)
    {
        Dispatch(effSetSampleRate, 0, 0, nullptr, inRate);
        Dispatch(effSetBlockSize, 0, inBlock);
        Dispatch(effMainsChanged, 0, 1);
    }

    // Stages events for the next rendered block; delta is the frame within that block. The event
    // storage is local and gone when this returns, before anything is rendered, so the adapter has
    // to copy the events during the call, and the guard demands that it does so without
    // allocating.
    void SendMidi(std::vector<std::array<int, 4>> inEvents) // delta, status, data1, data2
    {
        std::vector<VstMidiEvent> midi(inEvents.size());
        // VstEvents ends in an array of pointers that is written past its declared length. One
        // extra pointer per event on top of the struct gives enough room whatever that length is.
        std::vector<char> holder(sizeof(VstEvents) + inEvents.size() * sizeof(VstEvent*));
        auto* events = reinterpret_cast<VstEvents*>(holder.data());
        events->numEvents = static_cast<std::int32_t>(inEvents.size());
        for (size_t i = 0; i < inEvents.size(); ++i)
        {
            // By VST2 convention the byte size leaves out the two leading 32-bit fields, type and
            // size, hence the 8 taken off. The first value after it is the frame offset.
            midi[i] =
                VstMidiEvent{kVstMidiType,
                             sizeof(VstMidiEvent) - 8,
                             inEvents[i][0],
                             0,
                             0,
                             0,
                             {static_cast<char>(inEvents[i][1]), static_cast<char>(inEvents[i][2]),
                              static_cast<char>(inEvents[i][3]), 0},
                             0,
                             0,
                             0,
                             0};
            // The midi vector got its full size before the loop, so it does not reallocate and
            // these addresses stay valid through the dispatch.
            events->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
        }
        // Opened after the vectors above are built, so what it counts is the dispatch and not the
        // preparation.
        KvTest::ScopedAllocationCheck noAllocation;
        EXPECT_EQ(Dispatch(effProcessEvents, 0, 0, events), 1);
        EXPECT_EQ(noAllocation.Count(), 0u);
    }

    // Renders inFrames frames in one processReplacing call; returns the left channel.
    std::vector<float> Render(std::int32_t inFrames)
    {
        // The 7 is a value the synth cannot produce, so a channel the adapter fails to overwrite
        // shows up in a silence or level check and cannot pass for output.
        std::vector<float> left(static_cast<size_t>(inFrames), 7.0f);
        std::vector<float> right(static_cast<size_t>(inFrames), 7.0f);
        float* outputs[2] = {left.data(), right.data()};
        {
            // The inner scope ends the allocation check before the channels are compared and the
            // vector is returned. There are no inputs to pass, hence the null pointer.
            KvTest::ScopedAllocationCheck noAllocation;
            mEffect->processReplacing(mEffect, nullptr, outputs, inFrames);
            EXPECT_EQ(noAllocation.Count(), 0u);
        }
        EXPECT_EQ(left, right);
        return left;
    }

    // Index 0 asks for the bank form and 1 for the plain form. The bytes belong to the effect and
    // may be replaced by its next chunk, so they are copied at once. A size of zero or a null
    // pointer gives an empty string.
    std::string Chunk(std::int32_t inIndex)
    {
        void* data = nullptr;
        const VstIntPtr size = Dispatch(effGetChunk, inIndex, 0, &data);
        return size > 0 && data ? std::string(static_cast<const char*>(data), size) : std::string();
    }

    RecordingHost mHost;
    void* mLibrary = nullptr;
    AEffect* mEffect = nullptr;
};

// Runs every TEST_P case once per entry. A case that holds for one entry only has to check
// GetParam itself.
INSTANTIATE_TEST_SUITE_P(Entries, Vst2Adapter,
                         ::testing::Values(Entry::ModuleMain, Entry::LinkedWrapper));

TEST_P(Vst2Adapter, EffectRecordDescribesTheInstrument)
{
    EXPECT_EQ(mEffect->magic, FourCharCode('V', 's', 't', 'P'));
    EXPECT_EQ(mEffect->uniqueID, kSynthId);
    EXPECT_EQ(mEffect->numParams, 3); // Gain, Tune, Link; the program change is the programs
    EXPECT_EQ(mEffect->numPrograms, 4);
    EXPECT_EQ(mEffect->numInputs, 0);
    EXPECT_EQ(mEffect->numOutputs, 2);
    // Compared as a whole, so an additional flag fails as well as a missing one; this is also the
    // check that no editor is announced.
    EXPECT_EQ(mEffect->flags, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth);
    EXPECT_EQ(mEffect->version, 1230);
    EXPECT_NE(mEffect->processReplacing, nullptr);
    // No other case sends effOpen, and neither does the fixture, so the rest of the suite shows
    // that an effect also works for a host that leaves it out.
    EXPECT_EQ(Dispatch(effOpen), 0);
    // No editor flag (only our own controller has one): the editor opcodes answer nothing.
    ERect* rect = nullptr;
    EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t{1})), 0);
    Dispatch(effEditIdle);
    Dispatch(effEditClose);

    // One text query; all of them go through Text, so each answer must also be terminated.
    struct TextCase
    {
        std::int32_t mOpcode;
        std::int32_t mIndex;
        const char* mExpected;
    };
    // The display text has four decimals, so the default Gain of 0.5 reads 0.5000. Index 2 among
    // the programs is Loud, the one the level checks later select by number.
    const TextCase texts[] = {
        {effGetEffectName, 0, "Test Synth"},
        {effGetVendorString, 0, "Talvesk Test"},
        {effGetProductString, 0, "Test Synth"},
        {effGetParamName, 0, "Gain"},
        {effGetParamName, 1, "Tune"},
        {effGetParamName, 2, "Link"},
        {effGetParamLabel, 1, "st"},
        {effGetParamLabel, 0, ""},
        {effGetParamDisplay, 0, "0.5000"},
        {effGetProgramName, 0, "Init"},
        {effGetProgramNameIndexed, 2, "Loud"},
    };
    for (const TextCase& c : texts)
        EXPECT_EQ(Text(c.mOpcode, c.mIndex), c.mExpected) << "opcode " << c.mOpcode;

    // One query with a numeric answer. Where mText is null the call gets a writable buffer
    // instead, because some of these opcodes write text or take any non-null pointer.
    struct ValueCase
    {
        std::int32_t mOpcode;
        std::int32_t mIndex;
        const char* mText;
        VstIntPtr mExpected;
    };
    // For effCanDo the answers are 1 for yes, -1 for a definite no and 0 for unknown. The index
    // checks sit right behind the last valid one: parameter 3 of three and program name 4 of four
    // both have to be refused.
    const ValueCase values[] = {
        {effGetPlugCategory, 0, nullptr, kPlugCategSynth},
        {effGetVendorVersion, 0, nullptr, 1230},
        {effGetVstVersion, 0, nullptr, 2400},
        {effCanDo, 0, "receiveVstMidiEvent", 1},
        {effCanDo, 0, "receiveVstEvents", 1},
        {effCanDo, 0, "sendVstMidiEvent", -1},
        {effCanDo, 0, "somethingElse", 0},
        {effCanDo, 0, "NKSCallbacks", 0}, // this plug-in has no NKS part
        {effVendorSpecific, 0x4E49000C, nullptr, 0},
        {effCanBeAutomated, 0, nullptr, 1},
        {effCanBeAutomated, 3, nullptr, 0}, // past the last parameter
        {effGetNumMidiInputChannels, 0, nullptr, 16},
        {effGetNumMidiOutputChannels, 0, nullptr, 0},
        {effGetTailSize, 0, nullptr, 1}, // no tail
        {effGetProgramNameIndexed, 4, nullptr, 0},
        {effGetProgram, 0, nullptr, 0},
        {effEditOpen, 0, nullptr, 0}, // no editor offered
        {9999, 0, nullptr, 0},
    };
    for (const ValueCase& c : values)
    {
        char buffer[64] = {};
        EXPECT_EQ(Dispatch(c.mOpcode, c.mIndex, 0, c.mText ? const_cast<char*>(c.mText) : buffer),
                  c.mExpected)
            << "opcode " << c.mOpcode << " " << (c.mText ? c.mText : "");
    }
    // Texts stay within the buffer sizes a VST2 host gives.
    char program[kVstMaxProgNameLen + 8];
    // Eight bytes of x follow the room a program name may take. With a limit of 24, the name is
    // cut to 23 characters and a terminator, and the byte at index 24 must still be x after the
    // query.
    std::memset(program, 'x', sizeof(program));
    Dispatch(effSetProgramName, 0, 0, const_cast<char*>("A program name far too long to keep"));
    Dispatch(effGetProgramName, 0, 0, program);
    EXPECT_EQ(std::string(program), std::string("A program name far too ").substr(0, 23));
    EXPECT_EQ(program[kVstMaxProgNameLen], 'x');
}

TEST_P(Vst2Adapter, ParametersRoundTripAndControllerEditsReachTheHost)
{
    // Index 1 is Tune, set here as a host sets it, in the normalized range 0 to 1. It stays at 1
    // through the clamped and the ignored values, which shows that a refused value leaves the one
    // before it in place.
    mEffect->setParameter(mEffect, 1, 0.75f);
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 1), 0.75f);
    // Out of range: clamped; not a number or a bad index: ignored.
    mEffect->setParameter(mEffect, 1, 1.5f);
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 1), 1.0f);
    mEffect->setParameter(mEffect, 1, std::nanf(""));
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 1), 1.0f);
    // Neither index exists. Nothing may be written outside the parameter table, and reading such
    // an index gives 0.
    mEffect->setParameter(mEffect, 7, 0.5f);
    mEffect->setParameter(mEffect, -1, 0.5f);
    EXPECT_EQ(mEffect->getParameter(mEffect, 7), 0.0f);

    // The text is turned into a value by the controller, and the display text must then read the
    // same as the text that went in.
    EXPECT_EQ(Dispatch(effString2Parameter, 0, 0, const_cast<char*>("0.2500")), 1);
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 0), 0.25f);
    EXPECT_EQ(Text(effGetParamDisplay, 0), "0.2500");

    // Link makes the controller edit Gain itself: the host hears begin, automate, end.
    mHost.mCalls.clear();
    // Three calls and no fourth: the host's own change of Link is not reported back to it, just
    // the edit of Gain that followed from it. The size is asserted before the entries are indexed.
    mEffect->setParameter(mEffect, 2, 0.625f);
    ASSERT_EQ(mHost.mCalls.size(), 3u);
    EXPECT_EQ(mHost.mCalls[0].mOpcode, audioMasterBeginEdit);
    EXPECT_EQ(mHost.mCalls[1].mOpcode, audioMasterAutomate);
    EXPECT_EQ(mHost.mCalls[1].mIndex, 0);
    EXPECT_FLOAT_EQ(mHost.mCalls[1].mOpt, 0.625f);
    EXPECT_EQ(mHost.mCalls[2].mOpcode, audioMasterEndEdit);
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 0), 0.625f);
}

TEST_P(Vst2Adapter, EventsPlaySampleAccuratelyAtTheSetRate)
{
    // The second pass runs on the same effect with another rate and block size, so it also shows
    // that a rate set while suspended replaces the earlier one.
    struct Case
    {
        float mRate;
        VstIntPtr mBlock;
    };
    for (const Case& c : {Case{48000.0f, 256}, Case{96000.0f, 512}})
    {
        // Rate and block size may change only while suspended. In the first pass the effect is not
        // running yet, so this also checks that a suspend without a resume does no harm.
        Dispatch(effMainsChanged, 0, 0);
        Resume(c.mRate, c.mBlock);
        const auto block = static_cast<std::int32_t>(c.mBlock);
        SendMidi({{100, 0x90, 69, 127}});
        std::vector<float> first = Render(block);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(first[static_cast<size_t>(i)], 0.0f) << "frame " << i;
        // Frame 100 is left out because a sine begins at sin(0), which is 0; the first frame that
        // can differ from silence is 101.
        EXPECT_GT(KvTest::Peak(std::span(first).subspan(101)), 0.0);

        std::vector<float> sound;
        // Forty blocks last about 213 ms at either setting, 10240 frames at 48 kHz or 20480 at 96
        // kHz. That is some 94 periods of 440 Hz, enough for the half hertz of tolerance below.
        for (int b = 0; b < 40; ++b)
        {
            const std::vector<float> next = Render(block);
            sound.insert(sound.end(), next.begin(), next.end());
        }
        EXPECT_NEAR(KvTest::ZeroCrossingFrequency(sound, c.mRate), 440.0, 0.5) << c.mRate;
        EXPECT_NEAR(KvTest::Peak(sound), 0.5, 0.01); // velocity 1 times the default Gain 0.5

        // Pitch bend drives Tune through the MIDI mapping: full up is +12 semitones.
        SendMidi({{0, 0xE0, 0x7F, 0x7F}});
        Render(block);
        EXPECT_NEAR(KvTest::ZeroCrossingFrequency(Render(block * 8), c.mRate), 880.0, 1.0);
        // 0x00, 0x40 is 8192, the centre of the wheel; without it the next pass would start bent
        // and miss 440 Hz. The note off falls on frame 0 of one dropped block, after which the
        // output must be exactly zero.
        SendMidi({{0, 0xE0, 0x00, 0x40}, {0, 0x80, 69, 0}});
        Render(block);
        EXPECT_EQ(KvTest::Peak(Render(block)), 0.0);
    }
}

TEST_P(Vst2Adapter, LongerBlocksThanAnnouncedAreCutIntoSlices)
{
    // Announces 64 frames but renders 1000, which takes at least 16 slices. With slices of 64 the
    // note at frame 300 belongs to the fifth one, at offset 300 - 256 = 44, so an offset that is
    // not rebased per slice would move its start.
    Resume(48000.0f, 64);
    SendMidi({{300, 0x90, 69, 127}});
    const std::vector<float> out = Render(1000);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << "frame " << i;
    // The 700 frames that remain hold little more than six periods, hence the wider tolerance of 3
    // Hz. A 440 Hz sine of level 0.5 moves at most 0.5 * 2 * pi * 440 / 48000, about 0.029, per
    // frame; the 0.06 below leaves twice that, while a dropped or repeated slice can jump much
    // further.
    EXPECT_NEAR(KvTest::ZeroCrossingFrequency(std::span(out).subspan(300), 48000.0), 440.0, 3.0);
    EXPECT_LT(KvTest::MaxJump(std::span(out).subspan(301)), 0.06); // continuous across slices
}

TEST_P(Vst2Adapter, SuspendedEffectAndAccumulatingProcess)
{
    // Not resumed: silence over whatever the buffer held.
    SendMidi({{0, 0x90, 69, 127}});
    EXPECT_EQ(KvTest::Peak(Render(128)), 0.0);

    // The rendering calls below ask for 512 frames against the 128 announced here, so the
    // accumulating path is cut into slices as well.
    Resume(48000.0f, 128);
    SendMidi({{0, 0x90, 69, 127}});
    std::vector<float> left(512, 1.0f), right(512, 1.0f);
    float* outputs[2] = {left.data(), right.data()};
    // The buffers hold 1 beforehand. With a sine of level 0.5 added, the peak has to be 1.5;
    // replacing would leave 0.5, and adding a slice twice would reach 2.
    mEffect->process(mEffect, nullptr, outputs, 512);
    EXPECT_EQ(left[0], 1.0f); // sin(0) added to what was there
    EXPECT_NEAR(KvTest::Peak(left), 1.5, 0.01);

    // The note is still held here, as no note off was sent, so the silence that follows comes from
    // the suspend alone.
    Dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(KvTest::Peak(Render(128)), 0.0);
}

// A block whose processing fails is silenced (replacing) or left as it was (accumulating) on the
// audio thread, which logs nothing; the next dispatcher call from another thread reports the
// failed blocks once.
TEST_P(Vst2Adapter, FailedBlocksAreReportedOffTheAudioThreadOnce)
{
    KvTest::LogCapture log("internal error\n");
    Resume(48000.0f, 128);
    SendMidi({{0, 0x90, 69, 127}});
    // The two kinds of buffer start with different values because failure means different things
    // for them: the 7 of the replacing calls must become 0, the 1 of the accumulating call must
    // stay 1.
    std::vector<float> left(128, 7.0f), right(128, 7.0f);
    std::vector<float> addLeft(64, 1.0f), addRight(64, 1.0f);
    mHost.mThrowOnTime = true;
    // The blocks need a thread of their own, because the report is expected from a dispatcher call
    // made on a different thread than the one that rendered. The join also makes the buffers
    // readable here.
    std::thread audio(
        [&]
        {
            float* outputs[2] = {left.data(), right.data()};
            mEffect->processReplacing(mEffect, nullptr, outputs, 128);
            mEffect->processReplacing(mEffect, nullptr, outputs, 128);
            float* added[2] = {addLeft.data(), addRight.data()};
            mEffect->process(mEffect, nullptr, added, 64);
        });
    audio.join();
    mHost.mThrowOnTime = false;
    EXPECT_EQ(KvTest::Peak(left), 0.0);
    EXPECT_EQ(KvTest::Peak(right), 0.0);
    EXPECT_EQ(addLeft, std::vector<float>(64, 1.0f));
    // The count covers both kinds of call, two replacing blocks and one accumulating. The rest of
    // the line describes the last failure, the accumulating call of 64 frames.
    const std::string line = "VST2 accumulating process failed in 3 blocks (last of 64 frames)";
    EXPECT_TRUE(log.Matching("process failed").empty()) << "logged on the audio thread";

    // The first call delivers the report. The second is there to show that the count was cleared,
    // as exactly one line is expected afterwards.
    Dispatch(effEditIdle);
    Dispatch(effEditIdle);
    // The module's own entry logs into the module's logger, which this process does not see.
    if (GetParam() == Entry::LinkedWrapper)
    {
        const std::vector<std::string> reported = log.Matching("process failed");
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find(line), std::string::npos) << reported[0];
    }

    // Rendering again once the host answers: a note sounds.
    SendMidi({{0, 0x90, 69, 127}});
    // Uses the buffers of the failed blocks again; they hold zeros now, so any level found comes
    // from this block. Its 128 frames span just over one period of 440 Hz, so the sine reaches its
    // peak within them.
    float* outputs[2] = {left.data(), right.data()};
    mEffect->processReplacing(mEffect, nullptr, outputs, 128);
    EXPECT_GT(KvTest::Peak(left), 0.1);
}

TEST_P(Vst2Adapter, ProgramsSetTheirGain)
{
    Resume();
    // Selects a program, holds one note and returns its peak. The first block lets the program
    // take effect before the longer one is measured, and the note is released and rendered out at
    // the end so that it does not add to the next measurement.
    const auto levelOf = [&](VstIntPtr inProgram)
    {
        Dispatch(effSetProgram, 0, inProgram);
        SendMidi({{0, 0x90, 60, 127}});
        Render(256);
        const double peak = KvTest::Peak(Render(2048));
        SendMidi({{0, 0x80, 60, 0}});
        Render(256);
        return peak;
    };
    EXPECT_NEAR(levelOf(2), 1.0, 0.01); // "Loud"
    EXPECT_EQ(Dispatch(effGetProgram), 2);
    EXPECT_EQ(Text(effGetProgramName), "Loud");
    EXPECT_NEAR(levelOf(1), 0.25, 0.01); // "Quiet"
    // Programs run from 0 to 3. A number past them must leave both the sound and the reported
    // program at 1, not fall back to the first.
    EXPECT_NEAR(levelOf(7), 0.25, 0.01); // no such program: unchanged
    EXPECT_EQ(Dispatch(effGetProgram), 1);
}

// A value set between blocks reaches the instrument with the next block whether that block
// brings nothing else in one slice or is cut into slices: a held note's level follows it.
TEST_P(Vst2Adapter, ValuesSetBetweenBlocksReachTheNextBlockOfAnyLength)
{
    // Covers the two value sources, a parameter and a program, each with a block that fits the
    // announced 256 frames and one of 1000 that has to be cut into at least four slices.
    struct Case
    {
        const char* mName;
        std::int32_t mFrames; // per block; the announced block is 256
        VstIntPtr mProgram;   // -1: Gain set to mGain instead
        float mGain;
        double mLevel;
    };
    const Case cases[] = {
        {"gain, one slice", 256, -1, 0.25f, 0.25},
        {"gain, in slices", 1000, -1, 0.25f, 0.25},
        {"program Loud, one slice", 256, 2, 0.0f, 1.0},
        {"program Loud, in slices", 1000, 2, 0.0f, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // All cases share one effect, so each begins with a suspend and a resume.
        Dispatch(effMainsChanged, 0, 0);
        Resume(48000.0f, 256);
        // The order matters: a program brings its own gain, so selecting program 0 after the
        // parameter would overwrite the 0.5. Set last, it gives every case the same start whatever
        // the case before left behind.
        Dispatch(effSetProgram, 0, 0);
        mEffect->setParameter(mEffect, 0, 0.5f);
        SendMidi({{0, 0x90, 69, 127}});
        Render(c.mFrames);
        EXPECT_NEAR(KvTest::Peak(Render(c.mFrames)), 0.5, 0.01) << "the default Gain";
        if (c.mProgram >= 0)
            Dispatch(effSetProgram, 0, c.mProgram);
        else
            mEffect->setParameter(mEffect, 0, c.mGain);
        // Nothing staged: the first block takes the value, the second plays it.
        Render(c.mFrames);
        EXPECT_NEAR(KvTest::Peak(Render(c.mFrames)), c.mLevel, 0.01);
        // Releases the note and renders a block for it, so the next case does not hear two notes.
        SendMidi({{0, 0x80, 69, 0}});
        Render(c.mFrames);
    }
}

TEST_P(Vst2Adapter, ChunksInBankAndPlainFormRestoreTheState)
{
    // A value away from the default, so a chunk that restored defaults would not pass.
    mEffect->setParameter(mEffect, 1, 0.3f);
    const std::string bank = Chunk(0);
    const std::string plain = Chunk(1);
    ASSERT_EQ(plain.size(), 40u);
    EXPECT_EQ(plain.substr(0, 4), "KVTS");
    // The bank form is the layout the plug-in's VST2 state reader takes apart.
    std::string_view inner;
    // The inner view points into bank, so bank must stay alive and unchanged while it is used.
    // What lies inside the bank wrapping has to be the plain form byte for byte.
    ASSERT_EQ(ExtractVst2Chunk(bank, inner), Vst2ChunkStatus::Chunk);
    EXPECT_EQ(inner, plain);
    EXPECT_EQ(bank.substr(0, 4), "VstW");

    for (const std::string* chunk : {&bank, &plain})
    {
        // Moves the value away before each restore; otherwise the second form would find 0.3
        // already in place and prove nothing. Saving again must then reproduce the plain bytes
        // exactly.
        mEffect->setParameter(mEffect, 1, 0.9f);
        EXPECT_EQ(Dispatch(effSetChunk, chunk == &bank ? 0 : 1,
                           static_cast<VstIntPtr>(chunk->size()), const_cast<char*>(chunk->data())),
                  1);
        EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 1), 0.3f);
        EXPECT_EQ(Chunk(1), plain);
    }
}

TEST_P(Vst2Adapter, BadChunksAreRefusedAndTheStateKept)
{
    // A non-default gain makes a reset to defaults visible. A refused chunk has to leave this
    // value and the whole saved state as they are.
    mEffect->setParameter(mEffect, 0, 0.125f);
    const std::string bank = Chunk(0);
    const std::string plain = Chunk(1);

    std::string foreign = bank;
    // The sum is 32: 16 bytes of outer header, 8 for the bank's tag and size, then 4 each for kind
    // and version. Flipping one bit there is enough to make the id foreign while the rest of the
    // bank stays well formed.
    foreign[8 + 8 + 8 + 4 + 4] ^= 0x20; // fxID of another effect
    std::string cutChunk = bank.substr(0, bank.size() - 1);
    // The chunk's size, the big-endian word before it, one less than the bank holds.
    std::string shortChunk = bank;
    // The chunk is the tail of the bank, so the byte just before it is the low byte of its size.
    // For a plain state of 40 bytes it goes from 40 to 39 without a borrow, leaving one byte of
    // the bank unaccounted for.
    --shortChunk[bank.size() - plain.size() - 1];
    std::string wrongPlain = plain;
    wrongPlain[0] = 'X';
    std::string emptyBank = WrapVst2Bank("", kSynthId, 1, 0);
    // The replacement is as long as the kind it overwrites, so every later field keeps its offset
    // and the kind is the one thing wrong.
    std::string fxBank = bank.substr(0, 24) + "FxBk" + bank.substr(28); // kind of the bank

    struct Case
    {
        const char* mName;
        std::string mBytes;
        // As -1 is taken as the marker for the real size, the case with a negative size uses -5.
        VstIntPtr mSize; // -1: the bytes' size
    };
    const Case cases[] = {
        {"truncated bank", bank.substr(0, 100), -1},
        {"bank cut by one byte", cutChunk, -1},
        {"chunk one byte short of its bank", shortChunk, -1},
        {"bank of another effect", foreign, -1},
        {"bank with an empty chunk", emptyBank, -1},
        {"parameter bank without chunk", fxBank, -1},
        {"corrupt plain state", wrongPlain, -1},
        {"truncated plain state", plain.substr(0, 20), -1},
        {"plain state with extra bytes", plain + "??", -1},
        {"zero size", plain, 0},
        {"negative size", plain, -5},
    };
    for (const Case& c : cases)
    {
        const VstIntPtr size = c.mSize == -1 ? static_cast<VstIntPtr>(c.mBytes.size()) : c.mSize;
        EXPECT_EQ(Dispatch(effSetChunk, 0, size, const_cast<char*>(c.mBytes.data())), 0) << c.mName;
        // Checked after each case, not once at the end, so a chunk that was applied in part before
        // it was refused is named by its case.
        EXPECT_EQ(Chunk(1), plain) << c.mName;
        EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 0), 0.125f) << c.mName;
    }
    // The size alone would fit a plain state, so it is the null pointer that has to be refused,
    // both as a source and as the place for the chunk's address.
    EXPECT_EQ(Dispatch(effSetChunk, 0, 40, nullptr), 0);
    EXPECT_EQ(Dispatch(effGetChunk, 0, 0, nullptr), 0);
}

TEST_P(Vst2Adapter, HostWithoutVersionGetsNoEffect)
{
    // The fixture's effect was created with version 2400 and is not affected. Only the module's
    // entry is asked here, as it is the one expected to return null for this host.
    mHost.mVersion = 0;
    if (GetParam() == Entry::ModuleMain)
    {
        EXPECT_EQ(Create(), nullptr);
    }
    // A second instance beside the first is independent.
    mHost.mVersion = 2400;
    AEffect* second = Create();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, mEffect);
    // Both effects come from the same loaded library. Gain changed in the second must leave the
    // first at its default 0.5, so no parameter state may be shared between instances.
    second->setParameter(second, 0, 0.9f);
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 0), 0.5f);
    // Closed by hand, because the teardown knows only mEffect, and before the library is unloaded.
    second->dispatcher(second, effClose, 0, 0, nullptr, 0.0f);
}
// Global because the close hook is a plain function without an argument. The test sets it to 0
// itself, so a run that repeats the case starts from a known count.
int gClosedCalls = 0;
void CountClosed()
{
    ++gClosedCalls;
}

// The close hook is how a module without a VST2 module exit frees its process-wide state: it
// runs once, after the effect is gone, and never for an effect that failed to open.
TEST_P(Vst2Adapter, TheCloseHookRunsOnceAfterTheEffectIsDeleted)
{
    if (GetParam() != Entry::LinkedWrapper)
        GTEST_SKIP() << "the hook is given through the linked wrapper";
    std::string error;
    auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()>(
        Platform::FindSymbol(mLibrary, "GetPluginFactory", error));
    ASSERT_NE(getFactory, nullptr) << error;
    // Held until the end of the case because it is used for two creation attempts; the release is
    // the last step.
    Steinberg::IPluginFactory* factory = getFactory();
    Steinberg::TUID cid;
    std::memcpy(cid, kSynthCid, sizeof(cid));
    gClosedCalls = 0;
    AEffect* effect = CreateVst2Wrapper(factory, cid, kSynthId, &HostCallback, &CountClosed);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(gClosedCalls, 0);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(gClosedCalls, 1);

    // The factory has no class for this id, so creation fails and returns null. The count staying
    // at 1 shows that the hook was not run for the attempt.
    Steinberg::TUID unknown{};
    EXPECT_EQ(CreateVst2Wrapper(factory, unknown, kSynthId, &HostCallback, &CountClosed), nullptr);
    EXPECT_EQ(gClosedCalls, 1);
    factory->release();
}

// An instrument whose controller lists its parameters with the ids it is given, in that order.
std::vector<Steinberg::Vst::ParamID> gListedIds;
// Replaces the parameter list of the base class with gListedIds, so a test can give ids in any
// order and repeat them. Processor and controller are one object, which lets the test make
// controller edits directly on the instance the adapter created.
class CListedIdsSynth final : public Steinberg::Vst::SingleComponentEffect
{
public:
    // The instance initialized last, not owned here. It dangles once its effect is closed, so
    // tests reset it before the next creation or take it anew afterwards.
    static CListedIdsSynth* sLast;
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* inContext) override
    {
        const Steinberg::tresult result = SingleComponentEffect::initialize(inContext);
        if (result == Steinberg::kResultOk)
            addAudioOutput(STR16("Output"), Steinberg::Vst::SpeakerArr::kStereo);
        sLast = this;
        return result;
    }
    Steinberg::int32 PLUGIN_API getParameterCount() override
    {
        // Read from the global on each call, so the list must be filled before the adapter is
        // created and left alone while the effect lives.
        return static_cast<Steinberg::int32>(gListedIds.size());
    }
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 inIndex,
                                                   Steinberg::Vst::ParameterInfo& outInfo) override
    {
        if (inIndex < 0 || inIndex >= getParameterCount())
            return Steinberg::kResultFalse;
        outInfo = {};
        outInfo.id = gListedIds[static_cast<size_t>(inIndex)];
        outInfo.flags = Steinberg::Vst::ParameterInfo::kCanAutomate;
        Steinberg::UString(outInfo.title, 128).fromAscii("P");
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData&) override
    {
        return Steinberg::kResultOk;
    }
};
CListedIdsSynth* CListedIdsSynth::sLast = nullptr;

// The class reaches FUnknown through several base interfaces, so a direct conversion would be
// ambiguous; going through IAudioProcessor picks one. The new object's first reference passes to
// the caller.
Steinberg::FUnknown* CreateListedIdsSynth(void*)
{
    return static_cast<Steinberg::Vst::IAudioProcessor*>(new CListedIdsSynth());
}

// Values set for the processor are taken once each, in index order, wherever they fall among
// the groups of 64 (first and last of a group, on both sides of a boundary, the short last
// group); one marked while a take runs is taken then or by the next take, never lost.
TEST(Vst2AdapterPendingValues, EveryMarkIsTakenOnceInOrder)
{
    constexpr size_t kCount = 200; // three whole groups of 64 and one of 8
    struct Case
    {
        const char* mName;
        // The default is one past the last index, which is never taken, so cases that do not set
        // it mark nothing during the take.
        std::vector<size_t> mMarks;
        // Marked from inside the take, when it reaches mDuringAt.
        size_t mDuringAt = kCount;
        std::vector<size_t> mDuring;
    };
    // The marks are given out of order and repeated on purpose: 130, 5, 199, 70, 5, 130 must come
    // out as 5, 70, 130, 199. In the last case 65 marks itself and 100 while it is being taken, so
    // 65 is due twice over both takes and 100 once.
    const Case cases[] = {
        {"none", {}},
        {"first", {0}},
        {"last of the first group", {63}},
        {"first of the second group", {64}},
        {"both sides of a boundary", {64, 63}},
        {"the short last group", {192, 199}},
        {"one per group, twice", {130, 5, 199, 70, 5, 130}},
        {"a later group during the take", {3}, 3, {150}},
        {"an earlier group during the take", {150}, 150, {3}},
        {"later in the same group during the take", {65}, 65, {100, 65}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Vst2AdapterDetail::PendingValues pending;
        pending.Resize(kCount);
        for (const size_t i : c.mMarks)
            pending.Mark(i);
        EXPECT_EQ(pending.MayHoldAny(), !c.mMarks.empty());
        std::vector<size_t> first;
        // Marks from inside the callback stand in for another thread that sets a value at that
        // moment. This keeps the point of the overlap fixed, so each run tests the same order of
        // events.
        pending.Take(
            [&](size_t inIndex)
            {
                first.push_back(inIndex);
                if (inIndex == c.mDuringAt)
                    for (const size_t i : c.mDuring)
                        pending.Mark(i);
            });
        // The second take collects what was marked behind the first one's position, such as index
        // 3 marked while 150 is taken. By the third nothing may be left, as the callbacks of these
        // two mark nothing.
        std::vector<size_t> second;
        pending.Take([&](size_t inIndex) { second.push_back(inIndex); });
        std::vector<size_t> third;
        pending.Take([&](size_t inIndex) { third.push_back(inIndex); });
        EXPECT_FALSE(pending.MayHoldAny());
        EXPECT_TRUE(third.empty());

        std::vector<size_t> marked = c.mMarks;
        std::sort(marked.begin(), marked.end());
        marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
        // What the first take finds of the marks made before it: all of them, in order.
        std::vector<size_t> before;
        // Keeps the first occurrence of each index marked beforehand and skips those that came in
        // during the take, so the comparison holds whether the first or the second take picks
        // those up.
        for (const size_t i : first)
            if (std::find(marked.begin(), marked.end(), i) != marked.end() &&
                std::find(before.begin(), before.end(), i) == before.end())
                before.push_back(i);
        EXPECT_EQ(before, marked);
        EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
        EXPECT_TRUE(std::is_sorted(second.begin(), second.end()));
        // Each mark made during the take is taken exactly once more after its index was taken
        // (a mark of the index being taken counts as a new value).
        for (const size_t i : c.mDuring)
        {
            const auto taken = [&](const std::vector<size_t>& inList)
            { return std::count(inList.begin(), inList.end(), i); };
            // An index that was marked before and again during the take counts twice, one that was
            // marked during it alone counts once. The sum over both takes is checked because
            // either take may deliver the new mark.
            const bool wasMarked = std::find(marked.begin(), marked.end(), i) != marked.end();
            EXPECT_EQ(taken(first) + taken(second), wasMarked ? 2 : 1) << "index " << i;
        }
        if (c.mDuring.empty())
        {
            EXPECT_TRUE(second.empty());
        }
    }
}

// A controller's edit of an id reaches the host at the index the host knows that parameter
// by, whatever order the ids come in; a repeated id goes to its first index, an unknown id
// nowhere.
TEST(Vst2AdapterIds, ControllerEditsReachTheIndexOfTheirId)
{
    struct Case
    {
        const char* mName;
        std::vector<Steinberg::Vst::ParamID> mIds;
        std::vector<std::pair<Steinberg::Vst::ParamID, std::int32_t>> mEdits; // id, index or -1
    };
    // The unknown ids lie below, between and above the listed ones, where a search that returns
    // the nearest entry would give a wrong index. In the repeated list, 4 stands at 0 and 2 and
    // must map to 0, while 8 keeps its place at 3. 0xFFFFFFFE is the highest id a parameter can
    // have, next to the value VST3 reserves for no parameter.
    const Case cases[] = {
        {"ascending",
         {1, 5, 6, 900},
         {{1, 0}, {5, 1}, {6, 2}, {900, 3}, {0, -1}, {4, -1}, {901, -1}}},
        {"out of order",
         {7, 3, 9, 1, 0xFFFFFFFEu},
         {{7, 0}, {3, 1}, {9, 2}, {1, 3}, {0xFFFFFFFEu, 4}, {0, -1}, {5, -1}, {10, -1}}},
        {"repeated", {4, 2, 4, 8, 2}, {{4, 0}, {2, 1}, {8, 3}, {3, -1}, {9, -1}}},
        {"descending", {30, 20, 10}, {{30, 0}, {20, 1}, {10, 2}, {25, -1}, {31, -1}}},
    };
    // These tests do not use the fixture, so they set and clear gHost themselves. The host must
    // outlive each effect created below.
    RecordingHost host;
    gHost = &host;
    const Steinberg::PFactoryInfo info("Test", "", "", Steinberg::PFactoryInfo::kUnicode);
    constexpr char kCid[17] = "KvListedIdsSyn01";
    const Steinberg::PClassInfo2 classInfo(kCid, Steinberg::PClassInfo::kManyInstances,
                                           kVstAudioEffectClass, "Listed Ids", 0, "Instrument",
                                           nullptr, "1.0.0", "VST 3.7.5");
    // Starts with one reference, given back at the end of the test. The factory is shared by all
    // the cases, while each case creates and closes its own effect.
    auto* factory = new Steinberg::CPluginFactory(info);
    factory->registerClass(&classInfo, &CreateListedIdsSynth);
    Steinberg::TUID cid;
    std::memcpy(cid, kCid, sizeof(cid));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Set before creation, as the adapter takes the number of parameters then, which the check
        // of numParams right after it confirms.
        gListedIds = c.mIds;
        CListedIdsSynth::sLast = nullptr;
        AEffect* effect = CreateVst2Adapter(factory, cid, kSynthId, &HostCallback);
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(CListedIdsSynth::sLast, nullptr);
        EXPECT_EQ(effect->numParams, static_cast<std::int32_t>(c.mIds.size()));
        for (const auto& [id, index] : c.mEdits)
        {
            SCOPED_TRACE(id);
            host.mCalls.clear();
            // A complete gesture as an editor makes it, started on the controller and not by the
            // host. For an unknown id none of the three calls may reach the host, not even the
            // begin or the end.
            CListedIdsSynth::sLast->beginEdit(id);
            CListedIdsSynth::sLast->performEdit(id, 0.25);
            CListedIdsSynth::sLast->endEdit(id);
            if (index < 0)
            {
                EXPECT_TRUE(host.mCalls.empty());
                continue;
            }
            ASSERT_EQ(host.mCalls.size(), 3u);
            EXPECT_EQ(host.mCalls[0].mOpcode, audioMasterBeginEdit);
            EXPECT_EQ(host.mCalls[1].mOpcode, audioMasterAutomate);
            EXPECT_FLOAT_EQ(host.mCalls[1].mOpt, 0.25f);
            EXPECT_EQ(host.mCalls[2].mOpcode, audioMasterEndEdit);
            for (const HostCall& call : host.mCalls)
                EXPECT_EQ(call.mIndex, index);
            // The host is told the new value and must read the same one back at that index.
            EXPECT_FLOAT_EQ(effect->getParameter(effect, index), 0.25f);
        }
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    factory->release();
    gHost = nullptr;
}

// An instrument that keeps the context of each block, scribbles over every field of it (it may:
// the pointer is not const), and writes 1 to each output channel it is given.
class CContextSynth final : public Steinberg::Vst::SingleComponentEffect
{
public:
    static CContextSynth* sLast;
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* inContext) override
    {
        const Steinberg::tresult result = SingleComponentEffect::initialize(inContext);
        if (result == Steinberg::kResultOk)
            addAudioOutput(STR16("Output"), Steinberg::Vst::SpeakerArr::kStereo);
        sLast = this;
        return result;
    }
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& ioData) override
    {
        if (ioData.processContext)
        {
            // The copy is taken before the scribbling. An adapter that keeps one context and
            // updates only some of its fields would then hand 0x5A bytes to the next block, where
            // the field checks find them.
            mSeen.push_back(*ioData.processContext);
            std::memset(ioData.processContext, 0x5A, sizeof(*ioData.processContext));
        }
        // Writes to each channel without checking for null. So when the host leaves a channel out,
        // the adapter has to supply a buffer of its own in its place.
        for (std::int32_t bus = 0; bus < ioData.numOutputs; ++bus)
            for (std::int32_t c = 0; c < ioData.outputs[bus].numChannels; ++c)
                std::fill_n(ioData.outputs[bus].channelBuffers32[c], ioData.numSamples, 1.0f);
        return Steinberg::kResultOk;
    }
    std::vector<Steinberg::Vst::ProcessContext> mSeen;
};
CContextSynth* CContextSynth::sLast = nullptr;

Steinberg::FUnknown* CreateContextSynth(void*)
{
    return static_cast<Steinberg::Vst::IAudioProcessor*>(new CContextSynth());
}

// Each block's context holds what this block's host time says and nothing a block before it
// held: without a time, or with a field the host marks invalid, the defaults (120 BPM, 4/4, no
// musical position) stand. A channel the host leaves out never gets an earlier block's buffer.
TEST(Vst2AdapterContext, EachBlockReportsOnlyItsOwnHostTime)
{
    using Steinberg::Vst::ProcessContext;
    // One block: what the host gives and what the instrument must see. The expected values are
    // spelled out rather than computed from mTime, so a wrong fallback cannot repeat itself in the
    // expectation.
    struct Case
    {
        const char* mName;
        bool mGiveTime;
        VstTimeInfo mTime;
        std::uint32_t mState;
        double mTempo, mPpq, mBar, mCycleStart, mCycleEnd;
        std::int32_t mNumerator, mDenominator;
        std::int64_t mProjectTime; // samples; -1: the adapter's running count
    };
    VstTimeInfo full{};
    full.samplePos = 9000.0;
    full.tempo = 97.0;
    full.ppqPos = 8.5;
    full.barStartPos = 8.0;
    full.cycleStartPos = 4.0;
    full.cycleEndPos = 12.0;
    full.timeSigNumerator = 3;
    full.timeSigDenominator = 8;
    full.flags = kVstTransportPlaying | kVstTransportCycleActive | kVstTransportRecording |
                 kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstCyclePosValid |
                 kVstTimeSigValid;
    VstTimeInfo refused = full; // marked valid, but no tempo and no signature can be used
    refused.tempo = 0.0;
    refused.timeSigDenominator = 0;
    refused.flags = kVstTempoValid | kVstTimeSigValid;
    // Same numbers as the full time but no flag set, so tempo, positions and signature must fall
    // back to the defaults. The sample position has no validity flag in VST2 and is therefore
    // still taken: 9000 is expected.
    VstTimeInfo unmarked = full;
    unmarked.flags = 0;
    const std::uint32_t all = ProcessContext::kContTimeValid | ProcessContext::kPlaying |
                              ProcessContext::kCycleActive | ProcessContext::kRecording |
                              ProcessContext::kTempoValid |
                              ProcessContext::kProjectTimeMusicValid |
                              ProcessContext::kBarPositionValid | ProcessContext::kCycleValid |
                              ProcessContext::kTimeSigValid;
    // The order is part of the test. Cases that expect defaults come after blocks that carried
    // other values, so anything kept from an earlier block would show.
    const Case cases[] = {
        {"full time", true, full, all, 97.0, 8.5, 8.0, 4.0, 12.0, 3, 8, 9000},
        {"no time after a full one", false, {}, ProcessContext::kContTimeValid, 120.0, 0, 0, 0,
         0, 4, 4, -1},
        {"full time again", true, full, all, 97.0, 8.5, 8.0, 4.0, 12.0, 3, 8, 9000},
        {"unusable tempo and signature", true, refused, ProcessContext::kContTimeValid, 120.0,
         0, 0, 0, 0, 4, 4, 9000},
        {"nothing marked valid", true, unmarked, ProcessContext::kContTimeValid, 120.0, 0, 0, 0,
         0, 4, 4, 9000},
    };

    RecordingHost host;
    gHost = &host;
    const Steinberg::PFactoryInfo info("Test", "", "", Steinberg::PFactoryInfo::kUnicode);
    constexpr char kCid[17] = "KvContextSynth01";
    const Steinberg::PClassInfo2 classInfo(kCid, Steinberg::PClassInfo::kManyInstances,
                                           kVstAudioEffectClass, "Context", 0, "Instrument",
                                           nullptr, "1.0.0", "VST 3.7.5");
    auto* factory = new Steinberg::CPluginFactory(info);
    factory->registerClass(&classInfo, &CreateContextSynth);
    Steinberg::TUID cid;
    std::memcpy(cid, kCid, sizeof(cid));
    AEffect* effect = CreateVst2Adapter(factory, cid, kSynthId, &HostCallback);
    ASSERT_NE(effect, nullptr);
    CContextSynth* synth = CContextSynth::sLast;
    ASSERT_NE(synth, nullptr);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, 64, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    constexpr std::int32_t kFrames = 64;
    std::vector<float> left(kFrames), right(kFrames);
    // All cases run as successive blocks of one effect without a suspend in between, since the
    // carry-over from block to block is what is tested.
    for (size_t b = 0; b < std::size(cases); ++b)
    {
        const Case& c = cases[b];
        SCOPED_TRACE(c.mName);
        host.mGiveTime = c.mGiveTime;
        host.mTime = c.mTime;
        // Odd blocks leave the right channel out: its buffer from the block before stays as
        // the host left it.
        const bool leaveRightOut = b % 2 == 1;
        // A left-out right channel must still hold 7 afterwards. If it held 1, the adapter would
        // have written through the pointer it got with the block before.
        std::fill(left.begin(), left.end(), 7.0f);
        std::fill(right.begin(), right.end(), 7.0f);
        float* outputs[2] = {left.data(), leaveRightOut ? nullptr : right.data()};
        synth->mSeen.clear();
        effect->processReplacing(effect, nullptr, outputs, kFrames);
        ASSERT_EQ(synth->mSeen.size(), 1u);
        EXPECT_EQ(left, std::vector<float>(kFrames, 1.0f));
        EXPECT_EQ(right, std::vector<float>(kFrames, leaveRightOut ? 7.0f : 1.0f));

        const ProcessContext& seen = synth->mSeen[0];
        // The frames rendered since the resume: 0, 64, 128, 192, 256. The second case has no host
        // time and so expects 64 as project time, not a continuation of the 9000 from the block
        // before.
        const std::int64_t running = static_cast<std::int64_t>(b) * kFrames;
        EXPECT_EQ(seen.state, c.mState);
        EXPECT_EQ(seen.sampleRate, 44100.0);
        EXPECT_EQ(seen.projectTimeSamples, c.mProjectTime < 0 ? running : c.mProjectTime);
        EXPECT_EQ(seen.continousTimeSamples, running);
        EXPECT_EQ(seen.systemTime, 0);
        EXPECT_EQ(seen.tempo, c.mTempo);
        EXPECT_EQ(seen.projectTimeMusic, c.mPpq);
        EXPECT_EQ(seen.barPositionMusic, c.mBar);
        EXPECT_EQ(seen.cycleStartMusic, c.mCycleStart);
        EXPECT_EQ(seen.cycleEndMusic, c.mCycleEnd);
        EXPECT_EQ(seen.timeSigNumerator, c.mNumerator);
        EXPECT_EQ(seen.timeSigDenominator, c.mDenominator);
        // The adapter has no source for these remaining fields. They must still be zero in each
        // block although the instrument overwrote them in the last one.
        EXPECT_EQ(seen.chord.keyNote, 0);
        EXPECT_EQ(seen.chord.rootNote, 0);
        EXPECT_EQ(seen.chord.chordMask, 0);
        EXPECT_EQ(seen.smpteOffsetSubframes, 0);
        EXPECT_EQ(seen.frameRate.framesPerSecond, 0u);
        EXPECT_EQ(seen.frameRate.flags, 0u);
        EXPECT_EQ(seen.samplesToNextClock, 0);
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    factory->release();
    gHost = nullptr;
}
// An instrument with the controller core's steady call: a held note plays at the gain, and each
// block leaves a trace of what it was rendered with. The steady call renders with what the last
// process call saw, which is all a block the entry vouches for may bring, so a block vouched for
// wrongly leaves another trace or other samples than process leaves.
class CSteadySynth final : public Steinberg::Vst::SingleComponentEffect,
                           public IBaseController,
                           public ISteadyAudioCall
{
public:
    static CSteadySynth* sLast;
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* inContext) override
    {
        const Steinberg::tresult result = SingleComponentEffect::initialize(inContext);
        if (result == Steinberg::kResultOk)
        {
            addAudioOutput(STR16("Output"), Steinberg::Vst::SpeakerArr::kStereo);
            addEventInput(STR16("MIDI In"), 1);
        }
        sLast = this;
        return result;
    }
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& ioData) override
    {
        // Tells whether this block brought any change or event. The answer decides, through
        // IsSteady, whether the next block may take the steady call.
        bool quiet = true;
        if (Steinberg::Vst::IParameterChanges* changes = ioData.inputParameterChanges)
            for (Steinberg::int32 q = 0; q < changes->getParameterCount(); ++q)
            {
                Steinberg::Vst::IParamValueQueue* queue = changes->getParameterData(q);
                Steinberg::int32 offset = 0;
                Steinberg::Vst::ParamValue value = 0.0;
                const Steinberg::int32 points = queue->getPointCount();
                // The last point of the queue counts for the whole block, since this instrument
                // has a single level per block. A queue for another id changes nothing here but
                // still makes the block not quiet.
                if (queue->getParameterId() == 0 && points > 0 &&
                    queue->getPoint(points - 1, offset, value) == Steinberg::kResultOk)
                    mGain = value;
                quiet = false;
            }
        if (Steinberg::Vst::IEventList* events = ioData.inputEvents)
            for (Steinberg::int32 e = 0; e < events->getEventCount(); ++e)
            {
                Steinberg::Vst::Event event{};
                // Any event other than a note on releases the note, which is enough for the single
                // note the test plays.
                if (events->getEvent(e, event) == Steinberg::kResultOk)
                    mHeld = event.type == Steinberg::Vst::Event::kNoteOnEvent;
                quiet = false;
            }
        const Steinberg::Vst::ProcessContext& context = *ioData.processContext;
        // Stored by process alone. The steady call leaves it as it is, so if the adapter took the
        // steady way although the transport had changed, the trace would show the old values and
        // differ from the whole way.
        mTransport = {static_cast<double>(context.state),
                      context.tempo,
                      context.projectTimeMusic,
                      context.barPositionMusic,
                      context.cycleStartMusic,
                      context.cycleEndMusic,
                      static_cast<double>(context.timeSigNumerator),
                      static_cast<double>(context.timeSigDenominator)};
        Render(ioData);
        mQuietLast = quiet;
        return Steinberg::kResultOk;
    }
    // True only after a process call without changes or events. With a note in the first block,
    // the second is the first quiet one, so the third is the earliest that can be steady.
    bool IsSteady() const override { return mSteadyOn && mQuietLast; }
    // Reads neither changes, events nor context from ioData; it uses just the buffers and the
    // length. Anything else the host changed would be missed here, and the comparison of the two
    // runs depends on that.
    Steinberg::tresult ProcessSteady(Steinberg::Vst::ProcessData& ioData) noexcept override
    {
        ++mSteadyCalls;
        Render(ioData);
        return Steinberg::kResultOk;
    }

    // --- IBaseController: the one parameter, Gain; nothing else is asked for here ---------
    ISteadyAudioCall* GetAudioEntry() override { return this; }
    std::vector<HostParamSummary> GetHostParamSummaries() const override
    {
        return {{0, Steinberg::Vst::ParameterInfo::kCanAutomate, 0}};
    }
    // Reports 0.5 for each id, the same value that mGain starts with, so controller and processor
    // agree before the first change.
    std::vector<double> ReadHostParamsNormalized(const std::vector<uint32_t>& inIds) const override
    {
        return std::vector<double>(inIds.size(), 0.5);
    }
    void DeliverQueuedHostCalls() override {}
    void LocateDescriptionFiles(const std::string&) override {}
    SlotData GetSlotContext(uint32_t) override { return {}; }
    SlotData GetSlotContextOfParam(uint32_t) override { return {}; }
    bool SlotHasInstrument(uint32_t) override { return false; }
    int32_t GetSlotInstrumentIdOfSet(uint32_t) override { return -1; }
    int32_t GetCurrentLoadMode() const override { return 0; }
    bool GetVstParamInfo(uint32_t, bool&, uint32_t&, std::string&) override { return false; }
    bool HasParamNamed(const std::string&, uint32_t) override { return false; }
    bool IsParamOptimizeSave(const std::string&, uint32_t, float&) override { return false; }
    bool IsParamSavedInState(const std::string&, uint32_t, float&) override { return false; }
    bool IsParamSavedInPresetUnlessMacro(const std::string&, uint32_t, float&) override
    {
        return false;
    }
    bool IsParamResetOnLoad(const std::string&, uint32_t) override { return false; }
    bool DumpParamNames(uint32_t, const std::string&) override { return false; }
    bool IsDefaultPresetNotApplied() const override { return false; }
    Preferences* GetSlotPreferences(uint32_t) override { return nullptr; }

    // Switched off by the test for the reference run, in which every block then has to go through
    // process.
    bool mSteadyOn = true;
    uint64_t mSteadyCalls = 0;
    // Per block: length, level, and the transport's state, tempo, musical position, bar start,
    // cycle and signature.
    std::vector<std::vector<double>> mTrace;

private:
    // Shared by both ways, so for equal state they give equal samples and an equal trace entry. An
    // entry has ten numbers: length, level and the eight transport values.
    void Render(Steinberg::Vst::ProcessData& ioData)
    {
        const float level = mHeld ? static_cast<float>(mGain) : 0.0f;
        for (Steinberg::int32 c = 0; c < ioData.outputs[0].numChannels; ++c)
            std::fill_n(ioData.outputs[0].channelBuffers32[c], ioData.numSamples, level);
        std::vector<double> entry = {static_cast<double>(ioData.numSamples),
                                     static_cast<double>(level)};
        entry.insert(entry.end(), mTransport.begin(), mTransport.end());
        mTrace.push_back(std::move(entry));
    }

    double mGain = 0.5;
    bool mHeld = false;
    bool mQuietLast = false;
    std::array<double, 8> mTransport{};
};
CSteadySynth* CSteadySynth::sLast = nullptr;

Steinberg::FUnknown* CreateSteadySynth(void*)
{
    return static_cast<Steinberg::Vst::IAudioProcessor*>(new CSteadySynth());
}

// The entry takes the straight way for a block only when it repeats the last steady one: each
// change a host can make between blocks, made in the middle of a held note's idle stretch, leaves
// the samples and what the instrument rendered with as the whole way leaves them.
TEST(Vst2AdapterSteadyBlocks, EachChangeBetweenBlocksRendersAsTheWholeWay)
{
    // The things a host can alter between two blocks. A new way for a block to differ from the
    // last one belongs here, with an entry in the case list and a branch in the switch.
    enum class Change
    {
        kNothing,
        kGain,
        kNote,
        kTempo,
        kSongPosition,
        kBarStart,
        kCycle,
        kCycleActive,
        kTimeSignature,
        kTransportStart,
        kTimeAppears,
        kBlockLength,
        kOtherBuffers,
        kChannelLeftOut,
        kSuspendResume,
    };
    const std::pair<const char*, Change> cases[] = {
        {"nothing", Change::kNothing},
        {"gain set between blocks", Change::kGain},
        {"note off", Change::kNote},
        {"tempo", Change::kTempo},
        {"song position moved while stopped", Change::kSongPosition},
        {"bar start", Change::kBarStart},
        {"cycle end", Change::kCycle},
        {"cycle switched on", Change::kCycleActive},
        {"time signature denominator", Change::kTimeSignature},
        {"transport start", Change::kTransportStart},
        {"host time appears", Change::kTimeAppears},
        {"block length", Change::kBlockLength},
        {"other host buffers", Change::kOtherBuffers},
        {"a channel left out", Change::kChannelLeftOut},
        {"suspend and resume", Change::kSuspendResume},
    };
    // The change lasts for blocks 20 to 23, with idle blocks on both sides so that leaving the
    // steady way and returning to it are both covered. At least 40 - 4 - 4 = 32 steady calls are
    // demanded: four blocks for the change, four for the start and the blocks after each break.
    constexpr int kBlocks = 40;
    constexpr int kChangeAt = 20;
    constexpr int kChangeEnds = 24;
    constexpr std::int32_t kFrames = 128;

    RecordingHost host;
    gHost = &host;
    const Steinberg::PFactoryInfo info("Test", "", "", Steinberg::PFactoryInfo::kUnicode);
    constexpr char kCid[17] = "KvSteadySynth001";
    const Steinberg::PClassInfo2 classInfo(kCid, Steinberg::PClassInfo::kManyInstances,
                                           kVstAudioEffectClass, "Steady", 0, "Instrument",
                                           nullptr, "1.0.0", "VST 3.7.5");
    auto* factory = new Steinberg::CPluginFactory(info);
    factory->registerClass(&classInfo, &CreateSteadySynth);
    Steinberg::TUID cid;
    std::memcpy(cid, kCid, sizeof(cid));

    struct Run
    {
        std::vector<float> mAudio;
        std::vector<std::vector<double>> mTrace;
        uint64_t mSteadyCalls = 0;
    };
    // Plays the same 40 blocks with a new instance and a freshly set host time. The two runs of a
    // case differ in inSteady alone, so any difference in samples or trace comes from the steady
    // way.
    const auto render = [&](Change inChange, bool inSteady)
    {
        VstTimeInfo time{};
        time.tempo = 120.0;
        time.ppqPos = 8.0;
        time.barStartPos = 8.0;
        time.cycleStartPos = 4.0;
        time.cycleEndPos = 12.0;
        time.timeSigNumerator = 4;
        time.timeSigDenominator = 4;
        time.flags = kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstCyclePosValid |
                     kVstTimeSigValid;
        host.mTime = time;
        // In the case where the time appears, the host gives none at first, supplies it for four
        // blocks and takes it away again, so both directions are tested.
        host.mGiveTime = inChange != Change::kTimeAppears;
        CSteadySynth::sLast = nullptr;
        AEffect* effect = CreateVst2Adapter(factory, cid, kSynthId, &HostCallback);
        Run run;
        if (effect == nullptr || CSteadySynth::sLast == nullptr)
        {
            ADD_FAILURE() << "no instance";
            return run;
        }
        CSteadySynth& synth = *CSteadySynth::sLast;
        synth.mSteadyOn = inSteady;
        const auto dispatch = [&](std::int32_t inOpcode, VstIntPtr inValue, void* inPtr = nullptr,
                                  float inOpt = 0.0f)
        { effect->dispatcher(effect, inOpcode, 0, inValue, inPtr, inOpt); };
        const auto note = [&](bool inOn)
        {
            VstMidiEvent midi{kVstMidiType, sizeof(VstMidiEvent) - 8, 0, 0, 0, 0,
                              {static_cast<char>(inOn ? 0x90 : 0x80), 69, 100, 0}, 0, 0, 0, 0};
            std::vector<char> holder(sizeof(VstEvents) + sizeof(VstEvent*));
            auto* events = reinterpret_cast<VstEvents*>(holder.data());
            events->numEvents = 1;
            events->events[0] = reinterpret_cast<VstEvent*>(&midi);
            dispatch(effProcessEvents, 0, events);
        };
        dispatch(effSetSampleRate, 0, nullptr, 48000.0f);
        // Twice the length of the blocks rendered below, so slicing plays no part in this test.
        dispatch(effSetBlockSize, 256);
        dispatch(effMainsChanged, 1);
        note(true);
        // Two pairs: the first is the usual output, the second is what the host switches to in the
        // case with other buffers.
        std::vector<float> buffers[4];
        for (auto& buffer : buffers)
            buffer.assign(kFrames, 0.0f);
        for (int b = 0; b < kBlocks; ++b)
        {
            // A change of host state holds while changing is true and is undone after it. A single
            // action, such as a gain, a note off or a suspend, happens at starts and is not
            // reversed.
            const bool changing = b >= kChangeAt && b < kChangeEnds;
            const bool starts = b == kChangeAt;
            std::int32_t frames = kFrames;
            float* outputs[2] = {buffers[0].data(), buffers[1].data()};
            switch (inChange)
            {
            case Change::kNothing:
                break;
            case Change::kGain:
                if (starts)
                    effect->setParameter(effect, 0, 0.25f);
                break;
            case Change::kNote:
                if (starts)
                    note(false);
                break;
            case Change::kTempo:
                host.mTime.tempo = changing ? 97.0 : 120.0;
                break;
            case Change::kSongPosition:
                host.mTime.ppqPos = changing ? 9.5 : 8.0;
                break;
            case Change::kBarStart:
                host.mTime.barStartPos = changing ? 12.0 : 8.0;
                break;
            case Change::kCycle:
                host.mTime.cycleEndPos = changing ? 16.0 : 12.0;
                break;
            case Change::kCycleActive:
                host.mTime.flags = changing ? time.flags | kVstTransportCycleActive : time.flags;
                break;
            case Change::kTimeSignature:
                host.mTime.timeSigDenominator = changing ? 8 : 4;
                break;
            case Change::kTransportStart:
                // The position moves on by 0.125 in each of the four blocks, from 8.0 to 8.5, and
                // stays there once the transport stops. So no two of the playing blocks are alike.
                host.mTime.flags = time.flags | (changing ? kVstTransportPlaying : 0);
                if (changing)
                    host.mTime.ppqPos += 0.125;
                break;
            case Change::kTimeAppears:
                host.mGiveTime = changing;
                break;
            case Change::kBlockLength:
                // 128 - 37 gives 91 frames, shorter than the usual block. The trace records the
                // length, so a block rendered with the old one shows there.
                frames = changing ? kFrames - 37 : kFrames;
                break;
            case Change::kOtherBuffers:
                if (changing)
                {
                    outputs[0] = buffers[2].data();
                    outputs[1] = buffers[3].data();
                }
                break;
            case Change::kChannelLeftOut:
                if (changing)
                    outputs[1] = nullptr;
                break;
            case Change::kSuspendResume:
                if (starts)
                {
                    dispatch(effMainsChanged, 0);
                    dispatch(effMainsChanged, 1);
                }
                break;
            }
            // Leftovers of another block must not pass for this one's output.
            for (auto& buffer : buffers)
                std::fill(buffer.begin(), buffer.end(), -1.0f);
            effect->processReplacing(effect, nullptr, outputs, frames);
            // A channel the host left out has nothing to compare, so the recorded audio is shorter
            // in that case, by the same amount in both runs.
            for (float* channel : outputs)
                if (channel)
                    run.mAudio.insert(run.mAudio.end(), channel, channel + frames);
        }
        // Copied before the close, as closing the effect may destroy the synth it refers to.
        run.mTrace = synth.mTrace;
        run.mSteadyCalls = synth.mSteadyCalls;
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        return run;
    };

    for (const auto& [name, change] : cases)
    {
        SCOPED_TRACE(name);
        // The reference run comes first, and its count of 0 confirms that the switch really kept
        // the steady call out. Without that, the comparison could match two steady runs.
        const Run whole = render(change, false);
        const Run steady = render(change, true);
        EXPECT_EQ(whole.mSteadyCalls, 0u);
        // Every idle block but those the change breaks, and the first after each break.
        EXPECT_GE(steady.mSteadyCalls, static_cast<uint64_t>(kBlocks - (kChangeEnds - kChangeAt) - 4));
        EXPECT_EQ(steady.mAudio, whole.mAudio);
        // Sizes first, since the loop indexes both traces. The traces are compared besides the
        // samples because most transport changes cannot be heard: this instrument's level does not
        // depend on tempo or position.
        ASSERT_EQ(steady.mTrace.size(), whole.mTrace.size());
        for (size_t b = 0; b < whole.mTrace.size(); ++b)
        {
            ASSERT_EQ(steady.mTrace[b], whole.mTrace[b]) << "block " << b;
        }
    }
    factory->release();
    gHost = nullptr;
}
} // namespace
} // namespace Talvesk::WrapperLib
