// The preset info record and panel on real preset files and a real database: the merge rule,
// selections whose subtype or designer has no row, a two-preset edit that writes only what the
// user touched, the trailing "*" of a typed name, a refused target, a failed write shown and
// undone, the delete of exactly the presets a confirmation named, and a picture of the panel on
// a two-preset selection.
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/PresetInfoModel.h"
#include "jucetalvesklib/src/PresetBrowser/PresetInfoViewer.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleFilledComponent.h"
#include "jucetalvesklib/src/Registration/LibraryCreators.h"
#include "jucetalvesklib/src/dialogs/BrowserCombobox.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/tests/PresetBrowser/AddItemTyping.h"
#include "jucetalvesklib/tests/PresetBrowser/BrowserFixture.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::BrowserTest
{
namespace
{
using Characteristics = PresetSaveInfo::Characteristics;

TEST(PresetSaveInfoMerge, RuleOverSequencesOfValues)
{
    struct Case
    {
        const char* mWhat;
        std::vector<std::string> mValues;
        std::string mText;
        bool mMixed;
    };
    const Case cases[] = {
        {"one value fills", {"Pads"}, "Pads", false},
        {"agreeing values keep it", {"Pads", "Pads", "Pads"}, "Pads", false},
        {"a second value empties and flags", {"Pads", "Keys"}, "", true},
        {"empty then set takes the value", {"", "Keys"}, "Keys", false},
        {"set then empty empties and flags", {"Keys", ""}, "", true},
        {"empty values agree", {"", ""}, "", false},
        {"flagged stays empty though later rows agree", {"A", "B", "C", "C"}, "", true},
        {"flagged ignores a return to the first", {"A", "B", "A"}, "", true},
        {"quotes are text", {"It's", "It's"}, "It's", false},
    };
    for (const Case& c : cases)
    {
        PresetSaveInfo info;
        for (const std::string& value : c.mValues)
            info.MergeField(PresetSaveInfo::kFieldBankName, value);
        EXPECT_EQ(info.mBankName, c.mText) << c.mWhat;
        EXPECT_EQ(info.IsMixed(PresetSaveInfo::kFieldBankName), c.mMixed) << c.mWhat;
        EXPECT_EQ(info.mMixedFields & ~PresetSaveInfo::kMixedBankName, 0u) << c.mWhat;
    }
    // Field 13 and beyond are no fields; 12 (the comment) is the last.
    PresetSaveInfo info;
    info.MergeField(13, "x");
    info.MergeField(-1, "x");
    info.MergeField(PresetSaveInfo::kFieldComment, "a");
    info.MergeField(PresetSaveInfo::kFieldComment, "b");
    EXPECT_EQ(info.mMixedFields, PresetSaveInfo::kMixedComment);
    info.Clear();
    EXPECT_EQ(info.mMixedFields, 0u);
    EXPECT_TRUE(info.mComment.empty());
}

class PresetInfoViewerTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        WriteInfoPreset("Alpha", "Mine", "Comment A", {{"Styles", {"Dark", "Wide"}}});
        WriteInfoPreset("Beta", "Mine", "Comment B", {{"Styles", {"Bright"}}});
        WriteInfoPreset("Gamma", "Other", "Comment C", {});
        Open();
        AttachView();
        mCtl = mController.get();
        mManager.SetPresetBrowserController(std::move(mController));
        MakeCurrent("Alpha", "Mine");
    }
    void TearDown() override
    {
        mViewer.reset();
        mManager.SetPresetBrowserController(nullptr);
    }
    void WriteInfoPreset(const std::string& inName, const std::string& inBank,
                         const std::string& inComment, const Characteristics& inCharacteristics)
    {
        PresetData preset;
        preset.mId = PresetDataId(inName, inBank);
        preset.mId.mInstrumentId = 68;
        preset.mId.mType = "Bass";
        preset.mId.mSoundDesigner = "Designer";
        preset.mId.mComment = inComment;
        preset.mId.mCharacteristics = inCharacteristics;
        WritePreset(preset);
    }
    fs::path File(const std::string& inBank, const std::string& inName) const
    {
        return Root() / "Kelvane V" / "User" / inBank / inName;
    }
    PresetDataId ReadFile(const std::string& inBank, const std::string& inName) const
    {
        PresetData data;
        EXPECT_TRUE(PresetData::ReadPresetFile(File(inBank, inName).string(), data, 0))
            << inBank << "/" << inName;
        return data.mId;
    }
    std::string Key(const std::string& inBank, const std::string& inName)
    {
        return mCtl->GetModel().GetPresetKeyFromPath(
            MakeComparablePath(File(inBank, inName), true));
    }
    void MakeCurrent(const std::string& inName, const std::string& inBank)
    {
        PresetData current;
        current.mId = ReadFile(inBank, inName);
        mManager.MakeCurrent(current, File(inBank, inName).string());
    }
    // The rows of the presets, selected in the browser's list.
    void Select(const std::vector<std::pair<std::string, std::string>>& inPresets)
    {
        mCtl->RefreshPresetList(true, false);
        std::vector<int32_t> rows;
        const auto& results = mCtl->GetModel().GetResults();
        for (const auto& [bank, name] : inPresets)
        {
            const std::string path = MakeComparablePath(File(bank, name), true);
            for (size_t i = 0; i < results.size(); ++i)
                if (results[i].mFilePath == path)
                    rows.push_back(static_cast<int32_t>(i));
        }
        ASSERT_EQ(rows.size(), inPresets.size());
        mView.mList.mSelection = rows;
    }
    static SimpleFilledComponentAttributes ColumnAttributes()
    {
        SimpleFilledComponentAttributes attributes;
        attributes.mItemHeight = 22;
        attributes.mElementsByRow = 4;
        attributes.mPadding = 4;
        attributes.mItemActiveColour = juce::Colour(0xFF3A7BD5u);
        attributes.mItemBackgroundColour = juce::Colour(0xFF505050u);
        attributes.mTextActiveColour = juce::Colour(0xFFFFFFFFu);
        return attributes;
    }
    template <class T, class... A>
    T& Add(DeclarativeUI::SmartComponent& ioParent, int inX, int inY, int inW, int inH,
           A&&... inArgs)
    {
        auto* child = new T(std::forward<A>(inArgs)...);
        ioParent.addAndMakeVisible(child);
        child->setBounds(inX, inY, inW, inH);
        ioParent.AddChild(child);
        return *child;
    }
    TextBox& AddBox(DeclarativeUI::SmartComponent& ioParent, const std::string& inName, int inY)
    {
        TextBoxAttributes attributes;
        attributes.mEditable = true;
        TextBox& box = Add<TextBox>(ioParent, 10, inY, 380, 26, inName, attributes);
        box.UpdateAfterChildrenLoading();
        return box;
    }
    // The panel as the description builds it: its children, then the shared popup and sets.
    PresetInfoViewer& Build()
    {
        mViewer = std::make_unique<PresetInfoViewer>("Preset Viewer", mManager);
        PresetInfoViewer& viewer = *mViewer;
        viewer.setSize(400, 420);
        viewer.SetBackgroundColour(juce::Colour(0xFF20242Au));
        AddBox(viewer, "Preset Name Editor", 10);
        AddBox(viewer, "Preset Sound Designer Editor", 42);
        AddBox(viewer, "Preset Artist Editor", 74);
        AddBox(viewer, "Preset Comments Editor", 106);
        for (const auto& [name, y] : {std::pair<const char*, int>{"Preset Type Selector", 138},
                                      {"Preset Pack Selector", 170}})
        {
            auto& selector = Add<BrowserCombobox>(viewer, 10, y, 380, 26, std::string(name));
            selector.mTextBox = &AddBox(selector, std::string(name) + " Box", 0);
            selector.mTextBox->setBounds(0, 0, 380, 26);
        }
        Add<SimpleFilledComponent>(viewer, 10, 206, 380, 60, "preset_viewer_characteristics",
                                   ColumnAttributes());
        int y = 276;
        for (const char* type : {"Styles", "Genres", "Characteristics"})
        {
            auto& set = Add<SimpleFilledComponent>(viewer, 10, y, 380, 40,
                                                   std::string("Characteristics Set ") + type,
                                                   ColumnAttributes());
            mShared.mComponents[std::string("Characteristics Set ") + type] = &set;
            y += 46;
        }
        mShared.mComponents["MessagePopup"] = &mPopup;
        viewer.UpdateAfterChildrenLoading();
        for (size_t i = 0; i < viewer.GetChildCount(); ++i)
            if (auto* column = dynamic_cast<SimpleFilledComponent*>(viewer.GetChildAt(i)))
                column->InitAfterAllGUILoaded(mShared);
        viewer.InitAfterAllGUILoaded(mShared);
        return viewer;
    }
    TextBox& Box(const std::string& inName)
    {
        return dynamic_cast<TextBox&>(*mViewer->GetChild(inName, true));
    }
    SimpleFilledComponent& Set(const std::string& inType)
    {
        return dynamic_cast<SimpleFilledComponent&>(
            *mShared.mComponents.at("Characteristics Set " + inType));
    }
    // A click on a set's item as the user makes it: toggled and recorded.
    void ClickItem(SimpleFilledComponent& ioSet, const std::string& inName, bool inSelected)
    {
        for (const auto& item : ioSet.GetItemButtons())
            if (item->GetText() == inName)
                item->SetToggleState(inSelected);
        ioSet.SetItemSelected(inSelected, inName, false, false);
    }
    static std::vector<std::string> Names(const Characteristics& inMap, const std::string& inType)
    {
        const auto found = inMap.find(inType);
        if (found == inMap.end())
            return {};
        std::vector<std::string> names = found->second;
        std::sort(names.begin(), names.end());
        return names;
    }
    Characteristics StoredCharacteristics(const std::string& inKey)
    {
        PresetInfoModel model(*mCtl, mManager);
        PresetSaveInfo info;
        info.mKeys = {inKey};
        model.GetInfo() = info;
        Characteristics map;
        model.GetCharacteristics(map, 0);
        return map;
    }

    PresetBrowserController* mCtl = nullptr;
    DeclarativeUI::SShared mShared;
    ::Talvesk::Test::FakeMessagePopup mPopup;
    std::unique_ptr<PresetInfoViewer> mViewer;
};

// A selection's description: fields that differ are emptied and flagged, shared ones kept; a
// preset whose subtype or designer key has no row is described all the same.
TEST_F(PresetInfoViewerTest, DescriptionOfASelection)
{
    const std::string alpha = Key("Mine", "Alpha");
    const std::string beta = Key("Mine", "Beta");
    const std::string gamma = Key("Other", "Gamma");
    Database& database = mCtl->GetModel().GetDatabase();
    ASSERT_EQ(database.execute(SqlStatement("UPDATE Preset_Id SET subtype_v2 = 0 WHERE key_id = ")
                                   .Bind(std::stoll(alpha))),
              0);
    ASSERT_EQ(
        database.execute(SqlStatement("UPDATE Preset_Id SET sound_designer = 0 WHERE key_id = ")
                             .Bind(std::stoll(beta))),
        0);
    PresetSaveInfo two;
    two.LoadFromDatabase({alpha, beta}, *mCtl);
    std::vector<std::string> keys = two.mKeys;
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> expected{alpha, beta};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(two.mName.empty());
    EXPECT_TRUE(two.IsMixed(PresetSaveInfo::kFieldName));
    EXPECT_EQ(two.mBankName, "Mine");
    EXPECT_FALSE(two.IsMixed(PresetSaveInfo::kFieldBankName));
    EXPECT_EQ(two.mTypeName, "Bass");
    // Beta's row comes first in the database's order, its designer empty: Alpha's then fills
    // the field.
    ASSERT_EQ(two.mKeys.front(), beta);
    EXPECT_EQ(two.mSoundDesigner, "Designer");
    EXPECT_TRUE(two.IsMixed(PresetSaveInfo::kFieldComment));
    EXPECT_FALSE(two.mIsFactory);

    const PresetSaveInfo three = LoadPresetSaveInfo(database, {alpha, "1 OR 1=1", beta, gamma});
    EXPECT_EQ(three.mKeys.size(), 3u);
    EXPECT_TRUE(three.IsMixed(PresetSaveInfo::kFieldBankName));
    EXPECT_TRUE(three.IsMixed(PresetSaveInfo::kFieldBankKey));

    // The key of the preset on display, by name and bank, and by path with a quote in it.
    PresetInfoModel model(*mCtl, mManager);
    PresetSaveInfo single;
    single.mName = "Gamma";
    single.mBankName = "Other";
    single.mInstrumentKey = "68";
    ASSERT_TRUE(model.FindPresetKey(single));
    EXPECT_EQ(model.GetInfo().mKeys, (std::vector<std::string>{gamma}));
    single.mName = "Gamma' OR '1'='1";
    model.FindPresetKey(single);
    EXPECT_TRUE(model.GetInfo().mKeys.empty());
    single.mName = "Gamma";
    single.mFilePath = File("Other", "Gamma").string();
    single.mBankName = "elsewhere";
    model.FindPresetKey(single);
    EXPECT_EQ(model.GetInfo().mKeys, (std::vector<std::string>{gamma}));

    // Nothing to write is no success.
    PresetInfoModel empty(*mCtl, mManager);
    EXPECT_FALSE(empty.SaveCharacteristics({}, {}));
}

// The characteristics of a save are written in one transaction: while another connection holds
// the write lock nothing is written and the save says so; afterwards both presets are written.
TEST_F(PresetInfoViewerTest, CharacteristicsOfASaveCommitTogether)
{
    const std::string alpha = Key("Mine", "Alpha");
    const std::string beta = Key("Mine", "Beta");
    PresetInfoModel model(*mCtl, mManager);
    model.GetInfo().LoadFromDatabase({alpha, beta}, *mCtl);
    const PresetInfoModel::Toggles toggles = {{"Styles", {{"Dark", false}, {"Glassy", true}}}};
    {
        Database other(DatabasePath(), ::Talvesk::Test::SystemSqliteApi());
        ScopedTransaction hold(other);
        ASSERT_TRUE(hold.HasBegun());
        EXPECT_FALSE(model.SaveCharacteristics({}, toggles));
    }
    EXPECT_EQ(Names(StoredCharacteristics(alpha), "Styles"),
              (std::vector<std::string>{"Dark", "Wide"}));
    EXPECT_EQ(Names(StoredCharacteristics(beta), "Styles"), (std::vector<std::string>{"Bright"}));
    EXPECT_TRUE(model.SaveCharacteristics({}, toggles));
    EXPECT_EQ(Names(StoredCharacteristics(alpha), "Styles"),
              (std::vector<std::string>{"Glassy", "Wide"}));
    EXPECT_EQ(Names(StoredCharacteristics(beta), "Styles"),
              (std::vector<std::string>{"Bright", "Glassy"}));
    // One key: linked to exactly what was chosen.
    model.GetInfo().LoadFromDatabase({beta}, *mCtl);
    EXPECT_TRUE(model.SaveCharacteristics({{"Genres", {"Ambient"}}}, {}));
    const Characteristics stored = StoredCharacteristics(beta);
    EXPECT_EQ(Names(stored, "Genres"), (std::vector<std::string>{"Ambient"}));
    EXPECT_TRUE(Names(stored, "Styles").empty());
}

// Two presets described: the name shows "Multiple Selection (2)", the shared designer and bank
// their values; a picture of the panel to look at.
TEST_F(PresetInfoViewerTest, TwoPresetSelectionShowsMultipleSelection)
{
    PresetInfoViewer& viewer = Build();
    Select({{"Mine", "Alpha"}, {"Mine", "Beta"}});
    viewer.UpdateInfo();
    TextBox& name = Box("Preset Name Editor");
    EXPECT_EQ(name.GetText(), "");
    EXPECT_EQ(name.GetTextBoxAttributes().mEmptyText, "Multiple Selection (2)");
    EXPECT_EQ(Box("Preset Comments Editor").GetTextBoxAttributes().mEmptyText,
              "Multiple Selection");
    EXPECT_EQ(Box("Preset Sound Designer Editor").GetText(), "Designer");
    EXPECT_EQ(Box("Preset Pack Selector Box").GetText(), "Mine");
    EXPECT_EQ(Box("Preset Type Selector Box").GetText(), "Bass");
    EXPECT_EQ(viewer.GetInfo().mKeys.size(), 2u);
    // Only a single preset's name can be edited.
    EXPECT_FALSE(name.isEnabled());
    EXPECT_TRUE(Box("Preset Comments Editor").isEnabled());
    // Both presets' characteristics are shown.
    auto* list = dynamic_cast<SimpleFilledComponent*>(
        viewer.GetChild("preset_viewer_characteristics", true));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetSelectedItems(), (std::vector<std::string>{"Bright", "Dark", "Wide"}));
    // A name typed into a set's " + " holds no "," (the sets join names with it) and at most
    // 16 characters of the name set.
    EXPECT_EQ(TypedIntoAddItem(Set("Styles"), "Warm,Dark+Wide"), "WarmDarkWide");
    EXPECT_EQ(TypedIntoAddItem(Set("Styles"), std::string(17, 'x')), std::string(16, 'x'));

    const juce::Image image = viewer.createComponentSnapshot(viewer.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "PresetInfoViewerTwoPresets.png"));
    // The background and the editors' own black.
    EXPECT_EQ(image.getPixelAt(395, 415).getARGB(), 0xFF20242Au);
    EXPECT_EQ(image.getPixelAt(200, 52).getBrightness() < 0.2f, true);
    // The first selected characteristic's item, in the active colour, left of its text.
    EXPECT_EQ(image.getPixelAt(14, 210).getARGB(), 0xFF3A7BD5u);

    // One preset again: the empty texts go.
    Select({{"Mine", "Beta"}});
    MakeCurrent("Beta", "Mine");
    viewer.UpdateInfo();
    EXPECT_EQ(name.GetText(), "Beta");
    EXPECT_EQ(name.GetTextBoxAttributes().mEmptyText, "");
    EXPECT_TRUE(name.isEnabled());
}

// An edit of two presets writes what the user touched and nothing else: names and comments
// stay, each keeps its own characteristics, the added one reaches both.
TEST_F(PresetInfoViewerTest, TwoPresetEditChangesOnlyWhatWasTouched)
{
    PresetInfoViewer& viewer = Build();
    Select({{"Mine", "Alpha"}, {"Mine", "Beta"}});
    viewer.UpdateInfo();
    Box("Preset Sound Designer Editor").SetTextBoxText("New Hand");
    ClickItem(Set("Styles"), "Dark", false);
    ClickItem(Set("Styles"), "Glassy", true);
    // A name the set offers only once the user typed it: the vocabulary may lack it.
    ASSERT_TRUE(viewer.SaveChanges()) << mPopup.mMessage;
    EXPECT_FALSE(mPopup.mShown) << mPopup.mMessage;
    for (const auto& [name, comment, styles] :
         {std::tuple<std::string, std::string, std::vector<std::string>>{
              "Alpha", "Comment A", {"Glassy", "Wide"}},
          {"Beta", "Comment B", {"Bright", "Glassy"}}})
    {
        const PresetDataId id = ReadFile("Mine", name);
        EXPECT_EQ(id.mName, name);
        EXPECT_EQ(id.mSoundDesigner, "New Hand") << name;
        EXPECT_EQ(id.mComment, comment) << name;
        EXPECT_EQ(id.mType, "Bass") << name;
        EXPECT_EQ(Names(id.mCharacteristics, "Styles"), styles) << name;
        EXPECT_EQ(Names(StoredCharacteristics(Key("Mine", name)), "Styles"), styles) << name;
    }
    // The toggles were written: a second save does not apply them again.
    EXPECT_TRUE(Set("Styles").GetRecordedChanges().empty());
    // The other bank's preset is untouched.
    EXPECT_EQ(ReadFile("Other", "Gamma").mSoundDesigner, "Designer");
}

// A typed name loses one trailing "*" (the modified mark), no more.
TEST_F(PresetInfoViewerTest, TrailingAsterisksOfATypedName)
{
    PresetInfoViewer& viewer = Build();
    const struct
    {
        const char* mTyped;
        const char* mSaved;
    } cases[] = {{"Alpha Two*", "Alpha Two"}, {"Alpha Three**", "Alpha Three*"}};
    std::string current = "Alpha";
    for (const auto& c : cases)
    {
        Select({{"Mine", current}});
        MakeCurrent(current, "Mine");
        viewer.UpdateInfo();
        ASSERT_EQ(viewer.GetInfo().mKeys.size(), 1u);
        Box("Preset Name Editor").SetTextBoxText(c.mTyped);
        ASSERT_TRUE(viewer.SaveChanges()) << c.mTyped << ": " << mPopup.mMessage;
        EXPECT_TRUE(fs::exists(File("Mine", c.mSaved))) << c.mTyped;
        EXPECT_FALSE(fs::exists(File("Mine", current))) << c.mTyped;
        EXPECT_EQ(ReadFile("Mine", c.mSaved).mName, c.mSaved);
        EXPECT_FALSE(Key("Mine", c.mSaved).empty());
        current = c.mSaved;
    }
}

// Return in an editor saves at once; Escape saves nothing.
TEST_F(PresetInfoViewerTest, ReturnSavesAndEscapeDoesNot)
{
    PresetInfoViewer& viewer = Build();
    Select({{"Mine", "Alpha"}});
    viewer.UpdateInfo();
    TextBox& comments = Box("Preset Comments Editor");
    comments.SetTextBoxText("Left with Escape");
    comments.NotifyTextValidated(false);
    EXPECT_EQ(ReadFile("Mine", "Alpha").mComment, "Comment A");
    comments.SetTextBoxText("Committed with Return");
    comments.NotifyTextValidated(true);
    EXPECT_EQ(ReadFile("Mine", "Alpha").mComment, "Committed with Return");
    EXPECT_FALSE(mPopup.mShown) << mPopup.mMessage;
}

// A preset hidden in the browser (a playlist's copy) is not reloaded by the save's refresh: it
// stays modified and the manager's listeners hear of its new description; a listed one is
// reloaded and not marked.
TEST_F(PresetInfoViewerTest, SavingAHiddenPresetKeepsItModifiedAndTellsTheListeners)
{
    struct Recorder : IPresetManager::IListener
    {
        void OnPresetManagerChanged() override {}
        void OnCurrentPresetChanged() override {}
        void OnCurrentPresetEdited(PresetDataId inId, int32_t, int32_t) override
        {
            mComments.push_back(inId.mComment);
        }
        std::vector<std::string> mComments;
    };
    for (const bool hidden : {false, true})
    {
        SCOPED_TRACE(hidden ? "hidden" : "listed");
        PresetData current;
        current.mId = ReadFile("Mine", "Alpha");
        current.mId.mIsHiddenInBrowser = hidden;
        mManager.MakeCurrent(current, File("Mine", "Alpha").string());
        mManager.SetModified(false);
        const int64_t key = std::stoll(Key("Mine", "Alpha"));
        SqlStatement hide("UPDATE Preset_Id SET hide_in_browser = ");
        hide.Bind(int64_t{hidden ? 1 : 0}) << " WHERE key_id = ";
        hide.Bind(key);
        ASSERT_EQ(mCtl->GetModel().GetDatabase().execute(hide), 0);
        PresetInfoViewer& viewer = Build();
        mView.mList.mSelection = {};
        viewer.UpdateInfo();
        Recorder recorder;
        mManager.AddListener(&recorder);
        const std::string comment = hidden ? "Hidden edit" : "Listed edit";
        Box("Preset Comments Editor").SetTextBoxText(comment);
        ASSERT_TRUE(viewer.SaveChanges()) << mPopup.mMessage;
        mManager.RemoveListener(&recorder);
        EXPECT_EQ(ReadFile("Mine", "Alpha").mComment, comment);
        EXPECT_EQ(mManager.IsModified(), hidden);
        EXPECT_EQ(recorder.mComments,
                  hidden ? std::vector<std::string>{comment} : std::vector<std::string>{});
    }
}

// A subtype typed while no type is chosen brings the type whose list holds it.
TEST_F(PresetInfoViewerTest, TypedSubtypeBringsItsType)
{
    PresetInfoViewer& viewer = Build();
    Select({{"Mine", "Alpha"}});
    viewer.UpdateInfo();
    viewer.SetChosenType("");
    Box("Preset Type Selector Box").SetTextBoxText("Mallets");
    ASSERT_TRUE(viewer.SaveChanges()) << mPopup.mMessage;
    EXPECT_EQ(viewer.GetChosenType(), "Keys");
    const PresetDataId alpha = ReadFile("Mine", "Alpha");
    EXPECT_EQ(alpha.mType, "Keys");
    EXPECT_EQ(alpha.mSubtype, "Mallets");
    const PresetSaveInfo stored =
        LoadPresetSaveInfo(mCtl->GetModel().GetDatabase(), {Key("Mine", "Alpha")});
    EXPECT_EQ(stored.mTypeName, "Keys");
    EXPECT_EQ(stored.mSubtypeName, "Mallets");
}

// A target the controller refuses: its reason shown under "Operation canceled", nothing written,
// the description shown again.
TEST_F(PresetInfoViewerTest, RefusedTargetShowsItsReason)
{
    PresetInfoViewer& viewer = Build();
    Select({{"Mine", "Alpha"}});
    viewer.UpdateInfo();
    Box("Preset Pack Selector Box").SetTextBoxText("Factory");
    Box("Preset Comments Editor").SetTextBoxText("changed");
    EXPECT_FALSE(viewer.SaveChanges());
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mTitle, "Operation canceled");
    EXPECT_EQ(mPopup.mMessage, "This bank name is not allowed.");
    EXPECT_TRUE(mPopup.mMessageVisible);
    EXPECT_EQ(ReadFile("Mine", "Alpha").mComment, "Comment A");
    EXPECT_EQ(Box("Preset Pack Selector Box").GetText(), "Mine");
    EXPECT_EQ(Box("Preset Comments Editor").GetText(), "Comment A");
}

// One preset of two cannot be written: the failure is shown, the other is written, and the
// failed one keeps the characteristics its file holds.
TEST_F(PresetInfoViewerTest, FailedWriteIsShownAndItsLinksPutBack)
{
    PresetInfoViewer& viewer = Build();
    Select({{"Mine", "Alpha"}, {"Mine", "Beta"}});
    viewer.UpdateInfo();
    const std::string beta = Key("Mine", "Beta");
    fs::remove(File("Mine", "Beta"));
    Box("Preset Comments Editor").SetTextBoxText("Both");
    ClickItem(Set("Styles"), "Glassy", true);
    EXPECT_FALSE(viewer.SaveChanges());
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mTitle, "Operation canceled");
    EXPECT_EQ(mPopup.mMessage.rfind("1 of 2 presets were not saved: ", 0), 0u) << mPopup.mMessage;
    const PresetDataId alpha = ReadFile("Mine", "Alpha");
    EXPECT_EQ(alpha.mComment, "Both");
    EXPECT_EQ(Names(alpha.mCharacteristics, "Styles"),
              (std::vector<std::string>{"Dark", "Glassy", "Wide"}));
    EXPECT_EQ(Names(StoredCharacteristics(beta), "Styles"), (std::vector<std::string>{"Bright"}));
}

// The confirmation names the described presets and Ok deletes those, even when the list's
// selection changed meanwhile.
TEST_F(PresetInfoViewerTest, DeleteConfirmationDeletesWhatItNamed)
{
    PresetInfoViewer& viewer = Build();
    Select({{"Mine", "Alpha"}, {"Mine", "Beta"}});
    viewer.UpdateInfo();
    viewer.DeleteSelection();
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mType, 1);
    EXPECT_EQ(mPopup.mMessage, "Are you sure you want to delete 2 presets?");
    EXPECT_EQ(mPopup.mRows[0].mText, "Ok");
    EXPECT_EQ(mPopup.mRows[1].mText, "Cancel");
    Select({{"Other", "Gamma"}});
    mPopup.Press(0);
    EXPECT_FALSE(fs::exists(File("Mine", "Alpha")));
    EXPECT_FALSE(fs::exists(File("Mine", "Beta")));
    EXPECT_TRUE(fs::exists(File("Other", "Gamma")));
    EXPECT_TRUE(Key("Mine", "Alpha").empty());

    // One preset: no plural; Cancel deletes nothing.
    Select({{"Other", "Gamma"}});
    MakeCurrent("Gamma", "Other");
    viewer.UpdateInfo();
    viewer.DeleteSelection();
    EXPECT_EQ(mPopup.mMessage, "Are you sure you want to delete 1 preset?");
    mPopup.Press(1);
    EXPECT_TRUE(fs::exists(File("Other", "Gamma")));
}

// The slots catch what their body throws: a viewer whose controller went away logs and goes on.
TEST_F(PresetInfoViewerTest, SlotsCatchAndCreatorIsRegistered)
{
    PresetInfoViewer& viewer = Build();
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(viewer.GetSlot("UpdateInfo", entry));
    auto slot = boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue);
    mManager.SetPresetBrowserController(nullptr);
    EXPECT_NO_THROW(slot());
    EXPECT_THROW(viewer.UpdateInfo(), std::runtime_error);
    DeclarativeUI::RegisterLibraryCreators();
    const auto* rule = DeclarativeUI::FindWidgetRule("preset-viewer");
    ASSERT_NE(rule, nullptr);
    EXPECT_NE(DeclarativeUI::FindWidgetCreator(*rule), nullptr);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::BrowserTest
