#pragma once
// The sound designers' tools window, "Sound Design Manager": the toolbar (pack chooser and
// validation), the tab control (Validation, and Utilities and Export unless the preset manager
// runs in validator mode) and the info bar, all around one tools controller. The preset
// toolbar's menu opens it through SoundDesignerWindowOpener, only in sound-design or validator
// mode.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/debug/SoundDesignManager/BottomInfoBar.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/ToolbarSoundDesigner.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
}

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
class TabPresetValidator;
class TabUtils;
class TabExport;

class Tab : public juce::TabbedComponent
{
public:
    static constexpr int kTabBarDepth = 40;
    static constexpr juce::uint32 kTabColour = 0xFF27272D;

    Tab(SoundDesignerModeController& inController, ToolbarSoundDesigner& inToolbar,
        float inDisplayWidth, float inDisplayHeight);
    ~Tab() override;

    void currentTabChanged(int inIndex, const juce::String& inName) override;

    // Null when the page is not there (validator mode).
    TabPresetValidator* GetValidatorPage() const { return mValidator; }
    TabUtils* GetUtilsPage() const { return mUtils; }
    TabExport* GetExportPage() const { return mExport; }

private:
    SoundDesignerModeController& mController;
    ToolbarSoundDesigner& mToolbar;
    TabPresetValidator* mValidator = nullptr;
    TabUtils* mUtils = nullptr;
    TabExport* mExport = nullptr;
};

class ContentWindow : public juce::Component
{
public:
    static constexpr juce::uint32 kBackground = 0xFF1B1B20;

    ContentWindow(ToolbarSoundDesigner& inToolbar, BottomInfoBar& inInfoBar, Tab& inTabs);
    void paint(juce::Graphics& ioGraphics) override;
    void resized() override;

private:
    ToolbarSoundDesigner& mToolbar;
    BottomInfoBar& mInfoBar;
    Tab& mTabs;
};

class SoundDesignerWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Sound Design Manager";
    static constexpr juce::uint32 kWindowColour = 0xFFF0F0F0;
    // This product's instrument.
    static constexpr uint32_t kInstrumentId = 68;

    SoundDesignerWindow(IPresetManager& inManager, bool inTransparent, float inDisplayWidth,
                        float inDisplayHeight);
    // A running task is stopped first; the content, the info bar, the toolbar and the tabs go
    // before the controller.
    ~SoundDesignerWindow() override;

    // Creates the controller, toolbar, info bar and tabs and makes them the window's content.
    void BuildContent();
    void closeButtonPressed() override;
    void SetCloseCallback(std::function<void()> inCallback)
    {
        mCloseCallback = std::move(inCallback);
    }

    SoundDesignerModeController& GetController() { return *mController; }
    ToolbarSoundDesigner& GetToolbar() { return *mToolbar; }
    BottomInfoBar& GetInfoBar() { return *mInfoBar; }
    Tab& GetTabs() { return *mTabs; }
    ContentWindow& GetContent() { return *mContent; }

protected:
    virtual std::unique_ptr<SoundDesignerModeController> CreateController();
    virtual std::unique_ptr<Tab> CreateTabs();
    virtual std::unique_ptr<ToolbarSoundDesigner> CreateToolbar();
    virtual std::unique_ptr<BottomInfoBar> CreateInfoBar();

    IPresetManager& mManager;

private:
    std::function<void()> mCloseCallback;
    std::unique_ptr<SoundDesignerModeController> mController;
    std::unique_ptr<ToolbarSoundDesigner> mToolbar;
    std::unique_ptr<Tab> mTabs;
    std::unique_ptr<BottomInfoBar> mInfoBar;
    std::unique_ptr<ContentWindow> mContent;
    bool mTransparent = false;
    float mDisplayWidth = 0.f;
    float mDisplayHeight = 0.f;
};

// The preset toolbar's entry: at most one window, offered only in sound-design or validator mode.
class SoundDesignerWindowOpener
{
public:
    static constexpr const char* kMenuEntry = "Open Sound Design Window ";

    static bool IsOffered(const IPresetManager& inManager);
    SoundDesignerWindowOpener() = default;
    ~SoundDesignerWindowOpener();
    SoundDesignerWindowOpener(const SoundDesignerWindowOpener&) = delete;
    SoundDesignerWindowOpener& operator=(const SoundDesignerWindowOpener&) = delete;

    // Builds and shows the window on inArea (the main display's usable area): three eighths of
    // its width by seven eighths of its height, centred. False outside the modes, while one is
    // open, with an empty area or when building it failed (logged).
    bool Open(IPresetManager& ioManager, juce::Rectangle<int> inArea, bool inTransparent = false);
    void Close();
    bool IsOpen() const { return mWindow != nullptr; }
    SoundDesignerWindow* GetWindow() const { return mWindow.get(); }

private:
    std::unique_ptr<SoundDesignerWindow> mWindow;
};
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
