/*
 * Lists the samples that could not be loaded, one row each with the path and a button to find the
 * file. Sources are added first; their status reports reach OnSampleChanged, which adds or removes
 * rows and shows or hides the popup. A row's button leads through LocateSample and a file chooser
 * to ApplyLocatedFile, which hands the chosen path, or in copy mode possibly a copy's path, back
 * to the sources. Rows, buttons and boxes sit in three lists that share one index, so they have to
 * change together. Deferred callbacks check mAlive before they touch the popup.
 */
#include "wrapperlib/src/GUI/dialogs/SampleMissingPopup.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/strings/ConstantSubstitution.h"
#include "constants/UIBuilderNames.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::WrapperLib
{
namespace UI = JuceTalveskLib::DeclarativeUI;
namespace fs = std::filesystem;
using JuceTalveskLib::Button;
using JuceTalveskLib::TextBox;

namespace
{
constexpr const char* kSource = "wrapperlib/src/GUI/dialogs/SampleMissingPopup";
// Doubles as the title that Create demands of the element.
constexpr const char* kTypeName = "SampleMissingPopup";

// Loaded (0), a bad file name (7) or an empty sample (9): nothing the user can locate.
bool ClearsRow(int32_t inStatus)
{
    return inStatus == 0 || inStatus == 7 || inStatus == 9;
}

// Paths written on either system split at "/" and "\".
size_t LastSeparator(const std::string& inPath)
{
    return inPath.find_last_of("/\\");
}

// "C:\Kits\kick.wav" gives "kick.wav"; a path without a separator is returned whole.
std::string FileNameOf(const std::string& inPath)
{
    const size_t at = LastSeparator(inPath);
    return at == std::string::npos ? inPath : inPath.substr(at + 1);
}

// "/kits/kick.wav" gives "/kits", while "/kick.wav" gives "/" rather than an empty string.
std::string FolderOf(const std::string& inPath)
{
    const size_t at = LastSeparator(inPath);
    if (at == std::string::npos)
        return inPath;
    return at == 0 ? inPath.substr(0, 1) : inPath.substr(0, at);
}

// inPath lies inside inRoot (both made absolute and normal, without following links).
bool IsBelow(const std::string& inPath, const std::string& inRoot)
{
    // An empty root contains nothing.
    if (inRoot.empty())
        return false;
    const fs::path path = fs::path(inPath).lexically_normal();
    const fs::path root = fs::path(inRoot).lexically_normal();
    const fs::path relative = path.lexically_relative(root);
    // Under "/lib/samples", the path "/lib/samples/kits" becomes "kits" and is accepted, while
    // "/lib/samples/../other" is normalised to "/lib/other", becomes "../other" and is refused.
    // The relative path is empty when the two have no common base, such as an absolute and a
    // relative one.
    return !relative.empty() && *relative.begin() != "..";
}

bool SameContent(const fs::path& inA, const fs::path& inB)
{
    // Sizes are compared first, so files of different length are never read. Both files are then
    // held in memory whole, and a failure at any step counts as "different".
    std::error_code error;
    const auto size = fs::file_size(inA, error);
    if (error || fs::file_size(inB, error) != size || error)
        return false;
    std::string a;
    std::string b;
    const auto read = [&](const fs::path& inPath, std::string& outBytes)
    {
        return Platform::ReadRegularFile(inPath.string(), static_cast<size_t>(size), outBytes) ==
               Platform::FileReadStatus::eRead;
    };
    return read(inA, a) && read(inB, b) && a == b;
}
} // namespace

// A samples manager seen through the popup's interface.
class SampleMissingPopup::ManagerSource : public IMissingSampleSource
{
public:
    explicit ManagerSource(SamplesManager& inManager) : mManager(inManager) {}
    std::vector<uint32_t> GetSampleIds() const override { return mManager.GetSampleParamIds(); }
    std::string GetFilePatterns() const override
    {
        // The extensions ".wav" and ".aif" give "*.wav;*.aif"; no extensions give an empty string.
        std::string patterns;
        for (const std::string& extension : mManager.GetSampleExtensions())
            patterns += (patterns.empty() ? "*" : ";*") + extension;
        return patterns;
    }
    std::vector<std::string> GetSampleRoots() const override { return {mManager.GetSamplesRootFolder()}; }
    int32_t SetSampleFromPath(const std::string& inPath, uint32_t inSampleId) override
    {
        return mManager.SetSampleFromPath(inPath, inSampleId, true);
    }

private:
    SamplesManager& mManager;
};

// Factory for the description's element: it checks the title, reads the row style and the copy
// mode, then constructs the popup. It throws a CException when the title is wrong.
std::unique_ptr<UI::SmartComponent> SampleMissingPopup::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    std::string title;
    if (const auto* attribute = ioRequest.mNode.first_attribute("title"))
    {
        const std::string value(attribute->value(), attribute->value_size());
        // With constant substitution on, constants are replaced inside the text; otherwise the
        // whole value is tried as the name of a constant and kept as it stands when there is none.
        if (shared.IsConstantSubstitution())
            title = ReplaceConstantsInString(value, shared.mStringConstants);
        else if (const auto found = shared.mStringConstants.find(value); found != shared.mStringConstants.end())
            title = found->second;
        else
            title = value;
    }
    // Tested after the constants are resolved, so a constant may supply the title. A missing
    // attribute leaves it empty and ends here too.
    if (title != kTypeName)
        throw CException("sample-missing-popup must have title=\"SampleMissingPopup\".", kSource, 0);
    const UI::SShared::Node* node = &ioRequest.mNode;
    const UI::SShared::Node* style = shared.GetStyleNode(node);
    namespace N = UIBuilderNames;
    // A colour that is not given becomes fully transparent.
    const auto colour = [&](std::string_view inName)
    {
        return JuceTalveskLib::DrawableXml::Colour(std::string(inName), node, style, shared)
            .value_or(juce::Colour(0x00000000u));
    };
    RowStyle rowStyle;
    rowStyle.mBackground = colour(N::kSampleBgColorAttributeName);
    // Both font sizes are read just when a font is named; without one the row style keeps its
    // default fonts.
    if (const auto font = JuceTalveskLib::DrawableXml::ExpandedText(
            std::string(N::kSampleFontAttributeName), node, style, shared))
    {
        constexpr double kNoMax = std::numeric_limits<double>::max();
        const juce::Font face = JuceTalveskLib::AFont::GetInstance()->GetFont(*font);
        const auto size = [&](std::string_view inName)
        {
            return static_cast<float>(XMLUtils::GetRequiredDoubleAttribute(
                inName, node, style, shared.mDoubleConstants, ioRequest.mTitle, kNoMax));
        };
        rowStyle.mBoxFont = face.withPointHeight(size(N::kSampleTextboxFontsizeAttributeName));
        rowStyle.mButtonFont = face.withPointHeight(size(N::kSampleButtonFontsizeAttributeName));
    }
    rowStyle.mText = colour(N::kSampleTextColorAttributeName);
    rowStyle.mButtonHover = colour(N::kSampleButtonHoverAttributeName);
    // Off unless the element asks for it. The style node is not passed here, unlike for the
    // colours and fonts.
    const bool copyMode = XMLUtils::GetBoolAttributeWithConstants(
        "copy-no-relocate", &ioRequest.mNode, nullptr, false, shared.mDoubleConstants);
    return std::make_unique<SampleMissingPopup>(ioRequest.mTitle, copyMode, rowStyle);
}

SampleMissingPopup::SampleMissingPopup(const std::string& inName, bool inCopyMode)
    : SampleMissingPopup(inName, inCopyMode, RowStyle())
{
}

SampleMissingPopup::SampleMissingPopup(const std::string& inName, bool inCopyMode,
                                       const RowStyle& inStyle)
    : ATopLevelComponent(inName, kDarkenParent | kCenterOnOpening), mCopyMode(inCopyMode),
      mStyle(inStyle)
{
}

// A posted click or an open file chooser can finish after the popup is gone. Clearing the shared
// flag first makes those callbacks return without using this object.
SampleMissingPopup::~SampleMissingPopup()
{
    *mAlive = false;
    // Entries from AddSource have no manager, and the popup never listened to them.
    for (SourceEntry& entry : mSources)
        if (entry.mManager != nullptr)
            entry.mManager->RemoveListener(this);
    for (auto& button : mRowButtons)
        button->RemoveListener(this);
    if (mOkButton != nullptr)
        mOkButton->RemoveListener(this);
}

// Adding the same manager twice has no effect, which keeps the popup from being registered as its
// listener again.
void SampleMissingPopup::AddManager(SamplesManager& ioManager)
{
    for (const SourceEntry& entry : mSources)
        if (entry.mManager == &ioManager)
            return;
    SourceEntry entry;
    entry.mOwned = std::make_unique<ManagerSource>(ioManager);
    // Points at the heap object, not into the entry, so it stays valid when the entry is moved
    // into the list or the list grows.
    entry.mSource = entry.mOwned.get();
    entry.mManager = &ioManager;
    // A snapshot: SourceOf searches this list, so ids the manager gains later are unknown until it
    // is added again.
    entry.mIds = entry.mSource->GetSampleIds();
    mSources.push_back(std::move(entry));
    ioManager.AddListener(this);
}

void SampleMissingPopup::RemoveManager(ISamplesManager& ioManager)
{
    for (size_t i = 0; i < mSources.size(); ++i)
        if (mSources[i].mManager == &ioManager)
        {
            ioManager.RemoveListener(this);
            // Erases from the list being walked, hence the return right after it. An unknown
            // manager falls through the loop without effect.
            RemoveEntry(i);
            return;
        }
}

void SampleMissingPopup::SamplesManagerReplaced(ISamplesManager& inManager)
{
    // Removing and adding again drops the manager's rows and takes a new snapshot of its ids. One
    // that is not a SamplesManager is just removed.
    RemoveManager(inManager);
    if (auto* manager = dynamic_cast<SamplesManager*>(&inManager))
        AddManager(*manager);
}

void SampleMissingPopup::AddSource(IMissingSampleSource& inSource)
{
    for (const SourceEntry& entry : mSources)
        if (entry.mSource == &inSource)
            return;
    SourceEntry entry;
    // Not owned: the source must live until RemoveSource or the popup's end. The popup registers
    // no listener on it, so a direct source has to have its changes passed to OnSampleChanged.
    entry.mSource = &inSource;
    entry.mIds = inSource.GetSampleIds();
    mSources.push_back(std::move(entry));
}

void SampleMissingPopup::RemoveSource(IMissingSampleSource& inSource)
{
    for (size_t i = 0; i < mSources.size(); ++i)
        if (mSources[i].mSource == &inSource)
        {
            RemoveEntry(i);
            return;
        }
}

void SampleMissingPopup::RemoveEntry(size_t inEntry)
{
    // Copied, because the erase destroys the entry and its id list before the rows are removed.
    const std::vector<uint32_t> ids = mSources[inEntry].mIds;
    mSources.erase(mSources.begin() + static_cast<std::ptrdiff_t>(inEntry));
    for (const uint32_t id : ids)
        RemoveRow(id);
}

// When two entries hold the same id, the one added first answers.
IMissingSampleSource* SampleMissingPopup::SourceOf(uint32_t inSampleId) const
{
    for (const SourceEntry& entry : mSources)
        if (std::find(entry.mIds.begin(), entry.mIds.end(), inSampleId) != entry.mIds.end())
            return entry.mSource;
    return nullptr;
}

void SampleMissingPopup::OnSampleChanged(uint32_t inSampleId, int32_t inStatus, const std::string& inPath)
{
    // Tells ApplyLocatedFile that the source already reported the outcome itself.
    mNotified = true;
    if (ClearsRow(inStatus))
    {
        RemoveRow(inSampleId);
        if (mRows.empty() && isVisible())
            Hide();
        return;
    }
    // The row is in place before the popup is shown, so it opens with its height already counted.
    AddOrUpdateRow(inSampleId, inPath);
    if (!isVisible())
        Show();
}

void SampleMissingPopup::AddOrUpdateRow(uint32_t inSampleId, const std::string& inPath)
{
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mSampleId == inSampleId)
        {
            // A sample reported again keeps its row and only shows the new path, so an id never
            // has two rows.
            mRows[i].mPath = inPath;
            mRowBoxes[i]->SetTextBoxText(inPath);
            return;
        }
    mRows.push_back({inSampleId, inPath});
    auto button = std::make_unique<Button>("", false);
    button->SetText(mCopyMode ? "Reimport" : "Locate");
    button->SetParentDrawable(this);
    button->SetTextColour(mStyle.mText.getARGB());
    button->SetBackgroundColour(mStyle.mBackground);
    button->SetFont(mStyle.mButtonFont, true);
    // The unset value leaves the button's own hover colour alone.
    if (mStyle.mButtonHover.getARGB() != Button::kUnset)
        button->SetHoverColour(mStyle.mButtonHover);
    auto box = std::make_unique<TextBox>("", JuceTalveskLib::TextBoxAttributes{});
    box->SetTextColour(mStyle.mText.getARGB());
    box->SetBackgroundColour(mStyle.mBackground);
    box->SetFont(mStyle.mBoxFont, true);
    // The box's editor takes the drawable's colours and font, as after loading.
    box->UpdateAfterChildrenLoading();
    box->SetTextBoxText(inPath);
    button->AddListener(this);
    button->setVisible(true);
    box->setVisible(true);
    addAndMakeVisible(*button);
    addAndMakeVisible(*box);
    mRowButtons.push_back(std::move(button));
    mRowBoxes.push_back(std::move(box));
    // Only now that all three lists hold the new row: resizing and layout walk them by one common
    // index.
    SetHeight(HeightFor(mRows.size()));
    LayoutChildren();
}

void SampleMissingPopup::RemoveRow(uint32_t inSampleId)
{
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mSampleId == inSampleId)
        {
            // The button is destroyed a few lines below, so the popup stops listening while it
            // still exists.
            mRowButtons[i]->RemoveListener(this);
            const auto at = static_cast<std::ptrdiff_t>(i);
            mRows.erase(mRows.begin() + at);
            mRowButtons.erase(mRowButtons.begin() + at);
            mRowBoxes.erase(mRowBoxes.begin() + at);
            // After the three erasures, for the same reason as when a row is added.
            SetHeight(HeightFor(mRows.size()));
            LayoutChildren();
            return;
        }
}

// At width 800 with ratios of 0.125 per row, 0.125 for the top and 0.25 for the bottom, three rows
// need 300 + 100 + 200 = 600. The top and bottom are cut to whole pixels separately, as
// LayoutChildren does.
int SampleMissingPopup::HeightFor(size_t inRows) const
{
    const float width = static_cast<float>(getWidth());
    return static_cast<int>(static_cast<float>(inRows) * mRowRatio * width) +
           static_cast<int>(width * mTopRatio) + static_cast<int>(width * mBottomRatio);
}

// Takes the loaded sizes as the reference for later scaling. The parts are found by their exact
// names, and a missing top, bottom or Ok button throws.
void SampleMissingPopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    mTop = GetChild("SampleMissingPopup Top", true);
    mBottom = GetChild("SampleMissingPopup Bottom", true);
    if (mTop == nullptr || mBottom == nullptr)
        throw CException("Missing mandatory Top and/or Bottom part in SampleMissingPopup", kSource, 0);
    // At least 1, so the divisions below never divide by zero.
    const float width = static_cast<float>(std::max(getWidth(), 1));
    mTopRatio = static_cast<float>(mTop->getHeight()) / width;
    mBottomRatio = static_cast<float>(mBottom->getHeight()) / width;
    mOkButton = dynamic_cast<JuceTalveskLib::ButtonBase*>(GetChild("SampleMissingPopup Ok Button", true));
    if (mOkButton == nullptr)
        throw CException("Missing mandatory Ok Button in SampleMissingPopup", kSource, 0);
    mOkButton->AddListener(this);
    // A row is 100 high at the loaded width: loaded at 800 the ratio is 0.125, and at 1600 a row
    // becomes 200 high. The font ratios work the same way.
    mRowRatio = 100.f / width;
    mBoxFontRatio = mStyle.mBoxFont.getHeightInPoints() / width;
    mButtonFontRatio = mStyle.mButtonFont.getHeightInPoints() / width;
    LayoutChildren();
}

// A 16 point font loaded at width 800 has the ratio 0.02 and is set to 32 points at width 1600.
void SampleMissingPopup::ApplyRowFonts(size_t inRow)
{
    const auto width = static_cast<float>(getWidth());
    mRowBoxes[inRow]->SetFont(mStyle.mBoxFont.withPointHeight(width * mBoxFontRatio), true);
    mRowButtons[inRow]->SetFont(mStyle.mButtonFont.withPointHeight(width * mButtonFontRatio), true);
}

// Derives everything from the width: the height follows from the number of rows, the top sits at
// 0, the bottom at the lower edge and the rows between them. Until the top and bottom have been
// loaded, only the base class lays out.
void SampleMissingPopup::LayoutChildren()
{
    ATopLevelComponent::LayoutChildren();
    if (mInLayout || mTop == nullptr || mBottom == nullptr)
        return;
    const int width = getWidth();
    if (HeightFor(mRows.size()) != getHeight())
    {
        // SetHeight can lead back into this method; the flag makes that inner call stop after the
        // base layout, and the outer one goes on with the new height.
        mInLayout = true;
        SetHeight(HeightFor(mRows.size()));
        mInLayout = false;
    }
    const auto w = static_cast<float>(width);
    mTop->setBounds(mTop->getX(), 0, mTop->getWidth(), static_cast<int>(w * mTopRatio));
    const int bottomHeight = static_cast<int>(w * mBottomRatio);
    mBottom->setBounds(mBottom->getX(), getHeight() - bottomHeight, mBottom->getWidth(), bottomHeight);
    // At width 800 and ratio 0.125 the pitch is 100, the gap 10 and the item height 80.
    const int pitch = static_cast<int>(w * mRowRatio);
    const int gap = pitch / 10;
    const int itemHeight = pitch - 2 * gap;
    // Multiplied before dividing, since 70 / 2400 alone is 0 in integers. Width 800 gives 23.
    const int side = width * 70 / 2400;
    for (size_t i = 0; i < mRows.size(); ++i)
    {
        const int y = mTop->getBottom() + static_cast<int>(i) * pitch + gap;
        const int boxWidth = (4 * width) / 5;
        mRowBoxes[i]->setBounds(side, y, boxWidth, itemHeight);
        // At width 800 the box is 640 wide, so the button starts at 23 + 640 + 23 = 686 and is 800
        // - 23 - 686 = 91 wide.
        const int buttonX = side + boxWidth + side;
        mRowButtons[i]->setBounds(buttonX, y, width - side - buttonX, itemHeight);
        ApplyRowFonts(i);
        // The box's editor takes the new font even when its size stayed.
        mRowBoxes[i]->LayoutChildren();
    }
}

void SampleMissingPopup::onSmartComponentClicked(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    if (&inComponent == mOkButton)
    {
        // Closes the popup but keeps the rows, so samples not yet located are still listed when it
        // is shown again.
        Hide();
        return;
    }
    for (size_t i = 0; i < mRowButtons.size(); ++i)
        if (&inComponent == mRowButtons[i].get())
        {
            // Deferred: the button's own click handling finishes before the chooser opens.
            const Row row = mRows[i];
            // The row is captured by value, because its index may belong to another row, or to
            // none, by the time the message runs.
            juce::MessageManager::callAsync(
                [this, alive = std::weak_ptr<bool>(mAlive), row]
                {
                    if (const auto live = alive.lock(); live && *live)
                        LocateSample(row.mSampleId, row.mPath);
                });
            return;
        }
    ATopLevelComponent::onSmartComponentClicked(inComponent, inEvent);
}

// Asks for the file and returns; the choice arrives later in the callback. A cancelled chooser
// gives an empty list and changes nothing.
void SampleMissingPopup::LocateSample(uint32_t inSampleId, const std::string& inPath)
{
    IMissingSampleSource* source = SourceOf(inSampleId);
    if (source == nullptr)
    {
        TLOG("gui", eLogError, "No samples manager serves the missing sample " << inSampleId);
        return;
    }
    JuceTalveskLib::FileChooserRequest request;
    request.mTitle = "Locate Sample " + FileNameOf(inPath);
    // A path that is not absolute gives the chooser no starting file.
    request.mInitial = juce::File::isAbsolutePath(inPath) ? juce::File(inPath) : juce::File();
    request.mPatterns = source->GetFilePatterns();
    JuceTalveskLib::ModalUi::ShowFileChooser(
        request, *this,
        [this, alive = std::weak_ptr<bool>(mAlive), inSampleId, inPath](const juce::Array<juce::File>& inFiles)
        {
            // The popup may have been destroyed while the chooser was open.
            const auto live = alive.lock();
            if (!live || !*live || inFiles.isEmpty())
                return;
            // Failures are logged here so that no standard exception escapes into the chooser's
            // callback.
            try
            {
                ApplyLocatedFile(inSampleId, inPath, inFiles.getFirst().getFullPathName().toStdString());
            }
            catch (const std::exception& inError)
            {
                TLOG("gui", eLogError, "Locating sample " << inSampleId << " failed: " << inError.what());
            }
        });
}

// In copy mode, tries to place the chosen file in the folder where the missing one was expected,
// keeping the chosen name: "/lib/kits/kick.wav" missing and "/home/snare.wav" chosen give
// "/lib/kits/snare.wav". Each obstacle falls back to the chosen file in its own place, so the
// result is usable either way as a path to pass on.
std::string SampleMissingPopup::ResolveChosenPath(const std::string& inMissingPath, const std::string& inChosen,
                                                  const IMissingSampleSource& inSource) const
{
    if (!mCopyMode || inChosen.empty())
        return inChosen;
    const std::string folder = FolderOf(inMissingPath);
    const std::string destination = folder + "/" + FileNameOf(inChosen);
    // The chosen file already lies at the destination, so there is nothing to copy.
    if (fs::path(destination).lexically_normal() == fs::path(inChosen).lexically_normal())
        return inChosen;
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        // A preset may name any folder: create one only below the manager's own roots.
        const std::vector<std::string> roots = inSource.GetSampleRoots();
        const bool allowed =
            std::any_of(roots.begin(), roots.end(), [&](const std::string& inRoot) { return IsBelow(folder, inRoot); });
        // The order matters: the folder is created only after the root check passed. An error
        // counts as a refusal even if the call reports success.
        if (!allowed || !fs::create_directories(folder, error) || error)
        {
            TLOG("gui", eLogWarning, "Not copying the sample into " << folder << ": the chosen file is used");
            return inChosen;
        }
    }
    // Only a regular file is copied; anything else is handed on unchanged.
    if (!fs::is_regular_file(inChosen, error))
        return inChosen;
    if (fs::exists(destination, error))
    {
        // Another file of that name is kept: the chosen one is used where it is.
        if (SameContent(destination, inChosen))
            return destination;
        TLOG("gui", eLogWarning, "A different " << destination << " exists: the chosen file is used");
        return inChosen;
    }
    // Copied under a temporary name and then renamed, so an interrupted copy does not appear under
    // the final name. A ".part" left from an earlier try is overwritten.
    const fs::path temporary = fs::path(destination + ".part");
    fs::copy_file(inChosen, temporary, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(temporary, destination, error);
    if (error)
    {
        // Reuses the error variable, so the code of the failed step is gone from here on; the log
        // line names just the two paths.
        fs::remove(temporary, error);
        TLOG("gui", eLogWarning, "Copying " << inChosen << " to " << destination << " failed: the chosen file is used");
        return inChosen;
    }
    return destination;
}

void SampleMissingPopup::ApplyLocatedFile(uint32_t inSampleId, const std::string& inMissingPath,
                                          const std::string& inChosen)
{
    // Looked up again, since the source may have been removed while the chooser was open.
    IMissingSampleSource* source = SourceOf(inSampleId);
    if (source == nullptr)
        return;
    // Resolved once, with the roots of the clicked row's source, and then shared by the other
    // rows.
    const std::string newPath = ResolveChosenPath(inMissingPath, inChosen, *source);
    // Every sample that missed the same file takes the new one.
    std::vector<uint32_t> ids;
    // The ids are collected first because the loop below can remove rows through OnSampleChanged.
    for (const Row& row : mRows)
        if (row.mPath == inMissingPath)
            ids.push_back(row.mSampleId);
    for (const uint32_t id : ids)
    {
        // Rows with the same path may belong to different sources, so each id goes to its own.
        IMissingSampleSource* owner = SourceOf(id);
        if (owner == nullptr)
            continue;
        // Cleared before the call so that it shows whether the source reports through
        // OnSampleChanged during it. If not, the returned status is reported here: 0 removes the
        // row, while a status that does not clear it leaves it showing the new path.
        mNotified = false;
        const int32_t status = owner->SetSampleFromPath(newPath, id);
        if (!mNotified)
            OnSampleChanged(id, status, newPath);
    }
}

// Null for an index past the last row.
Button* SampleMissingPopup::GetRowButton(size_t inRow) const
{
    return inRow < mRowButtons.size() ? mRowButtons[inRow].get() : nullptr;
}

TextBox* SampleMissingPopup::GetRowBox(size_t inRow) const
{
    return inRow < mRowBoxes.size() ? mRowBoxes[inRow].get() : nullptr;
}
} // namespace Talvesk::WrapperLib
