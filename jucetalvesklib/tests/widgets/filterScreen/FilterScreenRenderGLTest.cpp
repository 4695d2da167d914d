// A filter screen relaid out and re-parameterised on the message thread while a render thread
// keeps drawing it, each frame under the message-manager lock as the editor's render pass
// takes it: run under ThreadSanitizer, any unguarded access between the two is a report.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/filterScreen/FilterScreens.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
TEST(FilterScreenRenderGLTest, RelayoutAndParametersWhileRenderingDoNotRace)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    ::Talvesk::Test::FakeControllerGenerator generator;
    generator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController)
    {
        if (ioController.mParamId == 1)
            ioController.mMapping = MappingTools::ValueMapping(20.0f, 20000.0f, 1, 1.0f);
        if (ioController.mParamId == 3)
            ioController.mItems = {"a", "b", "c", "d", "e", "f", "g"};
    };
    UI::ParamRoleDescription roles;
    roles.mRoleNames = IFilterScreen::WithBaseRoles(ClusterFilterScreen::OwnRoles());
    roles.mIds = {1, 2, 3, 4};
    roles.mTitles = {"Cutoff", "Resonance", "Mode", "Spread"};
    roles.mGenerator = &generator;
    ClusterFilterScreen screen("S", std::move(roles));
    RenderContext context;
    screen.SetRenderContext(&context);
    screen.setSize(300, 100);
    screen.LayoutChildren();

    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread renderer([&] {
        while (!stop.load())
        {
            const juce::MessageManagerLock lock;
            if (!lock.lockWasGained())
                continue;
            screen.RenderOpenGL();
            frames.fetch_add(1);
        }
    });
    auto& cutoff = *generator.mMade.at(0);
    auto& mode = *generator.mMade.at(2);
    for (int i = 0; i < 200; ++i)
    {
        screen.setSize(200 + (i % 7) * 40, 80 + (i % 3) * 10);
        screen.LayoutChildren();
        cutoff.mValue = static_cast<float>(i % 50) / 50.0f;
        screen.UpdateViewFromModel(1);
        mode.mValue = static_cast<float>(i % 7) / 7.0f;
        screen.UpdateViewFromModel(3);
        const int seen = frames.load();
        ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return frames.load() > seen; }, 30000)) << "frame " << i;
    }
    stop.store(true);
    // The last frames may wait for the lock: keep the message loop turning until the thread ends.
    std::atomic<bool> joined{false};
    std::thread joiner([&] {
        renderer.join();
        joined.store(true);
    });
    EXPECT_TRUE(::Talvesk::Test::PumpUntil([&] { return joined.load(); }, 30000));
    joiner.join();
    screen.PrepareCurve();
    EXPECT_EQ(screen.GetFrequencies().size(), 2u * static_cast<size_t>(screen.getWidth()));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
