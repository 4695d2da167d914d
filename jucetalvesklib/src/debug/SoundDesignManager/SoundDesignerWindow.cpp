/*
 * Builds, shows and tears down a single tools window. The opener checks the preset manager's mode
 * and the area, creates the window and has it build its content: the controller comes first,
 * because the toolbar, info bar and tabs all hold references to it. The content component only
 * lays those parts out; the window owns them. Choosing a tab tells the controller which one is
 * current and shows or hides the toolbar's validate button. The title bar's close button goes
 * through a callback to the opener, which destroys the window.
 */
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerWindow.h"

#include <algorithm>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/TabExport.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/TabPresetValidator.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/TabUtils.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
// --- Tab ----------------------------------------------------------------------------------------

Tab::Tab(SoundDesignerModeController& inController, ToolbarSoundDesigner& inToolbar,
         float inDisplayWidth, float inDisplayHeight)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtLeft), mController(inController),
      mToolbar(inToolbar)
{
    setTabBarDepth(kTabBarDepth);
    const juce::Colour colour(kTabColour);
    // The page gets a fallback size for use before its first layout, and the full display width to
    // choose its layout by. A display width of 1920 gives 1880 and 1920.
    mValidator =
        new TabPresetValidator(mController, static_cast<int>(inDisplayWidth) - kTabBarDepth,
                               static_cast<int>(inDisplayHeight), static_cast<int>(inDisplayWidth));
    // JUCE selects the first tab added, so currentTabChanged already runs inside this constructor;
    // it needs both references bound. The last argument makes the tab control own the page, so the
    // raw pointers kept here must not be deleted.
    addTab("Validation", colour, mValidator, true);
    if (!mController.GetPresetManager().IsValidatorMode())
    {
        mUtils = new TabUtils(mController);
        addTab("Utilities", colour, mUtils, true);
        mExport = new TabExport(mController);
        addTab("Export", colour, mExport, true);
    }
}

Tab::~Tab()
{
    // Deselecting reports an empty tab name, which matches no branch of currentTabChanged. That
    // matters because the window destroys the toolbar before the tabs.
    clearTabs();
}

void Tab::currentTabChanged(int /*inIndex*/, const juce::String& inName)
{
    if (inName == "Validation")
    {
        juce::TextButton& validate = mToolbar.GetValidateButton();
        mController.SetCurrentTab(kTabValidation);
        validate.setVisible(true);
        if (validate.getButtonText() != "Validate/Refresh")
            validate.setButtonText("Validate/Refresh");
        return;
    }
    // Pages are recognised by their text, so these names must equal the ones given to addTab. An
    // unknown name changes nothing.
    static const std::pair<const char*, int32_t> kOthers[] = {
        {"Utilities", kTabUtilities}, {"Export", kTabExport}, {"Reco", kTabReco}};
    for (const auto& [name, index] : kOthers)
        if (inName == name)
        {
            mController.SetCurrentTab(index);
            mToolbar.GetValidateButton().setVisible(false);
        }
}

// --- ContentWindow ------------------------------------------------------------------------------

ContentWindow::ContentWindow(ToolbarSoundDesigner& inToolbar, BottomInfoBar& inInfoBar, Tab& inTabs)
    : mToolbar(inToolbar), mInfoBar(inInfoBar), mTabs(inTabs)
{
    addAndMakeVisible(mToolbar);
    addAndMakeVisible(mTabs);
    addAndMakeVisible(mInfoBar);
}

void ContentWindow::paint(juce::Graphics& ioGraphics)
{
    ioGraphics.fillAll(juce::Colour(kBackground));
}

void ContentWindow::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // A height of 960 gives a toolbar of 30, an info bar of 40 and 890 for the tabs between them.
    const int t = std::min(h, h / 32);
    const int b = std::min(h - t, h / 24);
    mToolbar.setBounds(0, 0, w, t);
    mInfoBar.setBounds(0, h - b, w, b);
    mTabs.setBounds(0, t, w, h - t - b);
}

// --- SoundDesignerWindow ------------------------------------------------------------------------

SoundDesignerWindow::SoundDesignerWindow(IPresetManager& inManager, bool inTransparent,
                                         float inDisplayWidth, float inDisplayHeight)
    : juce::DocumentWindow(kTitle, juce::Colour(kWindowColour), juce::DocumentWindow::allButtons,
                           true),
      mManager(inManager), mTransparent(inTransparent), mDisplayWidth(inDisplayWidth),
      mDisplayHeight(inDisplayHeight)
{
}

SoundDesignerWindow::~SoundDesignerWindow()
{
    // No task may write to the panels while they go.
    if (mController != nullptr)
        mController->StopAndWait();
    // The window holds only a plain pointer to the content, so it must let go before the content
    // is destroyed.
    clearContentComponent();
    mContent.reset();
    mInfoBar.reset();
    mToolbar.reset();
    mTabs.reset();
    mController.reset();
    mCloseCallback = nullptr;
}

std::unique_ptr<SoundDesignerModeController> SoundDesignerWindow::CreateController()
{
    return std::make_unique<SoundDesignerModeController>(mManager, kInstrumentId);
}

std::unique_ptr<Tab> SoundDesignerWindow::CreateTabs()
{
    return std::make_unique<Tab>(*mController, *mToolbar, mDisplayWidth, mDisplayHeight);
}

std::unique_ptr<ToolbarSoundDesigner> SoundDesignerWindow::CreateToolbar()
{
    return std::make_unique<ToolbarSoundDesigner>(*mController);
}

std::unique_ptr<BottomInfoBar> SoundDesignerWindow::CreateInfoBar()
{
    return std::make_unique<BottomInfoBar>(*mController, mController->GetProgressValue(),
                                           mController->GetRunStateValue());
}

// Kept out of the constructor because the Create methods are virtual, and an override is not
// reached while the base is being constructed. The controller must come first and the tabs after
// the toolbar, since each Create method dereferences what was made before it.
void SoundDesignerWindow::BuildContent()
{
    if (mContent != nullptr)
        return;
    mController = CreateController();
    mToolbar = CreateToolbar();
    mInfoBar = CreateInfoBar();
    mTabs = CreateTabs();
    mContent = std::make_unique<ContentWindow>(*mToolbar, *mInfoBar, *mTabs);
    setContentNonOwned(mContent.get(), false);
    setOpaque(!mTransparent);
    setResizable(true, true);
}

void SoundDesignerWindow::closeButtonPressed()
{
    // The callback may delete this window: it runs from a copy.
    if (const std::function<void()> callback = mCloseCallback)
        callback();
}

// --- SoundDesignerWindowOpener ------------------------------------------------------------------

bool SoundDesignerWindowOpener::IsOffered(const IPresetManager& inManager)
{
    return inManager.IsSoundDesignMode() || inManager.IsValidatorMode();
}

SoundDesignerWindowOpener::~SoundDesignerWindowOpener()
{
    Close();
}

bool SoundDesignerWindowOpener::Open(IPresetManager& ioManager, juce::Rectangle<int> inArea,
                                     bool inTransparent)
{
    if (mWindow != nullptr || inArea.isEmpty() || !IsOffered(ioManager))
        return false;
    try
    {
        // The window stays local until it is complete, so an exception destroys it and leaves
        // IsOpen false.
        auto window = std::make_unique<SoundDesignerWindow>(ioManager, inTransparent,
                                                            static_cast<float>(inArea.getWidth()),
                                                            static_cast<float>(inArea.getHeight()));
        window->BuildContent();
        window->SetCloseCallback([this] { Close(); });
        // An area of 1920 by 1040 at the origin gives 720 by 910, placed at 600, 65.
        const int w = (3 * inArea.getWidth()) / 8;
        const int h = (7 * inArea.getHeight()) / 8;
        window->setBounds(inArea.getCentreX() - w / 2, inArea.getCentreY() - h / 2, w, h);
        window->setUsingNativeTitleBar(true);
        window->setVisible(true);
        mWindow = std::move(window);
    }
    catch (const std::exception& error)
    {
        TLOG("gui", eLogError, "The sound design window could not be built: " << error.what());
        return false;
    }
    return true;
}

void SoundDesignerWindowOpener::Close()
{
    // The move empties mWindow before the window is destroyed at the end of the scope, so a nested
    // Close finds nothing to do.
    std::unique_ptr<SoundDesignerWindow> window = std::move(mWindow);
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
