/*
 * Checks a file browser whose selection lives in data parameters as zero-padded text. Selecting a
 * file writes its path, and its name if there is a parameter for it, and the view is updated from
 * those parameters; a preset load takes the same way in through UpdateViewFromModel. Since a
 * preset can hold any path, the tests separate what is shown from what Save and Delete may act on.
 * The last two tests build the browser from a description, to check which class the factory picks
 * and how sample folders are resolved.
 */
#include "jucetalvesklib/src/widgets/files/MiniFileBrowserControlled.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/FakeSamplesManager.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/NotifyingControllerGenerator.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;
using ControlledStrings = std::vector<std::string>;

// Ids that tests pass to the browser and use again to look up the stored bytes.
constexpr int32_t kPathId = 1;
constexpr int32_t kNameId = 2;

// Works on real files below a temporary root. The generator and that root outlive each browser,
// which is a local variable of its test.
class MiniFileBrowserControlledTest : public ::testing::Test
{
protected:
    // outside.mid lies beside folder A and not in it, so it exists on disk without belonging to a
    // declared folder.
    MiniFileBrowserControlledTest()
    {
        for (const char* file : {"A/b.mid", "A/c.mid", "outside.mid"})
            mRoot.WriteFile(file, "x");
        // Data parameters of 64 bytes, as the description declares them.
        mGenerator.mDataSize = 64;
    }
    // Gives an absolute path with forward slashes, the form in which the browser's paths are
    // compared.
    std::string P(const std::string& inRelative) const { return (mRoot.Path() / inRelative).generic_string(); }
    std::unique_ptr<MiniFileBrowserControlled> Make(const std::vector<int32_t>& inIds,
                                                    const ControlledStrings& inTitles)
    {
        // Only A is declared as a folder. Save and Delete are always declared, so a menu without
        // Delete is due to the current selection.
        std::vector<MiniFileBrowser::Entry> entries = {{MiniFileBrowser::kFolder, P("A"), "", 0},
                                                       {MiniFileBrowser::kSave, "Save", "", 0},
                                                       {MiniFileBrowser::kDelete, "Delete", "", 0}};
        auto browser = std::make_unique<MiniFileBrowserControlled>("browser", std::move(entries),
                                                                   ControlledStrings{".mid"}, &mGenerator, inIds,
                                                                   inTitles);
        browser->SetEmptySelectionText("<none>");
        mSignals = &mContext.AddReceiver("signals");
        // Both signals end up in one receiver with the same "Str" form, so a test must call Take
        // first if it wants to count the calls of a single action.
        for (const char* signal : {"FilePathChanged", "SaveFile"})
            EXPECT_TRUE(DeclarativeUI::SignalConnector(*browser, *mSignals).Connect(signal, "Str"));
        return browser;
    }
    // The text a parameter holds, up to its zero padding.
    std::string Text(int32_t inId) const
    {
        // The parameter must already exist in the generator, since the result of Find is used
        // directly.
        const auto& data = mGenerator.Find(inId)->mData;
        return {data.begin(), std::find(data.begin(), data.end(), uint8_t{0})};
    }
    // A preset load puts a path into the path parameter.
    void Deliver(MiniFileBrowserControlled& ioBrowser, int32_t inId, const std::string& inText)
    {
        // The block has the parameter's full 64 bytes, and the zeros after the text mark its end
        // for Text.
        std::vector<uint8_t> block(64, 0);
        std::copy(inText.begin(), inText.end(), block.begin());
        // Assigning the bytes directly notifies nobody, so the view has to be told by the call
        // that follows.
        mGenerator.Find(inId)->mData = block;
        ioBrowser.UpdateViewFromModel(inId);
    }
    ControlledStrings Take()
    {
        ControlledStrings calls = mSignals->Take();
        // The temporary root differs between runs. Cutting it out of the recorded calls leaves
        // short texts such as "Str(A/b.mid)". The inner loop repeats until no occurrence is left.
        const std::string root = mRoot.Path().generic_string() + "/";
        for (std::string& call : calls)
            for (size_t at = call.find(root); at != std::string::npos; at = call.find(root))
                call.erase(at, root.size());
        return calls;
    }

    // Declared first, so JUCE is set up before the other members and shut down after them.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mRoot{"kv-controlled-browser"};
    ::Talvesk::Test::NotifyingControllerGenerator mGenerator;
    ActionTest::Context mContext;
    ActionTest::Receiver* mSignals = nullptr;
};

TEST_F(MiniFileBrowserControlledTest, TheSelectionGoesThroughItsParameters)
{
    // Ids and titles are paired by position: the title says what the parameter with the same index
    // is used for.
    auto browser = Make({kPathId, kNameId}, {"file-path", "file-name"});
    EXPECT_EQ(browser->GetFilePathParamId(), kPathId);
    EXPECT_EQ(browser->GetFileNameParamId(), kNameId);
    browser->SetCurrentFile(P("A/b.mid"));
    EXPECT_EQ(Text(kPathId), P("A/b.mid"));
    // The name parameter gets the file name without folder and extension.
    EXPECT_EQ(Text(kNameId), "b");
    EXPECT_EQ(mGenerator.Find(kPathId)->mData.size(), 64u) << "the text is padded to the parameter's size";
    EXPECT_EQ(browser->GetCurrentFile(), P("A/b.mid"));
    EXPECT_EQ(browser->GetDisplayedName(), "b");
    // Two parameters were written, but the selection is reported only once.
    EXPECT_EQ(Take(), (ControlledStrings{"Str(A/b.mid)"}));
    // "next" steps through the parameter as well.
    browser->SetFile("next");
    EXPECT_EQ(Text(kPathId), P("A/c.mid"));
    // An empty name parameter shows the empty-selection text.
    Deliver(*browser, kNameId, "");
    // The displayed name comes from the name parameter alone: the path parameter still holds
    // A/c.mid at this point.
    EXPECT_EQ(browser->GetDisplayedName(), "<none>");
}

TEST_F(MiniFileBrowserControlledTest, APresetPathIsSavedOrDeletedOnlyInsideTheDeclaredFolders)
{
    auto browser = Make({kPathId}, {"file-path"});
    struct Case
    {
        std::string mPath;
        bool mSaved;
    };
    // "A/../outside.mid" starts with the declared folder as text but leads out of it. The relative
    // "A/b.mid" is refused too, although a file of that name exists below the root.
    for (const Case& c : {Case{P("A/b.mid"), true}, Case{P("A/../outside.mid"), false}, Case{P("outside.mid"), false},
                          Case{"/etc/passwd", false}, Case{"A/b.mid", false}})
    {
        SCOPED_TRACE(c.mPath);
        Deliver(*browser, kPathId, c.mPath);
        // Selected and shown as the preset holds it...
        EXPECT_EQ(browser->GetCurrentFile(), c.mPath);
        // Discards what the delivery itself emitted, so the next count covers Save alone.
        Take();
        // ...but handed out as a target only inside a declared folder.
        browser->Save();
        EXPECT_EQ(Take().size(), c.mSaved ? 1u : 0u);
        const ControlledStrings menu = [&]
        {
            ControlledStrings texts;
            for (const MenuItem& item : browser->FillMenu().mItems)
                texts.push_back(item.mText);
            return texts;
        }();
        // The Delete item appears under the same condition as saving, so a path outside the
        // folders is never offered for deletion.
        EXPECT_EQ(std::count(menu.begin(), menu.end(), "Delete"), c.mSaved ? 1 : 0);
    }
    EXPECT_TRUE(fs::exists(P("outside.mid")));
}

TEST_F(MiniFileBrowserControlledTest, DeclarationErrorsAreRefusedAtCreation)
{
    // The data size is still 64 here, so this error can only come from the unknown title.
    EXPECT_THROW(Make({kPathId}, {"file-size"}), CException);
    // With size 0 the parameters no longer count as data, and each known title must be refused
    // with its own message.
    mGenerator.mDataSize = 0;
    for (const auto& [titles, message] :
         std::vector<std::pair<ControlledStrings, std::string>>{
             {{"file-path"}, "MiniFileBrowser : file path param must be a data."},
             {{"file-name"}, "MiniFileBrowser : file name param must be a data."}})
    {
        try
        {
            // Make has to throw; reaching the next line means that the declaration was accepted.
            Make({kPathId}, titles);
            ADD_FAILURE() << "no error for " << titles[0];
        }
        catch (const CException& inError)
        {
            EXPECT_NE(std::string(inError.what()).find(message), std::string::npos) << inError.what();
        }
    }
}

TEST_F(MiniFileBrowserControlledTest, TheFactoryChoosesTheBrowserByItsParameters)
{
    RegisterWidgets();
    struct Case
    {
        std::string mAttributes;
        std::string mChildren;
        bool mControlled;
    };
    // Either a param attribute or multiple_params children select the controlled class. The last
    // case lists the name before the path, so the roles have to come from the titles and not from
    // the order.
    for (const Case& c : {Case{"", "", false}, Case{" param=\"Path\"", "", true},
                          Case{"",
                               "<multiple_params param=\"Name\" title=\"file-name\"/>"
                               "<multiple_params param=\"Path\" title=\"file-path\"/>",
                               true}})
    {
        SCOPED_TRACE(c.mAttributes + c.mChildren);
        DeclarativeUI::UIBuilderRig rig;
        // The map key is the parameter id, so "Path" is 1 and "Name" is 2. Each holds 64 zero
        // bytes and therefore counts as a data parameter.
        rig.mGenerator.mParams[1] = {"Path", {}, 0, 0.0f, std::vector<uint8_t>(64, 0)};
        rig.mGenerator.mParams[2] = {"Name", {}, 0, 0.0f, std::vector<uint8_t>(64, 0)};
        rig.Write("presets/a.mid", "x");
        const std::string xml = "<mini_file_browser title=\"M\" x=\"0\" y=\"0\" w=\"80\" h=\"20\"" +
                                c.mAttributes + ">" + c.mChildren + "<folder path=\"presets\"/></mini_file_browser>";
        ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(xml)))) << rig.ErrorMessage();
        auto* controlled = dynamic_cast<MiniFileBrowserControlled*>(rig.Find("M"));
        EXPECT_EQ(controlled != nullptr, c.mControlled);
        // The controlled browser derives from the plain one, so this cast succeeds in every case.
        EXPECT_NE(dynamic_cast<MiniFileBrowser*>(rig.Find("M")), nullptr);
        if (controlled != nullptr)
        {
            // Holds for both ways of declaring the path, the single attribute and the titled
            // children.
            EXPECT_EQ(controlled->GetFilePathParamId(), 1);
        }
    }
}
TEST_F(MiniFileBrowserControlledTest, SampleFoldersLieBelowTheSamplesManagersRoot)
{
    RegisterWidgets();
    const std::string element = "<mini_file_browser title=\"M\" x=\"0\" y=\"0\" w=\"80\" h=\"20\">"
                                "<folder path=\"A\" is-sample-path=\"1\"/></mini_file_browser>";
    ::Talvesk::Test::FakeSamplesManager host;
    host.mRoot = mRoot.Path().generic_string();
    DeclarativeUI::UIBuilderRig rig;
    // The manager must be set before BuildText, because folder paths are resolved while the
    // description is built.
    rig.mBuilder->SetSamplesManager(&host);
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(element)))) << rig.ErrorMessage();
    auto* browser = dynamic_cast<MiniFileBrowser*>(rig.Find("M"));
    ASSERT_NE(browser, nullptr);
    // The first entry holds the resolved absolute path and not the "A" from the description.
    EXPECT_EQ(browser->GetEntries().at(0).mText, P("A"));

    // Without a samples manager the base is empty: an absolute folder stands as it is, a
    // relative one has nothing to lie below.
    DeclarativeUI::UIBuilderRig bare;
    // Unlike a folder that is merely absent, a relative sample path without a base makes the whole
    // build fail.
    EXPECT_FALSE(bare.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(element))));
    EXPECT_NE(bare.ErrorMessage().find("MiniFileBrowser : no samples folder for folder path A"), std::string::npos)
        << bare.ErrorMessage();
    DeclarativeUI::UIBuilderRig absolute;
    ASSERT_TRUE(absolute.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<mini_file_browser title=\"M\" x=\"0\" y=\"0\" w=\"80\" h=\"20\"><folder path=\"" +
        P("A") + "\" is-sample-path=\"1\"/></mini_file_browser>"))))
        << absolute.ErrorMessage();
    auto* plain = dynamic_cast<MiniFileBrowser*>(absolute.Find("M"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetEntries().at(0).mText, P("A"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
