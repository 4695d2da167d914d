// The web view place holder: what it shows, the runtime found on disk or logged as missing,
// and its two signals, which nothing sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/WebBrowser.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace TS = ::Talvesk::Test;
class WebBrowserTest : public ::testing::Test
{
protected:
    // Declared first and so destroyed last: JUCE stays initialised until the other members are
    // gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TS::TempDir mDir{"kv-webbrowser"};
};

TEST_F(WebBrowserTest, TheRuntimeIsTheFirstCandidateOnDiskAndAMissingOneIsLoggedOnce)
{
    // Three bytes of text pass for the library, so a hit depends on a regular file being at the
    // path, not on whether it could be loaded.
    const std::string library = mDir.WriteFile("lib/libwebkit2gtk-4.0.so.37", "elf").string();
    const std::string missing = (mDir.Path() / "none/libwebkit2gtk-4.0.so.37").string();
    const std::string folder = (mDir.Path() / "lib").string();
    struct Case
    {
        std::vector<std::string> mCandidates;
        std::string mFound;
        size_t mErrors;
    };
    // The existing file is found from either position, so a missing candidate ahead of it is
    // skipped rather than ending the search. An empty list counts as a failed search too and logs
    // its one error.
    const Case cases[] = {
        {{missing, library}, library, 0},
        {{library, missing}, library, 0},
        // A folder of that name is no library.
        {{folder, missing}, "", 1},
        {{}, "", 1},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case keeps an error logged by one case out of the next one's
        // count.
        TS::LogCapture capture("gui error\n");
        EXPECT_EQ(WebBrowser::FindRuntime(c.mCandidates), c.mFound);
        const auto errors = capture.Matching("[WebBrowser] unable to find the web view runtime");
        EXPECT_EQ(errors.size(), c.mErrors);
        // The cases that find the library log no such error, and back() on an empty list would be
        // undefined.
        if (!errors.empty())
        {
            EXPECT_EQ(capture.Levels().back(), "error");
            EXPECT_EQ(capture.Categories().back(), "gui");
        }
    }
}

TEST_F(WebBrowserTest, ThePlaceHolderShowsLoadingOnWhiteAndNeverNavigates)
{
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(
        DeclarativeUI::Components(DeclarativeUI::Box("Web", "", "webbrowser")))))
        << rig.mBuilder->GetLastError();
    auto* browser = dynamic_cast<WebBrowser*>(rig.Find("Web"));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->GetBackground().GetColour().getARGB(), 0xffffffffu);
    // Both sides search the same default paths on the same machine, so this holds whether or not a
    // web view runtime is installed there.
    EXPECT_EQ(browser->GetWebViewRuntime(), WebBrowser::FindRuntime(WebBrowser::DefaultRuntimePaths()));

    WebBrowser missing("Missing", "");
    TS::SignalProbe probe;
    for (const char* name : {"newurl", "newurlfinished"})
        EXPECT_TRUE(probe.Watch<void(const std::string&)>(missing, name)) << name;
    EXPECT_EQ(missing.GetText(), "Loading...");
    missing.setBounds(0, 0, 100, 50);
    missing.LayoutChildren();
    // Gives a signal posted through the message queue 20 ms to arrive before the probe is found
    // empty.
    TS::PumpMessages(20);
    EXPECT_TRUE(probe.Events().empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
