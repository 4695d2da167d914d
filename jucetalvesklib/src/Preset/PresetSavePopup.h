#pragma once
// The "save as" popup of the preset widgets ("preset-save-popup", shared as "PresetSavePopup").
// This is the stand-in of the preset browser's full form: it remembers the identity to save,
// the listener to tell and the part number, shows itself, and on confirmation tells the
// listener the identity, named by the text of its "<name> Name" child when that has one.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/widgets/ATopLevelComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

// Told by the save popup what the user confirmed.
class SavePopupListener
{
public:
    virtual ~SavePopupListener() = default;
    virtual void OnSaveConfirmed(const PresetDataId& inId) = 0;
};

class PresetSavePopup : public Widgets::ATopLevelComponent
{
public:
    explicit PresetSavePopup(const std::string& inName);
    ~PresetSavePopup() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // inNumber: the part the save is for (1 for the first), shown to the user.
    void SetPresetToSave(const PresetDataId& inId, SavePopupListener* inListener, int32_t inNumber);
    // A listener that goes away before the answer is no longer told.
    void ForgetListener(const SavePopupListener* inListener);
    // Hides and tells the listener (once); the slots "Confirm" and "Cancel".
    void Confirm();
    void Cancel();

    void UpdateAfterChildrenLoading() override;

    const PresetDataId& GetPresetToSave() const { return mPreset; }
    SavePopupListener* GetListener() const { return mListener; }
    int32_t GetNumber() const { return mNumber; }

private:
    PresetDataId mPreset;
    SavePopupListener* mListener = nullptr;
    int32_t mNumber = 0;
    DeclarativeUI::SmartComponent* mNameField = nullptr;
};
} // namespace Talvesk::JuceTalveskLib
