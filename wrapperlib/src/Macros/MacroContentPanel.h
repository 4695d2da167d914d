#pragma once
// The panel that lists what the current macro of the current mapping page drives: one container
// button per destination, labelled with the destination's name. The user selects entries (click,
// shift-click for a range, ctrl-click to add), deletes them (right click, Delete, Backspace),
// selects all (Ctrl+A) and starts adding a destination. Moving an entry's envelope is one host
// gesture on the entry's minimum. The mapping data comes through IMacroContentSource. Message
// thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "wrapperlib/src/Macros/EnvelopeControlIds.h"
#include "wrapperlib/src/Macros/IMacroPanel.h"
#include "wrapperlib/src/Params/ChangeSource.h"

namespace Talvesk::JuceTalveskLib
{
class Button;
class ISlider;
namespace DeclarativeUI
{
class IViewControlled;
}
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::WrapperLib
{
class ParamMappingMgr;

// What the panel reads and asks of the mapping side.
class IMacroContentSource
{
public:
    struct Entry
    {
        // The mapped parameter, -1 when the entry maps nothing.
        int32_t mParamId = -1;
        // The instrument slot of that parameter (0: the main slot).
        int32_t mSlot = 0;
        std::string mName;
        // The parameter that holds the entry's minimum (the gesture's parameter).
        int32_t mMinParamId = -1;
        int32_t mMaxParamId = -1;
        // The parameter the macro-view slider shows (the destination's resulting value).
        int32_t mMacroViewParamId = -1;
        EnvelopeControlIds mEnvelope;
    };
    // The two parameters of one macro: the toolbar slider's and the info knob's.
    struct MacroParams
    {
        int32_t mMacroId = -1;
        int32_t mSecondId = -1;
    };
    virtual ~IMacroContentSource() = default;
    virtual void SetPanel(IMacroPanel* inPanel) = 0;
    // The current page's current macro; none: an empty list with outHasMacro false.
    virtual std::vector<Entry> GetCurrentMacroEntries(bool& outHasMacro) = 0;
    // The current macro's entries on page inPage.
    virtual std::vector<Entry> GetMacroEntriesOfPage(int32_t inPage, bool& outHasMacro) = 0;
    // One record per macro of page inPage, in macro order.
    virtual std::vector<MacroParams> GetMacroParams(int32_t inPage) = 0;
    // The current macro's index, -1 for none.
    virtual int32_t GetCurrentMacro() = 0;
    // One of the macro's entries maps a parameter.
    virtual bool IsMacroMapped(uint32_t inMacro) = 0;
    // MIDI learn mode is on.
    virtual bool IsMidiLearnOn() = 0;
    // A multi-part preset with both parts is current: part parameters get "P<n> ".
    virtual bool ShowsPartPrefix() = 0;
    // The selected parameter, -1 for none.
    virtual int32_t GetSelectedParam() = 0;
    virtual int32_t GetCurrentMappingPage() = 0;
    // The page the edit view shows, as the preset manager last recorded it (0: the main page).
    virtual int32_t GetEditPage() = 0;
    virtual void RecordEditPage(int32_t inPage) = 0;
    virtual bool IsAddDestinationMode() = 0;
    // Mapping mode on, no selected mapping, no highlight.
    virtual void BeginAddDestination() = 0;
    // Mapping mode off, no selected mapping, no highlight.
    virtual void LeaveAddDestination() = 0;
    virtual void SwitchMappingModeOff() = 0;
    // The entry's mapping selected; -1 for none.
    virtual void SelectMapping(int32_t inEntry) = 0;
    // Removes the entry (an undoable change) and marks the preset edited.
    virtual void DeleteEntry(int32_t inEntry) = 0;
    virtual void SetHighlightedParam(int32_t inParamId) = 0;
    virtual void BeginGesture(int32_t inParamId, uint32_t inSource) = 0;
    virtual void EndGesture(int32_t inParamId, uint32_t inSource) = 0;
};

// The panel's mapping side over the mapping manager: the edited macro of the selected slot, its
// mapping entries, the mapping mode and the selected mapping parameters, and the controller's
// edit gestures.
class MappingManagerMacroSource : public IMacroContentSource
{
public:
    explicit MappingManagerMacroSource(ParamMappingMgr& inManager) : mManager(inManager) {}

    void SetPanel(IMacroPanel* inPanel) override;
    std::vector<Entry> GetCurrentMacroEntries(bool& outHasMacro) override;
    std::vector<Entry> GetMacroEntriesOfPage(int32_t inPage, bool& outHasMacro) override;
    std::vector<MacroParams> GetMacroParams(int32_t inPage) override;
    int32_t GetCurrentMacro() override;
    bool IsMacroMapped(uint32_t inMacro) override;
    bool IsMidiLearnOn() override;
    bool ShowsPartPrefix() override;
    int32_t GetSelectedParam() override;
    int32_t GetCurrentMappingPage() override;
    // The preset manager's current part.
    int32_t GetEditPage() override;
    void RecordEditPage(int32_t inPage) override;
    bool IsAddDestinationMode() override;
    void BeginAddDestination() override;
    void LeaveAddDestination() override;
    void SwitchMappingModeOff() override;
    void SelectMapping(int32_t inEntry) override;
    void DeleteEntry(int32_t inEntry) override;
    void SetHighlightedParam(int32_t inParamId) override;
    void BeginGesture(int32_t inParamId, uint32_t inSource) override;
    void EndGesture(int32_t inParamId, uint32_t inSource) override;

private:
    // The value of a parameter of the main slot by name; -1 when there is none.
    float MainSlotValue(const char* inName) const;

    ParamMappingMgr& mManager;
};

class MacroContentPanel : public JuceTalveskLib::DeclarativeUI::SmartComponent,
                          public JuceTalveskLib::DeclarativeUI::ISmartComponentListener,
                          public IMacroPanel
{
public:
    // The change source of the envelopes' gestures.
    static constexpr uint32_t kGestureSource = ChangeSource::kMappingManager;
    static constexpr int32_t kDeleteItem = 1;

    MacroContentPanel(const std::string& inName, IMacroContentSource& inSource);
    // The panel keeps inSource.
    MacroContentPanel(const std::string& inName, std::unique_ptr<IMacroContentSource> inSource);
    ~MacroContentPanel() override;

    // Finds each entry's container, minimum and maximum knobs, macro-view slider and envelope
    // editor, the "macroPanel" and its add-destination button. Throws CException ("Error in
    // MacroContentPanel ...") when one is missing.
    void InitAfterAllGUILoaded(JuceTalveskLib::DeclarativeUI::SShared& ioShared) override;
    bool IsInitialised() const { return mInitialised; }
    int32_t GetAnchor() const { return mAnchor; }
    // The toggled entries, in index order.
    std::vector<int32_t> GetToggledEntries() const;

    // IMacroPanel.
    void OnSlotCleared(uint32_t) override { Refresh(); }
    void RefreshEditedMacro() override { Refresh(); }
    void RefreshMacroList() override { UpdateSelection(); }
    void RepaintContent() override { repaint(); }
    // The panel's knobs edit in place: there is no value editor to close.
    void CloseValueEditor() override {}
    void Refresh() override;
    void OpenEditViewPanel(int32_t inPage) override { mOpenEditView(inPage); }
    void OpenMacroPanel() override { mOpenMacroPanel(); }
    void CloseMacroPanel() override { mCloseMacroPanel(); }
    void UpdateMacroKnobs(int32_t inPage) override;
    void UpdateSelection() override;

    // ISmartComponentListener.
    void onSmartComponentClicked(JuceTalveskLib::DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnMouseDown(JuceTalveskLib::DeclarativeUI::SmartComponent& inComponent,
                     const juce::MouseEvent& inEvent) override;
    void OnMouseUp(JuceTalveskLib::DeclarativeUI::SmartComponent& inComponent,
                   const juce::MouseEvent& inEvent) override;
    // A listened widget goes: no list keeps pointers into the tree any more.
    void OnDeleted(JuceTalveskLib::DeclarativeUI::SmartComponent& inComponent) override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void ShowingChanged(bool inShowing) override;

    void DeleteToggledEntries();
    void QuitAssignMode();

private:
    struct EntryWidgets
    {
        JuceTalveskLib::Button* mContainer = nullptr;
        JuceTalveskLib::ISlider* mMin = nullptr;
        JuceTalveskLib::ISlider* mMax = nullptr;
        JuceTalveskLib::ISlider* mMacroView = nullptr;
        JuceTalveskLib::DeclarativeUI::SmartComponent* mEnvelope = nullptr;
        // The envelope editor's binding, null when the editor is bound to nothing.
        JuceTalveskLib::DeclarativeUI::IViewControlled* mEnvelopeBinding = nullptr;
    };
    // Any of them may be missing.
    struct MacroWidgets
    {
        JuceTalveskLib::ISlider* mToolbar = nullptr;
        JuceTalveskLib::ISlider* mInfo = nullptr;
        JuceTalveskLib::ISlider* mKnob = nullptr;
        juce::Component* mNameBox = nullptr;
    };
    void BindEntryWidgets(EntryWidgets& ioWidgets, const IMacroContentSource::Entry& inEntry);
    void BindMacroWidgets(int32_t inPage);
    void EnableMacro(size_t inMacro, bool inOn);

    void ClickContainer(size_t inIndex, const juce::ModifierKeys& inModifiers);
    void DeleteEntries(const std::vector<int32_t>& inEntries);
    // The entry whose envelope editor holds inComponent, -1 for none.
    int32_t EnvelopeEntryOf(juce::Component* inComponent) const;
    void ListenToEnvelope(JuceTalveskLib::DeclarativeUI::SmartComponent& ioComponent);

    IMacroContentSource& mSource;
    std::unique_ptr<IMacroContentSource> mOwnedSource;
    bool mInitialised = false;
    bool mRefreshSuppressed = false;
    JuceTalveskLib::Button* mAddDestination = nullptr;
    int32_t mAnchor = -1;
    std::vector<EntryWidgets> mEntries;
    std::vector<MacroWidgets> mMacros;
    std::vector<IMacroContentSource::Entry> mShown;
    int32_t mGestureParam = -1;
    JuceTalveskLib::DeclarativeUI::Signal<void()> mOpenMacroPanel;
    JuceTalveskLib::DeclarativeUI::Signal<void()> mCloseMacroPanel;
    JuceTalveskLib::DeclarativeUI::Signal<void(int)> mOpenEditView;
};
} // namespace Talvesk::WrapperLib
