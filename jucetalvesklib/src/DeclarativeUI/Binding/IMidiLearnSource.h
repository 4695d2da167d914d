#pragma once
// What the builder and the MIDI-learn records of the widgets read from the owner's MIDI
// assignment manager: the controls bound to a parameter and the size of the assignment tables.
// Message thread.
#include <cstdint>
#include <utility>
#include <vector>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class IMidiLearnSource
{
public:
    virtual ~IMidiLearnSource() = default;

    // The (controller, channel) pairs bound to the parameter in the user's configuration; with
    // inOnlyNonExclusive the non-exclusive bindings only.
    virtual std::vector<std::pair<int32_t, int32_t>>
    GetLearnedControllers(int32_t inParamId, bool inOnlyNonExclusive) const = 0;
    // Whether the parameter model's helper layout has this many channels and controllers per
    // channel; the configuration tables are built for 16 and 130.
    virtual bool CheckMidiAssignmentLimits(int32_t inChannels,
                                           int32_t inControllersPerChannel) const = 0;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
