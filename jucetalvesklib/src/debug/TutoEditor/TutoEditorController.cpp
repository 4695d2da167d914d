/*
 * Keeps one tutorial open as an XML document together with a list of typed steps that point at the
 * document's screen elements. Adding, moving and deleting a step change the list and the XML tree
 * together, while edits to a step's names and signals stay in the typed step until SaveTuto has it
 * write itself. mCurrentStep is the shared cursor, with mSteps.end() meaning no step; the zone
 * overlay, the highlighted components and the signal rows are filled from the step it refers to.
 * Zone edits live in the overlay until they are copied back into the step.
 */
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorController.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/LoadXmlDocument.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/SpellChecker.h"
#include "jucetalvesklib/src/Tutorials/TutoZoneSelection.h"
#include "jucetalvesklib/src/Tutorials/TutorialAction.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::TutoEditor
{
namespace
{
// The product whose tutorials the editor writes.
constexpr int32_t kTutorialProductId = 68;

bool Exists(const std::string& inPath)
{
    // With an error_code the check does not throw: a path that cannot be examined counts as
    // missing, like an empty one.
    std::error_code error;
    return !inPath.empty() && std::filesystem::exists(inPath, error);
}

bool Erase(std::vector<std::string>& ioNames, const std::string& inName)
{
    const auto found = std::find(ioNames.begin(), ioNames.end(), inName);
    if (found == ioNames.end())
        return false;
    ioNames.erase(found);
    return true;
}

bool Contains(const std::vector<std::string>& inNames, const std::string& inName)
{
    return std::find(inNames.begin(), inNames.end(), inName) != inNames.end();
}

// The resource's path, empty unless it is a regular file.
std::string FindDictionaryFile(const std::string& inName)
{
    std::string folder;
    if (!Resources::GetInstance()->FindFile(inName, folder, false))
        return {};
    std::error_code error;
    // The folder is joined to the name as it comes, so FindFile has to hand it back with its
    // closing separator.
    const std::string path = folder + inName;
    return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

bool IsWordCharacter(char inCharacter)
{
    // std::isalpha is undefined for negative values, which a plain char above 0x7F can be. Bytes
    // from 0x80 up count as letters, so that an accented letter in UTF-8 does not cut its word in
    // two: "é" is the bytes C3 A9, and both are accepted.
    const auto byte = static_cast<unsigned char>(inCharacter);
    return std::isalpha(byte) != 0 || byte >= 0x80 || inCharacter == '\'';
}
} // namespace

// The editor starts without a current step, so mSteps has to be constructed before mCurrentStep
// takes its end().
TutoEditorController::TutoEditorController(IPresetManager& inPresetManager,
                                           Tutorials::TutorialAction* inTutoAction,
                                           TutoZoneSelection* inZoneSelection,
                                           DeclarativeUI::SShared& inShared, bool inDebugMode)
    : ISmartComponentListener("Tuto Editor Listener"), SmartComponent("Tuto Editor"),
      mPresetManager(inPresetManager), mTutoDocument(std::make_unique<XmlDocument>()),
      mTutoAction(inTutoAction), mZoneSelection(inZoneSelection), mCurrentStep(mSteps.end()),
      mShared(inShared), mDebugMode(inDebugMode)
{
    mTutoPresetsSubPath = "\\" + GetInstrumentFullName(kTutorialProductId, true) + "\\Tutorials";
    // On disk the folders are joined with "/"; the step's preset keeps the stored form.
    mTutoPresetsFolder = inPresetManager.GetPresetsRootFolderPath() + "/" +
                         GetInstrumentFullName(kTutorialProductId, true) + "/Tutorials";
    // Its deletion must reach the editor, which then stops using it.
    if (mZoneSelection != nullptr)
        mZoneSelection->AddListener(this);
    // Both files are needed. If either is missing, no checker is created here and CheckSpelling
    // returns at once.
    const std::string aff = FindDictionaryFile("dictionary/en_US.aff");
    const std::string dic = FindDictionaryFile("dictionary/en_US.dic");
    if (!aff.empty() && !dic.empty())
        mSpellChecker = SpellChecker::Create(aff, dic);
}

// Takes ownership and replaces the checker built from the dictionaries; passing null switches
// spell checking off.
void TutoEditorController::SetSpellChecker(std::unique_ptr<SpellChecker> inChecker)
{
    mSpellChecker = std::move(inChecker);
}

// Adds one line to mSpellWarnings for each misspelt occurrence; earlier warnings are not cleared
// here. In "'helo' 42 don't" the words checked are helo and don't: spaces and digits separate
// words, and the apostrophe inside don't is kept. If helo is wrong and the suggestions are hello
// and help, the line reads "helo -> hello help ".
void TutoEditorController::CheckSpelling(const std::string& inText)
{
    if (mSpellChecker == nullptr)
        return;
    size_t at = 0;
    while (at < inText.size())
    {
        while (at < inText.size() && !IsWordCharacter(inText[at]))
            ++at;
        size_t end = at;
        while (end < inText.size() && IsWordCharacter(inText[end]))
            ++end;
        // Quotes around a word are not part of it.
        size_t first = at;
        size_t last = end;
        while (first < last && inText[first] == '\'')
            ++first;
        while (last > first && inText[last - 1] == '\'')
            --last;
        // A run made of quotes alone shrinks to an empty word and is skipped.
        const std::string word = inText.substr(first, last - first);
        if (!word.empty() && !mSpellChecker->IsCorrect(word))
        {
            std::string line = word + " -> ";
            for (const std::string& suggestion : mSpellChecker->Suggest(word))
                line += suggestion + " ";
            mSpellWarnings.push_back(line);
        }
        // The search resumes at the end of the whole run, not of the trimmed word, so closing
        // quotes are not scanned again.
        at = end;
    }
}

// An export that throws and one that returns false both end in an empty path, so the caller has a
// single failure to test.
std::string TutoEditorController::WriteCurrentPresetToTmpFile()
{
    std::string path;
    try
    {
        if (mPresetManager.ExportStateToTempFile(path))
            return path;
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError, "[SavePreloadedPreset] " << inError.what());
    }
    return {};
}

// Exports the present state to a temporary file, moves it into the tutorials folder and then
// points the step at it. The step is changed last, so after a failed export or move it keeps the
// preset it had. The tutorial file itself is not written until SaveTuto.
bool TutoEditorController::SavePreloadedPreset()
{
    StepController* step = GetCurrentStep();
    if (!mTutoLoaded || step == nullptr)
        return false;
    const std::string written = WriteCurrentPresetToTmpFile();
    if (written.empty() || !Exists(written))
    {
        TLOG("gui", eLogError, "[SavePreloadedPreset] the current preset was not written");
        return false;
    }
    namespace fs = std::filesystem;
    // Counted from 1 by place in the list, not by mIndex: the third step of Intro.xml gives
    // Intro_Step3.
    const auto position = std::distance(mSteps.begin(), mCurrentStep) + 1;
    const std::string name =
        fs::path(mTutoPath).stem().string() + "_Step" + std::to_string(position);
    const fs::path target = fs::path(mTutoPresetsFolder) / name;
    try
    {
        // create_directory makes one level only: if the parent folder is missing it throws, and
        // the save ends in the outer handler.
        if (!fs::exists(mTutoPresetsFolder))
            fs::create_directory(mTutoPresetsFolder);
        // Clears whatever stands under that name, even a folder, which a rename could not replace
        // with a file.
        fs::remove_all(target);
        try
        {
            fs::rename(written, target);
        }
        catch (const fs::filesystem_error&)
        {
            // Across volumes the file is copied.
            fs::copy_file(written, target, fs::copy_options::overwrite_existing);
        }
        // After a rename the temporary file is already gone and this does nothing; after a copy it
        // removes the leftover. A failure is ignored because the preset is already in place.
        std::error_code ignored;
        fs::remove(written, ignored);
    }
    catch (const fs::filesystem_error& inError)
    {
        TLOG("gui", eLogError, "[SavePreloadedPreset] " << inError.what());
        return false;
    }
    step->SetPreset(mTutoPresetsSubPath + "\\" + name, mTutoDocument->mDocument);
    return true;
}

bool TutoEditorController::MoveCurrentStep(bool inUp)
{
    if (!mTutoLoaded || mCurrentStep == mSteps.end())
        return false;
    if (inUp ? mCurrentStep == mSteps.begin() : std::next(mCurrentStep) == mSteps.end())
        return false;
    // The step and the one it passes swap places, in the file as in the list.
    const auto other = inUp ? std::prev(mCurrentStep) : std::next(mCurrentStep);
    // Whichever way the step moves, the later element of the pair is taken out and put in front of
    // the earlier one. With A, B, C and B current, moving up gives B, A, C (B goes before A), and
    // moving down gives A, C, B (C goes before B).
    StepController::Node* earlier = inUp ? other->mNode : mCurrentStep->mNode;
    StepController::Node* later = inUp ? mCurrentStep->mNode : other->mNode;
    if (earlier != nullptr && later != nullptr && earlier->parent() == mRootNode &&
        later->parent() == mRootNode)
    {
        mRootNode->remove_node(later);
        mRootNode->insert_node(earlier, later);
    }
    // splice relinks the entries without copying them, so mCurrentStep still refers to the same
    // step afterwards. mIndex is not renumbered, so it does not tell a step's position.
    if (inUp)
        mSteps.splice(other, mSteps, mCurrentStep);
    else
        mSteps.splice(mCurrentStep, mSteps, other);
    NotifyObservers();
    RefreshStepComponents();
    return true;
}

// Takes the editor's marks off the GUI, which may outlive it: highlights are cleared, and the zone
// overlay is hidden and loses this listener, but is not deleted. This relies on OnDeleted having
// already taken destroyed components out of both lists.
TutoEditorController::~TutoEditorController()
{
    for (SmartComponent* component : mHighlighted)
        SetFlag(component, false);
    mHighlighted.clear();
    for (const auto& [row, target] : mSignalTargets)
        SetFlag(target->component, false);
    mSignalTargets.clear();
    if (mZoneSelection != nullptr)
    {
        mZoneSelection->setVisible(false);
        mZoneSelection->RemoveListener(this);
    }
}

void TutoEditorController::SetFlag(SmartComponent* ioComponent, bool inOn)
{
    if (ioComponent == nullptr)
        return;
    ioComponent->mHighlight = inOn;
    ioComponent->repaint();
}

SmartComponent* TutoEditorController::FindComponent(const std::string& inName) const
{
    const auto found = mShared.mComponents.find(inName);
    return found != mShared.mComponents.end() ? found->second : nullptr;
}

// The pointer leads to the list's own entry, so it is valid until that step is erased or another
// tutorial is loaded.
StepController* TutoEditorController::GetCurrentStep()
{
    return mCurrentStep != mSteps.end() ? &*mCurrentStep : nullptr;
}

// Caches the components that UpdateZoneAnchors measures against. A name that is not found leaves a
// null pointer, which that method tests for.
void TutoEditorController::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    mRootComponent = ioShared.mRootComponent;
    const auto find = [&](const char* inName) -> SmartComponent*
    {
        const auto found = ioShared.mComponents.find(inName);
        return found != ioShared.mComponents.end() ? found->second : nullptr;
    };
    mToolbarContainer = find("Toolbar_Container");
    mMainViewport = find("Main Viewport");
    mToolbarBottom = find("Toolbar_bottom_BG");
}

void TutoEditorController::LoadTutoFromName(const std::string& inName)
{
    if (mTutoAction == nullptr)
    {
        TLOG("gui", eLogError, "[LoadTutoFromName] mTutoAction is null");
        return;
    }
    const auto& tutorials = mTutoAction->GetTutorials();
    if (tutorials.empty())
    {
        TLOG("gui", eLogError, "[LoadTutoFromName] no tutorial to open for " << inName);
        return;
    }
    // The id is cut to its low byte, so -1 becomes 255. An index beyond the list opens the first
    // tutorial: with 12 tutorials, 255 falls back to entry 0.
    const auto index = static_cast<uint8_t>(mTutoAction->GetTutoIdFromName(inName) & 0xFF);
    mTutoIndex = index;
    LoadTutoFromPath(index < tutorials.size() ? tutorials[index].mPath : tutorials.front().mPath);
}

void TutoEditorController::ShowZonesOfCurrentStep()
{
    if (mZoneSelection == nullptr)
        return;
    const StepController* step = GetCurrentStep();
    mZoneSelection->SetZones(step != nullptr ? step->mZones : std::vector<Tutorials::TutoZone>{});
    mZoneSelection->Redraw();
}

// Parses the file and finds its rootnode before touching the open tutorial; only then are the
// steps, the document and the root replaced.
void TutoEditorController::LoadTutoFromPath(const std::string& inPath)
{
    const std::string previousPath = mTutoPath;
    mTutoPath = inPath;
    if (!Exists(inPath))
        return;
    // The open tutorial stays, on its own path: saved onto the file that did not read, it
    // would replace that tutorial.
    const auto keepOpen = [&] { mTutoPath = previousPath; };
    std::unique_ptr<XmlDocument> document;
    StepController::Node* root = nullptr;
    try
    {
        if (LoadXmlDocument(inPath, document) && document != nullptr)
            root = document->mDocument.first_node("rootnode");
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError,
             "[LoadTutoFromPath] Failed to load tutorial" << inPath << " : " << inError.what());
        keepOpen();
        return;
    }
    if (root == nullptr)
    {
        // The open tutorial stays: nothing of it is lost to a file that cannot be edited.
        TLOG("gui", eLogError,
             "[LoadTutoFromPath] Failed to load tutorial" << inPath << " : no rootnode element");
        keepOpen();
        return;
    }
    // The steps hold pointers to nodes inside the old document, so they go before the assignment
    // below destroys it.
    mSteps.clear();
    mCurrentStep = mSteps.end();
    mTutoDocument = std::move(document);
    mRootNode = root;
    mTutoIndex = kNotListed;
    if (mTutoAction != nullptr)
    {
        const auto& tutorials = mTutoAction->GetTutorials();
        // Searching by path gives the index of a listed tutorial however it was opened. The bound
        // keeps that index below kNotListed, which marks a file outside the list.
        for (size_t i = 0; i < tutorials.size() && i < kNotListed; ++i)
            if (tutorials[i].mPath == inPath)
            {
                mTutoIndex = static_cast<uint8_t>(i);
                break;
            }
    }
    int32_t number = 0;
    for (StepController::Node* screen = mRootNode->first_node("screen"); screen != nullptr;
         screen = screen->next_sibling("screen"), ++number)
    {
        // A screen that cannot be read, for instance because a zone coordinate is no number, is
        // skipped but still counted: if the second of three fails, the steps are numbered 0 and 2.
        // Its element stays in the document, so saving does not drop it.
        try
        {
            mSteps.emplace_back(number, screen, mZoneSelection);
        }
        catch (const std::exception& inError)
        {
            TLOG("gui", eLogError,
                 "[LoadTutoFromPath] Failed to load tutorial" << inPath << " : " << inError.what());
        }
    }
    mTutoLoaded = true;
    // Without a usable screen begin() equals end(), and the tutorial is open with no current step.
    mCurrentStep = mSteps.begin();
    ShowZonesOfCurrentStep();
    RefreshStepComponents();
    NotifyObservers();
}

// The new step goes right after the current one, or first if there is none, and becomes current.
// Its number is the count before the insertion, not its place: adding after step 0 in 0, 1, 2
// gives 0, 3, 1, 2.
void TutoEditorController::AddStep()
{
    if (!mTutoLoaded)
        return;
    mCurrentStep = mCurrentStep == mSteps.end() ? mSteps.begin() : std::next(mCurrentStep);
    const auto number = static_cast<int32_t>(mSteps.size());
    mCurrentStep = mSteps.insert(mCurrentStep,
                                 StepController(number, mTutoDocument->mDocument, mZoneSelection));
    // The element is linked in front of the next step's element, which keeps the file in the order
    // of the list; for the last step it is appended to the root.
    const auto following = std::next(mCurrentStep);
    if (following != mSteps.end() && following->mNode != nullptr)
        mRootNode->insert_node(following->mNode, mCurrentStep->mNode);
    else
        mRootNode->append_node(mCurrentStep->mNode);
    ShowZonesOfCurrentStep();
    NotifyObservers();
    RefreshStepComponents();
}

void TutoEditorController::SelectStep(int32_t inNumber)
{
    const auto found =
        std::find_if(mSteps.begin(), mSteps.end(),
                     [&](const StepController& inStep) { return inStep.mIndex == inNumber; });
    if (found == mSteps.end())
        return;
    // The overlay's zones are taken back before the cursor moves, because ShowZonesOfCurrentStep
    // then gives the overlay those of the new step, and the edits would be lost.
    if (mZoneSelection != nullptr && mCurrentStep != mSteps.end())
        mCurrentStep->mZones = mZoneSelection->GetZones();
    mCurrentStep = found;
    ShowZonesOfCurrentStep();
    RefreshStepComponents();
    NotifyObservers();
}

void TutoEditorController::DeleteStep(int32_t inNumber)
{
    const auto found =
        std::find_if(mSteps.begin(), mSteps.end(),
                     [&](const StepController& inStep) { return inStep.mIndex == inNumber; });
    if (found == mSteps.end())
        return;
    // remove_node needs a child of this very root, so the parent is checked first. It only unlinks
    // the element; the memory stays in the document's pool.
    if (found->mNode != nullptr && found->mNode->parent() == mRootNode)
        mRootNode->remove_node(found->mNode);
    found->mNode = nullptr;
    // The cursor has to leave the step before erase invalidates it. With 0, 1, 2, deleting current
    // step 1 selects 0 and deleting current step 0 selects 1; deleting the only step leaves end().
    if (found == mCurrentStep)
        mCurrentStep = found == mSteps.begin() ? std::next(found) : std::prev(found);
    mSteps.erase(found);
    NotifyObservers();
    RefreshStepComponents();
    ShowZonesOfCurrentStep();
}

bool TutoEditorController::SaveTuto()
{
    if (!Exists(mTutoPath) || !mTutoLoaded)
    {
        TLOG("gui", eLogError, "[SaveTuto] no tutorial file at " << mTutoPath);
        return false;
    }
    // This comes before the steps write themselves out, because it also copies the overlay's
    // zones, with their anchors, into the current step.
    UpdateZoneAnchors();
    // Without the editor's root no anchor is found, yet the zone edits are kept.
    if (mRootComponent == nullptr && mZoneSelection != nullptr && mCurrentStep != mSteps.end())
        mCurrentStep->mZones = mZoneSelection->GetZones();
    for (StepController& step : mSteps)
        step.WriteComponentsAndListeners(mTutoDocument->mDocument);
    // Written beside the file and renamed over it: a failed save leaves the file as it was.
    if (!xml_tools::SaveXMLFile(mTutoPath, &mTutoDocument->mDocument))
    {
        TLOG("gui", eLogError, "[SaveTuto] could not write " << mTutoPath);
        return false;
    }
    return true;
}

// Chooses a component for each zone in the overlay that has none yet and stores the zone's
// vertical distance from it. A zone that names its parent is looked up by that name; the others
// are placed by where they lie, in the order top toolbar, bottom toolbar, main viewport.
void TutoEditorController::UpdateZoneAnchors()
{
    if (mZoneSelection == nullptr || mRootComponent == nullptr)
        return;
    const float scale = mRootComponent->GetScaleFactor();
    const auto boundsOf = [](const SmartComponent* inComponent)
    { return inComponent->getBoundsInParent(); };
    for (Tutorials::TutoZone& zone : mZoneSelection->GetZones())
    {
        if (zone.mParentComponent != nullptr)
            continue;
        // For example, at scale 1.5, a toolbar whose bottom is at 100 takes zones that start at 50
        // or higher up. A bottom bar 60 high gives a limit of 75, so in a root ending at 900 it
        // takes zones at most 75 high that end at 825 or lower down.
        const auto top = static_cast<float>(zone.mScaledRect.getY());
        const auto height = static_cast<float>(zone.mScaledRect.getHeight());
        const float bottom = top + height;
        SmartComponent* parent = nullptr;
        if (!zone.mParent.empty())
            parent = mRootComponent->GetChild(zone.mParent, true);
        else if (mToolbarContainer != nullptr &&
                 top <= 0.5f * static_cast<float>(boundsOf(mToolbarContainer).getBottom()))
            parent = mToolbarContainer;
        else if (const float limit =
                     mToolbarBottom != nullptr
                         ? static_cast<float>(boundsOf(mToolbarBottom).getHeight()) + 10.0f * scale
                         : 0.0f;
                 mToolbarBottom != nullptr && height <= limit &&
                 bottom >= static_cast<float>(boundsOf(mRootComponent).getBottom()) - limit)
            parent = mToolbarBottom;
        else
            parent = mMainViewport;
        // A null result leaves the zone without an anchor, so the next call tries it again.
        zone.mParentComponent = parent;
        if (parent == nullptr)
            continue;
        // The bounds are relative to the component's own parent, so the position is converted to
        // the root's coordinates before it is compared with the zone's top.
        const juce::Point<int> position = boundsOf(parent).getPosition();
        const juce::Point<int> inRoot =
            mRootComponent->getLocalPoint(parent->getParentComponent(), position);
        // Dividing by the scale makes the offset independent of the display size. Top 310,
        // component at 120 and scale 1.5 give 126.67, stored as 126 because the cast drops the
        // fraction.
        zone.mOffsetY = static_cast<int32_t>((static_cast<double>(top) - inRoot.y) /
                                             static_cast<double>(scale));
    }
    if (mCurrentStep != mSteps.end())
        mCurrentStep->mZones = mZoneSelection->GetZones();
}

// Puts the chosen anchors into XML text that is already written. The n-th zone element found from
// inFrom on is taken for the n-th zone of the overlay, so inFrom must lie before the first zone of
// the current step and after those of earlier steps. Zones that name their own parent, or have no
// component, keep their text but still use up their element.
void TutoEditorController::RewriteZoneElements(std::string& ioXmlText, size_t inFrom)
{
    if (ioXmlText.empty() || mZoneSelection == nullptr)
        return;
    static const std::string kOpening = "<zone ";
    size_t position = ioXmlText.find(kOpening, inFrom);
    for (const Tutorials::TutoZone& zone : mZoneSelection->GetZones())
    {
        if (position == std::string::npos)
            return;
        if (zone.mParentComponent != nullptr && zone.mParent.empty())
        {
            const size_t end = ioXmlText.find("/>", position);
            if (end == std::string::npos)
                return;
            // Ids come from the file decoded and names from the GUI: both are escaped, so
            // that a quote in them cannot break the element.
            const auto quoted = [](const char* inName, const std::string& inValue)
            {
                std::string text = std::string(inName) + "=\"";
                for (const char character : inValue)
                    switch (character)
                    {
                    case '&': text += "&amp;"; break;
                    case '<': text += "&lt;"; break;
                    case '>': text += "&gt;"; break;
                    case '"': text += "&quot;"; break;
                    default: text += character; break;
                    }
                return text + "\" ";
            };
            // The element is rebuilt from these attributes alone, so one added to the format has
            // to be added here too.
            const std::string head =
                kOpening + quoted("x", std::to_string(zone.mRect.getX())) +
                quoted("y", std::to_string(zone.mRect.getY())) +
                quoted("w", std::to_string(zone.mRect.getWidth())) +
                quoted("h", std::to_string(zone.mRect.getHeight())) + quoted("id", zone.mId) +
                quoted("parent", zone.mParentComponent->getName().toStdString()) +
                quoted("offset-y", std::to_string(zone.mOffsetY)) + "/";
            // The replaced span ends with the slash and leaves the closing bracket in the text,
            // which is why head ends in a bare slash.
            ioXmlText.replace(position, end + 1 - position, head);
        }
        // The search goes on behind this opening, in the text as it now stands. As "<" is escaped
        // in the values, an id or name cannot be mistaken for the next element.
        position = ioXmlText.find(kOpening, position + kOpening.size());
    }
}

// Fills the lists that highlighting and clicks work on from the current step; without one they
// stay empty. A component named twice, or as both component and listener, is listed once. Names
// without a component in the GUI are left out here but stay in the step.
void TutoEditorController::RefreshStepComponents()
{
    mHighlighted.clear();
    mSignalTargets.clear();
    const StepController* step = GetCurrentStep();
    if (step == nullptr)
        return;
    for (const auto* names : {&step->mComponents, &step->mListeners})
        for (const std::string& name : *names)
            if (SmartComponent* component = FindComponent(name);
                component != nullptr && std::find(mHighlighted.begin(), mHighlighted.end(),
                                                  component) == mHighlighted.end())
                mHighlighted.push_back(component);
    // Rows follow the name order of the map, and a signal whose component is missing uses none up:
    // with A, B, C and no component for B, A gets row 0 and C row 1. Signals beyond kSignalRows
    // stay in the step without a row.
    int32_t row = 0;
    for (const auto& [dest, slot] : step->mSignals)
    {
        if (row >= kSignalRows)
            break;
        if (SmartComponent* component = FindComponent(dest))
            mSignalTargets[row++] =
                std::make_unique<SignalTarget>(SignalTarget{dest, slot, component});
    }
}

void TutoEditorController::SetHighlight(EditMode inKind, bool inOn)
{
    if (inKind == kModeComponents)
        for (SmartComponent* component : mHighlighted)
            SetFlag(component, inOn);
    else if (inKind == kModeSignals)
        for (const auto& [row, target] : mSignalTargets)
            SetFlag(target->component, inOn);
}

void TutoEditorController::UpdateHighlights()
{
    const auto showZones = [this](bool inShow)
    {
        if (mZoneSelection != nullptr)
            mZoneSelection->setVisible(inShow);
    };
    switch (mMode)
    {
    case kModeNone:
        SetHighlight(kModeComponents, false);
        SetHighlight(kModeSignals, false);
        showZones(false);
        break;
    case kModeComponents:
        SetHighlight(kModeComponents, true);
        SetHighlight(kModeSignals, false);
        showZones(false);
        break;
    case kModeZones:
        showZones(true);
        SetHighlight(kModeComponents, false);
        SetHighlight(kModeSignals, false);
        break;
    case kModeSignals:
        // Each row is set, lit or not, so choosing another row also clears the flag of the one
        // selected before.
        for (const auto& [row, target] : mSignalTargets)
            SetFlag(target->component, row == mSelectedSignalRow);
        SetHighlight(kModeComponents, false);
        showZones(false);
        break;
    default:
        break;
    }
}

void TutoEditorController::onSmartComponentClicked(SmartComponent& inComponent,
                                                   const juce::MouseEvent&)
{
    if (!mTutoLoaded)
        return;
    StepController* step = GetCurrentStep();
    if (mMode == kModeComponents && step != nullptr)
    {
        const std::string name = inComponent.getName().toStdString();
        const auto found = std::find(mHighlighted.begin(), mHighlighted.end(), &inComponent);
        if (found != mHighlighted.end())
        {
            SetFlag(&inComponent, false);
            // mHighlighted merges both lists, so the name may come from either and is taken out of
            // both.
            Erase(step->mComponents, name);
            Erase(step->mListeners, name);
            mHighlighted.erase(found);
        }
        else
        {
            SetFlag(&inComponent, true);
            // The name is added only when neither list has it, so an entry read from the file is
            // not doubled.
            if (!Contains(step->mComponents, name) && !Contains(step->mListeners, name))
                step->mComponents.push_back(name);
            mHighlighted.push_back(&inComponent);
        }
    }
    else if (mMode == kModeSignals && dynamic_cast<Button*>(&inComponent) != nullptr)
    {
        // A click on the selected row's own button empties the row and removes its signal. A
        // button that already serves another row is not assigned a second time. Any other button
        // becomes the target of the selected row, starting with SwitchOn.
        const auto row = mSignalTargets.find(mSelectedSignalRow);
        if (row != mSignalTargets.end() && row->second->component != nullptr)
            SetFlag(row->second->component, false);
        if (row != mSignalTargets.end() && row->second->component == &inComponent)
        {
            mSignalTargets.erase(row);
            if (step != nullptr)
                step->mSignals.erase(inComponent.getName().toStdString());
        }
        else
        {
            const bool shown = std::any_of(mSignalTargets.begin(), mSignalTargets.end(),
                                           [&](const auto& inRow)
                                           { return inRow.second->component == &inComponent; });
            if (!shown)
            {
                const std::string name = inComponent.getName().toStdString();
                mSignalTargets[mSelectedSignalRow] = std::make_unique<SignalTarget>(
                    SignalTarget{name, Debug::kSlotSwitchOn, &inComponent});
                SetSignalSlot(name, Debug::kSlotSwitchOn);
            }
        }
    }
    UpdateHighlights();
    NotifyObservers();
}

// Changes the slot in the row and in the step together, so that what is displayed matches what is
// saved. A name the step has no signal for gets a new entry.
void TutoEditorController::SetSignalSlot(const std::string& inName, int32_t inSlot)
{
    for (const auto& [row, target] : mSignalTargets)
        if (target->name == inName)
            target->slot = inSlot;
    if (StepController* step = GetCurrentStep(); step != nullptr && mTutoLoaded)
        step->mSignals[inName] = inSlot;
}

SmartComponent* TutoEditorController::GetSignalComponent(int32_t inRow) const
{
    const auto found = mSignalTargets.find(inRow);
    return found != mSignalTargets.end() ? found->second->component : nullptr;
}

// Drops the pointers held here to a component that is going away, so that later highlighting and
// anchoring do not reach it. The step's names are kept, as they do not depend on the component's
// existence.
void TutoEditorController::OnDeleted(SmartComponent& inComponent)
{
    if (&inComponent == mZoneSelection)
        mZoneSelection = nullptr;
    // A rebuilt GUI deletes the components the anchors are measured against.
    for (SmartComponent** cached : {&mRootComponent, &mToolbarContainer, &mMainViewport,
                                    &mToolbarBottom})
        if (*cached == &inComponent)
            *cached = nullptr;
    // erase returns the entry after the removed one, so the loop header must not advance the
    // iterator itself.
    for (auto row = mSignalTargets.begin(); row != mSignalTargets.end();)
        row = row->second->component == &inComponent ? mSignalTargets.erase(row) : std::next(row);
    std::erase(mHighlighted, &inComponent);
}

void TutoEditorController::NotifyObservers()
{
    for (TutoCompObserver* observer : mObservers)
        if (observer != nullptr)
            observer->OnTutoChanged();
}
} // namespace Talvesk::JuceTalveskLib::TutoEditor
