#pragma once
// What the editor view embeds: the base view holding the controller's root component. The base
// view answers the root (sizes, slots' actions), takes the editor's keys (shortcuts, computer
// keyboard) and renders OpenGL only while the host window is shown; while its own window cannot
// be seen (unmapped, or covered), the root's render loop sleeps. Every action of a key, a
// timer or a rebuild ends at this boundary: an error is logged, never thrown into the toolkit.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "wrapperlib/src/GUI/ComputerKeyboard.h"
#include "wrapperlib/src/GUI/EditorShortcuts.h"
#include "wrapperlib/src/GUI/IZudadHostView.h"
#include "wrapperlib/src/GUI/ViewVisibilityX11.h"
#include "wrapperlib/src/VST3/ZudadBaseView.h"

namespace Talvesk::JuceTalveskLib
{
class PresetBrowser;
class PresetBrowserController;
}

namespace Talvesk::WrapperLib
{
class ZudadViewComp;
class ZudadUIBuilder;
class IUndoSystem;

// The controller's side of the editor.
class IEditorContentHost : public IComputerKeyboardHost
{
public:
    // Null before a GUI was built.
    virtual ZudadViewComp* GetRootView() = 0;
    virtual ZudadUIBuilder* GetMainBuilder() = 0;
    // The last build's result.
    virtual bool IsGuiBuilt() const = 0;
    virtual void SetGuiVisible(bool inVisible) = 0;
    virtual bool IsStandalone() const = 0;
    virtual bool IsEffectProduct() const = 0;
    // Builds the GUI again; the build's result.
    virtual bool RebuildGui() = 0;
    // The controller's undo history; null when it has none.
    virtual IUndoSystem* GetUndoSystem() { return nullptr; }
    // Loads the current slot's mappings and macros from their defaults; nothing without a
    // mapping manager.
    virtual void Automap() {}
    // inView's content goes, on the message thread: from now on nothing there may reach the
    // view, whose destruction goes on, maybe on the host's thread.
    virtual void ContentGoing(ZudadBaseView& /*inView*/) {}
};

class EditorHostView : public JuceTalveskLib::DeclarativeUI::BaseView,
                       public IZudadHostView,
                       public IEditorShortcutTarget
{
public:
    EditorHostView(ZudadBaseView& inEditor, IEditorContentHost& inHost);
    ~EditorHostView() override;

    // BaseView.
    bool ShouldRenderOpenGL() override { return mEditor.IsHostWindowShown(); }
    bool Rebuild() override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    bool keyStateChanged(bool inIsKeyDown) override;
    void focusLost(FocusChangeType inCause) override;

    // IZudadHostView.
    juce::Component& GetViewComponent() override { return *this; }
    void SetResizingHost(bool inResizing) override { mEditor.SetResizingHost(inResizing); }
    bool IsOptimiseSizeMode() const override;
    void RefreshForDisplayScale() override { DisplayScaleChanged(); }
    void OpenAboutBox() override;
    StandaloneHostNotifier* GetStandaloneNotifier() override { return &mEditor; }
    void Automap() override { mHost.Automap(); }
    void FocusSearchBar() override;
    void Zoom(bool inIn) override;

    // IEditorShortcutTarget.
    bool HasBuilder() const override { return GetBuilder() != nullptr; }
    bool IsEffectProduct() const override { return mHost.IsEffectProduct(); }
    bool IsStandalone() const override { return mHost.IsStandalone(); }
    bool IsDebugModeEnabled() const override;
    // Throws std::runtime_error "The preset Browser Controller hasn't been created yet" when the
    // preset manager holds none.
    void RequireBrowserController() override;
    // Presses the toolbar's library button and the browser view's "All Sounds Button", then
    // focuses the view's search field; nothing without a browser controller.
    void FocusBrowserSearch() override;
    void ShowLikedSounds() override;
    void ShowTag(int32_t inIndex) override;
    // Through the browser controller: a user preset is saved in place, Shift (or a preset that
    // cannot be overwritten) opens the toolbar's save form.
    void SaveCurrentPreset(bool inShift) override;
    // Restarts the logger into the log folder.
    void ActivateLogs() override;
    void StartDeveloperReload() override { BaseView::StartDeveloperReload(); }
    // Opens the main builder's debug tool window, or closes it when it is open.
    void ToggleDebugWindow(bool inControl) override;
    // The "Sound Store" component's popups hidden, its pack page and itself closed.
    void CloseSoundStore() override;
    void EmitEscape() override;
    bool CanUndo() const override;
    bool CanRedo() const override;
    int32_t GetCurrentChangeIndex() const override;
    std::string GetChangeName(int32_t inIndex) const override;
    void Undo() override;
    void Redo() override;
    // In the message component for two seconds.
    void ShowToast(const std::string& inText) override;
    ComputerKeyboard* GetComputerKeyboard() override { return &mKeyboard; }

    // Follows whether this view's window can be seen, and tells the root view (now and on
    // every change). Call once the view is on the desktop; StopWatchingWindow when it leaves.
    void WatchWindow();
    void StopWatchingWindow();
    bool IsWindowShown() const { return mVisibility.IsShown(); }

private:
    void ShowRootView(bool inShown);
    // The preset browser controller, and the view bound to it; null without one.
    JuceTalveskLib::PresetBrowserController* BrowserController() const;
    JuceTalveskLib::PresetBrowser* BoundBrowser() const;

    ZudadBaseView& mEditor;
    IEditorContentHost& mHost;
    ComputerKeyboard mKeyboard;
    ViewVisibilityX11 mVisibility;
};

class ZudadEditorContent : public IEditorContent
{
public:
    // Shows the host's root (when there is one) in a new base view.
    ZudadEditorContent(ZudadBaseView& inEditor, IEditorContentHost& inHost);
    ~ZudadEditorContent() override;

    juce::Component& GetViewComponent() override { return mView; }
    juce::Component* GetRoot() override;
    void RootAttached() override;
    void RootRemoved() override;
    void HostWindowShownChanged(bool inShown) override { mHost.SetGuiVisible(inShown); }
    // The main builder's tooltip managers hide what they show.
    void EditorFocusLost() override;
    // After a rebuild: the host's new root and builder are shown in the same base view.
    void AdoptRoot();
    // Before the host deletes its root and builders while this view is still open.
    void ReleaseRoot();
    EditorHostView& GetHostView() { return mView; }

private:
    ZudadBaseView& mEditor;
    IEditorContentHost& mHost;
    EditorHostView mView;
};
} // namespace Talvesk::WrapperLib
