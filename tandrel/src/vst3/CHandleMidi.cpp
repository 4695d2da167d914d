#include "tandrel/src/vst3/CHandleMidi.h"

#include "tandrel/src/aax/AAXHostInterfaces.h"
#include "tandrel/src/vst3/CFakeHostVST3.h"
#include "tandrel/src/vst3/CVST3Loader.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/VST3/sdkgap/vst2/HostProcessData.h"

#include <pluginterfaces/vst/ivstevents.h>

#include <algorithm>

namespace Talvesk::Tandrel
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using Vst3Hosting::EventList;
using Vst3Hosting::ParameterChanges;

namespace
{
constexpr const char* kCategory = "midi";
constexpr int32_t kAfterTouchEntry = 128;
constexpr int32_t kPitchBendEntry = 129;

enum Status : uint8_t
{
    kNoteOff = 0x80,
    kNoteOn = 0x90,
    kPolyPressure = 0xA0,
    kController = 0xB0,
    kProgramChangeStatus = 0xC0,
    kAfterTouchStatus = 0xD0,
    kPitchBendStatus = 0xE0,
};

// Bytes a message of that status needs, status included.
uint32_t MessageLength(uint8_t inStatus)
{
    return inStatus == kProgramChangeStatus || inStatus == kAfterTouchStatus ? 2 : 3;
}

void Count(std::atomic<uint32_t>& ioCounter)
{
    ioCounter.fetch_add(1, std::memory_order_relaxed);
}

void AddEvent(CVST3Loader& ioLoader, EventList* ioEvents, Event& inEvent)
{
    if (ioEvents && ioEvents->addEvent(inEvent) != kResultOk)
        Count(ioLoader.MidiCounters().mDroppedEvents);
}

// A point at the packet's time, and the value for the controller's side (the editor follows).
void AddMappedValue(CFakeHostVST3& ioFakeHost, CVST3Loader& ioLoader, ParameterChanges& ioChanges,
                    int32_t inId, int32_t inOffset, double inValue)
{
    if (!ioChanges.Add(static_cast<ParamID>(inId), inOffset, inValue))
        Count(ioLoader.MidiCounters().mDroppedEvents);
    ioFakeHost.PushMidiParameter(static_cast<ParamID>(inId), inValue);
}
} // namespace

void CHandleMidi::PushInputMidiEvents(CFakeHostVST3& inFakeHost, CVST3Loader& inLoader,
                                      AAX_IMIDINode* inNode, EventList* ioEvents,
                                      ParameterChanges& ioChanges, int32_t inBlockSize)
{
    AAX_CMidiStream* stream = inNode ? inNode->GetNodeBuffer() : nullptr;
    if (!stream || !stream->mBuffer || inBlockSize <= 0)
        return;
    Counters& counters = inLoader.MidiCounters();
    for (uint32_t i = 0; i < stream->mBufferSize; ++i)
    {
        const AAX_CMidiPacket& packet = stream->mBuffer[i];
        const uint8_t status = packet.mData[0] & 0xF0;
        const int16 channel = static_cast<int16>(packet.mData[0] & 0x0F);
        const uint8_t data1 = packet.mData[1];
        const uint8_t data2 = packet.mData[2];
        const int32_t offset = static_cast<int32_t>(
            std::min<uint32_t>(packet.mTimestamp, static_cast<uint32_t>(inBlockSize - 1)));
        if (status < kNoteOff)
            continue; // a data byte where a status belongs
        if (packet.mLength < MessageLength(status))
        {
            Count(counters.mMalformed);
            continue;
        }

        Event event{};
        event.busIndex = 0;
        event.sampleOffset = offset;
        event.ppqPosition = 0.0;
        event.flags = packet.mIsImmediate ? Event::kIsLive : 0;
        switch (status)
        {
        case kNoteOff:
        case kNoteOn:
            if (data1 >= 0x80 || data2 >= 0x80)
            {
                Count(counters.mMalformed);
                break;
            }
            if (status == kNoteOff)
            {
                TLOG(kCategory, eLogDebug,
                     "CHandleMidi::PushInputMidiEvents kNoteOff - pitch:" << int{data1});
                event.type = Event::kNoteOffEvent;
                event.noteOff = {channel, static_cast<int16>(data1), data2 / 127.0f, -1, 0.0f};
            }
            else
            {
                TLOG(kCategory, eLogDebug,
                     "CHandleMidi::PushInputMidiEvents kNoteOn - pitch:" << int{data1});
                event.type = Event::kNoteOnEvent;
                event.noteOn = {channel, static_cast<int16>(data1), 0.0f, data2 / 127.0f, 0, -1};
            }
            if (inLoader.HasInputEvents())
                AddEvent(inLoader, ioEvents, event);
            break;
        case kPolyPressure:
            TLOG(kCategory, eLogDebug, "CHandleMidi::PushInputMidiEvents kPolyPressure");
            event.type = Event::kPolyPressureEvent;
            event.polyPressure = {channel, static_cast<int16>(data1 & 0x7F),
                                  (data2 & 0x7F) / 127.0f, -1};
            if (inLoader.HasInputEvents())
                AddEvent(inLoader, ioEvents, event);
            break;
        case kController:
        {
            // The controller number indexes a table of 130: a byte outside MIDI is no message.
            if (data1 >= 0x80 || data2 >= 0x80)
            {
                Count(counters.mMalformed);
                break;
            }
            if (!inLoader.HasMidiTables())
            {
                Count(counters.mNoTables);
                break;
            }
            const int32_t id = inLoader.MappedParameter(channel, data1);
            if (id == -1)
            {
                TLOG(kCategory, eLogDebug, "CHandleMidi::PushInputMidiEvents Param not define");
                Count(counters.mUnmapped);
                break;
            }
            const double value = data2 / 127.0;
            TLOG(kCategory, eLogDebug,
                 "CHandleMidi::PushInputMidiEvents kController AddPoint index "
                     << id << " - value " << value << " timestamp " << offset);
            AddMappedValue(inFakeHost, inLoader, ioChanges, id, offset, value);
            break;
        }
        case kProgramChangeStatus:
        {
            TLOG(kCategory, eLogDebug, "CHandleMidi::PushInputMidiEvents kProgramChangeStatus");
            const int32_t id = inLoader.ProgramChangeParameter(channel);
            const int32_t steps = inLoader.ProgramChangeSteps(channel);
            if (id != -1 && steps > 0 && steps >= data1)
                inLoader.InputTransfer().AddChange(static_cast<ParamID>(id),
                                                   static_cast<double>(data1) / steps, offset);
            break;
        }
        case kAfterTouchStatus:
        {
            TLOG(kCategory, eLogDebug, "CHandleMidi::PushInputMidiEvents kAfterTouchStatus");
            const int32_t id =
                inLoader.HasMidiTables() ? inLoader.MappedParameter(channel, kAfterTouchEntry) : -1;
            if (id != -1)
                AddMappedValue(inFakeHost, inLoader, ioChanges, id, offset, (data1 & 0x7F) / 127.0);
            break;
        }
        case kPitchBendStatus:
        {
            TLOG(kCategory, eLogDebug, "CHandleMidi::PushInputMidiEvents kPitchBendStatus");
            const int32_t id =
                inLoader.HasMidiTables() ? inLoader.MappedParameter(channel, kPitchBendEntry) : -1;
            if (id != -1)
                AddMappedValue(inFakeHost, inLoader, ioChanges, id, offset,
                               ((data2 & 0x7F) * 128 + (data1 & 0x7F)) / 16383.0);
            break;
        }
        default:
            break;
        }
    }
}
} // namespace Talvesk::Tandrel
