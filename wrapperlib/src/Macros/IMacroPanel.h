#pragma once
// The editor's macro content panel as the mapping manager and the parameter selector drive it.
// The panel attaches itself to the manager when it is built and detaches when destroyed.
#include <cstdint>

namespace Talvesk::WrapperLib
{
class IMacroPanel
{
public:
    virtual ~IMacroPanel() = default;

    virtual void OnSlotCleared(uint32_t inSlot) = 0;
    virtual void RefreshEditedMacro() = 0;
    virtual void RefreshMacroList() = 0;
    // Repaints the content component when it is shown.
    virtual void RepaintContent() = 0;
    // Closes the value editor when it is open.
    virtual void CloseValueEditor() = 0;
    // "Let the panel refresh" after a mapping changed.
    virtual void Refresh() = 0;
    // Signals "OpenEditViewPanel" (slot), "OpenMacroPanel" and "CloseMacroPanel".
    virtual void OpenEditViewPanel(int32_t inSlot) = 0;
    virtual void OpenMacroPanel() = 0;
    virtual void CloseMacroPanel() = 0;
    // After the manager reloaded the mappings of page inPage.
    virtual void UpdateMacroKnobs(int32_t inPage) = 0;
    // After the macros' mappings changed: which macros can be edited, then a refresh.
    virtual void UpdateSelection() = 0;
};
} // namespace Talvesk::WrapperLib
