/*
 * Runs a window in which a colour picker edits one entry of a list at a time. A pick arrives in
 * changeListenerCallback, which stores it in the entry at mIndex, saves the whole list and then
 * emits the signal. Stepping goes the other way: it moves mIndex and loads that entry into the
 * picker without a notification, so showing an entry does not count as a pick.
 */
#include "jucetalvesklib/src/widgets/about/ColorSelector.h"

#include <cstdio>

#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr const char* kTitle = "Color Selector";
}

ColorSelector::ColorSelector()
    : juce::DocumentWindow(kTitle, juce::Colour(0xffffffffu), juce::DocumentWindow::allButtons, true)
{
    mPicker.addChangeListener(this);
    RegisterSignal("ColorChanged", &mColorChanged);
    mEntries = {{0xffff0000u, "MyColor"}};
    mIndex = 0;
    setVisible(true);
    // The picker stays ours: the window only shows it and keeps its own size.
    setContentNonOwned(&mPicker, false);
    setResizable(true, true);
    setSize(400, 200);
    mPicker.setSize(getWidth(), getHeight() * 2);
    ShowCurrentEntry();
}

ColorSelector::~ColorSelector()
{
    mPicker.removeChangeListener(this);
    // The picker is a member and is destroyed before the window base class, so the window has to
    // let go of it here.
    clearContentComponent();
}

std::unique_ptr<juce::Component> ColorSelector::Create(DeclarativeUI::WidgetRequest&)
{
    return std::make_unique<ColorSelector>();
}

void ColorSelector::ShowCurrentEntry()
{
    if (mIndex < 0 || static_cast<size_t>(mIndex) >= mEntries.size())
        return;
    const Entry& entry = mEntries[static_cast<size_t>(mIndex)];
    setName(juce::String(kTitle) + " : " + juce::String(entry.mName));
    mPicker.setCurrentColour(juce::Colour(entry.mColour), juce::dontSendNotification);
}

void ColorSelector::changeListenerCallback(juce::ChangeBroadcaster*)
{
    GuardUi("ColorSelector change", [&] {
        // An index outside the list changes no entry, yet the file is still written and the signal
        // emitted.
        if (mIndex >= 0 && static_cast<size_t>(mIndex) < mEntries.size())
        {
            // Without an alpha channel shown the picker answers opaque colours itself.
            mEntries[static_cast<size_t>(mIndex)].mColour = mPicker.getCurrentColour().getARGB();
        }
        SaveColours();
        mColorChanged();
    });
}

std::string ColorSelector::FormatList(const std::vector<Entry>& inEntries)
{
    std::string text;
    for (const Entry& entry : inEntries)
    {
        char hex[16];
        // 0xffff0000 is written as "ffff0000", 0x0000ff00 as "ff00".
        std::snprintf(hex, sizeof(hex), "%x", static_cast<unsigned>(entry.mColour));
        text += entry.mName + " : " + hex + "\n";
    }
    return text;
}

void ColorSelector::SaveColours() const
{
    const std::string desktop = Platform::GetKnownFolder(Platform::EKnownFolder::Desktop);
    if (desktop.empty())
        return;
    // A failed write is only logged; the change signal still follows.
    if (Files::ReplaceFile(std::filesystem::path(desktop) / "color.txt", FormatList(mEntries)) !=
        Files::ReplaceResult::eReplaced)
        TLOG("gui", eLogError, "Color Selector: could not write " << desktop << "/color.txt");
}

void ColorSelector::Step(bool inBackwards)
{
    const int32_t count = static_cast<int32_t>(mEntries.size());
    if (count == 0)
        return;
    // With three entries, stepping back from 0 gives 2 and forward from 2 gives 0.
    mIndex = inBackwards ? (mIndex <= 0 ? count - 1 : mIndex - 1) : (mIndex + 1 >= count ? 0 : mIndex + 1);
    ShowCurrentEntry();
}

bool ColorSelector::keyStateChanged(bool)
{
    GuardUi("ColorSelector keys", [&] {
        // Backspace wins when both keys are down; any other key change just shows the current
        // entry again.
        if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::backspaceKey))
            Step(true);
        else if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey))
            Step(false);
        else
            ShowCurrentEntry();
    });
    return true;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
