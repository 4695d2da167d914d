/*
 * Tests hand these objects to code that expects the real interfaces, then read the public fields
 * to see what it did. Calls flow one way: the preset manager makes and hands over its browser but
 * keeps a raw pointer, through which a test sets the answer to a load and reads the paths asked
 * for. The popup stores what it is told and runs a row's action only when the test presses that
 * row. SetType wipes the popup's rows and message, so texts and callbacks have to be set after it.
 */
#pragma once
// What the tutorial runner talks to, faked: a preset manager with number preferences, a
// modified flag and a browser controller that records the preset loads (and can refuse
// them), and a message popup that records its type, texts and rows and runs a row's action on
// request. Header-only, as the widget harness.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/Preset/IPresetBrowserController.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"

namespace Talvesk::Test
{
class FakeTutoBrowser : public JuceTalveskLib::IPresetBrowserController
{
public:
    using PresetDataId = JuceTalveskLib::PresetDataId;

    // The path is recorded before the answer is given, so a refused load appears in mLoads too.
    // Paths accumulate, while the other arguments keep only the latest call: after two loads
    // mLoads has two entries and mLastSlot is the second slot.
    bool LoadPresetFromPath(bool inAsync, uint32_t inSlot, const std::string& inPath, int32_t inRequestCode,
                            bool inFlag) override
    {
        mLoads.push_back(inPath);
        mLastAsync = inAsync;
        mLastSlot = inSlot;
        mLastCode = inRequestCode;
        mLastFlag = inFlag;
        return mAccept;
    }
    // From here on the answers are fixed: notifications do nothing, queries give false or an empty
    // string whatever the argument.
    void NotifyPresetLoaded(uint32_t) override {}
    void NotifyLoadResult(int32_t) override {}
    void RefreshPresetList(bool, bool) override {}
    void UpdateSmartFilledControllers(bool) override {}
    bool IsBusy() const override { return false; }
    bool PresetNameExists(const std::string&) override { return false; }
    bool BankNameExists(const std::string&) override { return false; }
    bool IsPresetInDatabase(const PresetDataId&, bool) override { return false; }
    void UpdateDatabaseEntry(const PresetDataId&, const std::string&, bool, bool) override {}
    std::string GetPresetFilePath(const PresetDataId&) override { return {}; }
    std::string GetDatabaseFilePath() const override { return {}; }
    std::string GetPlaylistEntryPath(int32_t) override { return {}; }

    std::vector<std::string> mLoads;
    bool mAccept = true;
    bool mLastAsync = true;
    // A start value, as are those of the fields around it; they describe a load only once mLoads
    // has an entry.
    uint32_t mLastSlot = 99;
    int32_t mLastCode = -1;
    bool mLastFlag = true;
};

class FakeTutoPresetManager : public JuceTalveskLib::IPresetManager
{
public:
    // inWithBrowser false: no browser controller, as before the browser is made.
    explicit FakeTutoPresetManager(bool inWithBrowser = true)
    {
        if (inWithBrowser)
        {
            auto browser = std::make_unique<FakeTutoBrowser>();
            // The raw pointer is taken before the move, which leaves the local unique_ptr null.
            mBrowser = browser.get();
            SetPresetBrowserController(std::move(browser));
        }
    }
    // Clears both the base's controller and the raw pointer, so mBrowser is not left pointing at a
    // browser the manager has given up.
    void DropBrowser()
    {
        SetPresetBrowserController(nullptr);
        mBrowser = nullptr;
    }
    bool GetNumberPreference(const std::string& inKey, float& outValue, int inStoreIndex) override
    {
        // The store index is part of the key: a value written to store 1 is not found in store 0.
        // On a miss outValue keeps what the caller put there.
        const auto found = mNumbers.find({inStoreIndex, inKey});
        if (found == mNumbers.end())
            return false;
        outValue = found->second;
        return true;
    }
    void SetNumberPreference(const std::string& inKey, float inValue, int inStoreIndex) override
    {
        mNumbers[{inStoreIndex, inKey}] = inValue;
        // Every write of this manager saves the preferences.
        mSaved[{inStoreIndex, inKey}] = inValue;
    }
    // Number preferences of store 0, as held and as saved.
    std::map<std::pair<int, std::string>, float> mNumbers;
    // Filled only by SetNumberPreference; a value a test puts straight into mNumbers does not show
    // up here.
    std::map<std::pair<int, std::string>, float> mSaved;
    FakeTutoBrowser* mBrowser = nullptr;
};

class FakeTitledMessagePopup : public JuceTalveskLib::DeclarativeUI::SmartComponent,
                         public JuceTalveskLib::Widgets::IMessagePopup
{
public:
    using SmartComponent = JuceTalveskLib::DeclarativeUI::SmartComponent;
    struct Row
    {
        std::string mText;
        bool mVisible = false;
        RowCallback mCallback;
        // Whether a successful action also hides the popup.
        bool mCloses = true;
    };

    // The title and its icon are children named after the popup, as the real popup's are.
    explicit FakeTitledMessagePopup(const std::string& inName) : SmartComponent(inName)
    {
        for (const char* suffix : {" Title", " Title Icon"})
        {
            auto* child = new SmartComponent(inName + suffix);
            addAndMakeVisible(child);
            AddChild(child);
        }
        setVisible(false);
    }
    void SetType(int32_t inType) override
    {
        mType = inType;
        mMessage.clear();
        mMessageVisible = false;
        // Resetting a row also drops its callback and sets mCloses back to true; afterwards only
        // row 0 is visible. The title, mFitted and mShown are kept.
        for (Row& row : mRows)
            row = Row{};
        mRows[0].mText = "Ok";
        mRows[0].mVisible = true;
    }
    void SetTitleText(const std::string& inText) override
    {
        // The child is looked up by the popup's current name, so that name must stay the one given
        // at construction.
        GetChild(getName().toStdString() + " Title", false)->SetText(inText);
    }
    std::string GetTitleText() const override
    {
        return const_cast<FakeTitledMessagePopup*>(this)->TitleText();
    }
    bool HasMessageText() const override { return true; }
    void SetMessageTextVisible(bool inVisible) override { mMessageVisible = inVisible; }
    void SetMessageText(const std::string& inText) override { mMessage = inText; }
    void FitToMessage(const std::string& inText) override { mFitted = inText; }
    bool HasRow(int32_t inRow) const override { return inRow >= 0 && inRow < 3; }
    // Rows run from 0 to 2. A negative index becomes a huge size_t, so at() throws for it just as
    // for 3.
    void SetRowText(int32_t inRow, const std::string& inText) override { mRows.at(static_cast<size_t>(inRow)).mText = inText; }
    void SetRowVisible(int32_t inRow, bool inVisible) override
    {
        mRows.at(static_cast<size_t>(inRow)).mVisible = inVisible;
    }
    void SetRowCallback(int32_t inRow, RowCallback inCallback, bool inCloses) override
    {
        mRows.at(static_cast<size_t>(inRow)).mCallback = std::move(inCallback);
        mRows.at(static_cast<size_t>(inRow)).mCloses = inCloses;
    }
    void Show() override
    {
        ++mShown;
        setVisible(true);
    }
    void Hide() override { setVisible(false); }
    // Presses a row's button: its action, then the popup closes when the action says so.
    bool Press(size_t inRow)
    {
        Row& row = mRows.at(inRow);
        // A row without a callback counts as success, so it closes by default. A callback
        // returning false leaves the popup open; so does one returning true when mCloses is false,
        // though Press then returns true. Row visibility is not checked.
        const bool result = row.mCallback ? row.mCallback() : true;
        if (result && row.mCloses)
            setVisible(false);
        return result;
    }
    std::string TitleText() { return GetChild(getName().toStdString() + " Title", false)->GetText(); }
    std::string IconText() { return GetChild(getName().toStdString() + " Title Icon", false)->GetText(); }

    int32_t mType = -1;
    std::string mMessage;
    std::string mFitted;
    bool mMessageVisible = false;
    std::array<Row, 3> mRows;
    int mShown = 0;
};
} // namespace Talvesk::Test
