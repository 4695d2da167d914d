/*
 * Carries a choice through three stages: an Open method picks the title and the flags, ShowChooser
 * starts the asynchronous dialog, and the matching Apply method checks the answer before it writes
 * the parameter and emits signals. Create sets the titles, default path and selector name only
 * after construction, so the selector is looked up later, in UpdateAfterChildrenLoading. The bound
 * parameter feeds back through UpdateViewFromModel, which moves nothing but the place where the
 * next dialog starts. An answer that an Apply method refuses leaves parameter, path and listeners
 * as they were.
 */
#include "jucetalvesklib/src/widgets/FileNavigator.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <utility>

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "constants/FileNavigatorVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace fs = std::filesystem;

namespace
{
// Empty text counts as blank too, because the search then finds no character and returns npos.
bool IsBlank(const std::string& inText)
{
    return inText.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The empty path returned for an empty list lets callers refuse it with a plain empty() test.
fs::path FirstPath(const juce::Array<juce::File>& inFiles)
{
    if (inFiles.isEmpty())
        return {};
    return fs::path(inFiles[0].getFullPathName().toStdString());
}
} // namespace

FileNavigator::FileNavigator(const std::string& inName, std::string inWildcard,
                             DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId)
    : DeclarativeUI::SmartComponent(inName),
      DeclarativeUI::IViewControlled(inGenerator,
                                     inParamId >= 0 ? std::vector<int32_t>{inParamId} : std::vector<int32_t>{},
                                     this),
      DeclarativeUI::ISmartComponentListener(inName + "_Listener"), mWildcard(std::move(inWildcard))
{
    RegisterSignal<void(const std::string&)>("FileChanged", &mFileChanged);
    RegisterSignal<void(const std::string&)>("MultiFileChanged", &mMultiFileChanged);
    RegisterSignal<void(const std::string&)>("FolderChanged", &mFolderChanged);
    RegisterSignal<void()>("FileChangedVoid", &mFileChangedVoid);
    // The slots pass true, so a choice made through them is announced; a direct caller can pass
    // false to write the parameter without any signal.
    RegisterSlot<void()>("OpenFileBrowser", [this] { OpenFileBrowser(true); });
    RegisterSlot<void()>("OpenMultiFileBrowser", [this] { OpenMultiFileBrowser(true); });
    RegisterSlot<void()>("OpenFolderBrowser", [this] { OpenFolderBrowser(true); });
    RegisterSlot<void(int)>("UseDefaultPath", [this](int inValue) { mUseDefaultPath = inValue > 0; });
}

FileNavigator::~FileNavigator()
{
    // The selector holds this object as a listener through a plain pointer, so the registration
    // has to end before the object does.
    if (mSelector != nullptr)
        mSelector->RemoveListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> FileNavigator::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::UIBuilder& builder = ioRequest.mBuilder;
    DeclarativeUI::SShared& shared = builder.GetShared();
    const rapidxml::xml_node<char>* node = &ioRequest.mNode;
    // Stays -1 without a "param" attribute, which the constructor turns into an empty id list: the
    // navigator then binds nothing and WritePath does nothing.
    int32_t paramId = -1;
    if (node->first_attribute("param") != nullptr)
        paramId = DeclarativeUI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param").mId;
    std::string wildcard = "*";
    if (const auto* attribute = node->first_attribute("wildcard"))
        wildcard.assign(attribute->value(), attribute->value_size());
    auto navigator = std::make_unique<FileNavigator>(ioRequest.mTitle, std::move(wildcard), &builder, paramId);

    std::string programData;
    if (GetKnownFolderPath(Platform::EKnownFolder::CommonAppData, programData))
    {
        // The constant has to be in place before the default paths below are expanded, since they
        // may refer to it. Failing to add it is logged and does not stop the widget from being
        // made.
        shared.RemoveStringConstant("__PROGRAM_DATA__");
        try
        {
            shared.AddStringConstant("__PROGRAM_DATA__", programData, true);
        }
        catch (const std::exception& e)
        {
            TLOG("gui", eLogError, "[FileNavigator] " << ioRequest.mTitle << ": " << e.what());
        }
    }
    // The attribute may be repeated: the loop walks those of the same name in document order and
    // keeps the first path that exists. With three given and only the second and third on disk,
    // the second wins; with none on disk the default path stays empty.
    for (const auto* attribute = node->first_attribute("default-path"); attribute != nullptr;
         attribute = attribute->next_attribute("default-path"))
    {
        const fs::path candidate(
            shared.ExpandConstants(std::string(attribute->value(), attribute->value_size())));
        // With an error code exists() reports a failure as false instead of throwing, so an
        // unreachable candidate is just passed over.
        std::error_code error;
        if (!candidate.empty() && fs::exists(candidate, error))
        {
            navigator->mDefaultPath = candidate;
            break;
        }
    }
    const DrawableXml::Reader read(node, nullptr, shared);
    if (const auto* attribute = node->first_attribute("file-navigator-title"))
    {
        // One attribute titles both the file and the folder dialog; the dialog for several files
        // has its own, read below.
        navigator->mFileTitle =
            shared.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
        navigator->mFolderTitle = navigator->mFileTitle;
    }
    read.Read(FileNavigatorVocabulary::kMultifileNavigatorTitleAttributeName,
              navigator->mMultiFileTitle);
    read.Read(FileNavigatorVocabulary::kSelectorNameAttributeName, navigator->mSelectorName);
    return navigator;
}

void FileNavigator::UpdateAfterChildrenLoading()
{
    DeclarativeUI::SmartComponent::UpdateAfterChildrenLoading();
    // A second call must not add the listener twice. Without a selector name, or when no child has
    // that name, the dialogs open through the slots or direct calls only.
    if (mSelector != nullptr || mSelectorName.empty())
        return;
    mSelector = GetChild(mSelectorName, false);
    if (mSelector != nullptr)
        mSelector->AddListener(this);
}

void FileNavigator::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    // Compared by address, so clicks reported for other components open nothing.
    if (&inComponent == mSelector)
        OpenFileBrowser(true);
}

void FileNavigator::UpdateViewFromModel(int32_t inParamId)
{
    DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr || !controller->HoldsData())
        return;
    const DeclarativeUI::ParamDataBlock block = controller->GetData();
    if (block.first == nullptr)
        return;
    // The block has a fixed size and is padded with zeros, so the text ends at the first one: a
    // 256-byte block holding "C:/a.wav" gives 8 characters. A block without a zero is taken whole,
    // and an empty text keeps the previous last path.
    std::string text(reinterpret_cast<const char*>(block.first), block.second);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    if (!text.empty())
        mLastPath = fs::path(text);
}

fs::path FileNavigator::GetStartLocation() const
{
    return mUseDefaultPath ? mDefaultPath : mLastPath;
}

std::string FileNavigator::GetPatterns() const
{
    return IsBlank(mWildcard) ? std::string("*") : mWildcard;
}

std::string FileNavigator::PathText(const fs::path& inPath)
{
    // generic_string() converts backslashes only on platforms where they are separators; the loop
    // gives the same form on the others.
    std::string text = inPath.generic_string();
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

std::vector<uint8_t> FileNavigator::MakePathBlock(const std::string& inText)
{
    std::vector<uint8_t> block(kPathBlockSize, 0);
    // One byte is kept back for the ending zero. If a three-byte character starts at byte 254 of a
    // longer text, the length begins at 255, byte 255 is a continuation byte, and the step back to
    // 254 drops the whole character.
    size_t length = std::min(inText.size(), kPathBlockSize - 1);
    // Never the first bytes of a character without its continuation bytes.
    if (length < inText.size())
        while (length > 0 && (static_cast<unsigned char>(inText[length]) & 0xC0) == 0x80)
            --length;
    std::copy(inText.begin(), inText.begin() + static_cast<std::ptrdiff_t>(length), block.begin());
    return block;
}

void FileNavigator::WritePath(const std::string& inText)
{
    if (!HasParam())
        return;
    const std::vector<uint8_t> block = MakePathBlock(inText);
    // The full block goes out even for a short path, so the zero that UpdateViewFromModel cuts at
    // is there to be found.
    GetParamController(-1).SetDataFromGui(block.data(), static_cast<uint32_t>(block.size()), true);
}

// Returns before the user has answered, so whatever the answer needs must be held by inAfter,
// which is moved into the callback. The start location and patterns are read at this moment; later
// changes count for the next dialog.
void FileNavigator::ShowChooser(const std::string& inTitle, int inFlags,
                         std::function<void(const juce::Array<juce::File>&)> inAfter)
{
    FileChooserRequest request;
    request.mTitle = inTitle;
    request.mInitial = juce::File(juce::String(GetStartLocation().string()));
    request.mPatterns = GetPatterns();
    request.mFlags = inFlags;
    ModalUi::ShowFileChooser(request, *this, [this, after = std::move(inAfter)](const juce::Array<juce::File>& inFiles) {
        // The method that opened the dialog has long returned when this runs, so no caller of it
        // is left to catch an exception from the path handling or from a signal's receiver.
        try
        {
            after(inFiles);
        }
        catch (const std::exception& e)
        {
            TLOG("gui", eLogError, "[FileNavigator] " << getName() << ": " << e.what());
        }
    });
}

void FileNavigator::OpenFileBrowser(bool inNotify)
{
    ShowChooser(mFileTitle, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
         [this, inNotify](const juce::Array<juce::File>& inFiles) { ApplyFileChoice(inFiles, inNotify); });
}

void FileNavigator::OpenMultiFileBrowser(bool inNotify)
{
    ShowChooser(mMultiFileTitle,
         juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
             juce::FileBrowserComponent::canSelectMultipleItems,
         [this, inNotify](const juce::Array<juce::File>& inFiles) { ApplyMultiFileChoice(inFiles, inNotify); });
}

void FileNavigator::OpenFolderBrowser(bool inNotify)
{
    ShowChooser(mFolderTitle, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
         [this, inNotify](const juce::Array<juce::File>& inFiles) { ApplyFolderChoice(inFiles, inNotify); });
}

bool FileNavigator::ApplyFileChoice(const juce::Array<juce::File>& inFiles, bool inNotify)
{
    if (inFiles.isEmpty())
        return false;
    const fs::path chosen = FirstPath(inFiles);
    std::error_code error;
    // A name that does not exist is refused as well as a folder; both tests use the error code
    // form and so do not throw.
    if (chosen.empty() || !fs::exists(chosen, error) || fs::is_directory(chosen, error))
        return false;
    const std::string text = PathText(chosen);
    // Parameter and current path are set before the signals go out, so a receiver that reads them
    // back sees the new choice.
    WritePath(text);
    mCurrentPath = text;
    if (inNotify)
    {
        mFileChanged(text);
        mFileChangedVoid();
    }
    return true;
}

bool FileNavigator::ApplyFolderChoice(const juce::Array<juce::File>& inFiles, bool inNotify)
{
    if (inFiles.isEmpty())
        return false;
    const fs::path chosen = FirstPath(inFiles);
    std::error_code error;
    // is_directory() is false for a missing path too, so no separate existence test is needed.
    if (chosen.empty() || !fs::is_directory(chosen, error))
        return false;
    const std::string text = PathText(chosen);
    WritePath(text);
    mCurrentPath = text;
    if (inNotify)
    {
        mFolderChanged(text);
        // The signal without arguments is shared by all three kinds of choice, folders included.
        mFileChangedVoid();
    }
    return true;
}

bool FileNavigator::ApplyMultiFileChoice(const juce::Array<juce::File>& inFiles, bool inNotify)
{
    if (inFiles.isEmpty())
        return false;
    std::string joined;
    for (const juce::File& file : inFiles)
    {
        const fs::path path(file.getFullPathName().toStdString());
        std::error_code error;
        // A single folder in the selection refuses all of it, and since this happens inside the
        // loop nothing has been written yet.
        if (fs::is_directory(path, error))
            return false;
        // Each path is followed by a semicolon, the last one too: two files give
        // "/a/1.wav;/a/2.wav;".
        joined += PathText(path) + ";";
    }
    // The block holds one path, so the parameter gets the first file only; the whole list travels
    // on the signal.
    WritePath(PathText(FirstPath(inFiles)));
    if (inNotify)
    {
        mMultiFileChanged(joined);
        mFileChangedVoid();
    }
    return true;
}

bool RegisterFileNavigatorWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"file_navigator", {}, 0, &FileNavigator::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
