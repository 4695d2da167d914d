/*
 * Runs FilePathFormatter against a real directory tree and checks the four text signals it sends
 * for a path. Make builds a formatter from an XML snippet, Format calls its slot and hands back
 * what the probe recorded, and Texts writes the expected events in the same form and order. The
 * shared build data is a fixture member, so a test fills in constants, the parameter resolver and
 * the controller generator before it calls Make. A formatter bound to a parameter is driven
 * through its view update instead of the slot.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/FilePathFormatter.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;
using Test::SignalProbe;
using Test::XmlSnippet;
using TextSig = void(const std::string&);

class FilePathFormatterTest : public ::testing::Test
{
protected:
    FilePathFormatterTest()
    {
        // The tests rely on the names and the existence of these files; the four bytes of content
        // play no part.
        mTree.WriteFile("Samples/kick.wav", "RIFF");
        mTree.WriteFile("Loops/a.b.wav", "RIFF");
        // Resolved up front because the expected texts are compared as strings: should the
        // temporary folder be reached through a symbolic link, a formatter that resolves links
        // would otherwise answer with another prefix.
        mRoot = fs::canonical(mTree.Path()).string();
        // A link that points at itself. Resolving it fails with an error, which is a different
        // outcome from a file that is simply not there.
        fs::create_symlink(mTree.Path() / "loop", mTree.Path() / "loop");
    }

    // The four texts the formatter sends for one path.
    std::vector<std::string> Format(FilePathFormatter& ioFormatter, const std::string& inPath)
    {
        // A new probe for each call keeps the events of one path apart from those of the path
        // before.
        SignalProbe probe;
        for (const char* name : {"FilePath", "FileNameWithExt", "FileName", "ParentFolderName"})
            EXPECT_TRUE(probe.Watch<TextSig>(ioFormatter, name));
        DeclarativeUI::SignalSlotEntry slot;
        EXPECT_TRUE(ioFormatter.GetSlot("FormatFilePath", slot));
        // The cast throws boost::bad_any_cast unless the slot holds exactly this function type, so
        // a changed signature shows up here.
        boost::any_cast<DeclarativeUI::SlotFunction<TextSig>>(slot.mValue)(inPath);
        return probe.Events();
    }
    // Spells events the way the probe does, as "Signal(argument)": an empty path with the name
    // "none" starts with "FilePath()" and "FileNameWithExt(none)".
    static std::vector<std::string> Texts(const std::string& inPath, const std::string& inWithExt,
                                          const std::string& inName, const std::string& inFolder)
    {
        return {"FilePath(" + inPath + ")", "FileNameWithExt(" + inWithExt + ")",
                "FileName(" + inName + ")", "ParentFolderName(" + inFolder + ")"};
    }
    std::unique_ptr<FilePathFormatter> Make(const std::string& inXml)
    {
        // The snippet dies when Make returns, so Create has to take what it needs from the node
        // during the call.
        XmlSnippet xml(inXml);
        return FilePathFormatter::Create(*xml.Root(), "paths", mShared);
    }

    ::Talvesk::Test::TempDir mTree{"kv-pathformatter"};
    std::string mRoot;
    DeclarativeUI::SShared mShared;
};

TEST_F(FilePathFormatterTest, PathsGiveTheirFourTexts)
{
    auto formatter = Make("<file-path-formatter empty-path-file-name='none' "
                          "empty-path-parent-folder-name='nowhere'/>");
    auto unchecked = Make("<file-path-formatter empty-path-file-name='none' "
                          "empty-path-parent-folder-name='nowhere' check-if-path-exists='0'/>");
    // The first formatter has no check-if-path-exists attribute, so this also pins the default:
    // existence is checked.
    EXPECT_TRUE(formatter->GetCheckExistence());
    EXPECT_FALSE(unchecked->GetCheckExistence());
    std::string backslashed = mRoot + "/Samples/kick.wav";
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    const auto absent = Texts("", "none", "none", "nowhere");
    struct Case
    {
        std::string mInput;
        std::vector<std::string> mChecked;
        std::vector<std::string> mUnchecked;
    };
    // Paths are normalised before they are split, and without needing the disk:
    // "/Gone/./x/../snare.tar.gz" becomes "/Gone/snare.tar.gz" although no such folder exists. The
    // name is cut at the last dot, so "a.b.wav" gives "a.b" and "snare.tar.gz" gives "snare.tar".
    // A missing file counts as absent just for the checking formatter; an empty input is absent
    // for both.
    const Case cases[] = {
        {mRoot + "/Samples/kick.wav",
         Texts(mRoot + "/Samples/kick.wav", "kick.wav", "kick", "Samples"),
         Texts(mRoot + "/Samples/kick.wav", "kick.wav", "kick", "Samples")},
        {backslashed, Texts(mRoot + "/Samples/kick.wav", "kick.wav", "kick", "Samples"),
         Texts(mRoot + "/Samples/kick.wav", "kick.wav", "kick", "Samples")},
        {mRoot + "/Samples/../Loops/a.b.wav",
         Texts(mRoot + "/Loops/a.b.wav", "a.b.wav", "a.b", "Loops"),
         Texts(mRoot + "/Loops/a.b.wav", "a.b.wav", "a.b", "Loops")},
        {mRoot + "/Samples/snare.wav", absent,
         Texts(mRoot + "/Samples/snare.wav", "snare.wav", "snare", "Samples")},
        {mRoot + "/Gone/./x/../snare.tar.gz", absent,
         Texts(mRoot + "/Gone/snare.tar.gz", "snare.tar.gz", "snare.tar", "Gone")},
        {"", absent, absent},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Format(*formatter, c.mInput), c.mChecked) << c.mInput;
        EXPECT_EQ(Format(*unchecked, c.mInput), c.mUnchecked) << c.mInput;
    }
}

TEST_F(FilePathFormatterTest, UnreadablePathsAreLoggedAndAbsent)
{
    auto formatter = Make("<file-path-formatter empty-path-file-name='none'/>");
    auto unchecked = Make("<file-path-formatter check-if-path-exists='false'/>");
    const std::string loop = mRoot + "/loop";
    // A single folder name of 300 characters is beyond the usual limit of 255 bytes, so the file
    // system reports an error rather than "not found".
    const std::string tooLong = mRoot + "/" + std::string(300, 'n') + "/kick.wav";
    for (const std::string& path : {loop, tooLong})
    {
        ::Talvesk::Test::LogCapture log("gui warning\n");
        // Neither formatter lets the unreadable path through, not even the one that skips the
        // existence check. The parent text is empty because no attribute sets it.
        EXPECT_EQ(Format(*formatter, path), Texts("", "none", "none", "")) << path;
        EXPECT_EQ(Format(*unchecked, path), Texts("", "", "", "")) << path;
        const auto lines = log.Matching("[FilePathFormatter] Cannot read the path " + path + ": ");
        // One line from each of the two formatters. The capture is made anew for each path, so the
        // count starts from zero.
        EXPECT_EQ(lines.size(), 2u) << path;
        EXPECT_EQ(log.Levels(), (std::vector<std::string>{"error", "error"}));
    }
}

TEST_F(FilePathFormatterTest, AttributesTakeTheBuildsConstants)
{
    mShared.SetSyntaxVersion(2);
    mShared.AddStringConstant("NONE", "(none)", false);
    // A fraction below one must not be taken for true: the flag is expected to be off further
    // down. The attribute names this constant bare, without the ${} used for the text constant.
    mShared.AddDoubleConstant("CHECK", 0.4, false);
    auto formatter =
        Make("<f empty-path-file-name='${NONE}' "
             "empty-path-parent-folder-name='in ${NONE}' check-if-path-exists='CHECK'/>");
    EXPECT_EQ(formatter->GetEmptyFileNameText(), "(none)");
    EXPECT_EQ(formatter->GetEmptyParentFolderText(), "in (none)");
    EXPECT_FALSE(formatter->GetCheckExistence());

    // Absent attributes keep the current values.
    XmlSnippet empty("<f/>");
    // Reads into a formatter that already has values. The flag is the telling one: it stays false,
    // whereas a reset to the default would make it true.
    formatter->ReadAttributes(*empty.Root(), mShared);
    EXPECT_EQ(formatter->GetEmptyFileNameText(), "(none)");
    EXPECT_FALSE(formatter->GetCheckExistence());

    // An unknown constant and a word that is neither a flag nor a constant both stop the build
    // with an exception; no default is put in their place.
    EXPECT_THROW(Make("<f empty-path-file-name='${MISSING}'/>"), CException);
    EXPECT_THROW(Make("<f check-if-path-exists='maybe'/>"), CException);
}

TEST_F(FilePathFormatterTest, ABoundFormatterFollowsItsParameter)
{
    ::Talvesk::Test::FakeControllerGenerator generator;
    mShared.mControllerGenerator = &generator;
    // Only "SamplePath" resolves, to id 7; -1 stands for an unknown name.
    mShared.mParamResolver = [](const std::string&, const std::string& inName, bool&)
    { return inName == "SamplePath" ? 7 : -1; };
    const std::string path = mRoot + "/Samples/kick.wav";
    // The controller exists once the formatter binds: give it its data before the check.
    struct DataGenerator : ::Talvesk::Test::FakeControllerGenerator
    {
        std::string mPath;
        DeclarativeUI::IParameterController*
        CreateController(int32_t inId, DeclarativeUI::SmartComponent* inC,
                         DeclarativeUI::IViewControlled* inV) override
        {
            auto* controller = static_cast<::Talvesk::Test::FakeParameterController*>(
                FakeControllerGenerator::CreateController(inId, inC, inV));
            // Five zero bytes follow the path, as in a data block larger than its text. The
            // expected texts have no trailing zeros, so the formatter must end the path at the
            // first one.
            controller->mDataSize = static_cast<int32_t>(mPath.size()) + 5;
            controller->mData.assign(mPath.begin(), mPath.end());
            controller->mData.resize(mPath.size() + 5, 0);
            return controller;
        }
    } dataGenerator;
    // Must be set before Make, because the controller copies the path at the moment it is created.
    dataGenerator.mPath = path;
    mShared.mControllerGenerator = &dataGenerator;
    auto formatter = Make("<file-path-formatter param='SamplePath'/>");
    DeclarativeUI::SignalSlotEntry slot;
    // A bound formatter does not offer the slot, which leaves the parameter as its source of
    // paths.
    EXPECT_FALSE(formatter->GetSlot("FormatFilePath", slot));
    ASSERT_EQ(dataGenerator.mMade.size(), 1u);
    EXPECT_EQ(dataGenerator.mMade[0]->mParamId, 7);

    SignalProbe probe;
    for (const char* name : {"FilePath", "FileNameWithExt", "FileName", "ParentFolderName"})
        probe.Watch<TextSig>(*formatter, name);
    formatter->onAllGUILoaded();
    formatter->UpdateViewFromModel(7);
    const auto kick = Texts(path, "kick.wav", "kick", "Samples");
    std::vector<std::string> twice = kick;
    twice.insert(twice.end(), kick.begin(), kick.end());
    // The four texts are sent once when the GUI is loaded and once more by the view update, eight
    // events in all. An unchanged path is sent again.
    EXPECT_EQ(probe.Events(), twice);

    probe.Clear();
    // With no bytes left the path is empty, so the empty-path texts go out; they are empty strings
    // because this formatter sets neither attribute.
    dataGenerator.mMade[0]->mData.clear();
    formatter->UpdateViewFromModel(7);
    EXPECT_EQ(probe.Events(), Texts("", "", "", ""));

    // Unbound formatters publish only when asked.
    auto unbound = Make("<file-path-formatter/>");
    SignalProbe quiet;
    quiet.Watch<TextSig>(*unbound, "FilePath");
    unbound->onAllGUILoaded();
    EXPECT_TRUE(quiet.Events().empty());

    // A parameter without data cannot hold a path.
    mShared.mControllerGenerator = &generator;
    try
    {
        Make("<file-path-formatter param='SamplePath'/>");
        FAIL() << "a parameter without data was accepted";
    }
    catch (const CException& inError)
    {
        // Comparing rfind from position 0 with 0 tests for a prefix; the text after the bracket is
        // left open.
        EXPECT_EQ(std::string(inError.what())
                      .rfind("[FilePathFormatter] Parameter param7 is not "
                             "a data.(",
                             0),
                  0u);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
