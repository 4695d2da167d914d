/*
 * Reads the engine cache settings from an XML node and validates them. Create collects
 * per-processor count limits from the instrument nodes, then builds the object and sets its
 * transition kind and async-load byte. The result holds plain settings and makes no use of the
 * controller.
 */
#include "wrapperlib/src/actions/EngineCache.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/actions/ActionReading.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Node = rapidxml::xml_node<char>;
using namespace ActionReading;

// The largest uint32_t, so as a limit it refuses only values that would not fit the field.
constexpr uint32_t kMaxCount = 4294967295u;

// Truncates and keeps the lowest eight bits: 1.9 gives 1, 256 gives 0 and -1 gives 255. Missing,
// infinite and NaN values give 0. The clamp comes first because converting a double outside the
// int64 range is undefined.
uint8_t LowByte(const std::optional<double>& inValue)
{
    if (!inValue || !std::isfinite(*inValue))
        return 0;
    return static_cast<uint8_t>(static_cast<int64_t>(std::clamp(*inValue, -1e18, 1e18)) & 0xff);
}
} // namespace

EngineCache* EngineCache::Create(const rapidxml::xml_node<char>& inNode,
                                 IActionController* /*inController*/,
                                 JuceTalveskLib::BasicShared* inShared)
{
    const uint32_t maxCount =
        RequiredUnsigned(&inNode, "max_count", inShared, kMaxCount, "engine_cache");
    ProcessorLimits limits;
    BasicShared fallback;
    // The constants a "for" or "with" defines live in this one while its children are read.
    BasicShared& shared = SharedOrEmpty(inShared, fallback);
    JuceTalveskLib::IterateChildNodes(
        &inNode, shared, "instrument",
        [&](Node& inChild)
        {
            const std::string name = RequiredText(&inChild, "name", &shared);
            const int32_t processor =
                ProcessorDescriptors::GetInstance()->GetDescriptorByName(name).mProcessorId;
            // A negative identifier has to be refused before the cast, which would turn it into a
            // huge key.
            if (processor < 0)
                THROW_EXCEPTION("Instrument name '" << name
                                                    << "' not linked to an audio processor.");
            // Repeated nodes for one processor share an entry, and the present values serve as
            // defaults. After min 1 and max 4, a second node with only max 8 leaves 1 and 8.
            Limits& entry = limits[static_cast<uint32_t>(processor)];
            entry.mMinCount =
                OptionalUnsigned(&inChild, "min_count", &shared, entry.mMinCount, kMaxCount);
            entry.mMaxCount =
                OptionalUnsigned(&inChild, "max_count", &shared, entry.mMaxCount, kMaxCount);
        },
        JuceTalveskLib::kActionFileIterateFlags);
    // Owned here because the reads below can still throw.
    std::unique_ptr<EngineCache> cache(new EngineCache(std::move(limits), maxCount));
    // With the switch at 0 or absent, transition_kind is not even read and the kind stays
    // kTransitionNone.
    if (LowByte(OptionalNumber(&inNode, "smooth_transition", inShared)) != 0)
    {
        // Taken as raw text, so string constants are not expanded in it; a missing attribute means
        // "auto".
        const std::string kind = FindRaw(&inNode, "transition_kind").value_or("auto");
        if (kind == "auto")
            cache->mTransitionKind = kTransitionAuto;
        else if (kind == "switch_at_first_note")
            cache->mTransitionKind = kTransitionSwitchAtFirstNote;
        else if (kind == "play_both")
            cache->mTransitionKind = kTransitionPlayBoth;
        else
            THROW_EXCEPTION("EngineCache: unknown preset transition kind: \"" << kind << "\"");
    }
    // The byte is stored as it is, not reduced to 0 or 1.
    cache->mWaitForAsyncLoad = LowByte(OptionalNumber(&inNode, "wait_for_async_load", inShared));
    return cache.release();
}
} // namespace Talvesk::WrapperLib
