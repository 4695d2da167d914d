// The console's smooth preset transition switch on the engine host: on takes the engine cache
// action's kind and wait flag (automatic without either), off clears both.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ControllerAudioTestRig.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib::AudioTest
{
namespace
{
// Create's raw pointer goes straight into the unique_ptr, so the caller owns the cache. The parsed
// XML is local and is gone when this returns.
std::unique_ptr<EngineCache> Cache(const std::string& inXml)
{
    ::Talvesk::Test::ActionXml xml(inXml);
    return std::unique_ptr<EngineCache>(EngineCache::Create(xml.Root(), nullptr, nullptr));
}

TEST(ControllerSmoothTransitionTest, OnTakesTheEngineCacheKindOrAutoAndOffClearsBoth)
{
    struct Case
    {
        const char* mXml; // null: no engine cache action
        uint32_t mKind;
        bool mWait;
    };
    // The wait flag is taken even without a smooth transition: the third row names no kind, so it
    // gets the automatic kind 3, yet still expects the wait. The last two rows ask for a kind
    // outright and get 2 and 1 instead.
    const Case cases[] = {
        {nullptr, 3, false},
        {"<engine_cache max_count=\"2\"/>", 3, false},
        {"<engine_cache max_count=\"2\" wait_for_async_load=\"1\"/>", 3, true},
        {"<engine_cache max_count=\"2\" smooth_transition=\"1\" transition_kind=\"play_both\"/>", 2,
         false},
        {"<engine_cache max_count=\"2\" smooth_transition=\"1\" "
         "transition_kind=\"switch_at_first_note\" wait_for_async_load=\"1\"/>",
         1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mXml ? c.mXml : "no action");
        AudioRig rig;
        std::unique_ptr<EngineCache> cache = c.mXml ? Cache(c.mXml) : nullptr;
        // The host holds a plain pointer. The cache is declared after the rig and so is destroyed
        // first, which is why the pointer is reset at the end of the pass.
        rig.mHost.mEngineCache = cache.get();
        rig.mAudio.SetSmoothPresetTransition(true);
        EXPECT_EQ(rig.Manager().mTransitionKind.load(), c.mKind);
        EXPECT_EQ(rig.Manager().mWaitForAsyncLoadSetting.load(), c.mWait);
        EXPECT_TRUE(rig.mAudio.IsEngineSwappingEnabled());
        rig.mAudio.SetSmoothPresetTransition(false);
        // Switching off must clear both settings although the cache action is still attached and
        // still asks for them.
        EXPECT_EQ(rig.Manager().mTransitionKind.load(), 0u);
        EXPECT_FALSE(rig.Manager().mWaitForAsyncLoadSetting.load());
        EXPECT_FALSE(rig.mAudio.IsEngineSwappingEnabled());
        rig.mHost.mEngineCache = nullptr;
    }
}

TEST(ControllerSmoothTransitionTest, WithoutAnEngineHostNothingHappens)
{
    FakeAudioHost host;
    ControllerAudio audio(host);
    // The plain fake host supplies no plug-ins manager, so the switch has nothing to write to and
    // must simply return.
    audio.SetSmoothPresetTransition(true);
    EXPECT_EQ(audio.GetPlugInsManager(), nullptr);
    EXPECT_FALSE(audio.IsEngineSwappingEnabled());
}
} // namespace
} // namespace Talvesk::WrapperLib::AudioTest
