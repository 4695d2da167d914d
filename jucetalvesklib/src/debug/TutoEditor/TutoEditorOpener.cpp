/*
 * Builds the tutorial editor window over a running GUI and takes it down again. Opening first
 * checks the marker file, then searches the shared actions and components for the tutorial player
 * and the zone overlay, and hands both to the new window. The window's controller is attached to
 * the components before it gets its own initialisation call. Closing destroys the window, and a
 * new one can be opened afterwards.
 */
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorOpener.h"

#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Tutorials/TutoZoneSelection.h"
#include "jucetalvesklib/src/Tutorials/TutorialAction.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorWindow.h"

namespace Talvesk::JuceTalveskLib::TutoEditor
{
bool TutoEditorOpener::IsMarkerPresent(const std::string& inName, const std::string& inMakerFolder)
{
    const std::string folder =
        inMakerFolder.empty() ? IPresetManager::GetAuthoringFolder() : inMakerFolder;
    // No maker's folder means no developer mode, without a log entry; a plain missing marker is
    // silent as well.
    if (folder.empty())
        return false;
    // Never opened: a FIFO there would wait for a writer on the message thread.
    const std::string marker = folder + "/" + inName;
    if (Platform::IsRegularFileByStatus(marker))
        return true;
    if (Platform::ExistsByStatus(marker))
        TLOG("gui", eLogWarning,
             "Developer mode marker " << marker << " is not a regular file: ignored");
    return false;
}

TutoEditorOpener::TutoEditorOpener(std::string inMakerFolder)
    : mMakerFolder(std::move(inMakerFolder))
{
}

// Defined here because the window type is incomplete in the header, where its unique_ptr could not
// be destroyed.
TutoEditorOpener::~TutoEditorOpener()
{
    Close();
}

juce::Rectangle<int> TutoEditorOpener::GetMainDisplayArea()
{
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}

bool TutoEditorOpener::Open(IPresetManager& ioPresetManager, DeclarativeUI::SShared& ioShared,
                            juce::Rectangle<int> inArea)
{
    // An empty area, as GetMainDisplayArea gives without a display, would yield a window of no
    // size.
    if (mWindow != nullptr || inArea.isEmpty() || !IsTutoEditorModeEnabled(mMakerFolder))
        return false;
    Tutorials::TutorialAction* player = nullptr;
    // With several matches the last one in the map's order is used; with none the pointer stays
    // null and the window is built all the same.
    for (const auto& [name, action] : ioShared.mActions)
        if (auto* found = dynamic_cast<Tutorials::TutorialAction*>(action))
            player = found;
    TutoZoneSelection* zones = nullptr;
    for (const auto& [name, component] : ioShared.mComponents)
        if (auto* found = dynamic_cast<TutoZoneSelection*>(component))
            zones = found;
    mWindow = std::make_unique<TutoEditorWindow>(ioPresetManager, player, zones, ioShared,
                                                 IsMarkerPresent(kDebugMarker, mMakerFolder));
    mWindow->SetCloseCallback([this] { Close(); });
    const int w = inArea.getWidth();
    const int h = inArea.getHeight();
    // Centred across and slightly high: an area of 1600 x 1000 at the origin gives x = 800 - 600 =
    // 200 and width 1200, y = 500 - 437 = 63 and height 800, which leaves 137 below.
    mWindow->setBounds(inArea.getX() + w / 2 - (6 * w) / 16, inArea.getY() + h / 2 - (7 * h) / 16,
                       (6 * w) / 8, (4 * h) / 5);
    mWindow->setVisible(true);
    TutoEditorController& controller = mWindow->GetController();
    for (const auto& [name, component] : ioShared.mComponents)
        if (component != nullptr)
            component->AddListener(&controller);
    // Its deletion (a rebuilt GUI) must reach the controller, which measures zones against it.
    if (ioShared.mRootComponent != nullptr)
        ioShared.mRootComponent->AddListener(&controller);
    controller.InitAfterAllGUILoaded(ioShared);
    return true;
}

// mWindow is already null while the window is being destroyed, so a second Close during that time
// finds nothing to delete.
void TutoEditorOpener::Close()
{
    // The controller leaves every component it still listens to as it goes; the close button
    // may run this, since the toolkit's button survives its window's deletion in its callback.
    std::unique_ptr<TutoEditorWindow> window = std::move(mWindow);
}
} // namespace Talvesk::JuceTalveskLib::TutoEditor
