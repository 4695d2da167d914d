// The bundle's VST2 entry as a VST2 host opens its editor on the virtual X server: the effect
// says it has one, gives its size, opens in the host's window at that size and draws, driven by
// the host's idle calls; closed and opened again, the same. Each opening's picture is written
// for review under the build tree's "editor-shots" folder.
#include "tools/vst2host/Vst2Plugin.h"
#include "tools/vst3host/HostWindow.h"

#include "testsupport/BuildPaths.h"
#include "testsupport/src/GlDriverPin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace Talvesk::Vst2Host
{
namespace
{
// A hang guard only: far beyond any delay of a loaded machine.
constexpr auto kHangGuard = std::chrono::seconds(120);

// The host's idle loop while inDone() does not hold; false at the hang guard.
template <typename Done> bool IdleUntil(CVst2Plugin& ioPlugin, Done&& inDone)
{
    const auto giveUp = std::chrono::steady_clock::now() + kHangGuard;
    while (!inDone())
    {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        ioPlugin.IdleEditor();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(Vst2Editor, OpensTwiceAtItsSizeAndDraws)
{
    ASSERT_TRUE(Vst3Host::CHostWindow::PrepareServer());
    std::string error;
    auto plugin = CVst2Plugin::Load(BuildPaths::kKelvaneBundle, error);
    ASSERT_TRUE(plugin) << error;
    ASSERT_TRUE(plugin->HasEditor());
    const std::filesystem::path shots = std::filesystem::path(BuildPaths::kBuildDir) / "editor-shots";
    std::filesystem::create_directories(shots);
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        int width = 0;
        int height = 0;
        ASSERT_TRUE(plugin->EditorSize(width, height));
        // The largest of the editor's sizes that fits the test server's 1280 x 1024 screen.
        EXPECT_EQ(width, 1200);
        EXPECT_EQ(height, 768);
        auto window = Vst3Host::CHostWindow::Open(0, 0, width, height, error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(plugin->OpenEditor(window->Parent()));
        // Drawn: most of the window is neither black nor one colour.
        Vst3Host::HostPicture picture;
        EXPECT_TRUE(IdleUntil(*plugin,
                              [&]
                              {
                                  picture = window->Capture(width, height);
                                  return picture.LuminanceDeviation() > 4.0 &&
                                         picture.ShareUnlike(0x000000, 8) > 0.5;
                              }))
            << "the editor stayed blank";
        // Its size holds once open.
        int openWidth = 0;
        int openHeight = 0;
        ASSERT_TRUE(plugin->EditorSize(openWidth, openHeight));
        EXPECT_EQ(openWidth, width);
        EXPECT_EQ(openHeight, height);
        if (plugin->AskedWidth() != 0)
        {
            EXPECT_EQ(plugin->AskedWidth(), width);
            EXPECT_EQ(plugin->AskedHeight(), height);
        }
        EXPECT_TRUE(picture.WritePng(
            (shots / ("vst2-editor-" + std::to_string(opening + 1) + ".png")).string()));
        plugin->CloseEditor();
        // The host keeps idling a while after the close.
        for (int i = 0; i < 20; ++i)
        {
            plugin->IdleEditor();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    plugin.reset();
}
} // namespace
} // namespace Talvesk::Vst2Host
