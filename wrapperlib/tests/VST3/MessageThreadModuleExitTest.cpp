#include "wrapperlib/src/VST3/ControllerMessageThread.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <pluginterfaces/gui/iplugview.h>

#include <thread>
#include <vector>

namespace Talvesk::WrapperLib::StateTest
{
namespace
{
using Steinberg::Linux::IEventHandler;
using Steinberg::Linux::IRunLoop;

// A host's run loop that holds a reference to every handler it was given until told to let go,
// as a host may do past the plug-in's unregistering.
class RefHoldingRunLoop : public IRunLoop
{
public:
    ~RefHoldingRunLoop() { LetGo(); }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** outObject) override
    {
        *outObject = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::tresult PLUGIN_API registerEventHandler(IEventHandler* inHandler,
                                                       Steinberg::Linux::FileDescriptor) override
    {
        inHandler->addRef();
        mHeld.push_back(inHandler);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterEventHandler(IEventHandler*) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler*,
                                                Steinberg::Linux::TimerInterval) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler*) override
    {
        return Steinberg::kResultOk;
    }

    void LetGo()
    {
        for (IEventHandler* handler : mHeld)
            handler->release();
        mHeld.clear();
    }

    std::vector<IEventHandler*> mHeld;
};

bool HopsToAnotherThread()
{
    std::thread::id ranOn;
    const bool ran = ControllerMessageThread::CallOnMessageThread(
        [&ranOn] { ranOn = std::this_thread::get_id(); });
    return ran && ranOn != std::thread::id() && ranOn != std::this_thread::get_id();
}
} // namespace

// The module's last exit frees the process's message-thread state only when nothing needs it
// any more, and a module entered again claims a working message thread afresh.
TEST(MessageThread, TheModuleExitFreesTheStateOnlyWhenUnused)
{
    juce::ScopedJuceInitialiser_GUI juce;

    auto claim = ControllerMessageThread::AcquireWithRunLoop(nullptr, "Test Messages");
    ASSERT_NE(claim, nullptr);
    EXPECT_FALSE(ControllerMessageThread::ReleaseUnusedState());
    EXPECT_EQ(ControllerMessageThread::GetMode(), ControllerMessageThread::Mode::OwnThread);
    EXPECT_TRUE(HopsToAnotherThread());
    claim.reset();
    EXPECT_TRUE(ControllerMessageThread::ReleaseUnusedState());
    EXPECT_TRUE(ControllerMessageThread::ReleaseUnusedState());

    // Entered again: the first claim starts our own thread once more.
    claim = ControllerMessageThread::AcquireWithRunLoop(nullptr, "Test Messages");
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(ControllerMessageThread::GetMode(), ControllerMessageThread::Mode::OwnThread);
    EXPECT_TRUE(HopsToAnotherThread());
    claim.reset();

    // A host that still holds the handler keeps the state alive until it lets go.
    RefHoldingRunLoop loop;
    claim = ControllerMessageThread::AcquireWithRunLoop(&loop, "Test Messages");
    ASSERT_NE(claim, nullptr);
    ASSERT_FALSE(loop.mHeld.empty());
    claim.reset();
    EXPECT_EQ(ControllerMessageThread::GetMode(), ControllerMessageThread::Mode::None);
    EXPECT_FALSE(ControllerMessageThread::ReleaseUnusedState());
    loop.LetGo();
    EXPECT_TRUE(ControllerMessageThread::ReleaseUnusedState());
}
} // namespace Talvesk::WrapperLib::StateTest
