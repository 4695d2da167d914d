/*
 * Offers parameter names in a desktop popup under a text field. A press fetches the names into
 * mNames, Filter narrows them to mMatches and opens or updates the popup, and a pick comes back
 * through a callback that sets the field's text. While the popup is open, a timer and a global
 * mouse listener watch for focus or presses going elsewhere. The popup can go away by itself, but
 * only Close ends the timer and the listener too. After a batch task the editor also loads the
 * first target preset.
 */
#include "jucetalvesklib/src/debug/SoundDesignManager/TypeaheadEditor.h"

#include <algorithm>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
namespace
{
// Only A to Z change. The bytes of multi-byte UTF-8 characters lie outside that range and stay
// intact, so "Cutoff" matches "cutoff" while accented letters match only in the same case.
std::string LowerAsciiBytes(std::string inText)
{
    for (char& c : inText)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return inText;
}
} // namespace

// --- TypeaheadPopupMenu -------------------------------------------------------------------------

TypeaheadPopupMenu::TypeaheadPopupMenu(std::string inIgnored) : mIgnored(std::move(inIgnored))
{
    mList.setModel(this);
    mList.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    mList.setRowHeight(kRowHeight);
    addAndMakeVisible(mList);
    setOpaque(true);
    setAlwaysOnTop(true);
}

TypeaheadPopupMenu::~TypeaheadPopupMenu()
{
    // The list must not call back into a popup that is being destroyed.
    mList.setModel(nullptr);
}

void TypeaheadPopupMenu::SetItems(std::vector<std::string> inItems)
{
    mItems = std::move(inItems);
    // The list learns of a new row count only through updateContent. The repaint covers the case
    // where the count stays the same but the texts differ.
    mList.updateContent();
    mList.repaint();
}

void TypeaheadPopupMenu::resized()
{
    mList.setBounds(getLocalBounds());
}

void TypeaheadPopupMenu::paintListBoxItem(int inRow, juce::Graphics& ioGraphics, int inWidth,
                                          int inHeight, bool inSelected)
{
    // JUCE may ask for rows past the end of the items to fill the visible area, so the index has
    // to be checked.
    if (inRow < 0 || inRow >= static_cast<int>(mItems.size()))
        return;
    ioGraphics.fillAll(inSelected ? juce::Colours::white : juce::Colours::black);
    ioGraphics.setColour(inSelected ? juce::Colours::black : juce::Colours::white);
    ioGraphics.drawText(juce::String::fromUTF8(mItems[static_cast<size_t>(inRow)].c_str()), 0, 0,
                        inWidth, inHeight, juce::Justification::centredLeft, true);
}

void TypeaheadPopupMenu::listBoxItemClicked(int inRow, const juce::MouseEvent& /*inEvent*/)
{
    if (inRow < 0 || inRow >= static_cast<int>(mItems.size()))
        return;
    const std::string item = mItems[static_cast<size_t>(inRow)];
    // mIgnored is the check message, which can stand in the list as a row. A click on it must not
    // end up in the field as a parameter name.
    if (item != mIgnored && mPick)
        mPick(item);
}

void TypeaheadPopupMenu::returnKeyPressed(int inLastRowSelected)
{
    if (inLastRowSelected < 0 || inLastRowSelected >= static_cast<int>(mItems.size()))
        return;
    const std::string item = mItems[static_cast<size_t>(inLastRowSelected)];
    if (mPick)
        mPick(item);
}

// --- TypeaheadEditor ----------------------------------------------------------------------------

TypeaheadEditor::TypeaheadEditor(SoundDesignerModeController& inController)
    : mController(inController)
{
    mController.AddObserver(this);
    mText.setTextToShowWhenEmpty("Parameters", juce::Colours::white);
    mText.addListener(this);
    // The nested flag is true so that presses on the components inside the text field also reach
    // mouseDown.
    mText.addMouseListener(this, true);
    mText.addKeyListener(this);
    addAndMakeVisible(mText);
}

TypeaheadEditor::~TypeaheadEditor()
{
    Close();
    mText.removeKeyListener(this);
    mText.removeMouseListener(this);
    mText.removeListener(this);
}

void TypeaheadEditor::resized()
{
    mText.setBounds(getLocalBounds());
}

void TypeaheadEditor::FetchNames()
{
    if (mController.AreAllSameInstrument())
    {
        mController.SetStatus(kStatusNotice, "Retrieving parameters");
        // Names are replaced, not added to, so pressing again or changing the part leaves no stale
        // entries.
        mNames.clear();
        IPresetManager& manager = mController.GetPresetManager();
        // The names presets store their values under, which the batch tools look up; the
        // display names are the editor's.
        for (uint32_t id : manager.GetParamIdsOfPart(static_cast<uint32_t>(mPart)))
            mNames.push_back(manager.GetParamSecondText(id));
        Filter();
        return;
    }
    // Until the check passes the message is the only name, so typing "press" brings it up as the
    // single row.
    mNames.assign(1, mCheckMessage);
    mController.SetStatus(kStatusFailure, mCheckMessage);
    mController.ShowStatus();
}

void TypeaheadEditor::Filter()
{
    mMatches.clear();
    // An empty field matches every name, because an empty string is found at position 0 of any
    // text. A press on the empty field therefore lists them all.
    const std::string typed = LowerAsciiBytes(mText.getText().toStdString());
    for (const std::string& name : mNames)
        if (LowerAsciiBytes(name).find(typed) != std::string::npos)
            mMatches.push_back(name);
    if (mMatches.empty())
    {
        Close();
        return;
    }
    // The popup is built once and reused while the text changes; later calls only move it, resize
    // it and replace its items.
    if (mPopup == nullptr)
    {
        mPopup = std::make_unique<TypeaheadPopupMenu>(mCheckMessage);
        mPopup->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        mPopup->setVisible(true);
        // The pick deletes the popup: it runs after the list's click has returned.
        juce::Component::SafePointer<TypeaheadEditor> self(this);
        mPopup->SetPickCallback(
            [self](const std::string& inName)
            {
                // The editor may be deleted before this message is delivered. The safe pointer is
                // then null and the pick is dropped.
                juce::MessageManager::callAsync(
                    [self, inName]
                    {
                        if (self == nullptr)
                            return;
                        // The false suppresses the change notification, which would otherwise run
                        // Filter and build the popup's list again for the picked name.
                        self->mText.setText(juce::String::fromUTF8(inName.c_str()), false);
                        self->mPopup.reset();
                    });
            });
        mPopup->addKeyListener(this);
        // A popup that went away by a pick or a focus change leaves the global listener
        // registered. The flag keeps it from being added a second time when the next popup opens.
        if (!mGlobalListening)
        {
            juce::Desktop::getInstance().addGlobalMouseListener(this);
            mGlobalListening = true;
        }
        startTimer(200);
    }
    const juce::Rectangle<int> field = mText.getScreenBounds();
    // The height follows the matches up to kMaxRows: 3 matches give 66 pixels, 40 give 15 rows or
    // 330 pixels and the list scrolls. A field 200 wide gets a popup 500 wide.
    const int rows = std::min(static_cast<int>(mMatches.size()), kMaxRows);
    mPopup->setBounds(field.getX(), field.getY() + field.getHeight(),
                      static_cast<int>(getWidth() * 2.5), TypeaheadPopupMenu::kRowHeight * rows);
    mPopup->SetItems(mMatches);
}

// Can be called at any time, with or without a popup. The destructor relies on it so that no timer
// tick or global mouse event reaches a deleted editor.
void TypeaheadEditor::Close()
{
    if (mPopup != nullptr)
        mPopup->removeKeyListener(this);
    mPopup.reset();
    stopTimer();
    if (mGlobalListening)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        mGlobalListening = false;
    }
}

void TypeaheadEditor::textEditorTextChanged(juce::TextEditor& /*ioEditor*/)
{
    Filter();
}

bool TypeaheadEditor::keyPressed(const juce::KeyPress& inKey, juce::Component* inOrigin)
{
    // Two sources report here. From the field, a plain down arrow moves the focus to the popup's
    // first row and counts as used even without a popup; other keys return false so that the field
    // handles them.
    if (inOrigin == &mText)
    {
        if (inKey.getKeyCode() == juce::KeyPress::downKey &&
            !inKey.getModifiers().isAnyModifierKeyDown())
        {
            if (mPopup != nullptr)
            {
                mPopup->toFront(true);
                mPopup->GetList().grabKeyboardFocus();
                mPopup->GetList().selectRow(0);
            }
            return true;
        }
        return false;
    }
    // A key the popup's list did not use: typing goes on in the field.
    mText.toFront(true);
    // The focus returns to the field before the key is replayed there. Typing "a" in the list thus
    // extends the text, and the change runs Filter again.
    mText.grabKeyboardFocus();
    return mText.keyPressed(inKey);
}

void TypeaheadEditor::mouseDown(const juce::MouseEvent& inEvent)
{
    try
    {
        // Fetching comes before the test of where the press landed, since presses arrive from the
        // field and, while listening globally, from the whole desktop. A popup opened here for a
        // press outside is closed again below.
        FetchNames();
    }
    catch (const std::exception& error)
    {
        TLOG_AT("preset", eLogError, "No parameter names: " << error.what());
        mController.SetStatus(kStatusFailure, error.what());
        mController.ShowStatus();
    }
    juce::Component* pressed = inEvent.originalComponent;
    if (pressed == nullptr || (pressed != this && !isParentOf(pressed)))
    {
        // A press in the popup is its own: the list handles it.
        if (mPopup == nullptr || (pressed != mPopup.get() && !mPopup->isParentOf(pressed)))
            Close();
    }
}

void TypeaheadEditor::focusLost(juce::Component::FocusChangeType /*inCause*/)
{
    DropPopupUnlessFocused();
}

// The focus is on the field, not on the editor: the editor hears of it leaving only here.
void TypeaheadEditor::focusOfChildComponentChanged(juce::Component::FocusChangeType /*inCause*/)
{
    // The argument true counts child components, so focus moving within the editor keeps the
    // popup.
    if (!hasKeyboardFocus(true))
        DropPopupUnlessFocused();
}

// Removes the popup alone. The timer and the global listener go on until timerCallback finds the
// focus outside the editor and calls Close.
void TypeaheadEditor::DropPopupUnlessFocused()
{
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (mPopup != nullptr && focused != mPopup.get() && !mPopup->isParentOf(focused))
    {
        mPopup->removeKeyListener(this);
        mPopup.reset();
    }
}

bool TypeaheadEditor::IsForegroundApplication() const
{
    return juce::Process::isForegroundProcess();
}

void TypeaheadEditor::timerCallback()
{
    // The popup is a desktop window of its own, so it is taken down when another application comes
    // to the front.
    if (!IsForegroundApplication())
    {
        Close();
        return;
    }
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool inEditor = focused != nullptr && (focused == this || isParentOf(focused));
    if (mPopup != nullptr)
    {
        const bool inPopup =
            focused != nullptr && (focused == mPopup.get() || mPopup->isParentOf(focused));
        if (!inEditor && !inPopup)
            Close();
        return;
    }
    // The popup is already gone here, but the polling continues while the focus is in the editor
    // and ends with the first tick after it has left.
    if (!inEditor)
        Close();
}

// Loads the first target preset once a task has ended on the Utilities tab, provided that all
// presets share one instrument. It throws if the browser controller is missing, even when that
// preset is already current, because this test comes first.
void TypeaheadEditor::OnTaskEnded(const int32_t& inCurrentTab)
{
    if (inCurrentTab != kTabUtilities || !mController.AreAllSameInstrument())
        return;
    const std::vector<PresetDataId> presets = mController.GetTargetPresets();
    if (presets.empty())
        return;
    IPresetManager& manager = mController.GetPresetManager();
    if (!manager.HasPresetBrowserController())
        throw std::runtime_error(SoundDesignerModeController::kBrowserMissingMessage);
    // The names alone decide whether the preset counts as already loaded.
    if (presets.front().mName == manager.GetCurrentPreset().mId.mName)
        return;
    auto& browser = manager.GetPresetBrowserController();
    const std::string path = browser.GetPresetFilePath(presets.front());
    if (!path.empty())
        browser.LoadPresetFromPath(false, 0, path, 3, false);
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
