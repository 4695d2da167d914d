/*
 * Tests a BaseView against a fake builder: reading a list of file pairs and copying them, a timed
 * rebuild that throws, image reselection on a scale change, and the overlay drawn when no GUI is
 * loaded. The fixture supplies the initialised JUCE library, the builder, a root component and a
 * temporary resources folder. Effects are observed from outside, through the builder's counters,
 * captured log messages, files on disk and pixels of an offscreen image.
 */
#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"

#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeViewBuilder.h"
#include "testsupport/widgets/WidgetHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
namespace T = ::Talvesk::Test;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file. The callers
// compare with non-empty text, so a missing file still fails them.
std::string ReadText(const fs::path& inPath)
{
    std::ifstream stream(inPath);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

class BaseViewTest : public T::ProcessLogFixture
{
protected:
    // Counts messages, not occurrences: a message that contains the text twice adds one.
    size_t Count(const std::string& inText) const
    {
        size_t count = 0;
        for (const std::string& message : Messages())
            count += message.find(inText) != std::string::npos ? 1 : 0;
        return count;
    }
    // First among these members so that it is destroyed last, after the root component that needs
    // JUCE.
    juce::ScopedJuceInitialiser_GUI mJuce;
    T::FakeViewBuilder mBuilder;
    ViewComp mRoot{"ZUDAD_VIEW_COMP"};
    T::TempDir mResources{"kv-resources"};
};

// A rebuild that fails the way a missing browser controller makes it fail.
class ThrowingView : public BaseView
{
public:
    using BaseView::BaseView;
    bool Rebuild() override
    {
        // Counted before the throw, so the test can tell that the rebuild was reached.
        ++mRebuilds;
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    int mRebuilds = 0;
};

// Right and bottom edges are exclusive. Black has brightness 0 whatever its alpha, so neither the
// half-black fill nor an untouched pixel counts, and what remains is text or outline.
int CountWhitePixels(const juce::Image& inImage, juce::Rectangle<int> inArea)
{
    int count = 0;
    for (int y = inArea.getY(); y < inArea.getBottom(); ++y)
        for (int x = inArea.getX(); x < inArea.getRight(); ++x)
            count += inImage.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    return count;
}
} // namespace

TEST_F(BaseViewTest, XmlFileListPairsSourcesWithSetsOfDestinations)
{
    BaseView view(&mBuilder, &mRoot, true);
    EXPECT_EQ(mBuilder.mView, &view);
    view.LoadXmlFileList(mResources.Path().string());
    EXPECT_TRUE(view.GetXmlFilePairs().empty()); // no list: nothing to copy
    view.CopyXmlFiles();

    // The list covers a CRLF ending, a line without a separator, which is skipped, and a repeated
    // pair, which is kept once. The split is at the first semicolon, so "/src/c.xml;/res/c;d.xml"
    // gives the destination "/res/c;d.xml".
    mResources.WriteFile("tmp/xml_files.txt", "/src/a.xml;/res/a.xml\r\n"
                                              "no separator here\n"
                                              "/src/a.xml;/res/b.xml\n"
                                              "/src/a.xml;/res/a.xml\n"
                                              "/src/c.xml;/res/c;d.xml\n");
    view.LoadXmlFileList(mResources.Path().string());
    const BaseView::FilePairs expected = {{"/src/a.xml", {"/res/a.xml", "/res/b.xml"}},
                                          {"/src/c.xml", {"/res/c;d.xml"}}};
    EXPECT_EQ(view.GetXmlFilePairs(), expected);
}

TEST_F(BaseViewTest, CopyReplacesDestinationsBelowTheResourcesOnlyAndGoesOnAfterAFailure)
{
    Configure("gui notice\n");
    T::TempDir work("kv-work");
    const fs::path source = work.WriteFile("edited.xml", "<gui new/>");
    const fs::path inside = mResources.WriteFile("gui_xml/main.xml", "<gui old/>");
    const fs::path outside = work.Path() / "stolen.xml";
    // Relative destinations are resolved against the resources folder: "gui_xml/relative.xml"
    // lands inside it, while "../escape.xml" climbs out and is refused. The missing folder and
    // missing source are failures of single pairs and must not stop the others.
    const std::string list =
        source.string() + ";" + (mResources.Path() / "a_missing" / "x.xml").string() + "\n" +
        source.string() + ";" + inside.string() + "\n" +
        source.string() + ";" + outside.string() + "\n" +
        source.string() + ";" + "../escape.xml" + "\n" +
        source.string() + ";" + "gui_xml/relative.xml" + "\n" +
        (work.Path() / "gone.xml").string() + ";" + inside.string() + "\n";
    mResources.WriteFile("tmp/xml_files.txt", list);
    BaseView view(&mBuilder, &mRoot, true);
    view.LoadXmlFileList(mResources.Path().string());
    view.CopyXmlFiles();

    // The missing source names this same destination, so its failure must not empty or remove the
    // file.
    EXPECT_EQ(ReadText(inside), "<gui new/>");
    EXPECT_EQ(ReadText(mResources.Path() / "gui_xml" / "relative.xml"), "<gui new/>");
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(mResources.Path().parent_path() / "escape.xml"));
    // The missing folder, the two paths outside and the missing source.
    EXPECT_EQ(Count(" to "), 4u);
    EXPECT_EQ(Count("outside the resources folder"), 2u);
}

TEST_F(BaseViewTest, RebuildErrorIsCaughtAtTheTimerAndTheDebugWindowComesBack)
{
    Configure("gui notice\n");
    mBuilder.mWindowOpen = true;
    mBuilder.mWindowBounds = {100, 100, 500, 680};
    ThrowingView view(&mBuilder, &mRoot, true);
    view.StartRebuildTimer(1);
    // Ends at the first rebuild and gives up after 500 rounds, so a timer that does not fire fails
    // the test instead of hanging it.
    for (int i = 0; i < 500 && view.mRebuilds == 0; ++i)
        T::PumpMessages(10);
    EXPECT_EQ(view.mRebuilds, 1);
    // The timer must not stay armed after the exception, or the failing rebuild would run again
    // and again.
    EXPECT_FALSE(view.IsRebuildPending());
    EXPECT_EQ(Count("GUI rebuild failed: The preset Browser Controller hasn't been created yet"), 1u);
    // One close and one open with unchanged bounds: the window is restored although the rebuild
    // threw in between.
    EXPECT_EQ(mBuilder.mWindowCloses, 1);
    EXPECT_EQ(mBuilder.mWindowOpens, 1);
    EXPECT_EQ(mBuilder.mWindowBounds, juce::Rectangle<int>(100, 100, 500, 680));

    // A view deleted before its timer fires rebuilds nothing.
    auto doomed = std::make_unique<ThrowingView>(nullptr, &mRoot, true);
    // No messages are pumped before the reset, so the callback cannot run first. The pumping
    // afterwards gives a leftover timer the chance to reach the deleted view.
    doomed->StartRebuildTimer(1);
    doomed.reset();
    T::PumpMessages(50);
}

TEST_F(BaseViewTest, DisplayScaleChangeReselectsImagesThroughTheBuilder)
{
    BaseView view(&mBuilder, &mRoot, true);
    view.DisplayScaleChanged();
    EXPECT_EQ(mBuilder.mImageSelections, 1);
    BaseView orphan(nullptr, &mRoot, true);
    // Without a builder the call must simply return; the count stays at 1.
    orphan.DisplayScaleChanged();
    EXPECT_EQ(mBuilder.mImageSelections, 1);
}

TEST_F(BaseViewTest, ErrorOverlayDrawsHalfBlackFillBoxAndTexts)
{
    const int w = 400;
    const int h = 320;
    // With 400 by 320 the headline area is x 100 to 300, y 80 to 120, and the detail area is x 125
    // to 275, y 110 to 124.
    const juce::Rectangle<int> headline(w / 4, h / 4, w / 2, h / 8);
    // The detail's first line sits on the baseline h/4 + h/8, below the headline's glyphs.
    const juce::Rectangle<int> detail(w / 4 + w / 16, h / 4 + h / 8 - 10, w / 2 - (2 * w) / 16, 14);
    struct Case
    {
        const char* mName;
        bool mWithBuilder;
        std::string mError;
    };
    for (const Case& c : {Case{"no builder", false, ""}, Case{"builder error", true, "bad node"}})
    {
        SCOPED_TRACE(c.mName);
        mBuilder.mError = c.mError;
        BaseView view(c.mWithBuilder ? &mBuilder : nullptr, nullptr, false);
        view.setBounds(0, 0, w, h);
        juce::Image image(juce::Image::ARGB, w, h, true);
        {
            // The inner block ends the Graphics before the image is saved and its pixels are read.
            juce::Graphics g(image);
            view.DrawOverChildren(g);
        }
        // In the test's working folder (the build tree), to look at.
        T::WritePng(image, fs::current_path() / ("baseview-overlay-" +
                                                 std::string(c.mWithBuilder ? "b" : "n") + ".png"));
        // The point (5, 5) lies outside the box and shows just the half-transparent black over the
        // cleared image; (200, 200) lies inside the opaque box.
        EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), 0x80000000u);
        EXPECT_EQ(image.getPixelAt(w / 2, h * 5 / 8).getARGB(), 0xFF000000u);
        EXPECT_EQ(image.getPixelAt(w / 4, h / 2).getARGB(), 0xFFFFFFFFu); // the outline
        // Shrinking by 2 keeps the white outline at x = 100 out of the count, so only glyphs can
        // reach the threshold.
        EXPECT_GT(CountWhitePixels(image, headline.reduced(2)), 20);
        EXPECT_GT(CountWhitePixels(image, detail), 10);
    }

    // A clip that ends left of the detail's start shows only the headline.
    BaseView narrow(nullptr, nullptr, false);
    narrow.setBounds(0, 0, w, h);
    juce::Image image(juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g(image);
        // The clip covers x 0 to 124, and the detail area starts at 125.
        g.reduceClipRegion(0, 0, w / 4 + w / 16, h);
        narrow.DrawOverChildren(g);
    }
    EXPECT_EQ(CountWhitePixels(image, detail), 0);

    BaseView loaded(nullptr, nullptr, true);
    loaded.setBounds(0, 0, w, h);
    juce::Image clean(juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g(clean);
        loaded.DrawOverChildren(g);
    }
    // A view constructed with true as its last argument draws no overlay, so the cleared image
    // keeps alpha 0.
    EXPECT_EQ(clean.getPixelAt(5, 5).getAlpha(), 0);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
