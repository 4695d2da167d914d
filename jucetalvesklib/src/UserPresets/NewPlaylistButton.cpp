/*
 * Turns clicks, drops and a toolbar slot into requests for a new playlist, and leaves the
 * decisions to NewPlaylistLogic. Create builds the widget from its layout node and finds the
 * playlist controller through the preset manager's browser; that controller may be null, and the
 * logic then creates nothing. The constructor registers the button as its own listener, which is
 * how a click reaches the logic. During a drag the logic holds the hover flag while this class
 * changes the text colour and the source's cursor. A drop counts while that flag is set, so the
 * flag must survive until OnDrop has read it.
 */
#include "jucetalvesklib/src/UserPresets/NewPlaylistButton.h"

#include <stdexcept>

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/IPresetDragSource.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowser.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserResultList.h"
#include "jucetalvesklib/src/UserPresets/BrowserPlaylists.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
constexpr const char* kNewButtonNoController = "The preset Browser Controller hasn't been created yet";

PresetBrowserController* BrowserOf(IPresetManager* inManager)
{
    // The manager is asked first because its getter returns a reference and so has no way to
    // answer "none".
    if (inManager == nullptr || !inManager->HasPresetBrowserController())
        return nullptr;
    return dynamic_cast<PresetBrowserController*>(&inManager->GetPresetBrowserController());
}

IPresetDragSource* DragSourceOf(const juce::DragAndDropTarget::SourceDetails& inDetails)
{
    // The source is held weakly, so it may be gone by now; the cast turns a null pointer, or a
    // component that is no preset source, into null.
    return dynamic_cast<IPresetDragSource*>(inDetails.sourceComponent.get());
}
} // namespace

NewPlaylistButton::NewPlaylistButton(const std::string& inName, IPresetManager* inManager,
                                     IPlaylistController* inController)
    : Button(inName, false),
      ISmartComponentListener(inName + "_Listener"),
      mManager(inManager),
      mController(inController),
      mLogic(std::make_unique<NewPlaylistLogic>(inController, mDialogs))
{
    // Paired with the RemoveListener call in the destructor.
    AddListener(this);
    RegisterSlot<void()>("DragEnded", [this] { EndDrag(); });
    RegisterSlot<void()>("NewPlaylistFromToolbar", [this] { NewPlaylistFromToolbar(); });
}

NewPlaylistButton::~NewPlaylistButton()
{
    RemoveListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> NewPlaylistButton::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    PresetBrowserController* browser = BrowserOf(manager);
    if (browser == nullptr)
        throw std::runtime_error(kNewButtonNoController);
    // A browser with another kind of playlists, or with none, still gives a button; only a missing
    // browser throws.
    auto* playlists = dynamic_cast<BrowserPlaylists*>(browser->GetPlaylists());
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    auto button = std::make_unique<NewPlaylistButton>(ioRequest.mTitle, manager,
                                                      playlists != nullptr ? &playlists->GetController() : nullptr);
    button->SetToggleAttributes(GetToggleAttribute(ioRequest.mNode, shared));
    const rapidxml::xml_node<char>* style = shared.GetStyleNode(&ioRequest.mNode);
    if (XMLUtils::GetIntAttribute("is-icon", &ioRequest.mNode, style, 0, 1) != 0)
        button->SetIconAttributes(GetIconAttribute(ioRequest.mNode, shared));
    return button;
}

void NewPlaylistButton::SetPopups(IUserPresetsPopups* inPopups)
{
    // Replacing the logic also expires the old one's alive token, so a prompt that is still open
    // does nothing on confirm, and the hover flag starts again at false. The popups are kept by
    // reference and must outlive this logic.
    mLogic = std::make_unique<NewPlaylistLogic>(mController, inPopups != nullptr ? *inPopups : mDialogs);
}

void NewPlaylistButton::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    Button::InitAfterAllGUILoaded(ioShared);
    PopupsHelper::Init(ioShared);
    setVisible(true);
}

void NewPlaylistButton::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (&inComponent == this)
        mLogic->OnClicked();
}

void NewPlaylistButton::NewPlaylistFromToolbar()
{
    // A slot: nothing it throws leaves it.
    try
    {
        PresetBrowserController* browser = BrowserOf(mManager);
        if (browser == nullptr)
            throw std::runtime_error(kNewButtonNoController);
        // Stays empty for a selection of no row or one row. Three selected rows give their paths
        // and no current preset; one row gives no path and the current preset.
        std::vector<std::string> paths;
        if (auto* view = dynamic_cast<PresetBrowser*>(browser->GetBrowserView()))
            if (Widgets::PresetBrowserResultList* list = view->GetResultListComponent())
                if (list->GetSelectedRows().size() > 1)
                    paths = browser->GetModel().GetPresetPathsFromIndices(list->GetSelectedRows());
        std::optional<std::pair<PresetData, std::string>> current;
        // Uses the same limit as PresetsFromBrowser, which falls back to the current preset for
        // fewer than two paths; change both together.
        if (paths.size() <= 1)
            current.emplace(mManager->GetCurrentPreset(), mManager->GetCurrentPresetPath());
        mLogic->OnNewPlaylistFromToolbar(paths, std::move(current));
    }
    catch (const std::exception& e)
    {
        TLOG("gui", eLogError, "[NewPlaylistButton] NewPlaylistFromToolbar: " << e.what());
    }
}

void NewPlaylistButton::ShowHover(bool inHover)
{
    TextDrawable& text = GetCurrentDrawable().GetTextDrawable();
    const juce::Colour colour = inHover ? GetHoverDrawable().GetTextDrawable().GetTextColour()
                                        : GetInactiveTextColour();
    // An unset colour leaves the text as it is instead of painting it with the marker value.
    if (colour != juce::Colour(kUnset))
        text.SetTextColour(colour);
    repaint();
}

void NewPlaylistButton::EndDrag()
{
    mLogic->OnDragExit();
    ShowHover(false);
}

bool NewPlaylistButton::isInterestedInDragSource(const SourceDetails& inDetails)
{
    return mLogic->IsInterestedIn(DragSourceOf(inDetails));
}

void NewPlaylistButton::itemDragEnter(const SourceDetails&)
{
    mLogic->OnDragEnter();
    ShowHover(true);
}

void NewPlaylistButton::itemDragMove(const SourceDetails& inDetails)
{
    // Repeats the steps of itemDragEnter, so a hover state that EndDrag cleared in the middle of a
    // drag comes back with the next move.
    mLogic->OnDragEnter();
    ShowHover(true);
    // The mouse stays with the component where the drag began, so its cursor is the one to change,
    // not the button's.
    if (inDetails.sourceComponent != nullptr)
        inDetails.sourceComponent->setMouseCursor(juce::MouseCursor::CopyingCursor);
}

void NewPlaylistButton::itemDragExit(const SourceDetails& inDetails)
{
    if (inDetails.sourceComponent != nullptr)
        inDetails.sourceComponent->setMouseCursor(juce::MouseCursor::NormalCursor);
    mLogic->OnDragExit();
}

void NewPlaylistButton::itemDropped(const SourceDetails& inDetails)
{
    // Undoes the copying cursor of itemDragMove, which would otherwise stay on the source
    // component after the drop.
    if (inDetails.sourceComponent != nullptr)
        inDetails.sourceComponent->setMouseCursor(juce::MouseCursor::NormalCursor);
    // Needs the hover flag still set: with OnDragExit called before it, the drop would create
    // nothing.
    mLogic->OnDrop(DragSourceOf(inDetails));
    ShowHover(false);
}

bool RegisterNewPlaylistButtonWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"newplaylistbutton", {}, 0, &NewPlaylistButton::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
