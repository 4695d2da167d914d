/*
 * Feeds the macro content panel from fields a test fills and logs the panel's requests as short
 * texts in mCalls. Some requests also change the state that later queries return: recording an
 * edit page and entering or leaving the add mode are visible on the next call. Selecting or
 * deleting an entry is just logged, so the entry lists stay as the test set them.
 */
#pragma once
// The mapping side of the macro content panel as a test sets it: the current macro's entries,
// the selected parameter and the part-prefix condition; every request is recorded in order.
#include <cstdint>
#include <string>
#include <vector>

#include "wrapperlib/src/Macros/MacroContentPanel.h"

namespace Talvesk::Test
{
class FakeMacroContentSource : public WrapperLib::IMacroContentSource
{
public:
    void SetPanel(WrapperLib::IMacroPanel* inPanel) override { mPanel = inPanel; }
    std::vector<Entry> GetCurrentMacroEntries(bool& outHasMacro) override
    {
        // The flag and the entries are independent: with mHasMacro off, the stored entries are
        // still returned.
        outHasMacro = mHasMacro;
        return mEntries;
    }
    std::vector<Entry> GetMacroEntriesOfPage(int32_t inPage, bool& outHasMacro) override
    {
        outHasMacro = mHasMacro;
        // Page 0 gets its own list only when that list has entries. With mPageZeroEntries empty,
        // every page, 0 included, returns mEntries.
        return inPage == 0 && !mPageZeroEntries.empty() ? mPageZeroEntries : mEntries;
    }
    std::vector<MacroParams> GetMacroParams(int32_t inPage) override
    {
        // The other way round from the entries: mMacros serves page 0, and also the other pages as
        // long as mOtherPageMacros is empty.
        return inPage == 0 || mOtherPageMacros.empty() ? mMacros : mOtherPageMacros;
    }
    int32_t GetCurrentMacro() override { return mCurrentMacro; }
    bool IsMacroMapped(uint32_t inMacro) override
    {
        // The size is tested first, so a macro beyond the filled flags counts as unmapped. With
        // three flags, macro 3 answers false.
        return inMacro < mMapped.size() && mMapped[inMacro];
    }
    bool IsMidiLearnOn() override { return mMidiLearn; }
    bool ShowsPartPrefix() override { return mPrefix; }
    int32_t GetSelectedParam() override { return mSelectedParam; }
    int32_t GetCurrentMappingPage() override { return mPage; }
    int32_t GetEditPage() override { return mEditPage; }
    void RecordEditPage(int32_t inPage) override
    {
        // Stored as well as logged, so GetEditPage returns the new page right away. mPage does not
        // follow it.
        mEditPage = inPage;
        mCalls.push_back("edit page " + std::to_string(inPage));
    }
    bool IsAddDestinationMode() override { return mAddMode; }
    void SwitchMappingModeOff() override
    {
        // Ends the add mode just as LeaveAddDestination does; the different text in the log tells
        // which of the two the panel called.
        mAddMode = false;
        mCalls.push_back("mapping mode off");
    }
    void BeginAddDestination() override
    {
        mAddMode = true;
        mCalls.push_back("begin add");
    }
    void LeaveAddDestination() override
    {
        mAddMode = false;
        mCalls.push_back("leave add");
    }
    void SelectMapping(int32_t inEntry) override { mCalls.push_back("select " + std::to_string(inEntry)); }
    void DeleteEntry(int32_t inEntry) override { mCalls.push_back("delete " + std::to_string(inEntry)); }
    // Overwrites the previous id and adds nothing to mCalls, so only the last highlight can be
    // checked.
    void SetHighlightedParam(int32_t inParamId) override { mHighlighted = inParamId; }
    void BeginGesture(int32_t inParamId, uint32_t inSource) override
    {
        // The source goes into the text too: parameter 7 from source 2 reads "begin 7 from 2".
        mCalls.push_back("begin " + std::to_string(inParamId) + " from " + std::to_string(inSource));
    }
    void EndGesture(int32_t inParamId, uint32_t inSource) override
    {
        mCalls.push_back("end " + std::to_string(inParamId) + " from " + std::to_string(inSource));
    }

    // Set by SetPanel and not owned; a test can call the panel back through it while the panel
    // exists.
    WrapperLib::IMacroPanel* mPanel = nullptr;
    std::vector<Entry> mEntries;
    // Page 0's entries when they differ from the current page's.
    std::vector<Entry> mPageZeroEntries;
    std::vector<MacroParams> mMacros;
    // The macros of every page but 0 when they differ.
    std::vector<MacroParams> mOtherPageMacros;
    int32_t mCurrentMacro = 0;
    std::vector<bool> mMapped;
    bool mMidiLearn = false;
    bool mHasMacro = true;
    bool mPrefix = false;
    int32_t mSelectedParam = -1;
    int32_t mPage = 0;
    int32_t mEditPage = 0;
    bool mAddMode = false;
    int32_t mHighlighted = -1;
    std::vector<std::string> mCalls;
};
} // namespace Talvesk::Test
