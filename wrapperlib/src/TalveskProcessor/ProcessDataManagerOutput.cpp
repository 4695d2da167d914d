// After an engine block: engine output into the rings, consumed data blocks into the release
// ring, feedback samples, MIDI to the host and keyboard notes; and the 20 ms drain of it all on
// the message thread (ProcessDataManager).
#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace Talvesk::WrapperLib
{
using namespace Talvesk::Processor;
using namespace Steinberg::Vst;

// Pushes one packet into the slot's parameter ring, which DrainSlot empties on the message thread.
// The slot test comes first, so mQueues is not indexed out of range. A bad slot and a full ring
// both lose the packet and return false, and both land in the same report.
bool ProcessDataManager::AddParameterPacketOnOutputQueue(const ParameterPacket& inPacket,
                                                         uint32_t inSlot)
{
    if (inSlot >= kSlotCount || !mQueues[inSlot].mParamOutputQueue.Push(inPacket))
    {
        // Called on the audio thread: counted here, logged by the timer.
        mOutputQueueOverflowReport.Record(inPacket.id, inSlot);
        return false;
    }
    return true;
}

// Moves the results of one block out of the record, in a fixed order: output messages, output
// parameters, input blocks to free, feedback, host MIDI, keyboard notes. A bad slot or an unknown
// instrument ends it early with false; in the second case the input blocks are still handed over.
// inWithOutputs false discards the engine's messages, parameters and feedback, but the host MIDI
// step still runs.
bool ProcessDataManager::TearDownTalveskProcessData(TalveskProcessData& ioData,
                                                    const ProcessData& inHost, uint32_t inSlot,
                                                    PlugInHandler& inHandler, bool inWithOutputs)
{
    if (inSlot >= kSlotCount)
    {
        TLOG("process", eLogError, "Wrong slot id in TearDownTalveskProcessData: " << inSlot);
        return false;
    }
    const auto instrument = static_cast<uint32_t>(inHandler.GetInstrumentId());
    InstrumentParamDesc* table = InstrumentParamDescArray::Get().Find(instrument);
    SlotQueues& queues = mQueues[inSlot];
    // The engine has consumed its input messages whatever happens here: they go back to the
    // message thread to be freed, or they leak.
    auto releaseInputs = [&]
    {
        for (uint32_t i = 0; i < ioData.numInputMessages && ioData.inputMessages != nullptr; ++i)
            if (!queues.mReleaseQueue.Push(ioData.inputMessages[i]))
                mReleaseOverflowReport.Record(ioData.inputMessages[i].id, inSlot);
        // With the count at zero, a second pass over the same record cannot queue the same blocks
        // again, which DrainSlot would then delete twice.
        ioData.numInputMessages = 0;
    };
    if (table == nullptr)
    {
        TLOG("process", eLogError,
             "Wrong InstrumentId in TearDownTalveskProcessData: "
                 << GetInstrumentName(static_cast<int32_t>(instrument)));
        releaseInputs();
        return false;
    }
    // Engine ids are translated in two steps: the instrument's table gives the local id, and the
    // slot then makes it global. An id the table lacks is logged and yields nothing, and the
    // callers below skip that one entry and carry on.
    auto controllerId = [&](uint32_t inEngineId) -> std::optional<uint32_t>
    {
        const auto local = table->GetParamIdFromEngineId(inEngineId);
        if (!local)
            TLOG("parameters", eLogError,
                 "Audio Engine parameter not found on processor (ProcessorParamId =" << inEngineId
                                                                                     << ")");
        return local ? std::optional<uint32_t>(GlobalParamId(inSlot, *local)) : std::nullopt;
    };

    if (inWithOutputs)
    {
        // Never more records than the ring can take: the rest would be dropped anyway.
        const size_t room = queues.mMessageOutputQueue.FreeCount();
        uint32_t count = ioData.numOutputMessages;
        // With 10 messages and room for 6, the 4 last ones are recorded as dropped and only the
        // first 6 are looked at. The drain only takes records out, so the room cannot shrink
        // during the loop and the Push below needs no check. A skipped message leaves its place
        // unused, since the loop does not reach further for another.
        if (count > room)
        {
            mMessageOverflowReport.Record(count - room, inSlot);
            count = static_cast<uint32_t>(room);
        }
        for (uint32_t i = 0; i < count && ioData.outputMessages != nullptr; ++i)
        {
            const MessagePacket& message = ioData.outputMessages[i];
            const auto id = controllerId(message.id);
            if (!id)
                continue;
            const ParameterDescriptor& d = table->GetDescriptor(LocalParamId(*id));
            MessageOutput record{*id, 0, message.size, nullptr};
            // The arena is tried first, for sizes up to kMaxBlockSize. A null block therefore
            // means either too large a message or an arena with no room, and both cases are
            // treated alike below.
            uint8_t* block = message.size <= MessageArena::kMaxBlockSize
                                 ? queues.mArena.Allocate(message.size)
                                 : nullptr;
            if (block != nullptr)
                record.mInArena = 1;
            else if (d.mCanLoseMessageFromProcessor)
                continue;
            else
                block = new uint8_t[message.size > 0 ? message.size : 1];
            // The payload is copied because the message thread reads it some time after this block
            // has ended.
            if (message.data != nullptr && message.size > 0)
                std::memcpy(block, message.data, message.size);
            else if (message.size > 0) // a size without data: zeros, not the ring's old bytes
                std::memset(block, 0, message.size);
            record.mData = block;
            queues.mMessageOutputQueue.Push(record);
        }
    }
    ioData.numOutputMessages = 0;

    // Once the ring has overflowed, parameter output of this slot stays off until DrainSlot clears
    // the flag at the end of a tick. Packets arriving in between are discarded without being
    // counted, and they do not reach the MIDI output either.
    if (inWithOutputs && !mOutputOverflow[inSlot].load(std::memory_order_relaxed))
    {
        for (uint32_t i = 0; i < ioData.numOutputParamPackets && ioData.outputParamPackets; ++i)
        {
            const ParameterPacket& packet = ioData.outputParamPackets[i];
            const auto id = controllerId(packet.id);
            if (!id)
                continue;
            const ParameterDescriptor& d = table->GetDescriptor(LocalParamId(*id));
            // The value count depends on the plug-in as well as the descriptor, so it is asked for
            // per packet before the engine value is scaled to the controller's range.
            const uint32_t valueCount = PlugInsManager::ProcessorValueCount(d, inHandler);
            const float value =
                PlugInHandler::ScaleIProcessorValueToParam(d, packet.value, valueCount);
            // The first refused packet sets the flag and abandons the rest of the list. The MIDI
            // output is fed only after a successful push, so it does not hear of a value the
            // controller missed here.
            if (!AddParameterPacketOnOutputQueue({*id, 0, value}, inSlot))
            {
                mOutputOverflow[inSlot].store(true, std::memory_order_relaxed);
                break;
            }
            if (mMidiOutput != nullptr && d.HasFlag(kParamRealtimeMidi))
                mMidiOutput->AddParameterPacketOnAudioMidiOutputQueue(
                    {static_cast<int32_t>(*id), 0, value, 0});
        }
    }
    ioData.numOutputParamPackets = 0;

    releaseInputs();

    if (inWithOutputs && ioData.numFeedbackBuffers > 0)
    {
        // When the engine brings more buffers than there are streams, none of them is appended,
        // not just the surplus ones.
        if (queues.mFeedbackStreams.size() < ioData.numFeedbackBuffers)
            TLOG("param", eLogError, "Too many feedback streams in the engine");
        else
            for (uint32_t i = 0; i < ioData.numFeedbackBuffers && ioData.feedbackBuffers; ++i)
                if (FeedbackStream* stream = queues.mFeedbackStreams[i]->mStream.get())
                    stream->Append(
                        ioData.feedbackBuffers[i],
                        std::min(ioData.numFrames, TalveskProcessData::kFeedbackBufferLength));
    }

    SendToHost(ioData, inHost, inSlot);
    // Slot 0 handles its notes even when outputs are discarded; the other slots do so only with
    // outputs.
    if (inWithOutputs || inSlot == 0)
        HandleKeyboardNotes(ioData, inSlot, *table);
    // Comes last because both the parameter loop and the keyboard notes may have queued something
    // for that thread; one wake-up then covers the whole block.
    if (mMidiOutput != nullptr)
        mMidiOutput->WakeOutputThreadIfPending();
    return true;
}

// Chooses which packet list goes to the host. Modes 0 and 3 send nothing. Mode 1 sends the input
// MIDI of slot 0 alone. In mode 2 each slot decides for itself: its own mode 0 sends its input, 2
// sends nothing, and other values send the engine's MIDI output.
void ProcessDataManager::SendToHost(TalveskProcessData& ioData, const ProcessData& inHost,
                                    uint32_t inSlot)
{
    IEventList* out = inHost.outputEvents;
    const HostMidiOutput& settings = mHostMidiOutput;
    if (out == nullptr || !settings.mEnabled || settings.mMode == 0 || settings.mMode == 3)
        return;
    // Called before the slot filters, so it also runs for slots that end up sending nothing.
    OnHostMidiOutput(inSlot, inHost, ioData);
    const HostMidiOutput::Slot& slot = settings.mSlots[inSlot];
    if ((settings.mMode == 1 && inSlot != 0) || (settings.mMode == 2 && slot.mMode == 2))
        return;
    const bool input = settings.mMode == 1 || slot.mMode == 0;
    const TalveskMIDIPacket* packets = input ? ioData.midiPackets : ioData.midiOutputPackets;
    const uint32_t count = input ? ioData.numMidiPackets : ioData.numMidiOutputPackets;
    // A non-zero high byte marks an override as active and the low byte holds the channel, counted
    // from 0: 0x0103 forces channel 3. An active override of a slot other than 0 wins over the
    // common one; slot 0 uses the common one.
    const uint16_t override = inSlot != 0 && (slot.mChannelOverride >> 8) != 0
                                  ? slot.mChannelOverride
                                  : settings.mChannelOverride;
    for (uint32_t i = 0; i < count && packets != nullptr; ++i)
    {
        Event event{};
        if (ToSteinbergEvent(packets[i], override, event))
            out->addEvent(event);
    }
}

std::optional<uint32_t>
ProcessDataManager::PolyPressureParameter(uint32_t inSlot, const InstrumentParamDesc& inTable)
{
    // Looked up once per instrument the slot plays: the parameter the host's MIDI mapping gives
    // polyphonic pressure.
    constexpr int32_t kPolyPressureController = 131;
    PolyPressureLookup& lookup = mPolyPressure[inSlot];
    // The table's address is the cache key, so the lookup is repeated when the slot changes
    // instrument. The id is reset first, which also caches the answer "no such parameter" for a
    // table without the mapping. Only the first parameter mapped to the controller is used.
    if (lookup.mTable != &inTable)
    {
        lookup.mTable = &inTable;
        lookup.mId.reset();
        const auto& controllers = inTable.GetMidiControllerParams();
        const auto found = controllers.find(kPolyPressureController);
        if (found != controllers.end() && !found->second.empty() && found->second[0])
            lookup.mId = GlobalParamId(inSlot, *found->second[0]);
    }
    return lookup.mId;
}

// Turns the block's notes into keyboard parameters, one per note, numbered upwards from the slot's
// base. Events are first gathered in mNoteScratch, so the controller gets at most one value per
// note and block, while the MIDI output receives each event as it is scanned. Nothing happens
// unless both slot 0 and this slot have a base.
void ProcessDataManager::HandleKeyboardNotes(TalveskProcessData& ioData, uint32_t inSlot,
                                             const InstrumentParamDesc& inTable)
{
    const auto& mainBase = mKeyboardNoteBases[0];
    const auto& base = mKeyboardNoteBases[inSlot];
    if (!mainBase || !base)
        return;
    // Most blocks carry no MIDI at all: nothing to clear or scan.
    const bool anyOutput = ioData.midiOutputPackets != nullptr && ioData.numMidiOutputPackets != 0;
    const bool anyInput = ioData.midiPackets != nullptr && ioData.numMidiPackets != 0;
    if (!anyOutput && !anyInput)
        return;
    // ~0u marks a note the block did not touch; without this reset, notes of the previous block
    // would be sent again.
    for (auto& entry : mNoteScratch)
        entry.mParameterId = ~0u;
    // The MIDI output hears the notes played while its controller takes MIDI, and plays them
    // too when it takes all of it.
    OutputMidiManager* output =
        mMidiOutput != nullptr && mMidiOutput->IsForwardEnabled() ? mMidiOutput : nullptr;
    const bool forwardNotes = output != nullptr && output->GetForwardMode() ==
                                                       static_cast<int32_t>(MidiForwardMode::kAll);
    auto scan = [&](const TalveskMIDIPacket* inPackets, uint32_t inCount)
    {
        for (uint32_t i = 0; i < inCount && inPackets != nullptr; ++i)
        {
            const TalveskMIDIPacket& packet = inPackets[i];
            const uint8_t kind = packet.status & 0xf0;
            // The index into mNoteScratch comes straight from data1, so this test is also what
            // keeps the write below inside its 128 entries.
            const auto channel = static_cast<uint8_t>(packet.status & 0x0f);
            // Engine output may carry any byte: notes from 128 on do not exist.
            if (packet.data1 >= 128)
                continue;
            if (kind == 0xa0 && output != nullptr)
            {
                if (const auto pressure = PolyPressureParameter(inSlot, inTable))
                    output->AddParameterPacketOnAudioMidiOutputQueue(
                        {static_cast<int32_t>(*pressure), 0,
                         static_cast<float>(packet.data2 & 0x7f) / 127.0f, packet.data1});
                continue;
            }
            if (kind != 0x80 && kind != 0x90)
                continue;
            // A note-on with velocity 0 gives 0.0 just like a note-off, as MIDI defines it.
            // Velocity 64 gives 64 / 127, about 0.504. A later event for the same note overwrites
            // the entry: an on followed by an off within one block leaves only 0.0 for the
            // controller.
            const float value =
                kind == 0x80 ? 0.0f : static_cast<float>(packet.data2 & 0x7f) / 127.0f;
            mNoteScratch[packet.data1] = {*base + packet.data1, value, channel};
            if (output == nullptr)
                continue;
            output->AddParameterPacketOnAudioMidiOutputQueue(
                {static_cast<int32_t>(*base + packet.data1), 0, value, channel});
            if (forwardNotes)
                output->AddMidiNoteOnAudioMidiOutputQueue(
                    packet.data1, static_cast<int32_t>(value * 127.0f), value > 0.0f,
                    static_cast<int32_t>(inSlot), channel);
        }
    };
    // The engine's output is scanned before the input, so where both touch the same note the
    // input's value is the one kept.
    scan(ioData.midiOutputPackets, ioData.numMidiOutputPackets);
    scan(ioData.midiPackets, ioData.numMidiPackets);
    for (uint32_t k = 0; k < 128; ++k)
    {
        const NoteScratch& entry = mNoteScratch[k];
        if (entry.mParameterId == ~0u)
            continue;
        AddParameterPacketOnOutputQueue({entry.mParameterId, 0, entry.mValue}, inSlot);
        // Slots other than 0 also move the main keyboard. Note 60 of slot 2 sends its own base +
        // 60 and then slot 0's base + 60, both through the ring of slot 2. A refused push is
        // counted in the report but does not set the overflow flag.
        if (inSlot != 0)
            AddParameterPacketOnOutputQueue({*mainBase + k, 0, entry.mValue}, inSlot);
    }
}

// Translates one packet into a VST 3 event. False means a status with no translation here, such as
// program change or system messages; the event then has only its offset set and must not be sent.
bool ProcessDataManager::ToSteinbergEvent(const TalveskMIDIPacket& inPacket,
                                          uint16_t inChannelOverride, Event& outEvent)
{
    outEvent.sampleOffset = inPacket.sampleOffset;
    const auto channel = static_cast<int16_t>(
        (inChannelOverride >> 8) != 0 ? (inChannelOverride & 0xff) : (inPacket.status & 0x0f));
    // Masking to 7 bits keeps the later casts to int8_t from turning negative.
    const uint8_t d1 = inPacket.data1 & 0x7f;
    const uint8_t d2 = inPacket.data2 & 0x7f;
    switch (inPacket.status & 0xf0)
    {
    case 0x90:
    case 0x80:
        // Velocity 0 turns a note-on into a note-off. The noteId of -1 tells the host that no id
        // is given, so notes are matched by channel and pitch.
        if ((inPacket.status & 0xf0) == 0x90 && d2 > 0)
        {
            outEvent.type = Event::kNoteOnEvent;
            outEvent.noteOn = {};
            outEvent.noteOn.channel = channel;
            outEvent.noteOn.pitch = d1;
            outEvent.noteOn.velocity = static_cast<float>(d2) / 127.0f;
            outEvent.noteOn.noteId = -1;
        }
        else
        {
            outEvent.type = Event::kNoteOffEvent;
            outEvent.noteOff = {};
            outEvent.noteOff.channel = channel;
            outEvent.noteOff.pitch = d1;
            outEvent.noteOff.velocity = static_cast<float>(d2) / 127.0f;
            outEvent.noteOff.noteId = -1;
        }
        return true;
    case 0xD0:
    case 0xA0:
    case 0xB0:
    case 0xE0:
    {
        outEvent.type = Event::kLegacyMIDICCOutEvent;
        outEvent.midiCCOut = {};
        outEvent.midiCCOut.channel = static_cast<int8_t>(channel);
        const uint8_t kind = inPacket.status & 0xf0;
        // VST 3 numbers these beyond the 0 to 127 of real controllers: 128 is channel pressure,
        // 129 pitch bend and 131 polyphonic pressure.
        outEvent.midiCCOut.controlNumber = kind == 0xD0   ? 128
                                           : kind == 0xA0 ? 131
                                           : kind == 0xE0 ? 129
                                                          : d1;
        // A controller change carries its value in the second data byte, the other kinds start
        // with the first. Pitch bend keeps low and high bits apart: data 0x00 0x40, the centre,
        // becomes value 0 and value2 64. Polyphonic pressure has the note in value and the
        // pressure in value2.
        outEvent.midiCCOut.value = static_cast<int8_t>(kind == 0xB0 ? d2 : d1);
        outEvent.midiCCOut.value2 = static_cast<int8_t>(kind == 0xA0 || kind == 0xE0 ? d2 : 0);
        return true;
    }
    default:
        return false;
    }
}

// Message-thread end of the slot's rings: frees the consumed input blocks, hands messages to the
// controller, then parameters. Messages and parameters are each limited to kMaxDrainPerTick, and
// what remains waits for the next tick; the release ring is emptied without a limit.
void ProcessDataManager::DrainSlot(uint32_t inSlot)
{
    SlotQueues& queues = mQueues[inSlot];
    DataRecord released;
    while (queues.mReleaseQueue.Pop(released))
        delete[] static_cast<const uint8_t*>(released.data);
    try
    {
        uint32_t handed = 0;
        // Peek leaves the record in the ring while the arena checks its block; it is popped only
        // after that.
        for (const MessageOutput* next = queues.mMessageOutputQueue.Peek();
             next != nullptr && handed < kMaxDrainPerTick; next = queues.mMessageOutputQueue.Peek())
        {
            if (next->mInArena != 0)
                queues.mArena.CheckNextRelease(next->mData);
            MessageOutput record{};
            queues.mMessageOutputQueue.Pop(record);
            // Tested again for each record, since set-up may end during the drain. The record is
            // already popped at this point, so its block must be given back before leaving or it
            // would be lost.
            if (!mSetUp.load())
            {
                ReleaseOutput(queues, record);
                break;
            }
            mController->SetParamDataFromEngine(record.mParameterId, record.mData, record.mSize);
            // The block goes back as soon as the controller call returns, so the data pointer is
            // good only for the duration of that call.
            ReleaseOutput(queues, record);
            ++handed;
        }
        if (handed > 512)
            TLOG("message", eLogError,
                 "Condition failed  => nb_messages_max >= 0 "
                     << __FILE__ << ":" << __LINE__
                     << " too many messages pushed on mMessageOutputQueue by audioengine");
        ParameterPacket packet;
        // Pop stands last in the condition: were it tested earlier, a packet would be taken out
        // and lost whenever the limit or the set-up test ended the loop.
        for (uint32_t n = 0;
             n < kMaxDrainPerTick && mSetUp.load() && queues.mParamOutputQueue.Pop(packet); ++n)
            mController->SetParamValueFromEngine(packet.id, packet.value);
        // Lets the audio thread send parameters again. An exception above skips this line, so a
        // slot that has overflowed then stays silent until a later tick gets this far.
        mOutputOverflow[inSlot].store(false, std::memory_order_relaxed);
    }
    catch (const std::exception&)
    {
        TLOG("message", eLogError, "ProcessDataManager::timerCallback working quit unexpectedly");
    }
}

// Runs one tick: first the log lines for what the audio thread could only count, then the slots'
// rings, then the read-back exchange, whose values are applied last. The MIDI output and the
// plug-ins manager may be absent; the controller is required.
void ProcessDataManager::timerCallback()
{
    if (!mSetUp.load() || mController == nullptr)
    {
        TLOG("message", eLogError, "you need to call setup first");
        return;
    }
    TLOG("message", eLogDebug, "run ProcessDataManager::timerCallback");
    int64_t first = 0;
    int64_t second = 0;
    if (const uint64_t n = mMidiOverflowReport.Take(first, second))
        TLOG("process", eLogError,
             "too many midi messages in input, overflow, some message are ignored ("
                 << n << " blocks, last " << first << " dropped)");
    if (const uint64_t n = mMidiReadErrorReport.Take(first, second))
        TLOG("process", eLogError, "error when reading event (" << n << " times)");
    if (const uint64_t n = mOutputQueueOverflowReport.Take(first, second))
        TLOG("parameters", eLogError,
             "No more space available in the parameter output queue ("
                 << n << " dropped, last parameter " << first << " of slot " << second << ")");
    if (const uint64_t n = mReleaseOverflowReport.Take(first, second))
        TLOG("process", eLogError,
             "release queue full (" << n << " data blocks not freed, last parameter " << first
                                    << " of slot " << second << ")");
    if (const uint64_t n = mMessageOverflowReport.Take(first, second))
        TLOG("process", eLogError,
             "overflow too many output messages (" << n << " blocks, last " << first
                                                   << " dropped from slot " << second << ")");
    ProcessDataWithBuffers::LogSlotCountReport(mSlotCountReport);
    if (mMidiOutput != nullptr)
        mMidiOutput->ReportAudioQueueOverflows();
    for (uint32_t slot = 0; slot < kCachedSlotCount; ++slot)
        DrainSlot(slot);
    if (mPlugInsManager != nullptr)
    {
        mPlugInsManager->LogDeferredReports();
        mPlugInsManager->ExchangeReadBackSets();
    }
    mController->ApplyReadBackValues();
}
} // namespace Talvesk::WrapperLib
