/*
 * Checks how an engine_cache element is read into an EngineCache: the overall maximum, the limits
 * per processor, the kind of preset transition and the async load setting. Instrument names are
 * turned into processor ids through the shared ProcessorDescriptors instance, so an engine must be
 * registered before Create can accept its name. Tests with loops or conditions also pass a
 * BasicShared.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "basictools/exception/CException.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::ActionXml;

// Registers the name on first use and returns its id. The descriptors are shared between tests,
// and several of them ask for "CacheEngine", so the Contains check keeps it from being added
// twice.
int32_t ProcessorId(const std::string& inName)
{
    auto& descriptors = *ProcessorDescriptors::GetInstance();
    if (!descriptors.Contains(inName))
        descriptors.AddDescriptor("lib\\" + inName + ".dll", inName, false);
    return descriptors.GetDescriptorByName(inName).mProcessorId;
}

// The parsed XML is gone when this returns, so the cache must hold its own copies of what the
// tests read later.
std::unique_ptr<EngineCache> Create(const std::string& inXml,
                                    JuceTalveskLib::BasicShared* inShared = nullptr)
{
    ActionXml xml(inXml);
    return std::unique_ptr<EngineCache>(EngineCache::Create(xml.Root(), nullptr, inShared));
}

TEST(EngineCacheTest, LimitsAndTransitions)
{
    const auto id = static_cast<uint32_t>(ProcessorId("CacheEngine"));
    // Both instrument elements name the same processor and end up in one entry. The second has no
    // min_count, so the 2 of the first stays, while the maximum ends at 3 and not at 4. No
    // transition_kind is given, which together with smooth_transition="1" means the automatic
    // kind.
    auto cache =
        Create(R"(<engine_cache max_count="6" smooth_transition="1" wait_for_async_load="257">
        <instrument name="CacheEngine" min_count="2" max_count="4"/><instrument name="CacheEngine" max_count="3"/>
        </engine_cache>)");
    EXPECT_EQ(cache->GetMaxCount(), 6u);
    ASSERT_EQ(cache->GetProcessorLimits().count(id), 1u);
    EXPECT_EQ(cache->GetProcessorLimits().at(id).mMinCount, 2u);
    EXPECT_EQ(cache->GetProcessorLimits().at(id).mMaxCount, 3u);
    EXPECT_EQ(cache->GetTransitionKind(), EngineCache::kTransitionAuto);
    EXPECT_EQ(cache->GetWaitForAsyncLoad(), 1u) << "low byte of 257";

    // Only the low byte of smooth_transition counts: 256 gives 0, so the transition is off
    // although play_both is named. While it is off, the kind is not checked either, and "foo"
    // passes. With smooth_transition="1" an unknown kind is an error.
    const struct
    {
        const char* mAttributes;
        uint8_t mKind;
    } kinds[] = {
        {R"(smooth_transition="0" transition_kind="foo")", EngineCache::kTransitionNone},
        {R"(smooth_transition="256" transition_kind="play_both")", EngineCache::kTransitionNone},
        {R"(smooth_transition="1" transition_kind="play_both")", EngineCache::kTransitionPlayBoth},
        {R"(smooth_transition="1" transition_kind="switch_at_first_note")",
         EngineCache::kTransitionSwitchAtFirstNote},
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.mAttributes);
        EXPECT_EQ(Create(std::string("<engine_cache max_count=\"1\" ") + kind.mAttributes + "/>")
                      ->GetTransitionKind(),
                  kind.mKind);
    }
}

// Instrument limits made by loops and conditions count as written ones.
TEST(EngineCacheTest, InstrumentsFromLoopsAndConditions)
{
    const auto first = static_cast<uint32_t>(ProcessorId("CacheEngine"));
    const auto second = static_cast<uint32_t>(ProcessorId("OtherEngine"));
    const struct
    {
        const char* mWhat;
        const char* mChildren;
        // A limit that the XML does not give reads as 0: the loop sets only min_count, so each of
        // its two processors has {1, 0}.
        std::map<uint32_t, std::pair<uint32_t, uint32_t>> mLimits; // processor: min, max
    } cases[] = {
        {"written",
         R"(<instrument name="CacheEngine" min_count="1" max_count="2"/>)",
         {{first, {1, 2}}}},
        {"a loop",
         R"(<for src="n" in="CacheEngine,OtherEngine"><instrument name="${n}" min_count="1"/></for>)",
         {{first, {1, 0}}, {second, {1, 0}}}},
        {"a condition that holds",
         R"(<if constant="1"><instrument name="OtherEngine" max_count="3"/></if>)",
         {{second, {0, 3}}}},
        {"a condition that does not",
         R"(<if constant="0"><instrument name="OtherEngine" max_count="3"/></if>)",
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        JuceTalveskLib::BasicShared shared;
        // Set before Create, because the loops and conditions are worked out while the element is
        // read.
        shared.SetSyntaxVersion(2);
        const auto cache =
            Create(std::string("<engine_cache max_count=\"8\">") + c.mChildren + "</engine_cache>",
                   &shared);
        // Copied into plain pairs so that whole maps can be compared. This also catches entries
        // that should not exist, as in the row whose condition is false.
        std::map<uint32_t, std::pair<uint32_t, uint32_t>> limits;
        for (const auto& [processor, entry] : cache->GetProcessorLimits())
            limits[processor] = {entry.mMinCount, entry.mMaxCount};
        EXPECT_EQ(limits, c.mLimits);
    }
}

TEST(EngineCacheTest, Errors)
{
    // The min_count row needs a known engine; otherwise it would fail on the name before its
    // number is looked at. "Nope" must stay unregistered in the whole test program.
    ProcessorId("CacheEngine");
    // 4294967296 is 2^32, one more than a uint32_t holds. The counts reject it, unlike
    // smooth_transition, which silently keeps the low byte.
    const struct
    {
        const char* mXml;
        const char* mError;
    } cases[] = {
        {R"(<engine_cache/>)", "engine_cache: Attribute (max_count) required not defined"},
        {R"(<engine_cache max_count="4294967296"/>)",
         "engine_cache: attribute max_count too big: 4294967296 (max 4294967295)"},
        {R"(<engine_cache max_count="1"><instrument name="Nope"/></engine_cache>)",
         "Instrument name 'Nope' not linked to an audio processor."},
        {R"(<engine_cache max_count="1"><instrument name="CacheEngine" min_count="4294967296"/></engine_cache>)",
         "attribute min_count too big: 4294967296 (max 4294967295)"},
        {R"(<engine_cache max_count="1" smooth_transition="1" transition_kind="fade"/>)",
         "EngineCache: unknown preset transition kind: \"fade\""},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mXml);
        ::Talvesk::Test::ExpectError([&] { Create(testCase.mXml); }, testCase.mError);
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
