#pragma once
// The "color_selector" shared component: a floating colour-picker window over a list of named
// colours. Every pick rewrites "color.txt" on the desktop (one "name : aarrggbb" line per entry)
// and emits "ColorChanged"; Backspace and Space step through the list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_extra/juce_gui_extra.h>

#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class ColorSelector : public juce::DocumentWindow, public DeclarativeUI::Signals, public juce::ChangeListener
{
public:
    struct Entry
    {
        uint32_t mColour = 0;
        std::string mName;
    };

    ColorSelector();
    ~ColorSelector() override;

    static std::unique_ptr<juce::Component> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void changeListenerCallback(juce::ChangeBroadcaster* inSource) override;
    bool keyStateChanged(bool inIsKeyDown) override;
    void closeButtonPressed() override { setVisible(false); }

    // Title and picker colour from the current entry.
    void ShowCurrentEntry();
    // Rewrites the list file; nothing is written when the desktop folder is unknown.
    void SaveColours() const;
    // One step through the list, cyclically; then ShowCurrentEntry.
    void Step(bool inBackwards);

    // "name : colour\n" per entry, the colour in lower-case hexadecimal without leading zeros.
    static std::string FormatList(const std::vector<Entry>& inEntries);

    const std::vector<Entry>& GetEntries() const { return mEntries; }
    int32_t GetIndex() const { return mIndex; }
    juce::ColourSelector& GetPicker() { return mPicker; }

private:
    juce::ColourSelector mPicker;
    std::vector<Entry> mEntries;
    int32_t mIndex = -1;
    DeclarativeUI::Signal<void()> mColorChanged;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
