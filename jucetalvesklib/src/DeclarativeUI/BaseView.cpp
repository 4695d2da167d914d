#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"

#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/PathUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"

#include <utf8cpp/utf8.h>

#include <filesystem>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
namespace fs = std::filesystem;

// inPath resolved (relative to inRoot when relative) and checked to lie below inRoot, links
// followed; empty when it does not.
fs::path InsideFolder(const std::string& inPath, const fs::path& inRoot)
{
    std::error_code error;
    const fs::path root = fs::weakly_canonical(inRoot, error);
    if (error || root.empty())
        return {};
    fs::path target = ToNativeSeparators(inPath);
    if (!IsAbsolutePath(inPath))
        target = root / target;
    target = fs::weakly_canonical(target, error);
    if (error)
        return {};
    const auto mismatch = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (mismatch.first != root.end() || mismatch.second == target.end())
        return {};
    return target;
}

std::string ReadWholeFile(const std::string& inPath)
{
    std::string bytes;
    if (Platform::ReadRegularFile(ToNativeSeparators(inPath), Platform::kMaxSettingsFileBytes,
                                  bytes) != Platform::FileReadStatus::eRead)
        throw std::runtime_error(" (cannot read the source)");
    return bytes;
}

std::string CurrentResourcesFolder()
{
    try
    {
        return Resources::GetInstance()->GetResourcesFolder();
    }
    catch (const std::exception&)
    {
        return {};
    }
}
} // namespace

BaseView::BaseView(IViewBuilder* inBuilder, ViewComp* inRootView, bool inGuiLoaded)
    : SmartComponent("JUCE_BASE_VIEW"), mRootView(inRootView), mGuiLoaded(inGuiLoaded)
{
    TLOG("gui", eLogNotice, "CTOR BaseView");
    SetBuilder(inBuilder);
    LoadXmlFileList(CurrentResourcesFolder());
}

BaseView::~BaseView()
{
    if (mRootView != nullptr)
        mRootView->DetachOpenGLContext();
    TLOG("gui", eLogNotice, "DTOR BaseView");
    mRebuildHelper.stopTimer();
    mRebuildHelper.mTarget = nullptr;
}

void BaseView::SetBuilder(IViewBuilder* inBuilder)
{
    mBuilder = inBuilder;
    if (mBuilder != nullptr)
        mBuilder->SetBaseView(this);
}

void BaseView::SetGuiLoaded(bool inLoaded)
{
    const bool changed = mGuiLoaded != inLoaded;
    mGuiLoaded = inLoaded;
    if (!changed)
        return;
    repaint();
    if (mRootView != nullptr && mRootView->getParentComponent() == this)
        mRootView->repaint();
}

void BaseView::LoadXmlFileList(const std::string& inResourcesFolder)
{
    mResourcesFolder = inResourcesFolder;
    if (inResourcesFolder.empty())
        return;
    const fs::path path = fs::path(inResourcesFolder) / "tmp" / "xml_files.txt";
    std::error_code error;
    if (!fs::exists(path, error))
        return;
    try
    {
        std::string text;
        const Platform::FileReadStatus status =
            Platform::ReadRegularFile(path.string(), Platform::kMaxSettingsFileBytes, text);
        if (status != Platform::FileReadStatus::eRead)
            throw std::runtime_error("cannot open " + path.string() + " (" +
                                     Platform::FileReadStatusText(status) + ")");
        std::istringstream stream(text);
        std::string line;
        while (std::getline(stream, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t separator = line.find(';');
            if (separator == std::string::npos)
                continue;
            mXmlFiles[line.substr(0, separator)].insert(line.substr(separator + 1));
        }
    }
    catch (const std::exception& e)
    {
        TLOG("Error while reading xml_files.txt", eLogError, e.what());
    }
}

void BaseView::CopyXmlFiles()
{
    for (const auto& [source, destinations] : mXmlFiles)
        for (const std::string& destination : destinations)
        {
            try
            {
                // Only the installed description files are replaced: nothing outside the
                // resources folder, whatever the list says.
                const fs::path target = InsideFolder(destination, mResourcesFolder);
                if (target.empty())
                    throw std::runtime_error(" (outside the resources folder)");
                const std::string bytes = ReadWholeFile(source);
                if (Files::ReplaceFile(target, bytes) != Files::ReplaceResult::eReplaced)
                    throw std::runtime_error(" (cannot replace the destination)");
            }
            catch (const std::exception& e)
            {
                TLOG("Error while copying xml file ", eLogError,
                     source << " to " << destination << e.what());
            }
        }
}

void BaseView::StartDeveloperReload()
{
    CopyXmlFiles();
    if (mRootView != nullptr)
        mRootView->GetGuiWillRebuildSignal()();
    StartRebuildTimer(kRebuildDelayMs);
}

void BaseView::StartRebuildTimer(int inDelayMs)
{
    mRebuildHelper.mTarget = this;
    mRebuildHelper.startTimer(inDelayMs);
}

void BaseView::RebuildHelper::timerCallback()
{
    stopTimer();
    if (mTarget != nullptr)
        mTarget->RunRebuild();
}

void BaseView::RunRebuild()
{
    juce::Component::SafePointer<BaseView> self(this);
    bool windowWasOpen = false;
    juce::Rectangle<int> windowBounds;
    if (mBuilder != nullptr && mBuilder->IsDebugToolWindowOpen())
    {
        windowWasOpen = true;
        windowBounds = mBuilder->GetDebugToolWindowBounds();
        mBuilder->CloseDebugToolWindow();
    }
    // A failed rebuild ends here: a timer callback never lets an exception out.
    try
    {
        Rebuild();
    }
    catch (const std::exception& e)
    {
        TLOG("gui", eLogError, "GUI rebuild failed: " << e.what());
    }
    catch (...)
    {
        TLOG("gui", eLogError, "GUI rebuild failed: unknown exception");
    }
    if (self == nullptr)
        return;
    if (windowWasOpen && mBuilder != nullptr)
    {
        mBuilder->OpenDebugToolWindow(windowBounds);
        grabKeyboardFocus();
    }
}

void BaseView::DisplayScaleChanged()
{
    if (mBuilder == nullptr)
        return;
    mBuilder->SelectImagesForResolution();
    if (mRootView != nullptr)
        mRootView->DisplayScaleChanged();
    repaint();
}

bool BaseView::ShouldPaintSoftware() const
{
    return mRootView == nullptr || !mRootView->GetFrameDrawn();
}

void BaseView::paint(juce::Graphics& ioGraphics)
{
    if (ShouldPaintSoftware())
        SmartComponent::paint(ioGraphics);
}

void BaseView::DrawOverChildren(juce::Graphics& ioGraphics)
{
    SmartComponent::DrawOverChildren(ioGraphics);
    if (mRootView == nullptr || !mRootView->HasOpenGLContext() ||
        mRootView->getParentComponent() != this)
        DrawLoadingError(ioGraphics);
}

void BaseView::DrawLoadingError(juce::Graphics& ioGraphics)
{
    if (mGuiLoaded)
        return;
    const int w = getWidth();
    const int h = getHeight();
    ioGraphics.setColour(juce::Colour::fromRGBA(0, 0, 0, 128));
    ioGraphics.fillRect(0, 0, w, h);
    const juce::Rectangle<int> box(w / 4, h / 4, w / 2, h / 2);
    ioGraphics.setColour(juce::Colours::black);
    ioGraphics.fillRect(box);
    ioGraphics.setColour(juce::Colours::white);
    ioGraphics.drawRect(box, 1);
    ioGraphics.drawText("Unexpected error on gui loading", juce::Rectangle<int>(w / 4, h / 4, w / 2, h / 8),
                        juce::Justification::centred, false);
    // The error may quote a damaged file: only valid UTF-8 reaches the toolkit's text.
    std::string detail;
    const std::string error = mBuilder != nullptr ? mBuilder->GetLastError() : "Unkwown error";
    utf8::replace_invalid(error.begin(), error.end(), std::back_inserter(detail));
    const int x = w / 4 + w / 16;
    if (detail.empty() || x >= ioGraphics.getClipBounds().getRight())
        return;
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(ioGraphics.getCurrentFont(), juce::String::fromUTF8(detail.c_str()),
                            static_cast<float>(x), static_cast<float>(h / 4 + h / 8),
                            static_cast<float>(w / 2 - (2 * w) / 16), juce::Justification::left);
    glyphs.draw(ioGraphics);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
