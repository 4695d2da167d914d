#pragma once
// The multi-sample memory as the effect screens see it: the sample held per slot, and
// listeners told when a listened slot's sample changes. The memory itself is a shared
// component of the GUI description, found in the build context by its memory index.
#include <cstddef>
#include <cstdint>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
class MultiSampleMemory : public DeclarativeUI::ISampleMemory
{
public:
    // One slot's sample: frames of 2048 samples one after another.
    struct SampleEntry
    {
        int32_t mLoaded = 0;
        float mFrameCount = 0.0f;
        const float* mData = nullptr;
        size_t mSampleCount = 0;
    };

    class Listener
    {
    public:
        virtual ~Listener();
        virtual void OnSampleChanged() = 0;

        int32_t GetListenSlot() const { return mListenSlot; }
        MultiSampleMemory* GetMemory() const { return mMemory; }

    protected:
        // Registers with the memory for the slot (-1: every slot); a null memory registers
        // nothing.
        void Listen(MultiSampleMemory* inMemory, int32_t inSlot);

    private:
        int32_t mListenSlot = -1;
        MultiSampleMemory* mMemory = nullptr;
    };

    // The slot's entry, null beyond the slot count.
    virtual const SampleEntry* GetSampleEntry(int32_t inSlot) const = 0;
    virtual void AddListener(Listener* inListener, int32_t inSlot) = 0;
    virtual void RemoveListener(Listener* inListener, int32_t inSlot) = 0;

    // "listen-slot": "all" gives -1, otherwise the slot number (0 when absent).
    static int32_t GetListenSlotAttribute(const rapidxml::xml_node<char>* inNode,
                                          DeclarativeUI::SShared& ioShared);
    // The memory of the build context with that index, null when none.
    static MultiSampleMemory* Find(const DeclarativeUI::SShared& inShared, int32_t inIndex);
};
} // namespace Talvesk::JuceTalveskLib::OrvCommon
