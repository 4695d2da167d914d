/*
 * Runs one pending save at a time: SetPresetToSave stores the preset and its listener, and Confirm
 * or Cancel ends the save by clearing the listener and hiding the popup. The name field is looked
 * up once the children are loaded and may be null, so it is checked before each use.
 */
#include "jucetalvesklib/src/Preset/PresetSavePopup.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
PresetSavePopup::PresetSavePopup(const std::string& inName) : ATopLevelComponent(inName, kCenterOnOpening)
{
    RegisterSlot<void()>("Confirm", [this] { Confirm(); });
    RegisterSlot<void()>("Cancel", [this] { Cancel(); });
}

PresetSavePopup::~PresetSavePopup() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> PresetSavePopup::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto popup = std::make_unique<PresetSavePopup>(ioRequest.mTitle);
    popup->InitTopLevelFromXML(&ioRequest.mNode, ioRequest.mBuilder.GetShared());
    return popup;
}

void PresetSavePopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    mNameField = GetChild(getName().toStdString() + " Name", true);
}

void PresetSavePopup::SetPresetToSave(const PresetDataId& inId, SavePopupListener* inListener, int32_t inNumber)
{
    mPreset = inId;
    mListener = inListener;
    mNumber = inNumber;
    if (mNameField != nullptr)
        mNameField->SetText(inId.mName);
}

void PresetSavePopup::ForgetListener(const SavePopupListener* inListener)
{
    if (mListener == inListener)
        mListener = nullptr;
}

void PresetSavePopup::Confirm()
{
    // An empty or absent name field keeps the name the preset came with.
    PresetDataId confirmed = mPreset;
    if (mNameField != nullptr && !mNameField->GetText().empty())
        confirmed.mName = mNameField->GetText();
    // The listener is cleared before it is called, so a new SetPresetToSave made from inside
    // OnSaveConfirmed keeps its listener, and a second Confirm reports nothing.
    SavePopupListener* listener = mListener;
    mListener = nullptr;
    Hide();
    if (listener == nullptr)
        return;
    try
    {
        listener->OnSaveConfirmed(confirmed);
    }
    catch (const std::exception& e)
    {
        // A failed save is logged here; the popup is already hidden.
        TLOG("gui", eLogError, "[PresetSavePopup] saving " << confirmed.mName << " failed: " << e.what());
    }
}

void PresetSavePopup::Cancel()
{
    mListener = nullptr;
    Hide();
}
} // namespace Talvesk::JuceTalveskLib
