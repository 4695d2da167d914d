#pragma once
// An area that takes files or folders dragged from the desktop: it filters what it accepts by
// kind, count and a name pattern over the whole path, shows a drag look while a drag hovers
// (its own colour and text, or an OpenGL overlay) and announces the dropped paths on signals.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

struct FileDropTargetAttributes
{
    bool mAcceptFile = true;
    bool mAcceptFolder = false;
    bool mAcceptMultiple = false;
    bool mUseBackgroundColour = false;
    bool mUseOpenGLOverlay = false;
    std::regex mFilter;
    bool mHasFilter = false;
    juce::Colour mDragColour{0x00000000u};
    std::string mDragText;
};

class FileDropTarget : public DeclarativeUI::SmartComponentOver,
                       public FileDropTargetAttributes,
                       public juce::FileDragAndDropTarget
{
public:
    FileDropTarget(const std::string& inName, FileDropTargetAttributes inAttributes);
    ~FileDropTarget() override;

    // "filedroptarget". Throws CException for both patterns given or one that does not compile.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // The regular expression of a wildcard list: "*" any text, "?" one character, ";" between
    // alternatives, every other special character literal.
    static std::string WildcardToRegex(const std::string& inWildcard);
    // The filter of the two attributes (none when neither is given). Throws CException.
    static std::optional<std::regex> MakeFilter(const std::optional<std::string>& inWildcard,
                                                const std::optional<std::string>& inRegex);

    // Remembers the resting look; makes the overlay when asked for.
    void UpdateAfterChildrenLoading() override;

    bool isInterestedInFileDrag(const juce::StringArray& inFiles) override;
    void fileDragEnter(const juce::StringArray& inFiles, int inX, int inY) override;
    void fileDragExit(const juce::StringArray& inFiles) override;
    void filesDropped(const juce::StringArray& inFiles, int inX, int inY) override;

    DeclarativeUI::SmartComponent* GetOverlay() const { return mOverlay.get(); }

private:
    bool Accepts(const std::string& inPath) const;
    void SetLook(juce::Colour inColour, const std::string& inText);
    juce::Colour CurrentColour() const;

    DeclarativeUI::Signal<void(const std::string&)> mFileDropped;
    DeclarativeUI::Signal<void(const std::string&, int, int)> mFileDroppedCoords;
    DeclarativeUI::Signal<void()> mFileDroppedVoid;
    DeclarativeUI::Signal<void(const std::string&)> mMultipleFilesDropped;
    juce::Colour mRestingColour;
    std::string mRestingText;
    std::unique_ptr<DeclarativeUI::SmartComponent> mOverlay;
};

bool RegisterFileDropTargetWidgets();
} // namespace Talvesk::JuceTalveskLib
