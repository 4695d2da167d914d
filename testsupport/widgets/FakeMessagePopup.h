/*
 * Keeps everything the popup is told in public members that a test can read back. SetType resets
 * the title, message and rows to a plain one-button state, so a caller's own texts and callbacks
 * must be set after it. Show, Hide and Press only change the shown flag and the show count, apart
 * from the callback that Press runs.
 */
#pragma once
// A message popup for widget tests: a component named "MessagePopup" that records what it was
// told and lets a test press its rows.
#include <array>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/dialogs/MessagePopupBase.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"

namespace Talvesk::Test
{
class FakeMessagePopup : public JuceTalveskLib::DeclarativeUI::SmartComponent,
                         public JuceTalveskLib::Widgets::IMessagePopup
{
public:
    struct Row
    {
        std::string mText;
        bool mVisible = false;
        RowCallback mCallback;
        bool mCloses = false;
    };

    FakeMessagePopup() : SmartComponent("MessagePopup") {}

    void SetType(int32_t inType) override
    {
        mType = inType;
        mTitle = JuceTalveskLib::Dialogs::MessagePopupBase::TitleOfKind(inType);
        mMessageVisible = false;
        mMessage.clear();
        // Row 0 is left as a visible "Ok" that closes; rows 1 and 2 are hidden and blank but get
        // the same closing callback.
        for (size_t i = 0; i < mRows.size(); ++i)
            mRows[i] = {i == 0 ? "Ok" : "", i == 0, [] { return true; }, true};
    }
    void SetTitleText(const std::string& inText) override { mTitle = inText; }
    std::string GetTitleText() const override { return mTitle; }
    bool HasMessageText() const override { return mHasMessageText; }
    void SetMessageTextVisible(bool inVisible) override { mMessageVisible = inVisible; }
    void SetMessageText(const std::string& inText) override { mMessage = inText; }
    // Texts are kept in call order, so a test can also see repeated fits.
    void FitToMessage(const std::string& inText) override { mFitted.push_back(inText); }
    bool HasRow(int32_t inRow) const override
    {
        return inRow >= 0 && static_cast<size_t>(inRow) < mRows.size();
    }
    void SetRowText(int32_t inRow, const std::string& inText) override { Get(inRow).mText = inText; }
    void SetRowVisible(int32_t inRow, bool inVisible) override { Get(inRow).mVisible = inVisible; }
    void SetRowCallback(int32_t inRow, RowCallback inCallback, bool inCloses) override
    {
        Get(inRow).mCallback = std::move(inCallback);
        Get(inRow).mCloses = inCloses;
    }
    void Show() override
    {
        mShown = true;
        // Counts every call, even when already shown, and Hide does not reset it.
        ++mShowCount;
    }
    void Hide() override { mShown = false; }
    // Presses a row's button as a user would.
    void Press(int32_t inRow)
    {
        Row& row = Get(inRow);
        // The popup closes only if the callback returns true and the row is a closing one; an
        // empty callback does nothing. Row visibility is not checked.
        if (row.mCallback && row.mCallback() && row.mCloses)
            mShown = false;
    }

    int32_t mType = -1;
    std::string mTitle;
    bool mHasMessageText = true;
    bool mMessageVisible = false;
    std::string mMessage;
    std::vector<std::string> mFitted;
    std::array<Row, 3> mRows;
    bool mShown = false;
    int32_t mShowCount = 0;

private:
    // The cast turns a negative row into a huge index, so at() throws for anything outside 0 to 2.
    Row& Get(int32_t inRow) { return mRows.at(static_cast<size_t>(inRow)); }
};
} // namespace Talvesk::Test
