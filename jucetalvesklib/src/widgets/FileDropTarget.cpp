/*
 * Accepts files and folders dragged in from outside, changes its look during the drag and reports
 * the drop through signals. Create reads the attributes and compiles the optional name filter
 * once. UpdateAfterChildrenLoading then records the resting look and builds the optional overlay,
 * which has to happen before the first drag. During a drag JUCE asks isInterestedInFileDrag, which
 * checks each path with Accepts, and then calls the enter, exit and drop handlers.
 */
#include "jucetalvesklib/src/widgets/FileDropTarget.h"

#include <sys/stat.h>

#include <filesystem>
#include <utility>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/opengl/OpenGLRenderedSmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kSource = "jucetalvesklib/src/widgets/FileDropTarget";
// Wildcards and regexes both ignore case, so a filter for .wav also takes .WAV.
constexpr std::regex::flag_type kFlags = std::regex::ECMAScript | std::regex::icase;
} // namespace

FileDropTarget::FileDropTarget(const std::string& inName, FileDropTargetAttributes inAttributes)
    : SmartComponentOver(inName), FileDropTargetAttributes(std::move(inAttributes))
{
    // The signals are registered by address, so they refer to members of this object.
    RegisterSignal<void(const std::string&)>("FileDropped", &mFileDropped);
    RegisterSignal<void(const std::string&, int, int)>("FileDroppedCoords", &mFileDroppedCoords);
    RegisterSignal<void()>("FileDroppedVoid", &mFileDroppedVoid);
    RegisterSignal<void(const std::string&)>("MultipleFilesDropped", &mMultipleFilesDropped);
}

FileDropTarget::~FileDropTarget() = default;

// Translates a wildcard list into one regex: "*.wav;*.aif" becomes ".*\.wav|.*\.aif". The listed
// special characters are escaped so that a dot, for example, matches just a dot.
std::string FileDropTarget::WildcardToRegex(const std::string& inWildcard)
{
    std::string out;
    for (const char c : inWildcard)
    {
        if (c == ';')
            out += '|';
        else if (c == '*')
            out += ".*";
        else if (c == '?')
            out += '.';
        else if (std::string_view("\\^.$()[]+/").find(c) != std::string_view::npos)
        {
            out += '\\';
            out += c;
        }
        else
            out += c;
    }
    return out;
}

// Returns nothing when neither attribute is given. Syntax errors are rethrown as CException with
// the offending text, so a bad description is reported when the widget is created and not during a
// drag.
std::optional<std::regex> FileDropTarget::MakeFilter(const std::optional<std::string>& inWildcard,
                                                     const std::optional<std::string>& inRegex)
{
    if (inWildcard && inRegex)
        throw CException("filedroptarget: pattern and regex are mutually exclusive.", kSource, __LINE__);
    if (inWildcard)
        try
        {
            return std::regex(WildcardToRegex(*inWildcard), kFlags);
        }
        catch (const std::regex_error& e)
        {
            throw CException("Bad wildcard in filedroptarget: \"" + *inWildcard + "\" : " + e.what(), kSource,
                             __LINE__);
        }
    if (inRegex)
        try
        {
            return std::regex(*inRegex, kFlags);
        }
        catch (const std::regex_error& e)
        {
            throw CException("Bad regex in filedroptarget: \"" + *inRegex + "\" : " + e.what(), kSource, __LINE__);
        }
    return std::nullopt;
}

std::unique_ptr<DeclarativeUI::SmartComponent> FileDropTarget::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const auto* style = shared.GetStyleNode(&node);
    FileDropTargetAttributes attributes;
    const auto flag = [&](std::string_view inName, bool inDefault)
    {
        return XMLUtils::GetBoolAttributeWithConstants(inName, &node, style, inDefault, shared.mDoubleConstants);
    };
    attributes.mAcceptFile = flag("accept-file", true);
    attributes.mAcceptFolder = flag("accept-folder", false);
    attributes.mAcceptMultiple = flag("accept-multiple", false);
    attributes.mUseBackgroundColour = flag("use-bg-color", false);
    attributes.mUseOpenGLOverlay = flag("use-opengl-overlay", false);
    // Keeps a missing attribute apart from a given one, which MakeFilter needs to detect that both
    // filters were set.
    const auto text = [&](std::string_view inName) -> std::optional<std::string>
    {
        if (XMLUtils::FindAttributeWithPrefix(inName, &node, style, "") == nullptr)
            return std::nullopt;
        return shared.ExpandConstants(XMLUtils::GetAttributeOr(inName, &node, style, ""));
    };
    if (std::optional<std::regex> filter = MakeFilter(text("wildcard"), text("regex")))
    {
        attributes.mFilter = std::move(*filter);
        attributes.mHasFilter = true;
    }
    attributes.mDragColour = GetColourAttribute("fg-color-drag", &node, style, juce::Colour(0x00000000u), shared);
    attributes.mDragText = text("drag-text").value_or("");
    return std::make_unique<FileDropTarget>(ioRequest.mTitle, std::move(attributes));
}

// Reads the colour that SetLook writes. Both must choose by mUseBackgroundColour in the same way,
// or leaving a drag would restore the wrong colour.
juce::Colour FileDropTarget::CurrentColour() const
{
    return mUseBackgroundColour ? std::as_const(*this).GetBackground().GetColour() : GetForeground().GetColour();
}

void FileDropTarget::SetLook(juce::Colour inColour, const std::string& inText)
{
    if (mUseBackgroundColour)
        SetBackgroundColour(inColour);
    else
        GetForeground().SetColour(inColour);
    SetText(inText);
    repaint();
}

void FileDropTarget::UpdateAfterChildrenLoading()
{
    // Must run while the normal look is showing, because fileDragExit restores exactly what is
    // stored here.
    mRestingColour = CurrentColour();
    mRestingText = GetText();
    // The resting look is recorded on each call, but the overlay is created once.
    if (!mUseOpenGLOverlay || mOverlay != nullptr)
        return;
    mOverlay = std::make_unique<Widgets::OpenGLRenderedSmartComponent>(getName().toStdString() + "_OpenGLOverlay");
    // The copied look comes first, so that the drag colour and text can replace parts of it.
    mOverlay->CopyLookFrom(*this);
    if (mUseBackgroundColour)
        mOverlay->SetBackgroundColour(mDragColour);
    else
        mOverlay->GetForeground().SetColour(mDragColour);
    mOverlay->SetText(mDragText);
    // Mouse clicks pass through the overlay to what lies beneath.
    mOverlay->setInterceptsMouseClicks(false, false);
    // addChildComponent leaves the overlay hidden until a drag enters. JUCE doesn't take
    // ownership; mOverlay keeps it.
    addChildComponent(mOverlay.get());
    mOverlay->setBounds(getLocalBounds());
}

bool FileDropTarget::Accepts(const std::string& inPath) const
{
    struct stat status
    {
    };
    // A path that can't be examined is refused. stat follows symbolic links, so a link to a folder
    // counts as a folder.
    if (::stat(inPath.c_str(), &status) != 0)
        return false;
    const bool regular = S_ISREG(status.st_mode);
    const bool folder = S_ISDIR(status.st_mode);
    // Devices, pipes, sockets and unknown kinds are never taken.
    if (!regular && !folder)
        return false;
    // With one kind enabled, the other is refused; with both enabled, either passes. The case of
    // neither is handled in isInterestedInFileDrag.
    if (mAcceptFile && !mAcceptFolder && !regular)
        return false;
    if (mAcceptFolder && !mAcceptFile && !folder)
        return false;
    // The filter must match the whole path, not just the file name. Folders aren't filtered.
    if (regular && mHasFilter && !std::regex_match(inPath, mFilter))
        return false;
    return true;
}

// One refused path rejects the whole drag, so filesDropped never has to sort out unwanted files.
bool FileDropTarget::isInterestedInFileDrag(const juce::StringArray& inFiles)
{
    if (isCurrentlyBlockedByAnotherModalComponent() || (!mAcceptFile && !mAcceptFolder) ||
        (inFiles.size() > 1 && !mAcceptMultiple))
        return false;
    for (const juce::String& file : inFiles)
        if (!Accepts(file.toStdString()))
            return false;
    return true;
}

void FileDropTarget::fileDragEnter(const juce::StringArray&, int, int)
{
    if (mOverlay != nullptr)
    {
        // The target may have been resized since the overlay was created.
        mOverlay->setBounds(getLocalBounds());
        mOverlay->setVisible(true);
        // With an overlay the target's own colour and text stay untouched, so the exit handler
        // just hides the overlay again.
        return;
    }
    SetLook(mDragColour, mDragText);
}

void FileDropTarget::fileDragExit(const juce::StringArray&)
{
    if (mOverlay != nullptr)
    {
        mOverlay->setVisible(false);
        return;
    }
    SetLook(mRestingColour, mRestingText);
}

void FileDropTarget::filesDropped(const juce::StringArray& inFiles, int inX, int inY)
{
    // A drop ends the drag without a separate exit call, so the resting look is restored here,
    // before any signal handler runs.
    fileDragExit(inFiles);
    std::string joined;
    for (int i = 0; i < inFiles.size(); ++i)
    {
        const std::string path = inFiles[i].toStdString();
        // Dropping /a/x.wav and /a/y.wav sends the two per-file signals once for each path, with
        // the same coordinates. FileDroppedVoid and MultipleFilesDropped then follow once, the
        // latter with "/a/x.wav;/a/y.wav".
        mFileDropped(path);
        mFileDroppedCoords(path, inX, inY);
        joined += (i == 0 ? "" : ";") + path;
    }
    mFileDroppedVoid();
    mMultipleFilesDropped(joined);
}

bool RegisterFileDropTargetWidgets()
{
    // Makes "filedroptarget" elements build through Create; false means the batch wasn't accepted.
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"filedroptarget", {}, 0, &FileDropTarget::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
