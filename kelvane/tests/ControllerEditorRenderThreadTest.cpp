// The product's editor drawn from a render thread while the message thread changes parameter
// texts and rebuilds the GUI, as the OpenGL context's thread draws: frames with the
// message-manager lock walk the current root, frames without it must leave the tree alone (the
// thread checker reports any walk that is not ordered by the lock).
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
    // Frames that come without the lock (the context's timer frames while component painting is
    // off) are given the current root; the message thread withdraws it, and waits until the
    // render thread has let go of it, before a rebuild deletes it.
    std::atomic<WrapperLib::ZudadViewComp*> unlockedRoot{controller->GetRootViewComp()};
    std::atomic<bool> withdrawn{false};
    std::atomic<int> unlockedFrames{0};
    std::thread render(
        [&]
        {
            while (!stop)
            {
                if (WrapperLib::ZudadViewComp* given = unlockedRoot.load())
                {
                    given->renderOpenGL();
                    ++unlockedFrames;
                }
                else
                    withdrawn = true;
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
        // The layout moves as texts change size: the root's children shift by a pixel.
        WrapperLib::ZudadViewComp* shown = controller->GetRootViewComp();
        for (int i = 0; i < shown->getNumChildComponents(); ++i)
        {
            juce::Component* child = shown->getChildComponent(i);
            child->setTopLeftPosition(child->getPosition().translated(round % 2 == 0 ? 1 : -1, 0));
        }
        if (round % 20 == 19 && rebuilds < kRebuilds)
        {
            withdrawn = false;
            unlockedRoot = nullptr;
            if (!T::PumpUntil([&] { return withdrawn.load(); }, 60000))
            {
                ADD_FAILURE() << "hang guard: the render thread kept the root";
                break;
            }
            EXPECT_TRUE(controller->RebuildGUI());
            controller->GetRootViewComp()->setVisible(true);
            unlockedRoot = controller->GetRootViewComp();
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
    EXPECT_GT(unlockedFrames.load(), 0);
    // Every frame taken with the lock walks the tree and marks itself drawn.
    EXPECT_EQ(framesDrawn.load(), frames.load());
    EXPECT_GT(largestTree.load(), 20u) << "the walk saw the built GUI";
    EXPECT_GE(buildsSeen.size(), 2u) << "frames were drawn of a rebuilt root";
    view->release();
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}
} // namespace
} // namespace Talvesk::Kelvane
