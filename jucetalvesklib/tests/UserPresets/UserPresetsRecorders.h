/*
 * Lets a test run the playlist logic without a window: each call into a view is stored in a public
 * field and returns at once. Requests and callbacks are moved into the recorder, so nothing is
 * answered until the test calls one of them. The menu view sends its popup calls on to the popup
 * recorder, which keeps one record for both.
 */
#pragma once
// Recording views of the playlist logic: what the logic shows and emits, with the pending
// answers of its menus, prompts, popups and choosers kept for the test to give; a drag source
// of preset files.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/IPresetDragSource.h"
#include "jucetalvesklib/src/UserPresets/PlaylistsMenuLogic.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
struct RecordingPopups : IUserPresetsPopups
{
    void ShowTextPrompt(TextPromptRequest inRequest) override
    {
        // The request is kept whole with its mConfirm callback, which the test calls to answer.
        // Answered prompts stay in the list, so the second prompt is at index 1.
        mPrompts.push_back(std::move(inRequest));
    }
    void ShowInfoPopup(const std::string& inTitle, const std::string& inText) override
    {
        // Title "Error" and text "x" become "Error: x", so a test can match on the prefix.
        mInfos.push_back(inTitle + ": " + inText);
    }
    void ShowMessage(MessagePopupRequest inRequest) override
    {
        mMessages.push_back(std::move(inRequest));
        mMessageShown = true;
    }
    // Hiding clears only the flag; the request stays in mMessages and can still be examined.
    void HideMessage() override { mMessageShown = false; }

    std::vector<TextPromptRequest> mPrompts;
    std::vector<std::string> mInfos;
    std::vector<MessagePopupRequest> mMessages;
    bool mMessageShown = false;
};

struct RecordingMenuView : IPlaylistsMenuView, RecordingPopups
{
    void ShowTextPrompt(TextPromptRequest inRequest) override
    {
        // The qualified name matters: an unqualified call would pick this override again and
        // recurse without end.
        RecordingPopups::ShowTextPrompt(std::move(inRequest));
    }
    void ShowInfoPopup(const std::string& inTitle, const std::string& inText) override
    {
        RecordingPopups::ShowInfoPopup(inTitle, inText);
    }
    void ShowMessage(MessagePopupRequest inRequest) override
    {
        RecordingPopups::ShowMessage(std::move(inRequest));
    }
    void HideMessage() override { RecordingPopups::HideMessage(); }

    void SetRows(const std::vector<PlaylistEntry>& inRows) override { mRows = inRows; }
    void LayoutRows() override { ++mLayouts; }
    void RefreshItemStates() override { ++mRefreshes; }
    // The view is copied into a string, because the characters it points to need not outlive the
    // call.
    void Emit(std::string_view inSignal) override { mSignals.emplace_back(inSignal); }
    // An empty mLine means no line is shown, which 0 could not express since it is a valid
    // position.
    void ShowDraggingLine(int32_t inY) override { mLine = inY; }
    void HideDraggingLine() override { mLine.reset(); }
    void SetSourceCopyCursor(bool inCopying) override { mCopyCursor = inCopying; }
    void SendMouseExit(int32_t inRow) override { mExits.push_back(inRow); }
    void ShowMenu(const MenuModel& inMenu, std::function<void(int32_t)> inDone) override
    {
        mMenus.push_back(inMenu);
        // Only the latest callback is kept, while mMenus keeps every menu. A test that opens two
        // menus must answer the first before the second replaces it.
        mMenuDone = std::move(inDone);
    }
    void ShowFileChooser(const FileChooserRequest& inRequest,
                         std::function<void(const std::string&)> inDone) override
    {
        mChoosers.push_back(inRequest);
        mChooserDone = std::move(inDone);
    }

    std::vector<PlaylistEntry> mRows;
    int mLayouts = 0;
    int mRefreshes = 0;
    std::vector<std::string> mSignals;
    std::optional<int32_t> mLine;
    bool mCopyCursor = false;
    std::vector<int32_t> mExits;
    std::vector<MenuModel> mMenus;
    std::function<void(int32_t)> mMenuDone;
    std::vector<FileChooserRequest> mChoosers;
    std::function<void(const std::string&)> mChooserDone;
};

struct FileDragSource : IPresetDragSource
{
    std::string GetDraggedPresetPath() const override
    {
        // The second member of each pair is the file path. An empty list gives an empty path
        // instead of reading front() of nothing.
        return mPresets.empty() ? std::string() : mPresets.front().second;
    }
    DraggedPresetList GetDraggedPresets() const override { return mPresets; }
    int32_t GetDraggedPresetCount() const override
    {
        return static_cast<int32_t>(mPresets.size());
    }
    DraggedPresetList mPresets;
};
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
