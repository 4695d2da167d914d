#pragma once
// Shared by the JUCE-hosting editor tests: one hosted instance of a bundle and its editor in a
// window on the virtual X server, its elements found on the screen by their title or parameter.
#include "kelvane/tests/juce_host/JuceHostLibrary.h"
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Talvesk::Test
{
class HostedEditor
{
public:
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 512;
    // Waits are hang guards only: far beyond any delay of a loaded machine.
    static constexpr int kDrawnGuardMs = 120000;

    explicit HostedEditor(const std::string& inBundle)
        : mResources(std::filesystem::path(inBundle) / "Contents" / "Resources")
    {
        juce::PluginDescription description;
        mInstance = CreateHostedInstance(inBundle, kRate, kBlock, description);
        if (mInstance != nullptr)
        {
            mInstance->enableAllBuses();
            mInstance->prepareToPlay(kRate, kBlock);
        }
    }
    ~HostedEditor()
    {
        Close();
        mInstance.reset();
    }
    HostedEditor(const HostedEditor&) = delete;
    HostedEditor& operator=(const HostedEditor&) = delete;

    juce::AudioPluginInstance* Instance() const { return mInstance.get(); }
    const std::filesystem::path& Resources() const { return mResources; }

    // Opens the editor at the top left and waits until its window shows most of it.
    // The pointer is parked in the screen's corner first: on a fresh screen it rests in the
    // middle, over a control whose tooltip would stand in the first pictures and go with the
    // first click.
    bool Open(ScreenConnection& ioScreen)
    {
        ioScreen.Move(ioScreen.Parked());
        mEditor = OpenEditorAt(*mInstance, {0, 0});
        if (mEditor == nullptr)
            return false;
        const bool drawn = PumpUntil(
            [&] { return LuminanceDeviation(ioScreen.Capture(Window())) > 4.0; }, kDrawnGuardMs);
        PumpMessages(300);
        return drawn;
    }
    void Close()
    {
        mEditor.reset();
        PumpMessages(100);
    }
    juce::Rectangle<int> Window() const { return mEditor->getScreenBounds(); }
    // The X window of the host's editor window, which the plug-in's view lies in.
    unsigned long NativeWindow() const
    {
        juce::ComponentPeer* peer = mEditor != nullptr ? mEditor->getPeer() : nullptr;
        return peer != nullptr ? reinterpret_cast<uintptr_t>(peer->getNativeHandle()) : 0;
    }
    // Screen pixels per reference unit of the GUI description.
    double Scale() const
    {
        return Window().getWidth() / ReferenceWidth(mResources).value_or(Window().getWidth());
    }

    // An element's box on the screen, found by its title or its parameter.
    std::optional<juce::Rectangle<int>> Titled(const juce::String& inTitle) const
    {
        return OnScreen(FindElementInBundle(
            mResources, [&](const juce::XmlElement& inElement)
            { return inElement.getStringAttribute("title") == inTitle; }));
    }
    std::optional<juce::Rectangle<int>> ControlOf(const juce::String& inParam) const
    {
        return OnScreen(FindControlInBundle(mResources, inParam));
    }
    juce::AudioProcessorParameter* Param(const std::string& inEngineName) const
    {
        return FindHostedByEngineName(*mInstance, inEngineName);
    }

private:
    std::optional<juce::Rectangle<int>> OnScreen(std::optional<juce::Rectangle<double>> inBox) const
    {
        if (!inBox)
            return std::nullopt;
        return (*inBox * Scale()).toNearestInt() + Window().getPosition();
    }

    std::filesystem::path mResources;
    std::unique_ptr<juce::AudioPluginInstance> mInstance;
    std::unique_ptr<juce::AudioProcessorEditor> mEditor;
};

// The preset bar's "Browse" clicked: the browser panel open over the editor. The editor opens
// its pop-up panels in the middle of its window, wherever the description puts them: OnPanel
// places the panel's children from there. Empty when the panel never showed (a hang guard).
struct OpenedBrowser
{
    juce::Rectangle<int> mPanel;
    juce::Rectangle<int> mDeclared;
    juce::Rectangle<int> OnPanel(juce::Rectangle<int> inDeclaredChild) const
    {
        return inDeclaredChild + (mPanel.getPosition() - mDeclared.getPosition());
    }
};
inline std::optional<OpenedBrowser> OpenBrowser(HostedEditor& ioEditor, ScreenConnection& ioScreen)
{
    const auto button = ioEditor.Titled("Preset Bar Browser Button");
    const auto panel = ioEditor.Titled("Browser Panel");
    if (!button || !panel)
        return std::nullopt;
    const juce::Rectangle<int> window = ioEditor.Window();
    const juce::Image closed = SettledCapture(ioScreen, window, HostedEditor::kDrawnGuardMs);
    ioScreen.Click(button->getCentre());
    if (!PumpUntil([&] { return VisiblyDifferingPixels(closed, ioScreen.Capture(window)) > 1000; },
                   HostedEditor::kDrawnGuardMs))
        return std::nullopt;
    return OpenedBrowser{panel->withCentre(window.getCentre()), *panel};
}

// The rows of a list's picture whose middle half is not all one colour (text drawn on them).
// Only the middle half of each row is looked at: the lines between rows are no text.
inline int InkedRows(const juce::Image& inList, double inRowHeight)
{
    int rows = 0;
    for (int row = 0; (row + 1) * inRowHeight <= inList.getHeight(); ++row)
    {
        const int top = juce::roundToInt(row * inRowHeight + inRowHeight / 4.0);
        const int height = std::max(1, juce::roundToInt(inRowHeight / 2.0));
        const juce::Image middle = inList.getClippedImage({0, top, inList.getWidth(), height});
        rows += LuminanceDeviation(middle.createCopy()) > 2.0 ? 1 : 0;
    }
    return rows;
}
} // namespace Talvesk::Test
