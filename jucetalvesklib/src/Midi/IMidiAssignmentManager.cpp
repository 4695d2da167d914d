/*
 * Hands out the manager itself as its learn-source base; no object is made or copied.
 */
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
IMidiLearnSource& MidiLearnSourceOf(IMidiAssignmentManager& inManager)
{
    return inManager;
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
