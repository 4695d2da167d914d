#pragma once
// Opens and closes the tutorial editor over a built GUI, for the preset toolbar's menu entry
// "Open Tuto Editor Window ". The entry exists only while the marker "tutoeditormode.txt" is a
// regular file in the maker's folder of the common data folder (told from its status, as the
// other developer markers); the editor's migration needs "debugmode.txt" as well. At most one
// window exists per opener. While it is open the controller hears the clicks of every component
// the builder registered.
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
}
namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SShared;
}

namespace Talvesk::JuceTalveskLib::TutoEditor
{
class TutoEditorWindow;

class TutoEditorOpener
{
public:
    static constexpr const char* kMenuEntry = "Open Tuto Editor Window ";
    static constexpr const char* kTutoEditorMarker = "tutoeditormode.txt";
    static constexpr const char* kDebugMarker = "debugmode.txt";

    // Whether the marker inName is a regular file in inMakerFolder (the maker's folder of the
    // common data folder when empty); anything else there is logged and leaves the mode off.
    static bool IsMarkerPresent(const std::string& inName, const std::string& inMakerFolder = {});
    static bool IsTutoEditorModeEnabled(const std::string& inMakerFolder = {})
    {
        return IsMarkerPresent(kTutoEditorMarker, inMakerFolder);
    }

    explicit TutoEditorOpener(std::string inMakerFolder = {});
    ~TutoEditorOpener();
    TutoEditorOpener(const TutoEditorOpener&) = delete;
    TutoEditorOpener& operator=(const TutoEditorOpener&) = delete;

    // Opens the window over the GUI that ioShared describes (its tutorial player and zone
    // overlay found among its actions and components), sized on inArea (the main display's
    // usable area), shown, its controller listening to every registered component. False when
    // the marker is absent, a window is already open or inArea is empty.
    bool Open(IPresetManager& ioPresetManager, DeclarativeUI::SShared& ioShared,
              juce::Rectangle<int> inArea);
    // The main display's usable area; empty without a display.
    static juce::Rectangle<int> GetMainDisplayArea();
    // Deletes the window (its content first, then the controller, which stops listening).
    void Close();
    bool IsOpen() const { return mWindow != nullptr; }
    TutoEditorWindow* GetWindow() const { return mWindow.get(); }

private:
    std::string mMakerFolder;
    std::unique_ptr<TutoEditorWindow> mWindow;
};
} // namespace Talvesk::JuceTalveskLib::TutoEditor
