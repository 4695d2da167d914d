#pragma once
// A controller's audio side with processor hosting set up by InitProcessing over the fake
// processor library, whose engines the rig then replaces by in-process fakes that output their
// "Gain" value plus their inputs.
#include "testsupport/wrapper/FakeAudioHost.h"
#include "testsupport/wrapper/HostingFakes.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsMixer.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/TalveskProcessor/SlotView.h"
#include "wrapperlib/src/VST3/ControllerAudio.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib::AudioTest
{
// Host buffers of one stereo output bus (and optionally one stereo input bus).
struct HostBlock
{
    explicit HostBlock(int32_t inSamples = 128)
    {
        const auto frames = static_cast<size_t>(std::max<int32_t>(inSamples, 4096));
        for (auto& channel : mOut)
            channel.assign(frames, 0.0f);
        for (auto& channel : mIn)
            channel.assign(frames, 0.0f);
        mOutPointers[0] = mOut[0].data();
        mOutPointers[1] = mOut[1].data();
        mInPointers[0] = mIn[0].data();
        mInPointers[1] = mIn[1].data();
        mOutBus.numChannels = 2;
        mOutBus.channelBuffers32 = mOutPointers;
        mInBus.numChannels = 2;
        mInBus.channelBuffers32 = mInPointers;
        mContext.sampleRate = 44100.0;
        mData.numSamples = inSamples;
        mData.symbolicSampleSize = kSample32;
        mData.numOutputs = 1;
        mData.outputs = &mOutBus;
        mData.processContext = &mContext;
    }
    void WithInput()
    {
        mData.numInputs = 1;
        mData.inputs = &mInBus;
    }
    // The host's buffers are both input and output.
    void InPlace()
    {
        WithInput();
        mInPointers[0] = mOutPointers[0];
        mInPointers[1] = mOutPointers[1];
    }
    float Left(size_t inIndex) const { return mOut[0][inIndex]; }

    std::vector<float> mOut[2];
    std::vector<float> mIn[2];
    float* mOutPointers[2] = {};
    float* mInPointers[2] = {};
    AudioBusBuffers mOutBus{};
    AudioBusBuffers mInBus{};
    ProcessContext mContext{};
    ProcessData mData{};
};

// InitProcessing over inSlots processors of the fake library, then in-process engines in
// every slot; set up at inRate with blocks of at most 512 samples and activated.
class AudioRig
{
public:
    explicit AudioRig(uint32_t inSlots = 1, float inRate = 44100.0f, uint32_t inInputs = 0,
                      const HostingFakes::FakeEngineConfig& inEngine = {})
    {
        ProcessorDescriptors::Kill();
        for (uint32_t p = 0; p < inSlots; ++p)
            ProcessorDescriptors::GetInstance()->AddDescriptor(
                "x64\\kv_fake_processor_plain.dll", "P" + std::to_string(p), p == 0);
        HostingFakes::SharedTable(kInstrument, {HostingFakes::BoundParameter("Gain", 0)}, {});
        for (uint32_t s = 0; s < inSlots; ++s)
        {
            mHost.mModifier.mInstruments[s] = kInstrument;
            mHost.mModifier.mTables[s] = InstrumentParamDescArray::Get().Find(kInstrument);
        }
        mInitResult = mAudio.InitProcessing();
        PlugInsManager& manager = *mAudio.GetPlugInsManager();
        for (auto& slot : manager.mActiveSlots)
            slot.Reset();
        for (uint32_t p = 0; p < inSlots; ++p)
        {
            HostingFakes::FakeEngineConfig config = inEngine;
            config.mInputs = p == 0 ? std::max(inInputs, inSlots > 1 ? 4u : 0u) : 0;
            manager.AdoptFactories(static_cast<int32_t>(p),
                                   {nullptr, new HostingFakes::FakeFactory("E", config, &mJournal)});
        }
        ProcessSetup setup{kRealtime, kSample32, 512, inRate};
        mAudio.SetupProcessing(setup);
        for (uint32_t s = 0; s < inSlots; ++s)
            manager.PutProcessorInstanceInSlot(manager.mActiveSlots[s], static_cast<int32_t>(s),
                                               kInstrument);
        mAudio.SetActive(true);
    }
    ~AudioRig()
    {
        mAudio.SetActive(false);
        mAudio.Teardown();
        ProcessorDescriptors::Kill();
    }
    PlugInsManager& Manager() { return *mAudio.GetPlugInsManager(); }
    // The engine's "Gain": its constant output.
    static void SetGain(PluginSlot& ioSlot, float inValue)
    {
        ioSlot.mHandler->SetParameterValue(HostingFakes::BoundParameter("Gain", 0), inValue);
    }
    void SetKind(uint32_t inKind) { Manager().mTransitionKind = inKind; }
    // A fresh engine of processor inProcessor with inGain waiting in the slot's incoming entry.
    void PrepareIncoming(uint32_t inSlot, float inGain)
    {
        mHost.mProcessorForSwaps = static_cast<int32_t>(inSlot);
        mAudio.PrepareSlotForInstrument(inSlot, kInstrument);
        SetGain(Manager().mIncomingSlots[inSlot], inGain);
        mHost.mNeedsReload[inSlot] = true;
    }

    HostingFakes::EngineJournal mJournal;
    FakeAudioHost mHost;
    ControllerAudio mAudio{mHost};
    bool mInitResult = false;
};
} // namespace Talvesk::WrapperLib::AudioTest
