// The GL driver set up ahead of the editor's first context: once per process, over before the
// context is made, still loaded after the warm-up's own display is closed, and a view's context
// draws after it.
#include "jucetalvesklib/src/graphics/GL/DriverWarmUp.h"

#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "jucetalvesklib/tests/DeclarativeUI/FrameCountingView.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/FakeViewBuilder.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <link.h>

#include <string_view>

namespace Talvesk::JuceTalveskLib::GL
{
namespace
{
namespace T = ::Talvesk::Test;
using DeclarativeUI::BaseView;
using DeclarativeUI::FrameCountingView;

// Whether the process has a GL driver ("*_dri.so") mapped.
bool DriverMapped()
{
    return dl_iterate_phdr(
               [](dl_phdr_info* inInfo, size_t, void*)
               {
                   const std::string_view name = inInfo->dlpi_name != nullptr ? inInfo->dlpi_name : "";
                   return name.ends_with("_dri.so") ? 1 : 0;
               },
               nullptr) != 0;
}

TEST(DriverWarmUpGLTest, SetsUpOnceAheadOfTheFirstContextWhichThenDraws)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "real GL context under the thread checker";
#endif
    juce::ScopedJuceInitialiser_GUI toolkit;
    // The toolkit's display, opened as the plug-in's controller opens it.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no X display";

    // None started: nothing to wait for, and no GL display has loaded a driver yet.
    WaitForDriverWarmUp();
    EXPECT_FALSE(DriverWarmedUp());
    ASSERT_FALSE(DriverMapped()) << "a driver loaded before the warm-up: the case shows nothing";

    // A second start (a second editor of the process) starts nothing more.
    StartDriverWarmUp();
    StartDriverWarmUp();
    WaitForDriverWarmUp();
    EXPECT_TRUE(DriverWarmedUp()) << "the driver gave no configurations";
    WaitForDriverWarmUp();
    // Its display closed and no other open on GL: the driver is loaded all the same.
    EXPECT_TRUE(DriverMapped()) << "closing the warm-up's display unloaded the driver";

    // A root view's context, made after the warm-up, draws its frames.
    T::FakeViewBuilder builder;
    FrameCountingView root;
    BaseView host{&builder, &root, true};
    root.setSize(160, 120);
    host.setBounds(1100, 700, 160, 120);
    root.AttachToHost(&host);
    host.addToDesktop(0);
    host.setVisible(true);
    root.SetupRenderContext();
    EXPECT_TRUE(T::PumpUntil([&] { return root.GetComposedFrames() >= 1; }, 30000));
    EXPECT_GE(root.mFrames.load(), 1);
    root.DetachOpenGLContext();
    host.removeFromDesktop();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::GL
