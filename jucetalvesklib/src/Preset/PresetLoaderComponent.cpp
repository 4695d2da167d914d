/*
 * Keeps one selection, held by the popup menu member, in step with the text the widget shows. A
 * press emits the open signal, shows the menu, and on a positive result passes the menu's
 * selection back through SelectPreset, which updates the text and emits "ComponentChanged". Since
 * the menu owns the selection, the shown preset, the shown part and the hover text are read from
 * it and not from the label. Entering and leaving with the mouse emit the hover text and then an
 * empty string.
 */
#include "jucetalvesklib/src/Preset/PresetLoaderComponent.h"

#include <exception>
#include <utility>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

PresetLoaderComponent::PresetLoaderComponent(const std::string& inName, IPresetManager& inPresetManager,
                                             int32_t inListMode, bool inShowMultiChildren)
    : UI::SmartComponent(inName),
      mPresetManager(inPresetManager),
      mMenu(inPresetManager, inListMode, inShowMultiChildren)
{
    RegisterSignal<void(const std::string&)>(kOpenPopupSignal, &mOpenPopup);
    RegisterSignal<void(const std::string&)>(kHoveredSignal, &mHovered);
    // The listening parent reacts before the menu opens.
    SetClickOnPress(true);
}

PresetLoaderComponent::~PresetLoaderComponent() = default;

int32_t PresetLoaderComponent::ListModeFromText(const std::string& inText)
{
    // The match is exact and case-sensitive, so "Single" or an empty text falls through to
    // kListAll.
    if (inText == "single")
        return PresetPopupMenu::kListSingle;
    if (inText == "multi")
        return PresetPopupMenu::kListMulti;
    return PresetPopupMenu::kListAll;
}

std::unique_ptr<PresetLoaderComponent> PresetLoaderComponent::Create(const rapidxml::xml_node<char>& inNode,
                                                                     const std::string& inName,
                                                                     IPresetManager& inPresetManager)
{
    const int32_t mode = ListModeFromText(XMLUtils::GetAttributeOr("mode", &inNode, nullptr, "all"));
    const bool children = XMLUtils::GetBoolAttribute("display-multi-child", &inNode, nullptr, true);
    auto loader = std::make_unique<PresetLoaderComponent>(inName, inPresetManager, mode, children);
    loader->mDisplayPresetName = XMLUtils::GetBoolAttribute("display-preset-name", &inNode, nullptr, true);
    return loader;
}

std::unique_ptr<UI::SmartComponent> PresetLoaderComponent::CreateWidget(UI::WidgetRequest& ioRequest)
{
    // Checked here because the loader keeps a reference to the manager, which cannot stand for a
    // missing one.
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    if (manager == nullptr)
        throw CException("presetloader " + ioRequest.mTitle + ": no preset manager",
                         "jucetalvesklib/src/Preset/PresetLoaderComponent", 0);
    return Create(ioRequest.mNode, ioRequest.mTitle, *manager);
}

void PresetLoaderComponent::SelectPreset(const PresetDataId& inId, bool inNotify)
{
    // Starts from a copy of the current selection, so that replacing the id leaves its part number
    // in place.
    PresetPopupMenu::Entry entry = mMenu.GetSelected();
    entry.mId = inId;
    mMenu.SetSelected(entry);
    // With names switched off the label stays as it is, but the selection has already changed, so
    // GetShownPreset and HoverText follow the new preset.
    if (mDisplayPresetName)
        SetText(inId.mName);
    repaint();
    if (!inNotify)
        return;
    // The pointer form of any_cast gives null on a type mismatch, so an unregistered signal or one
    // of another signature means no emission, not an exception. The signal carries the widget's
    // name; the chosen preset has to be read through GetShownPreset.
    UI::SignalSlotEntry changed;
    if (GetSignal("ComponentChanged", changed))
        if (auto* const* signal = boost::any_cast<UI::Signal<void(const std::string&)>*>(&changed.mValue))
            (**signal)(getName().toStdString());
}

void PresetLoaderComponent::MarkPresetModified()
{
    if (!mDisplayPresetName)
        return;
    const std::string mark = mPresetManager.GetModifiedMark();
    const std::string text = GetText();
    // Looks for the mark as a suffix, so repeated calls add it once: with mark "*", "Pad" becomes
    // "Pad*" and stays so. An empty mark skips the test and appends nothing.
    if (!text.empty() && !mark.empty() && text.size() >= mark.size() &&
        text.compare(text.size() - mark.size(), mark.size(), mark) == 0)
    {
        repaint();
        return;
    }
    SetText(text.empty() ? GetShownPreset().mName + mark : text + mark);
    repaint();
}

std::string PresetLoaderComponent::HoverText() const
{
    const PresetDataId& shown = GetShownPreset();
    std::string text = shown.mName;
    if (shown.mMode == kModeMulti)
        text += " " + GetSlotPrefixAndPartName(GetShownPart(), static_cast<int32_t>(shown.mInstrumentId)).second;
    return text;
}

void PresetLoaderComponent::mouseEnter(const juce::MouseEvent& inEvent)
{
    UI::SmartComponent::mouseEnter(inEvent);
    mHovered(HoverText());
}

void PresetLoaderComponent::mouseExit(const juce::MouseEvent& inEvent)
{
    UI::SmartComponent::mouseExit(inEvent);
    mHovered(std::string());
}

void PresetLoaderComponent::mouseDown(const juce::MouseEvent& inEvent)
{
    // A refused press returns before the base class call too, so neither the signal nor the click
    // handling runs.
    if (!AcceptsMouse())
        return;
    mOpenPopup(getName().toStdString());
    UI::SmartComponent::mouseDown(inEvent);
    try
    {
        // The callback holds this, so it must not run once the loader is gone. A result of zero or
        // less keeps the shown preset and emits nothing.
        mMenu.ShowPopupMenu(PresetPopupMenu::MenuKind::kPack, *this,
                            [this](int32_t inResult)
                            {
                                if (inResult > 0)
                                    SelectPreset(mMenu.GetSelected().mId, true);
                            });
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError, "preset loader " << getName() << ": no menu: " << inError.what());
    }
}

void PresetLoaderComponent::enablementChanged()
{
    const bool disabled = !isEnabled();
    const juce::uint32 tint = disabled ? GetDisabledColour() : kEnabledTint;
    // Repeated calls with the same tint neither repaint nor count. The foreground colour is
    // captured before the first tint only, because later it may already be the disabled tint.
    if (!mTint || *mTint != tint)
    {
        // The tint lies over everything the drawable paints; enabled, the foreground is its own.
        if (!mTint)
            mForegroundBeforeTint = std::as_const(*this).GetForeground().GetColour();
        mTint = tint;
        ++mTintApplications;
        // kEnabledTint serves as a marker here: it is never set as a colour, but brings the
        // captured foreground back.
        GetForeground().SetColour(tint == kEnabledTint ? mForegroundBeforeTint
                                                       : juce::Colour(tint));
        repaint();
    }
    UI::SmartComponent::enablementChanged();
}

bool RegisterPresetLoaderWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"presetloader", {}, 0, &PresetLoaderComponent::CreateWidget});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
