#pragma once
// The browser's button that makes a playlist: a click makes an empty one (with its first song),
// presets dropped on it make one that holds them, and "NewPlaylistFromToolbar" makes one from the
// browser's selection or the current preset. The name is asked for, "Playlist n" proposed.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/UserPresets/NewPlaylistLogic.h"
#include "jucetalvesklib/src/UserPresets/UserPresetsDialogs.h"
#include "jucetalvesklib/src/dialogs/PopupsHelper.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
class IPresetManager;

namespace UserPresets
{
class NewPlaylistButton : public Button,
                          public DeclarativeUI::ISmartComponentListener,
                          public Dialogs::PopupsHelper,
                          public juce::DragAndDropTarget
{
public:
    NewPlaylistButton(const std::string& inName, IPresetManager* inManager, IPlaylistController* inController);
    ~NewPlaylistButton() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // The popups in place of the editor's (tests); null gives the editor's back.
    void SetPopups(IUserPresetsPopups* inPopups);
    void CreatePlaylistFrom(DraggedPresets inPresets) { mLogic->CreatePlaylistFrom(std::move(inPresets)); }
    void NewPlaylistFromToolbar();
    void EndDrag();
    bool IsDragHover() const { return mLogic->IsDragHover(); }

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;

    bool isInterestedInDragSource(const SourceDetails& inDetails) override;
    void itemDragEnter(const SourceDetails& inDetails) override;
    void itemDragMove(const SourceDetails& inDetails) override;
    void itemDragExit(const SourceDetails& inDetails) override;
    void itemDropped(const SourceDetails& inDetails) override;

private:
    void ShowHover(bool inHover);

    IPresetManager* mManager = nullptr;
    IPlaylistController* mController = nullptr;
    UserPresetsDialogs mDialogs{*this};
    std::unique_ptr<NewPlaylistLogic> mLogic;
};

// Registers "newplaylistbutton" with the widget factory; false when it was refused (logged).
bool RegisterNewPlaylistButtonWidget();
} // namespace UserPresets
} // namespace Talvesk::JuceTalveskLib
