/*
 * Hosts one LV2 instrument through lilv. The constructor finds the plug-in, instantiates it and
 * connects its ports to buffers held in the private state, except the audio outputs, which are
 * connected per block to the caller's channels. Each block writes its MIDI events into an atom
 * sequence, resets the atom output buffer and runs the instance. Work the plug-in schedules
 * meanwhile is only copied into a queue, which a separate call drains, passing the responses back.
 * Nothing here takes a lock, so rendering and draining must not overlap.
 */
#include "bench/peer_vst2/Lv2Peer.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace Talvesk::Bench
{
namespace
{
constexpr std::size_t kAtomCapacity = 8192;
} // namespace

// Holds what the plug-in keeps raw pointers to: the feature structs, the control values and the
// event buffers. It lives on the heap and its connected vectors keep their size once ports are
// connected, because a reallocation would leave the plug-in reading freed memory.
struct Lv2Peer::State
{
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    const LV2_Worker_Interface* worker = nullptr;
    std::int32_t blockSize = 0;

    std::vector<std::string> uris;
    LV2_URID_Map map{};
    LV2_Worker_Schedule schedule{};
    LV2_Feature mapFeature{};
    LV2_Feature scheduleFeature{};
    const LV2_Feature* features[3] = {};

    std::vector<float> controls;
    std::vector<std::string> symbols;
    std::vector<bool> isControlInput;
    std::vector<uint32_t> audioOutputs;
    std::vector<float> silence;
    std::vector<std::uint64_t> eventsIn;  // 8-byte aligned atom sequences
    std::vector<std::uint64_t> eventsOut;
    std::vector<uint32_t> atomOutputs;
    LV2_URID sequenceType = 0;
    LV2_URID chunkType = 0;
    LV2_URID midiType = 0;

    // Both queues hold byte copies, one inner vector per item, in the order they were queued.
    std::vector<std::vector<std::uint8_t>> pending;
    std::vector<std::vector<std::uint8_t>> responses;

    // The ID is the string's position plus one, since LV2 reserves 0 for no URID. Entries are
    // never removed, so an ID stays valid for the life of the instance and a repeated URI gets the
    // same one. The constructor's first three calls yield 1, 2 and 3; URIs the plug-in maps itself
    // follow.
    LV2_URID Map(const char* inUri)
    {
        for (std::size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == inUri)
                return static_cast<LV2_URID>(i + 1);
        uris.emplace_back(inUri);
        return static_cast<LV2_URID>(uris.size());
    }

    static LV2_URID MapCallback(LV2_URID_Map_Handle inHandle, const char* inUri)
    {
        return static_cast<State*>(inHandle)->Map(inUri);
    }

    static LV2_Worker_Status ScheduleCallback(LV2_Worker_Schedule_Handle inHandle, uint32_t inSize,
                                              const void* inData)
    {
        auto* state = static_cast<State*>(inHandle);
        const auto* bytes = static_cast<const std::uint8_t*>(inData);
        // The plug-in's data need only be valid during this call, so it is copied for the later
        // drain.
        state->pending.emplace_back(bytes, bytes + inSize);
        return LV2_WORKER_SUCCESS;
    }

    static LV2_Worker_Status RespondCallback(LV2_Worker_Respond_Handle inHandle, uint32_t inSize,
                                             const void* inData)
    {
        auto* state = static_cast<State*>(inHandle);
        const auto* bytes = static_cast<const std::uint8_t*>(inData);
        state->responses.emplace_back(bytes, bytes + inSize);
        return LV2_WORKER_SUCCESS;
    }
};

Lv2Peer::Lv2Peer(const std::string& inUri, float inSampleRate, std::int32_t inBlockSize)
    : mState(std::make_unique<State>())
{
    State& s = *mState;
    s.blockSize = inBlockSize;
    // Some instruments build a GUI toolkit application when instantiated; the bench has no
    // display, so unless the caller chose otherwise it gets the toolkit's headless platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    s.world = lilv_world_new();
    lilv_world_load_all(s.world);
    LilvNode* uri = lilv_new_uri(s.world, inUri.c_str());
    s.plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(s.world), uri);
    lilv_node_free(uri);
    // A constructor that throws gets no destructor call, so each failure path below frees what
    // lilv has handed out so far.
    if (s.plugin == nullptr)
    {
        lilv_world_free(s.world);
        s.world = nullptr;
        throw std::runtime_error("no installed LV2 plug-in has the URI " + inUri);
    }

    // The handles carry the state's address back into the static callbacks. They must be set
    // before instantiation, when the plug-in may already map URIs.
    s.map.handle = &s;
    s.map.map = &State::MapCallback;
    s.schedule.handle = &s;
    s.schedule.schedule_work = &State::ScheduleCallback;
    s.mapFeature = {LV2_URID__map, &s.map};
    s.scheduleFeature = {LV2_WORKER__schedule, &s.schedule};
    s.features[0] = &s.mapFeature;
    s.features[1] = &s.scheduleFeature;
    // LV2 finds the end of the feature list by this null entry.
    s.features[2] = nullptr;
    s.sequenceType = s.Map(LV2_ATOM__Sequence);
    s.chunkType = s.Map(LV2_ATOM__Chunk);
    s.midiType = s.Map(LV2_MIDI__MidiEvent);

    s.instance = lilv_plugin_instantiate(s.plugin, static_cast<double>(inSampleRate), s.features);
    if (s.instance == nullptr)
    {
        lilv_world_free(s.world);
        s.world = nullptr;
        throw std::runtime_error(inUri + " could not be instantiated");
    }
    // Stays null when the plug-in offers no worker interface, which later code checks before use.
    s.worker = static_cast<const LV2_Worker_Interface*>(
        lilv_instance_get_extension_data(s.instance, LV2_WORKER__interface));

    const uint32_t ports = lilv_plugin_get_num_ports(s.plugin);
    std::vector<float> minimum(ports), maximum(ports), defaults(ports);
    // lilv writes one float per port into each array, so all three are sized by port count and
    // indexed by port number.
    lilv_plugin_get_port_ranges_float(s.plugin, minimum.data(), maximum.data(), defaults.data());
    LilvNode* inputClass = lilv_new_uri(s.world, LV2_CORE__InputPort);
    LilvNode* audioClass = lilv_new_uri(s.world, LV2_CORE__AudioPort);
    LilvNode* controlClass = lilv_new_uri(s.world, LV2_CORE__ControlPort);
    LilvNode* atomClass = lilv_new_uri(s.world, LV2_ATOM__AtomPort);
    // Sized before the loop, which gives the plug-in the address of individual elements.
    s.controls.assign(ports, 0.0f);
    s.symbols.resize(ports);
    s.isControlInput.assign(ports, false);
    s.silence.assign(static_cast<std::size_t>(inBlockSize), 0.0f);
    s.eventsIn.assign(kAtomCapacity / 8, 0);
    s.eventsOut.assign(kAtomCapacity / 8, 0);
    bool eventsInConnected = false;
    for (uint32_t p = 0; p < ports; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(s.plugin, p);
        s.symbols[p] = lilv_node_as_string(lilv_port_get_symbol(s.plugin, port));
        const bool input = lilv_port_is_a(s.plugin, port, inputClass);
        if (lilv_port_is_a(s.plugin, port, controlClass))
        {
            // lilv reports a missing default as NaN, which would otherwise reach the plug-in as a
            // control value.
            s.controls[p] = std::isnan(defaults[p]) ? 0.0f : defaults[p];
            // Output controls also get a float to write to, but stay false here so that SetControl
            // cannot match them.
            s.isControlInput[p] = input;
            lilv_instance_connect_port(s.instance, p, &s.controls[p]);
        }
        else if (lilv_port_is_a(s.plugin, port, audioClass))
        {
            if (input)
                lilv_instance_connect_port(s.instance, p, s.silence.data());
            else
                s.audioOutputs.push_back(p);
        }
        else if (lilv_port_is_a(s.plugin, port, atomClass))
        {
            if (input && !eventsInConnected)
            {
                lilv_instance_connect_port(s.instance, p, s.eventsIn.data());
                eventsInConnected = true;
            }
            else
            {
                // Every further atom port shares the one output buffer; it is reset per run.
                lilv_instance_connect_port(s.instance, p, s.eventsOut.data());
                s.atomOutputs.push_back(p);
            }
        }
        else
        {
            lilv_instance_connect_port(s.instance, p, nullptr);
        }
    }
    for (LilvNode* node : {inputClass, audioClass, controlClass, atomClass})
        lilv_node_free(node);
    if (s.audioOutputs.empty())
    {
        lilv_instance_free(s.instance);
        lilv_world_free(s.world);
        s.instance = nullptr;
        s.world = nullptr;
        throw std::runtime_error(inUri + " has no audio output");
    }
    lilv_instance_activate(s.instance);
}

Lv2Peer::~Lv2Peer()
{
    // The instance goes before the world, which owns the plug-in description it was made from.
    State& s = *mState;
    if (s.instance != nullptr)
    {
        lilv_instance_deactivate(s.instance);
        lilv_instance_free(s.instance);
    }
    if (s.world != nullptr)
        lilv_world_free(s.world);
}

std::int32_t Lv2Peer::GetNumOutputs() const
{
    return static_cast<std::int32_t>(mState->audioOutputs.size());
}

bool Lv2Peer::SetControl(const std::string& inSymbol, float inValue)
{
    State& s = *mState;
    for (std::size_t p = 0; p < s.symbols.size(); ++p)
        if (s.isControlInput[p] && s.symbols[p] == inSymbol)
        {
            // The port is connected to this float, so the plug-in sees the new value on its next
            // run. It is stored as given, without clamping to the port's range.
            s.controls[p] = inValue;
            return true;
        }
    return false;
}

void Lv2Peer::Process(const std::vector<std::uint8_t>& inNoteOns, float* const* outChannels)
{
    std::vector<MidiEvent> events;
    events.reserve(inNoteOns.size());
    for (const std::uint8_t note : inNoteOns)
        events.push_back({0, 0x90, note, 100});
    ProcessEvents(events, outChannels);
}

void Lv2Peer::ProcessEvents(const std::vector<MidiEvent>& inEvents, float* const* outChannels)
{
    State& s = *mState;
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(s.eventsIn.data());
    sequence->atom.type = s.sequenceType;
    // An atom's size leaves out its own 8-byte header, so an empty sequence counts just its 8-byte
    // body. With no events the block still runs on this valid, empty sequence.
    sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
    sequence->body.unit = 0;
    sequence->body.pad = 0;
    for (const MidiEvent& midi : inEvents)
    {
        const uint32_t eventSize = sizeof(LV2_Atom_Event) + 3;
        // An event takes 16 bytes of header and 3 of MIDI, 19 padded to 24. After the 16 bytes at
        // the front, 340 events fit in 8192 bytes; later ones are dropped.
        if (sizeof(LV2_Atom) + sequence->atom.size + lv2_atom_pad_size(eventSize) > kAtomCapacity)
            break;
        // The size so far, less the body, is the offset of the next free slot: the first event
        // starts at byte 16 of the buffer, the second at byte 40.
        auto* event = reinterpret_cast<LV2_Atom_Event*>(
            reinterpret_cast<std::uint8_t*>(LV2_ATOM_CONTENTS(LV2_Atom_Sequence, sequence)) +
            (sequence->atom.size - sizeof(LV2_Atom_Sequence_Body)));
        // Late frames are pulled back to the block's last one: with 128 samples, frame 200 becomes
        // 127.
        event->time.frames = std::min<std::int64_t>(midi.frame, s.blockSize - 1);
        event->body.type = s.midiType;
        event->body.size = 3;
        auto* bytes = reinterpret_cast<std::uint8_t*>(event + 1);
        bytes[0] = midi.status;
        bytes[1] = midi.data1;
        bytes[2] = midi.data2;
        // Adding the padded size keeps the next event on an 8-byte boundary, as atom sequences
        // require.
        sequence->atom.size += lv2_atom_pad_size(eventSize);
    }
    // Before a run, an atom output's size tells the plug-in how much room it has, here 8192 - 8 =
    // 8184 bytes. The plug-in may overwrite this header with its own output, so it is set again
    // for every block.
    auto* out = reinterpret_cast<LV2_Atom*>(s.eventsOut.data());
    out->type = s.chunkType;
    out->size = static_cast<uint32_t>(kAtomCapacity - sizeof(LV2_Atom));
    const std::size_t channels = s.audioOutputs.size();
    // Channels follow the order of the audio output ports. The caller must supply one pointer per
    // output, each with room for a full block, and may pass different buffers each time.
    for (std::size_t c = 0; c < channels; ++c)
        lilv_instance_connect_port(s.instance, s.audioOutputs[c], outChannels[c]);
    lilv_instance_run(s.instance, static_cast<uint32_t>(s.blockSize));
    if (s.worker != nullptr && s.worker->end_run != nullptr)
        s.worker->end_run(lilv_instance_get_handle(s.instance));
}

void Lv2Peer::RunPendingWork()
{
    State& s = *mState;
    if (s.worker == nullptr)
    {
        // Without a worker interface nothing can carry out the queued items, so they are discarded
        // rather than left to pile up.
        s.pending.clear();
        return;
    }
    LV2_Handle handle = lilv_instance_get_handle(s.instance);
    std::vector<std::vector<std::uint8_t>> work;
    // Taking the queue first means that work scheduled while these items run goes into a fresh
    // vector and waits for the next call, instead of changing the one being iterated.
    work.swap(s.pending);
    for (const auto& item : work)
        s.worker->work(handle, &State::RespondCallback, &s, static_cast<uint32_t>(item.size()),
                       item.data());
    std::vector<std::vector<std::uint8_t>> responses;
    responses.swap(s.responses);
    // Responses are delivered after all the work items have run, in the order they were made. A
    // plug-in without this optional function has them dropped when the local vector goes away.
    if (s.worker->work_response != nullptr)
        for (const auto& item : responses)
            s.worker->work_response(handle, static_cast<uint32_t>(item.size()), item.data());
}
} // namespace Talvesk::Bench
