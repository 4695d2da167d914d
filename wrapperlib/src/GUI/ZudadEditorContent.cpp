/*
 * Ties the editor's embedded view to the root component and builder that the controller side owns.
 * ZudadEditorContent hooks the root into its EditorHostView, follows attach and removal, and swaps
 * the root around a rebuild through ReleaseRoot and AdoptRoot. EditorHostView turns keys and
 * shortcut actions into calls on the builder, the undo system and the preset browser. Those
 * objects are asked of the host at the time of the action and may be null, so an action without
 * its object does nothing or returns a neutral value. A root is hidden, shown or unhooked only
 * while it still names this view as its host.
 */
#include "wrapperlib/src/GUI/ZudadEditorContent.h"

#include <malloc.h>

#include <stdexcept>

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "constants/PlaylistStoreVocabulary.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowser.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/SoundStore/SoundStore.h"
#include "jucetalvesklib/src/widgets/tooltips/ParamTooltipManager.h"
#include "jucetalvesklib/src/widgets/tooltips/TextTooltipManager.h"
#include "wrapperlib/src/GUI/DeveloperModes.h"
#include "wrapperlib/src/GUI/ZudadUIBuilder.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/LogCategories.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::WrapperLib
{
namespace
{
using LogCategories::kGuiCategory;
namespace UI = JuceTalveskLib::DeclarativeUI;
constexpr int kSearchKeyCode = 102; // "f"
constexpr int32_t kToastMs = 2000;
constexpr const char* kPresetLibButton = "Toolbar_Preset_Lib";
constexpr const char* kAllSoundsButton = "All Sounds Button";
constexpr const char* kSoundStore = "Sound Store";
constexpr const char* kOfflinePopup = "Offline Popup";
constexpr const char* kLoginPopup = "Login Popup";
constexpr const char* kLoginInProgress = "Login In Progress";
} // namespace

// The visibility callbacks capture this. mVisibility is the last member declared, so it is
// destroyed first and cannot call into members that are already gone.
EditorHostView::EditorHostView(ZudadBaseView& inEditor, IEditorContentHost& inHost)
    : BaseView(inHost.GetMainBuilder(), inHost.GetRootView(), inHost.IsGuiBuilt()),
      mEditor(inEditor),
      mHost(inHost),
      mKeyboard(inHost, inHost.IsStandalone(), !inHost.IsEffectProduct()),
      mVisibility([this](bool inShown) { ShowRootView(inShown); },
                  [this]
                  {
                      // The root can have moved to another view by the time an expose is read;
                      // only its present host may make it draw.
                      ZudadViewComp* root = mHost.GetRootView();
                      if (root != nullptr && root->GetHost() == this)
                          root->ShowAgain();
                  })
{
    setName("Editor Base View");
    setWantsKeyboardFocus(true);
}

EditorHostView::~EditorHostView() = default;

void EditorHostView::SaveCurrentPreset(bool inShift)
{
    if (JuceTalveskLib::PresetBrowserController* controller = BrowserController())
        controller->SaveCurrentPreset(inShift ? 1 : 0);
}

// Without a peer the handle is 0, which counts as shown. The root is told explicitly afterwards
// because Watch reports only a change: a root that has just arrived would otherwise never learn of
// a state that stayed the same.
void EditorHostView::WatchWindow()
{
    juce::ComponentPeer* peer = getPeer();
    mVisibility.Watch(peer != nullptr ? reinterpret_cast<uintptr_t>(peer->getNativeHandle()) : 0);
    ShowRootView(mVisibility.IsShown());
}

// Watching 0 counts as shown, so a root that was put to sleep is woken here if it is still hosted
// by this view.
void EditorHostView::StopWatchingWindow()
{
    mVisibility.Watch(0);
}

void EditorHostView::ShowRootView(bool inShown)
{
    if (ZudadViewComp* root = mHost.GetRootView(); root != nullptr && root->GetHost() == this)
        root->SetViewShown(inShown);
}

// False stands both for a build that reported failure and for one that threw; only the second is
// logged here.
bool EditorHostView::Rebuild()
{
    try
    {
        return mHost.RebuildGui();
    }
    catch (const std::exception& inError)
    {
        TLOG(kGuiCategory, eLogError, "GUI rebuild failed: " << inError.what());
    }
    catch (...)
    {
        TLOG(kGuiCategory, eLogError, "GUI rebuild failed: non std exception");
    }
    return false;
}

bool EditorHostView::keyPressed(const juce::KeyPress& inKey)
{
    bool consumed = false;
    try
    {
        consumed = HandleEditorShortcut(*this, MakeEditorKey(inKey));
    }
    catch (const std::exception& inError)
    {
        TLOG(kGuiCategory, eLogError, "key " << inKey.getKeyCode() << ": " << inError.what());
        // A shortcut that failed halfway still counts as handled, so JUCE does not offer the same
        // key to the parent components.
        consumed = true;
    }
    catch (...)
    {
        TLOG(kGuiCategory, eLogError, "key " << inKey.getKeyCode() << ": non std exception");
        consumed = true;
    }
    if (consumed)
        mEditor.MarkKeyConsumed();
    return consumed;
}

bool EditorHostView::keyStateChanged(bool inIsKeyDown)
{
    return mKeyboard.KeyStateChanged(inIsKeyDown);
}

// Once the focus is elsewhere the key releases no longer arrive here, and notes held on the
// computer keyboard would go on sounding.
void EditorHostView::focusLost(FocusChangeType inCause)
{
    mKeyboard.ReleaseAllNotes();
    BaseView::focusLost(inCause);
}

// Sends Ctrl+F through keyPressed, so the action takes the same path as the typed shortcut, with
// its error handling and the consumed mark.
void EditorHostView::FocusSearchBar()
{
    keyPressed(juce::KeyPress(kSearchKeyCode, juce::ModifierKeys::ctrlModifier,
                              static_cast<juce::juce_wchar>(kSearchKeyCode)));
}

void EditorHostView::Zoom(bool inIn)
{
    if (ZudadUIBuilder* builder = mHost.GetMainBuilder())
    {
        if (inIn)
            builder->NextResolution();
        else
            builder->PreviousResolution();
    }
}

void EditorHostView::OpenAboutBox()
{
    if (ZudadUIBuilder* builder = mHost.GetMainBuilder())
        builder->OpenAboutBox();
}

bool EditorHostView::IsOptimiseSizeMode() const
{
    const ZudadUIBuilder* builder = mHost.GetMainBuilder();
    return builder != nullptr && builder->IsOptimiseSizeMode();
}

bool EditorHostView::IsDebugModeEnabled() const
{
    return IsDeveloperModeEnabled(kDeveloperModeDebug);
}

// The listener is detached before the window closes. In both directions the focus is taken back,
// so that the next key reaches this view's shortcuts again.
void EditorHostView::ToggleDebugWindow(bool inControl)
{
    ZudadUIBuilder* builder = mHost.GetMainBuilder();
    if (builder == nullptr)
        return;
    if (builder->IsDebugToolWindowOpen())
    {
        builder->SetDebugListener(nullptr);
        builder->CloseDebugToolWindow();
    }
    else
        builder->OpenDebugToolWindow(inControl);
    grabKeyboardFocus();
}

void EditorHostView::ActivateLogs()
{
    // The namespace must be spelled out: inside the class the plain name finds this member, which
    // takes no arguments.
    if (!WrapperLib::ActivateLogs(Resources::GetInstance()->GetProductName(),
                                  [this](const std::string& inText) { ShowToast(inText); }))
        TLOG(kGuiCategory, eLogError, "logs not activated: no log folder");
}

bool EditorHostView::CanUndo() const
{
    const IUndoSystem* undo = mHost.GetUndoSystem();
    return undo != nullptr && undo->CanUndo();
}

bool EditorHostView::CanRedo() const
{
    const IUndoSystem* undo = mHost.GetUndoSystem();
    return undo != nullptr && undo->CanRedo();
}

// Returns -1 when the host has no undo system.
int32_t EditorHostView::GetCurrentChangeIndex() const
{
    const IUndoSystem* undo = mHost.GetUndoSystem();
    return undo != nullptr ? undo->GetCurrentIndex() : -1;
}

std::string EditorHostView::GetChangeName(int32_t inIndex) const
{
    const IUndoSystem* undo = mHost.GetUndoSystem();
    return undo != nullptr ? undo->GetChangeName(inIndex) : std::string();
}

void EditorHostView::Undo()
{
    if (IUndoSystem* undo = mHost.GetUndoSystem())
        undo->Undo();
}

void EditorHostView::Redo()
{
    if (IUndoSystem* undo = mHost.GetUndoSystem())
        undo->Redo();
}

void EditorHostView::ShowToast(const std::string& inText)
{
    if (ZudadUIBuilder* builder = mHost.GetMainBuilder())
        builder->ShowTimedMessage(inText, kToastMs);
}

// Makes the same test as BrowserController but throws instead of returning null; thrown while a
// shortcut runs, the error ends in the catch of keyPressed.
void EditorHostView::RequireBrowserController()
{
    ZudadUIBuilder* builder = mHost.GetMainBuilder();
    JuceTalveskLib::IPresetManager* manager = builder ? builder->GetPresetManager() : nullptr;
    if (manager == nullptr || !manager->HasPresetBrowserController())
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
}

JuceTalveskLib::PresetBrowserController* EditorHostView::BrowserController() const
{
    ZudadUIBuilder* builder = mHost.GetMainBuilder();
    JuceTalveskLib::IPresetManager* manager = builder ? builder->GetPresetManager() : nullptr;
    // Asked first because the getter returns a reference and so has no way to say that there is no
    // controller.
    if (manager == nullptr || !manager->HasPresetBrowserController())
        return nullptr;
    return dynamic_cast<JuceTalveskLib::PresetBrowserController*>(
        &manager->GetPresetBrowserController());
}

JuceTalveskLib::PresetBrowser* EditorHostView::BoundBrowser() const
{
    // Null at any step stays null: no controller, no bound view, or a view of another type.
    JuceTalveskLib::PresetBrowserController* controller = BrowserController();
    return controller ? dynamic_cast<JuceTalveskLib::PresetBrowser*>(controller->GetBrowserView())
                      : nullptr;
}

void EditorHostView::FocusBrowserSearch()
{
    using JuceTalveskLib::PresetBrowserController;
    PresetBrowserController* controller = BrowserController();
    if (controller == nullptr)
        return;
    if (auto* toolbar = dynamic_cast<UI::SmartComponent*>(controller->GetToolbar()))
        PresetBrowserController::ClickComponent(toolbar->GetChild(kPresetLibButton, true));
    // The browser is looked up after the library button was pressed, so a view bound by that press
    // is the one used.
    if (JuceTalveskLib::PresetBrowser* browser = BoundBrowser())
    {
        PresetBrowserController::ClickComponent(browser->GetChild(kAllSoundsButton, true));
        browser->FocusSearchBar(true);
    }
}

// Does nothing unless the builder has a component of that name and it really is a SoundStore. The
// offline popup is hidden first, then the pack page is closed before the store itself, and the
// login popups are hidden last.
void EditorHostView::CloseSoundStore()
{
    ZudadUIBuilder* builder = mHost.GetMainBuilder();
    if (builder == nullptr)
        return;
    const auto& components = builder->GetShared().mComponents;
    const auto found = components.find(kSoundStore);
    auto* store = found != components.end()
                      ? dynamic_cast<JuceTalveskLib::SoundStore*>(found->second)
                      : nullptr;
    if (store == nullptr)
        return;
    // Parts that are absent or already hidden are left alone.
    const auto hide = [store](const char* inName)
    {
        if (UI::SmartComponent* part = store->GetChild(inName, true); part && part->isVisible())
            part->setVisible(false);
    };
    hide(kOfflinePopup);
    for (const std::string_view signal : {PlaylistStoreVocabulary::kClosePackPageSignalName,
                                          PlaylistStoreVocabulary::kCloseStoreSignalName})
    {
        // The store's signals are found by name at run time; a name it does not have is skipped
        // and the other one is still emitted.
        UI::SignalSlotEntry entry;
        if (!store->GetSignal(std::string(signal), entry))
            continue;
        // The entry holds a pointer to a signal, and the cast yields a pointer to that pointer, or
        // null when the stored type differs. Hence the two dereferences before the call.
        if (auto* const* emit = boost::any_cast<UI::Signal<void()>*>(&entry.mValue))
            (**emit)();
    }
    hide(kLoginPopup);
    hide(kLoginInProgress);
}

void EditorHostView::ShowLikedSounds()
{
    if (JuceTalveskLib::PresetBrowser* browser = BoundBrowser())
        browser->ShowLikedSounds();
}

void EditorHostView::ShowTag(int32_t inIndex)
{
    if (JuceTalveskLib::PresetBrowser* browser = BoundBrowser())
        browser->ShowTagAt(inIndex);
}

void EditorHostView::EmitEscape()
{
    if (ZudadViewComp* root = mHost.GetRootView())
        root->EmitKeyPressedEscape();
}

// Without a root the view keeps its empty default size until AdoptRoot brings one.
ZudadEditorContent::ZudadEditorContent(ZudadBaseView& inEditor, IEditorContentHost& inHost)
    : mEditor(inEditor), mHost(inHost), mView(inEditor, inHost)
{
    if (ZudadViewComp* root = mHost.GetRootView())
    {
        mView.setSize(root->getWidth(), root->getHeight());
        root->SetBaseView(&mView);
    }
}

ZudadEditorContent::~ZudadEditorContent()
{
    // Comes first, while the view is still whole, so that the host can stop whatever might still
    // reach it.
    mHost.ContentGoing(mEditor);
    // The root is the host's and outlives this content, so it is unhooked rather than deleted. If
    // another view has taken it over, it is left there.
    if (ZudadViewComp* root = mHost.GetRootView(); root != nullptr && root->GetHost() == &mView)
    {
        root->SetBaseView(nullptr);
        mView.removeChildComponent(root);
    }
}

// The view's pointers and its loaded flag are set even when the new root is null, so that nothing
// of the former GUI stays behind after a failed rebuild.
void ZudadEditorContent::AdoptRoot()
{
    ZudadViewComp* root = mHost.GetRootView();
    mView.SetBuilder(mHost.GetMainBuilder());
    mView.SetRootView(root);
    mView.SetGuiLoaded(mHost.IsGuiBuilt());
    if (root == nullptr)
        return;
    root->SetBaseView(&mView);
    // The visibility watcher reports only changes, so a new root under a window that is already
    // covered has to be told here or it would keep drawing.
    root->SetViewShown(mView.IsWindowShown());
    root->SetupRenderContext();
    root->RequestSizeUpdate();
    root->ResizeHost();
}

// Clears the view's pointers in every case, even when the root is hosted elsewhere, because the
// host is about to delete what they point to. AdoptRoot sets them again.
void ZudadEditorContent::ReleaseRoot()
{
    if (ZudadViewComp* root = mHost.GetRootView(); root != nullptr && root->GetHost() == &mView)
    {
        root->SetBaseView(nullptr);
        mView.removeChildComponent(root);
    }
    mView.SetBuilder(nullptr);
    mView.SetRootView(nullptr);
}

juce::Component* ZudadEditorContent::GetRoot()
{
    return mHost.GetRootView();
}

void ZudadEditorContent::EditorFocusLost()
{
    ZudadUIBuilder* builder = mHost.GetMainBuilder();
    if (builder == nullptr)
        return;
    UI::SShared& shared = builder->GetShared();
    if (shared.mTextTooltipManager != nullptr)
        shared.mTextTooltipManager->HideTooltip(UI::TextTooltipManager::kRefreshMs);
    if (shared.mParamTooltipManager != nullptr)
        shared.mParamTooltipManager->HideTooltip(UI::ParamTooltipManager::kRefreshMs);
}

void ZudadEditorContent::RootAttached()
{
    // The window is watched before the render context is set up, so the root already knows by then
    // whether it can be seen.
    mView.WatchWindow();
    if (ZudadViewComp* root = mHost.GetRootView())
    {
        root->SetupRenderContext();
        root->setVisible(true);
        root->RequestSizeUpdate();
    }
}

// Watching stops first, so no expose or visibility change asks the root to draw while its OpenGL
// context is being detached.
void ZudadEditorContent::RootRemoved()
{
    mView.StopWatchingWindow();
    if (ZudadViewComp* root = mHost.GetRootView())
        root->DetachOpenGLContext();
    // The context's buffers and the software rasteriser's working memory were freed: their
    // pages go back to the system rather than staying with the closed editor.
    malloc_trim(0);
}
} // namespace Talvesk::WrapperLib
