// The file navigator over a scripted chooser and a real folder tree: the description's
// attributes (default-path order, titles, wildcard), what each chooser asks for, what a choice
// writes into the bound parameter and sends, the 255-byte cut, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/FileNavigator.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedDialogs.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace TS = ::Talvesk::Test;
using DeclarativeUI::UIBuilderRig;

// The tests hold paths as UTF-8 strings, so they are decoded as UTF-8 here; the plain juce::String
// constructor expects ASCII and would spoil a path with other characters.
juce::File AsFile(const std::string& inPath)
{
    return juce::File(juce::String::fromUTF8(inPath.c_str()));
}

// Keeps the bytes before the first NUL. A block without a NUL comes back whole, because find then
// returns npos and substr takes everything, so a missing terminator does not show in this text.
std::string BlockText(const std::vector<uint8_t>& inBlock)
{
    std::string text(inBlock.begin(), inBlock.end());
    return text.substr(0, text.find('\0'));
}

class FileNavigatorTest : public ::testing::Test
{
protected:
    // The two sounds are written to disk because the refusals depend on what really exists there.
    // The hook is set here, before Make runs, so a controller already has its 256 bytes of data,
    // the size of a MakePathBlock block, when the navigator gets it.
    FileNavigatorTest()
    {
        mSound = mDir.WriteFile("sounds/kick.wav", "riff").string();
        mOther = mDir.WriteFile("sounds/snare.wav", "riff").string();
        mFolder = (mDir.Path() / "sounds").string();
        mGenerator.mOnCreate = [](TS::FakeParameterController& ioController) { ioController.mDataSize = 256; };
    }
    // The navigator is bound to parameter inParam, and -1 binds none. The probe watches the
    // signals by name and records them as text, such as "FileChanged(path)", or the bare name for
    // the one without an argument.
    std::unique_ptr<FileNavigator> Make(int32_t inParam = 7)
    {
        auto navigator = std::make_unique<FileNavigator>("Nav", "*.wav", &mGenerator, inParam);
        for (const char* name : {"FileChanged", "MultiFileChanged", "FolderChanged"})
            mProbe.Watch<void(const std::string&)>(*navigator, name);
        mProbe.Watch<void()>(*navigator, "FileChangedVoid");
        return navigator;
    }
    // The data blocks written into the parameter, as text.
    std::vector<std::string> Written() const
    {
        // Reads the generator's whole call log, so a test that makes several choices must clear
        // mCalls between them to see just the latest.
        std::vector<std::string> texts;
        for (const TS::ControllerCall& call : mGenerator.mCalls)
            if (call.mWhat == "data")
                texts.push_back(BlockText(call.mData));
        return texts;
    }

    // Declared first so that JUCE is initialised before the other members are built and shut down
    // after they are destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TS::TempDir mDir{"kv-navigator"};
    TS::FakeControllerGenerator mGenerator;
    TS::ScriptedFileChooser mChooser;
    TS::SignalProbe mProbe;
    std::string mSound;
    std::string mOther;
    std::string mFolder;
};

TEST_F(FileNavigatorTest, TheDescriptionPicksTheFirstExistingDefaultPathAndTheTitles)
{
    RegisterWidgets();
    UIBuilderRig rig;
    const std::string missing = (mDir.Path() / "missing").string();
    // Of the three default paths the first is skipped because nothing exists there, and the folder
    // wins over the sound file after it by order. The file title also serves as the folder title,
    // and a wildcard of blanks counts as none, which gives "*".
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<file_navigator title='Nav' x='0' y='0' w='20' h='20' default-path='" + missing +
        "' default-path='" + mFolder + "' default-path='" + mSound +
        "' file-navigator-title='Pick one' multifile-navigator-title='Pick some' wildcard='   '"
        " selector-name='Open'><smartcomponent title='Open' x='0' y='0' w='5' h='5'/></file_navigator>"))))
        << rig.mBuilder->GetLastError();
    auto* navigator = dynamic_cast<FileNavigator*>(rig.Find("Nav"));
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(navigator->mDefaultPath.string(), mFolder);
    EXPECT_EQ(navigator->mFileTitle, "Pick one");
    EXPECT_EQ(navigator->mFolderTitle, "Pick one");
    EXPECT_EQ(navigator->mMultiFileTitle, "Pick some");
    EXPECT_EQ(navigator->GetPatterns(), "*");
    EXPECT_FALSE(navigator->HasController());

    // A click on the selector opens the file chooser.
    auto* selector = rig.Find("Open");
    ASSERT_NE(selector, nullptr);
    // This navigator was built by the rig and not by Make, yet its request still arrives at the
    // fixture's scripted chooser.
    TS::MouseSynth(*selector).Click({1.0f, 1.0f});
    ASSERT_EQ(mChooser.Shown().size(), 1u);
    EXPECT_EQ(mChooser.Shown()[0].mTitle, "Pick one");

    // With a single default path that does not exist, the path stays empty instead of keeping the
    // missing one, and the titles fall back to their built-in texts.
    UIBuilderRig defaults;
    ASSERT_TRUE(defaults.BuildText(DeclarativeUI::Description(
        DeclarativeUI::Components("<file_navigator title='Nav' x='0' y='0' w='20' h='20' default-path='" + missing + "'/>"))))
        << defaults.mBuilder->GetLastError();
    auto* plain = dynamic_cast<FileNavigator*>(defaults.Find("Nav"));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->mDefaultPath.empty());
    EXPECT_EQ(plain->mFileTitle, "Please select a file to load...");
    EXPECT_EQ(plain->mMultiFileTitle, "Please select one or multiple files to load...");
    EXPECT_EQ(plain->mFolderTitle, "Please select a folder to load...");
    EXPECT_EQ(plain->GetPatterns(), "*");
}

TEST_F(FileNavigatorTest, EachChooserAsksForItsKindFromTheLastOrTheDefaultPlace)
{
    auto navigator = Make();
    // The two places differ on purpose: the default is the folder and the last path is the file,
    // so the starting point of a chooser tells which one was used.
    navigator->mDefaultPath = mFolder;
    navigator->mLastPath = mSound;
    using B = juce::FileBrowserComponent;
    navigator->OpenFileBrowser(true);
    navigator->OpenMultiFileBrowser(true);
    navigator->OpenFolderBrowser(true);
    DeclarativeUI::SignalSlotEntry slot;
    ASSERT_TRUE(navigator->GetSlot("UseDefaultPath", slot));
    // The cast must name the slot's exact type, otherwise any_cast throws. A 1 makes the following
    // choosers start at the default path, and the 0 further down returns them to the last path.
    boost::any_cast<DeclarativeUI::SlotFunction<void(int)>>(slot.mValue)(1);
    navigator->OpenFileBrowser(true);
    boost::any_cast<DeclarativeUI::SlotFunction<void(int)>>(slot.mValue)(0);
    navigator->OpenFileBrowser(true);

    struct Expected
    {
        std::string mTitle;
        int mFlags;
        std::string mInitial;
    };
    // The rows follow the order of the calls above: three kinds of chooser from the last path,
    // then the file chooser with the default path switched on and off again. None of the requests
    // is answered, so mLastPath keeps its value throughout.
    const Expected expected[] = {
        {"Please select a file to load...", B::openMode | B::canSelectFiles, mSound},
        {"Please select one or multiple files to load...", B::openMode | B::canSelectFiles | B::canSelectMultipleItems,
         mSound},
        {"Please select a folder to load...", B::openMode | B::canSelectDirectories, mSound},
        {"Please select a file to load...", B::openMode | B::canSelectFiles, mFolder},
        {"Please select a file to load...", B::openMode | B::canSelectFiles, mSound},
    };
    // Asserted, not expected, because the loop indexes the shown requests by the table's size.
    ASSERT_EQ(mChooser.Shown().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(mChooser.Shown()[i].mTitle, expected[i].mTitle) << i;
        EXPECT_EQ(mChooser.Shown()[i].mFlags, expected[i].mFlags) << i;
        EXPECT_EQ(mChooser.Shown()[i].mInitial.getFullPathName().toStdString(), expected[i].mInitial) << i;
        EXPECT_EQ(mChooser.Shown()[i].mPatterns, "*.wav") << i;
    }
}

TEST_F(FileNavigatorTest, AChosenFileIsWrittenKeptAndSentAndRefusalsChangeNothing)
{
    auto navigator = Make();
    // mWritten covers two results at once: the path kept in mCurrentPath and the block sent to the
    // parameter. Where it is false, both must be as they were before the choice.
    struct Case
    {
        const char* mWhat;
        std::vector<std::string> mChosen;
        bool mFolderChooser;
        std::vector<std::string> mEvents;
        bool mWritten;
    };
    // Never created, so it stands for a file that disappeared between being listed and being
    // chosen.
    const std::string missing = (mDir.Path() / "sounds/gone.wav").string();
    const Case cases[] = {
        {"file", {mSound}, false, {"FileChanged(" + mSound + ")", "FileChangedVoid"}, true},
        {"cancel", {}, false, {}, false},
        {"vanished file", {missing}, false, {}, false},
        {"folder for a file", {mFolder}, false, {}, false},
        {"folder", {mFolder}, true, {"FolderChanged(" + mFolder + ")", "FileChangedVoid"}, true},
        {"file for a folder", {mSound}, true, {}, false},
    };
    for (const Case& c : cases)
    {
        mProbe.Clear();
        mGenerator.mCalls.clear();
        // A marker that is neither empty nor a real path, so a refusal that cleared mCurrentPath
        // would be noticed as well as one that replaced it.
        navigator->mCurrentPath = "before";
        if (c.mFolderChooser)
            navigator->OpenFolderBrowser(true);
        else
            navigator->OpenFileBrowser(true);
        juce::Array<juce::File> files;
        for (const std::string& path : c.mChosen)
            files.add(AsFile(path));
        // True means that a pending request got its answer, not that the navigator accepted it;
        // the cancelled and refused rows expect true as well.
        ASSERT_TRUE(mChooser.Choose(files)) << c.mWhat;
        EXPECT_EQ(mProbe.Events(), c.mEvents) << c.mWhat;
        // The first chosen path is read just for rows that expect a write, so the empty list of
        // the cancel row is never indexed.
        EXPECT_EQ(navigator->mCurrentPath, c.mWritten ? c.mChosen[0] : "before") << c.mWhat;
        EXPECT_EQ(Written(), c.mWritten ? std::vector<std::string>{c.mChosen[0]} : std::vector<std::string>{})
            << c.mWhat;
    }
    // The parameter's value is where the next chooser starts.
    mGenerator.mMade.back()->mData.assign(mOther.begin(), mOther.end());
    // Pads the path with zeros to the full 256 bytes, the same form in which a choice is written,
    // so the navigator finds the end of the text at the first NUL.
    mGenerator.mMade.back()->mData.resize(256, 0);
    navigator->UpdateViewFromModel(7);
    EXPECT_EQ(navigator->mLastPath.string(), mOther);
    // A choice without notification is kept and written, and sends nothing.
    mProbe.Clear();
    EXPECT_TRUE(navigator->ApplyFileChoice({AsFile(mSound)}, false));
    EXPECT_TRUE(mProbe.Events().empty());
}

TEST_F(FileNavigatorTest, SeveralFilesAreJoinedEachFollowedByASemicolon)
{
    auto navigator = Make();
    navigator->OpenMultiFileBrowser(true);
    ASSERT_TRUE(mChooser.Choose({AsFile(mSound), AsFile(mOther)}));
    // The signal carries both paths, with a semicolon after the last one too, while the parameter
    // reads back as the first path alone. mCurrentPath stays empty, unlike after a single choice.
    EXPECT_EQ(mProbe.Events(),
              (std::vector<std::string>{"MultiFileChanged(" + mSound + ";" + mOther + ";)", "FileChangedVoid"}));
    EXPECT_EQ(Written(), std::vector<std::string>{mSound});
    EXPECT_TRUE(navigator->mCurrentPath.empty());

    // A folder among them refuses the whole choice, before anything is written.
    mProbe.Clear();
    mGenerator.mCalls.clear();
    navigator->OpenMultiFileBrowser(true);
    // The valid file comes first, so a navigator that wrote while still checking would leave a
    // block behind and fail here.
    ASSERT_TRUE(mChooser.Choose({AsFile(mSound), AsFile(mFolder)}));
    EXPECT_TRUE(mProbe.Events().empty());
    EXPECT_TRUE(Written().empty());

    // Backslashes become slashes.
    EXPECT_EQ(FileNavigator::PathText("C:\\a.wav"), "C:/a.wav");
}

TEST_F(FileNavigatorTest, ALongPathReachesTheParameterCutTo255BytesOnACharacterBoundary)
{
    struct Case
    {
        std::string mText;
        size_t mKept;
    };
    const std::string ascii255(255, 'a');
    const std::string e = "\xC3\xA9"; // two bytes
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    // The rows sit around the limit. 254 letters plus the two-byte character make 256 bytes; a cut
    // at 255 would split that character, so it is dropped whole and 254 bytes remain. With 253
    // letters it ends exactly at 255 and is kept. The three-byte character behaves alike with 253
    // and 252 letters.
    const Case cases[] = {
        {ascii255, 255},
        {ascii255 + "b", 255},
        {std::string(254, 'a') + e, 254},
        {std::string(253, 'a') + e, 255},
        {std::string(253, 'a') + euro, 253},
        {std::string(252, 'a') + euro, 255},
        {"", 0},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> block = FileNavigator::MakePathBlock(c.mText);
        ASSERT_EQ(block.size(), 256u);
        EXPECT_EQ(BlockText(block), c.mText.substr(0, c.mKept)) << c.mText.size();
        // The last byte is kept for the terminator, so even a text of 255 bytes ends in a NUL
        // inside the block.
        EXPECT_EQ(block[255], 0u);
    }

    // A real file with a name longer than that: the signal carries the whole path.
    std::string name;
    // Adds folders of 60 letters until the path passes 300 bytes. Many short names are used
    // because file systems commonly limit a single name to 255 bytes. The added characters take
    // one byte each, so the cut at 255 needs no step back to a character boundary.
    while ((mDir.Path() / "deep" / name).string().size() <= 300)
        name += std::string(60, 'n') + "/";
    const std::string deep = mDir.WriteFile("deep/" + name + "long.wav", "riff").string();
    auto navigator = Make();
    EXPECT_TRUE(navigator->ApplyFileChoice({AsFile(deep)}, true));
    EXPECT_EQ(mProbe.Events().front(), "FileChanged(" + deep + ")");
    ASSERT_EQ(Written().size(), 1u);
    EXPECT_EQ(Written()[0], deep.substr(0, 255));
}

TEST_F(FileNavigatorTest, WithoutAParameterNothingIsWrittenAndTheChoiceStillCounts)
{
    // Without a controller the write is skipped, but the choice still succeeds and mCurrentPath is
    // updated.
    auto navigator = Make(-1);
    EXPECT_FALSE(navigator->HasController());
    EXPECT_TRUE(navigator->ApplyFileChoice({AsFile(mSound)}, true));
    EXPECT_EQ(navigator->mCurrentPath, mSound);
    EXPECT_TRUE(Written().empty());
    // A navigator gone before the answer: the answer is dropped.
    navigator->OpenFileBrowser(true);
    // Destroyed while its request is still open. Choose then delivers the answer to a navigator
    // that no longer exists, so a callback that used it unchecked would touch freed memory.
    navigator.reset();
    EXPECT_TRUE(mChooser.Choose({AsFile(mSound)}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
