// The product's editor drawn from a render thread while the message thread changes parameter
// texts and rebuilds the GUI: the render thread walks the current root only under the
// message-manager lock, as the OpenGL context's thread does, and the thread checker sees every
// access to the tree ordered by that lock.
#include "kelvane/tests/ControllerTestRig.h"
#include "testsupport/MessagePump.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <thread>

namespace Talvesk::Kelvane
{
namespace
{
namespace T = ::Talvesk::Test;

// Every component below inComponent, as a walk of the tree sees it.
size_t CountComponents(const juce::Component& inComponent)
{
    size_t count = 1;
    for (const juce::Component* child : inComponent.getChildren())
        count += CountComponents(*child);
    return count;
}

TEST(ControllerEditorRenderThreadTest, DrawsWhileTheMessageThreadChangesTextsAndRebuilds)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    ASSERT_TRUE(controller);
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(controller->GetRootViewComp(), nullptr);
    // As the view's attach shows it (no X window here, so no GL context either).
    controller->GetRootViewComp()->setVisible(true);
    ASSERT_GT(controller->getParameterCount(), 0);
    Steinberg::Vst::ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(0, info), Steinberg::kResultOk);

    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::atomic<int> frames{0};
    std::atomic<int> framesDrawn{0};
    std::atomic<size_t> largestTree{0};
    std::set<int32_t> buildsSeen; // the render thread's own
    std::thread render(
        [&]
        {
            while (!stop)
            {
                const juce::MessageManagerLock lock;
                if (!lock.lockWasGained())
                    continue;
                WrapperLib::ZudadViewComp* root = controller->GetRootViewComp();
                if (root == nullptr)
                    continue;
                root->renderOpenGL();
                ++frames;
                framesDrawn += root->GetFrameDrawn() ? 1 : 0;
                buildsSeen.insert(controller->GetGuiBuildCount());
                const size_t tree = CountComponents(*root);
                if (tree > largestTree)
                    largestTree = tree;
            }
            finished = true;
        });

    // The message thread: texts change with the parameter, the GUI is built again; the loop
    // ends on what the render thread saw, the rounds are only a hang guard.
    constexpr int kRebuilds = 3;
    int rebuilds = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    for (int round = 0; (rebuilds < kRebuilds || frames < 200) &&
                        std::chrono::steady_clock::now() < giveUp;
         ++round)
    {
        controller->setParamNormalized(info.id, (round % 10) / 10.0);
        if (round % 20 == 19 && rebuilds < kRebuilds)
        {
            EXPECT_TRUE(controller->RebuildGUI());
            controller->GetRootViewComp()->setVisible(true);
            ++rebuilds;
        }
        T::PumpMessages(2);
    }
    stop = true;
    EXPECT_TRUE(T::PumpUntil([&] { return finished.load(); }, 60000)) << "hang guard";
    render.join();

    EXPECT_EQ(rebuilds, kRebuilds);
    EXPECT_EQ(controller->GetGuiBuildCount(), 1 + kRebuilds);
    EXPECT_GE(frames.load(), 200);
    // Every frame taken with the lock walks the tree and marks itself drawn.
    EXPECT_EQ(framesDrawn.load(), frames.load());
    EXPECT_GT(largestTree.load(), 20u) << "the walk saw the built GUI";
    EXPECT_GE(buildsSeen.size(), 2u) << "frames were drawn of a rebuilt root";
    view->release();
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}
} // namespace
} // namespace Talvesk::Kelvane
