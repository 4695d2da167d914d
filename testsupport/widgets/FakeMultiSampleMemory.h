/*
 * Stands in for the sample memory that wavetable views read from. A test puts samples into a slot
 * with Fill, the view reads them through GetSampleEntry, and Notify then calls the listeners the
 * view registered. Fill itself notifies nobody, so a test that changes a slot under a live view
 * calls Notify afterwards.
 */
#pragma once
// A multi-sample memory for the wavetable views' tests: slots filled by the test, listeners
// recorded and notified on demand.
#include <algorithm>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "orvcommon/src/gui/effects/MultiSampleMemory.h"

namespace Talvesk::Test
{
class FakeMultiSampleMemory : public JuceTalveskLib::OrvCommon::MultiSampleMemory
{
public:
    struct Slot
    {
        std::vector<float> mSamples;
        float mFrameCount = 0.0f;
        // True from the start, so a slot that was never filled reports itself loaded with zero
        // frames.
        bool mLoaded = true;
        // What GetSampleEntry hands out, refreshed at each call.
        mutable SampleEntry mEntry;
    };
    struct Registration
    {
        Listener* mListener = nullptr;
        int32_t mSlot = -1;
    };

    FakeMultiSampleMemory(int32_t inIndex, size_t inSlots) : mIndex(inIndex), mSlots(inSlots) {}

    const std::string& GetName() const override { return mName; }
    int32_t GetMemoryIndex() const override { return mIndex; }
    JuceTalveskLib::DeclarativeUI::Signals& GetSignals() override { return mSignals; }

    const SampleEntry* GetSampleEntry(int32_t inSlot) const override
    {
        if (inSlot < 0 || static_cast<size_t>(inSlot) >= mSlots.size())
            return nullptr;
        const Slot& slot = mSlots[static_cast<size_t>(inSlot)];
        // The entry is built from a pointer into mSamples, and the next call for the same slot
        // overwrites it. Fetch a new entry after Fill, which may move the samples.
        slot.mEntry = {slot.mLoaded ? 1 : 0, slot.mFrameCount, slot.mSamples.data(),
                 slot.mSamples.size()};
        return &slot.mEntry;
    }
    void AddListener(Listener* inListener, int32_t inSlot) override
    {
        // There is no lower bound, so that -1, meaning every slot, gets through. With 4 slots, 3
        // and -1 are recorded and 4 is silently dropped. Registering the same pair twice records
        // it twice.
        if (inSlot < static_cast<int32_t>(mSlots.size()))
            mListeners.push_back({inListener, inSlot});
    }
    void RemoveListener(Listener* inListener, int32_t inSlot) override
    {
        // Both listener and slot must match, so a registration for -1 stays when slot 0 is
        // removed.
        std::erase_if(mListeners, [&](const Registration& inEntry) {
            return inEntry.mListener == inListener && inEntry.mSlot == inSlot;
        });
    }

    // Fills a slot with frames given by their generator f(frame, sample).
    template <typename F> void Fill(int32_t inSlot, int32_t inFrames, F inSample)
    {
        // The index is not checked here, so the caller must pass an existing slot.
        Slot& slot = mSlots[static_cast<size_t>(inSlot)];
        slot.mSamples.assign(static_cast<size_t>(inFrames) * 2048, 0.0f);
        // Frames lie one after another, 2048 samples each: sample 5 of frame 2 lands at 2 * 2048 +
        // 5 = 4101.
        for (int32_t f = 0; f < inFrames; ++f)
            for (int32_t i = 0; i < 2048; ++i)
                slot.mSamples[static_cast<size_t>(f) * 2048 + static_cast<size_t>(i)] = inSample(f, i);
        slot.mFrameCount = static_cast<float>(inFrames);
    }
    // Tells the listeners of the slot (and of every slot) that its sample changed.
    void Notify(int32_t inSlot)
    {
        // Iterating over a copy lets a listener add or remove registrations from its callback
        // without invalidating the loop.
        const std::vector<Registration> listeners = mListeners;
        for (const Registration& entry : listeners)
            if (entry.mSlot == inSlot || entry.mSlot == -1)
                entry.mListener->OnSampleChanged();
    }

    std::vector<Slot>& Slots() { return mSlots; }
    const std::vector<Registration>& Listeners() const { return mListeners; }

private:
    std::string mName = "memory";
    int32_t mIndex;
    std::vector<Slot> mSlots;
    std::vector<Registration> mListeners;
    JuceTalveskLib::DeclarativeUI::Signals mSignals;
};
} // namespace Talvesk::Test
