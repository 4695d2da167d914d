// The drop target: the wildcard and regex filters, what a drag of files and folders is taken
// for over a real folder tree, the drag look, the overlay, the signals of a drop, and the
// description's refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/FileDropTarget.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/src/ThrownError.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::UIBuilderRig;

using ::Talvesk::Test::ErrorOf;

// Works on a real folder tree, because whether an item counts as a file or a folder depends on
// what is on disk.
class FileDropTargetTest : public ::testing::Test
{
protected:
    FileDropTargetTest()
    {
        // The names are chosen for the filter: an upper-case extension, a backup with ".wav" in
        // the middle, and a second accepted type. The pipe exists but is neither a regular file
        // nor a folder.
        mSound = mDir.WriteFile("sounds/Take.WAV", "riff").string();
        mBackup = mDir.WriteFile("sounds/take.wav.bak", "riff").string();
        mOther = mDir.WriteFile("sounds/loop.aif", "form").string();
        mFolder = (mDir.Path() / "sounds").string();
        mPipe = (mDir.Path() / "pipe.wav").string();
        ::mkfifo(mPipe.c_str(), 0600);
    }
    // Sets just the three switches, in the order files, folders, several items. The other
    // attributes, the filter among them, keep their defaults.
    static FileDropTargetAttributes Accepting(bool inFiles, bool inFolders, bool inMultiple)
    {
        FileDropTargetAttributes attributes;
        attributes.mAcceptFile = inFiles;
        attributes.mAcceptFolder = inFolders;
        attributes.mAcceptMultiple = inMultiple;
        return attributes;
    }
    // Declared first, so JUCE is running before the other members are made and is shut down after
    // they are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mDir{"kv-drop"};
    std::string mSound;
    std::string mBackup;
    std::string mOther;
    std::string mFolder;
    std::string mPipe;
};

TEST_F(FileDropTargetTest, WildcardsMatchTheWholePathWithoutCase)
{
    // A star becomes ".*", a question mark becomes a single dot and a semicolon becomes an
    // alternative. The other special characters in this pattern are escaped to stand for
    // themselves.
    EXPECT_EQ(FileDropTarget::WildcardToRegex("*.w?v;[a](b)+^$/\\"), ".*\\.w.v|\\[a\\]\\(b\\)\\+\\^\\$\\/\\\\");
    struct Case
    {
        const char* mPattern;
        const char* mPath;
        bool mMatches;
    };
    const Case cases[] = {
        {"*.wav;*.aif", "/music/Take.WAV", true},
        {"*.wav;*.aif", "/music/take.wav.bak", false},
        {"*.wav;*.aif", "/music/loop.AIF", true},
        {"*.wav;*.aif", "/music/loop.aiff", false},
        {"take?.wav", "take1.wav", true},
        {"take?.wav", "take12.wav", false},
        // Parentheses and dots are literal.
        {"*(1).wav", "/a/b(1).wav", true},
        {"*(1).wav", "/a/b1.wav", false},
        {"*.wav", "/a/bxwav", false},
    };
    for (const Case& c : cases)
    {
        // The first argument is a wildcard list and the second a regular expression; at most one
        // of them may be given.
        const std::optional<std::regex> filter = FileDropTarget::MakeFilter(std::string(c.mPattern), std::nullopt);
        ASSERT_TRUE(filter.has_value());
        // regex_match has to cover the whole path, which is why "take.wav.bak" fails although it
        // contains ".wav". The paths are passed with their case unchanged, so ignoring case is a
        // property of the filter itself.
        EXPECT_EQ(std::regex_match(std::string(c.mPath), *filter), c.mMatches) << c.mPattern << " " << c.mPath;
    }
    const std::optional<std::regex> regex = FileDropTarget::MakeFilter(std::nullopt, std::string(".*\\.(wav|aif)"));
    ASSERT_TRUE(regex.has_value());
    EXPECT_TRUE(std::regex_match(std::string("/x/Take.Wav"), *regex));
    // With neither argument there is no filter, which is different from one that matches nothing.
    EXPECT_FALSE(FileDropTarget::MakeFilter(std::nullopt, std::nullopt).has_value());
}

TEST_F(FileDropTargetTest, BadPatternsAreRefusedWithTheirTexts)
{
    EXPECT_EQ(ErrorOf([] { FileDropTarget::MakeFilter(std::string("*.wav"), std::string(".*")); }),
              "filedroptarget: pattern and regex are mutually exclusive.");
    // Braces pass through the wildcard conversion unescaped, so "{2,1}" reaches the regex library
    // as a repeat whose minimum is above its maximum, and is rejected.
    const std::string badWildcard = ErrorOf([] { FileDropTarget::MakeFilter(std::string("a{2,1}"), std::nullopt); });
    // rfind with position 0 tests for a prefix. The text after the colon comes from the regex
    // library and differs between implementations, so the next check asks only that there is some.
    EXPECT_EQ(badWildcard.rfind("Bad wildcard in filedroptarget: \"a{2,1}\" : ", 0), 0u) << badWildcard;
    EXPECT_GT(badWildcard.size(), std::string("Bad wildcard in filedroptarget: \"a{2,1}\" : ").size());
    const std::string badRegex = ErrorOf([] { FileDropTarget::MakeFilter(std::nullopt, std::string("(")); });
    EXPECT_EQ(badRegex.rfind("Bad regex in filedroptarget: \"(\" : ", 0), 0u) << badRegex;
}

TEST_F(FileDropTargetTest, DragsAreTakenByKindCountAndFilter)
{
    struct Case
    {
        FileDropTargetAttributes mAttributes;
        std::vector<std::string> mItems;
        bool mTaken;
    };
    FileDropTargetAttributes filtered = Accepting(true, false, true);
    // Dereferenced directly, since a filter is always made when a pattern is given. mHasFilter has
    // to be set along with it, as the target keeps the flag apart from the filter.
    filtered.mFilter = *FileDropTarget::MakeFilter(std::string("*.wav;*.aif"), std::nullopt);
    filtered.mHasFilter = true;
    FileDropTargetAttributes filteredBoth = filtered;
    filteredBoth.mAcceptFolder = true;
    // One unsuitable item refuses the whole drag: the sound file passes the filter, but together
    // with the backup the drag is not taken.
    const Case cases[] = {
        {Accepting(true, false, false), {mSound}, true},
        {Accepting(true, false, false), {mFolder}, false},
        {Accepting(false, true, false), {mFolder}, true},
        {Accepting(false, true, false), {mSound}, false},
        {Accepting(false, false, false), {mSound}, false},
        // A file and a folder together: only with several items allowed.
        {Accepting(true, true, false), {mFolder, mSound}, false},
        {Accepting(true, true, true), {mFolder, mSound}, true},
        {Accepting(true, false, false), {mSound, mOther}, false},
        {Accepting(true, false, true), {mSound, mOther}, true},
        // A pipe, a missing path.
        {Accepting(true, true, true), {mPipe}, false},
        {Accepting(true, true, true), {(mDir.Path() / "gone.wav").string()}, false},
        {filtered, {mSound, mOther}, true},
        {filtered, {mSound, mBackup}, false},
        // The filter applies to files only.
        {filteredBoth, {mFolder, mSound}, true},
    };
    for (const Case& c : cases)
    {
        // A new target for each case, so no drag state passes from one to the next.
        FileDropTarget target("Drop", c.mAttributes);
        juce::StringArray items;
        for (const std::string& item : c.mItems)
            items.add(item);
        EXPECT_EQ(target.isInterestedInFileDrag(items), c.mTaken) << items.joinIntoString(" ");
    }
}

TEST_F(FileDropTargetTest, ADropOfThreeFilesSignalsEachAndThenTheWhole)
{
    FileDropTargetAttributes attributes = Accepting(true, false, true);
    attributes.mDragColour = juce::Colour(0xFF00FF00u);
    attributes.mDragText = "Drop here";
    FileDropTarget target("Drop", std::move(attributes));
    // The colour and text set here are the normal look, which has to come back once the drop is
    // over.
    target.GetForeground().SetColour(juce::Colour(0xFF112233u));
    target.SetText("Samples");
    target.UpdateAfterChildrenLoading();
    ::Talvesk::Test::SignalProbe probe;
    // Watching starts before the drag so that no signal is missed. Each signature has to be that
    // of the signal it names.
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(target, "FileDropped"));
    ASSERT_TRUE(probe.Watch<void(const std::string&, int, int)>(target, "FileDroppedCoords"));
    ASSERT_TRUE(probe.Watch<void()>(target, "FileDroppedVoid"));
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(target, "MultipleFilesDropped"));

    // These paths need not exist: the drag callbacks are called directly, without asking
    // isInterestedInFileDrag first.
    const juce::StringArray files{"/a/1.wav", "/a/2.wav", "/a/3.wav"};
    target.fileDragEnter(files, 5, 6);
    EXPECT_EQ(target.GetForeground().GetColour().getARGB(), 0xFF00FF00u);
    EXPECT_EQ(target.GetText(), "Drop here");
    // The drop position differs from the enter position of 5, 6, so the expected signals show that
    // the coordinates are those of the drop.
    target.filesDropped(files, 7, 8);
    // The order matters to listeners: each file sends its path and then its path with coordinates,
    // and after the last file come one signal without arguments and one with the paths joined by
    // semicolons.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{
                                  "FileDropped(/a/1.wav)", "FileDroppedCoords(/a/1.wav,7,8)",
                                  "FileDropped(/a/2.wav)", "FileDroppedCoords(/a/2.wav,7,8)",
                                  "FileDropped(/a/3.wav)", "FileDroppedCoords(/a/3.wav,7,8)", "FileDroppedVoid",
                                  "MultipleFilesDropped(/a/1.wav;/a/2.wav;/a/3.wav)"}));
    // The drop ends the drag look.
    EXPECT_EQ(target.GetForeground().GetColour().getARGB(), 0xFF112233u);
    EXPECT_EQ(target.GetText(), "Samples");
}

TEST_F(FileDropTargetTest, TheBackgroundOrAnOverlayShowsTheDrag)
{
    FileDropTargetAttributes background = Accepting(true, false, false);
    // Sends the drag colour to the background instead of the foreground.
    background.mUseBackgroundColour = true;
    background.mDragColour = juce::Colour(0xFF0000FFu);
    FileDropTarget target("Drop", background);
    target.SetBackgroundColour(juce::Colour(0xFF101010u));
    target.UpdateAfterChildrenLoading();
    EXPECT_EQ(target.GetOverlay(), nullptr);
    // An empty list is enough here, as the look changes on entering whatever the items are.
    target.fileDragEnter({}, 0, 0);
    EXPECT_EQ(target.GetBackground().GetColour().getARGB(), 0xFF0000FFu);
    target.fileDragExit({});
    EXPECT_EQ(target.GetBackground().GetColour().getARGB(), 0xFF101010u);

    // Keeps the background flag and the drag colour from the copy. With an overlay these show on
    // the overlay, and the component's own background is left alone.
    FileDropTargetAttributes overlaid = background;
    overlaid.mUseOpenGLOverlay = true;
    overlaid.mDragText = "Drop";
    FileDropTarget covered("Cover", overlaid);
    covered.setBounds(0, 0, 80, 40);
    covered.SetBackgroundColour(juce::Colour(0xFF101010u));
    covered.UpdateAfterChildrenLoading();
    // The overlay is a hidden child before any drag starts and already has its colour and text;
    // entering and leaving only show and hide it.
    DeclarativeUI::SmartComponent* overlay = covered.GetOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getName(), "Cover_OpenGLOverlay");
    EXPECT_EQ(overlay->getParentComponent(), &covered);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->GetBackground().GetColour().getARGB(), 0xFF0000FFu);
    EXPECT_EQ(overlay->GetText(), "Drop");
    covered.fileDragEnter({}, 0, 0);
    EXPECT_TRUE(overlay->isVisible());
    // The bounds are relative to the component, so covering all of it means starting at 0, 0 with
    // its full size of 80 by 40.
    EXPECT_EQ(overlay->getBounds(), juce::Rectangle<int>(0, 0, 80, 40));
    // The component's own look stays.
    EXPECT_EQ(covered.GetBackground().GetColour().getARGB(), 0xFF101010u);
    covered.fileDragExit({});
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(FileDropTargetTest, TheDescriptionBuildsTheTargetOrNamesWhatIsWrong)
{
    RegisterWidgets();
    UIBuilderRig rig;
    // The switches accept both "1" and "true". accept-file is left out on purpose: files are
    // accepted by default.
    ASSERT_TRUE(rig.BuildText("<rootnode syntax_version='2'><components x='0' y='0' w='400' h='300'>"
                              "<filedroptarget title='Drop' x='0' y='0' w='50' h='50' accept-folder='1' "
                              "accept-multiple='true' wildcard='*.wav' drag-text='In' fg-color-drag='#FF00FF00'/>"
                              "</components></rootnode>"))
        << rig.mBuilder->GetLastError();
    auto* target = dynamic_cast<FileDropTarget*>(rig.Find("Drop"));
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->mAcceptFile);
    EXPECT_TRUE(target->mAcceptFolder);
    EXPECT_TRUE(target->mAcceptMultiple);
    EXPECT_TRUE(target->mHasFilter);
    EXPECT_EQ(target->mDragText, "In");
    EXPECT_EQ(target->mDragColour.getARGB(), 0xFF00FF00u);

    UIBuilderRig refused;
    EXPECT_FALSE(refused.BuildText("<rootnode syntax_version='2'><components x='0' y='0' w='400' h='300'>"
                                   "<filedroptarget title='Drop' x='0' y='0' w='50' h='50' wildcard='*' regex='.*'/>"
                                   "</components></rootnode>"));
    // The text matches the error MakeFilter throws when called directly, so the builder turns that
    // exception into a failed build and keeps its message.
    EXPECT_NE(refused.mBuilder->GetLastError().find("filedroptarget: pattern and regex are mutually exclusive."),
              std::string::npos)
        << refused.mBuilder->GetLastError();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
