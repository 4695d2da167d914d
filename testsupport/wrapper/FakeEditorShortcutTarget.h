/*
 * Lets shortcut handling run without a real editor: the public flags decide what the queries
 * answer, and each action appends its words to mActions. Because the actions share one list, a
 * test can check their order across different kinds, for example a toast after an undo. Queries
 * leave no entry in the list. The default state has a builder and a browser, with nothing to undo
 * or redo.
 */
#pragma once
// What the editor's shortcuts act on, recorded as words: "search", "liked", "tag 2",
// "save shift", "logs", "reload", "debug ctrl", "store", "escape", "undo", "redo",
// "toast <text>", "zoom in", "zoom out".
#include "wrapperlib/src/GUI/EditorShortcuts.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace Talvesk::Test
{
class FakeEditorShortcutTarget : public WrapperLib::IEditorShortcutTarget
{
public:
    bool HasBuilder() const override { return mHasBuilder; }
    bool IsEffectProduct() const override { return mEffect; }
    bool IsStandalone() const override { return mStandalone; }
    bool IsDebugModeEnabled() const override { return mDebugMode; }
    // Throws when mHasBrowser is off and otherwise returns silently. Nothing is recorded either
    // way, so a test sees the check through the exception or through the actions that follow it.
    void RequireBrowserController() override
    {
        if (!mHasBrowser)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    void FocusBrowserSearch() override { mActions.push_back("search"); }
    void ShowLikedSounds() override { mActions.push_back("liked"); }
    void ShowTag(int32_t inIndex) override { mActions.push_back("tag " + std::to_string(inIndex)); }
    void SaveCurrentPreset(bool inShift) override
    {
        // The shift state is kept in the words, so a plain save reads as "save".
        mActions.push_back(inShift ? "save shift" : "save");
    }
    void ActivateLogs() override { mActions.push_back("logs"); }
    void StartDeveloperReload() override { mActions.push_back("reload"); }
    void ToggleDebugWindow(bool inControl) override
    {
        mActions.push_back(inControl ? "debug ctrl" : "debug");
    }
    void CloseSoundStore() override { mActions.push_back("store"); }
    void EmitEscape() override { mActions.push_back("escape"); }
    bool CanUndo() const override { return mCanUndo; }
    bool CanRedo() const override { return mCanRedo; }
    int32_t GetCurrentChangeIndex() const override { return mIndex; }
    std::string GetChangeName(int32_t inIndex) const override
    {
        // The lower bound is tested before the cast size, so a negative index cannot reach the
        // vector. With two changes, 0 and 1 give their names, while -1 and 2 give an empty string.
        return inIndex >= 0 && inIndex < static_cast<int32_t>(mChanges.size()) ? mChanges[inIndex]
                                                                                : std::string();
    }
    // Undo and Redo leave mIndex, mCanUndo and mCanRedo as they are; a test that needs the state
    // after a step sets it by hand.
    void Undo() override { mActions.push_back("undo"); }
    void Redo() override { mActions.push_back("redo"); }
    void ShowToast(const std::string& inText) override { mActions.push_back("toast " + inText); }
    void Zoom(bool inIn) override { mActions.push_back(inIn ? "zoom in" : "zoom out"); }
    WrapperLib::ComputerKeyboard* GetComputerKeyboard() override { return mKeyboard; }

    bool mHasBuilder = true;
    bool mHasBrowser = true;
    bool mEffect = false;
    bool mStandalone = false;
    bool mDebugMode = false;
    bool mCanUndo = false;
    bool mCanRedo = false;
    int32_t mIndex = 0;
    std::vector<std::string> mChanges;
    // Null unless a test supplies a keyboard, which it keeps owning.
    WrapperLib::ComputerKeyboard* mKeyboard = nullptr;
    std::vector<std::string> mActions;
};
} // namespace Talvesk::Test
