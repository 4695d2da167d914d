#pragma once
// Picks a file, several files or a folder with the system's chooser ("file_navigator") and
// hands the choice on: it keeps the path, writes it into its bound data parameter and emits it
// on signals. The chooser opens on a click of the selector child or through the slots; it is
// asynchronous (the host owns the event loop), so the choice is handled when the answer comes,
// and only while the navigator still exists.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

namespace Widgets
{
class FileNavigator : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlled,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    // Size of the data block a chosen path is written into; the path takes at most one byte
    // less, so the block always ends with a zero.
    static constexpr std::size_t kPathBlockSize = 256;

    // inParamId -1: bound to no parameter.
    FileNavigator(const std::string& inName, std::string inWildcard,
                  DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId);
    ~FileNavigator() override;

    // "file_navigator".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Open the chooser; the choice is handled when the user answers.
    virtual void OpenFileBrowser(bool inNotify);
    virtual void OpenMultiFileBrowser(bool inNotify);
    virtual void OpenFolderBrowser(bool inNotify);

    // What a choice does; false when it was refused (and then nothing is written or sent).
    bool ApplyFileChoice(const juce::Array<juce::File>& inFiles, bool inNotify);
    bool ApplyMultiFileChoice(const juce::Array<juce::File>& inFiles, bool inNotify);
    bool ApplyFolderChoice(const juce::Array<juce::File>& inFiles, bool inNotify);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;

    // UTF-8 with "/" separators.
    static std::string PathText(const std::filesystem::path& inPath);
    // The block written into the parameter: the text's bytes, cut to at most
    // kPathBlockSize - 1 without splitting a UTF-8 character, zeros after them.
    static std::vector<uint8_t> MakePathBlock(const std::string& inText);

    // The chooser's starting location.
    std::filesystem::path GetStartLocation() const;
    // Blank patterns are "*".
    std::string GetPatterns() const;

    std::string mSelectorName;
    std::string mFileTitle = "Please select a file to load...";
    std::string mMultiFileTitle = "Please select one or multiple files to load...";
    std::string mFolderTitle = "Please select a folder to load...";
    std::filesystem::path mDefaultPath;
    std::filesystem::path mLastPath;
    std::string mWildcard;
    std::string mCurrentPath;
    bool mUseDefaultPath = false;

private:
    void ShowChooser(const std::string& inTitle, int inFlags,
              std::function<void(const juce::Array<juce::File>&)> inAfter);
    void WritePath(const std::string& inText);
    bool HasParam() const { return GetParamCount() > 0 && HasController(); }

    DeclarativeUI::SmartComponent* mSelector = nullptr;
    DeclarativeUI::Signal<void(const std::string&)> mFileChanged;
    DeclarativeUI::Signal<void(const std::string&)> mMultiFileChanged;
    DeclarativeUI::Signal<void(const std::string&)> mFolderChanged;
    DeclarativeUI::Signal<void()> mFileChangedVoid;
};

bool RegisterFileNavigatorWidget();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
