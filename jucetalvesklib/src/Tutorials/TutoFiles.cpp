/*
 * Finds the tutorial XML files below a folder and turns each into steps made of parameter
 * settings, signals and a screen. GetTutosAndParams loads one file at a time and lets ReadRoot
 * walk it: a "set" element fills the current step through ParseTutoSetNode, then ReadScreen
 * completes that step and the walk moves on to the next. Content faults are logged and noted in
 * FileReading::mError while reading goes on, whereas an exception ends the file at once. The order
 * of the files matters, because a file without a category takes the one of the file merged before
 * it; SortedTutoFiles gives a repeatable order.
 */
#include "jucetalvesklib/src/Tutorials/TutoFiles.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>
#include <system_error>

#include "basictools/log/CLog.h"
#include "constants/TutorialVocabulary.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
namespace
{
namespace fs = std::filesystem;
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

constexpr const char* kCategory = "gui";

const Attribute* Find(const Node& inNode, const char* inName)
{
    return inNode.first_attribute(inName);
}

// Copies by the stored length, so no terminating zero is needed (rapidxml leaves it out under some
// parse flags), and the copy outlives the document.
std::string ValueOf(const Attribute* inAttribute)
{
    return std::string(inAttribute->value(), inAttribute->value_size());
}

// rapidxml lists comments and text as child nodes too; the loops that walk children without a name
// filter use this to pass over them.
bool IsElement(const Node* inNode)
{
    return inNode != nullptr && inNode->type() == rapidxml::node_element;
}

bool IsNamed(const Node& inNode, std::string_view inName)
{
    return std::string_view(inNode.name(), inNode.name_size()) == inName;
}

// "skip" and "hide": an expression over the builder's variables, the fraction dropped.
int32_t IntExpression(const Node& inNode, const char* inName, DeclarativeUI::SShared& ioShared)
{
    return XMLUtils::GetIntAttributeWithVariables(inName, &inNode, nullptr, 0,
                                                  ioShared.mDoubleConstants,
                                                  std::numeric_limits<int32_t>::max());
}

// The leading decimal integer of a text; 0 when it has none.
int32_t LeadingInteger(const std::string& inText)
{
    // strtol stops at the first character that is no digit, so "12px" gives 12, "px" gives 0 and
    // nothing throws. The clamp matters where long has 64 bits: "3000000000" becomes 2147483647
    // instead of wrapping in the cast.
    const long value = std::strtol(inText.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

std::string OptionalExpanded(const Node& inNode, const char* inName,
                             DeclarativeUI::SShared& ioShared, const std::string& inDefault)
{
    const Attribute* attribute = Find(inNode, inName);
    // Only an absent attribute yields the default; one that is present but empty still goes
    // through ExpandConstants.
    return attribute == nullptr ? inDefault : ioShared.ExpandConstants(ValueOf(attribute));
}

// Serves "set" elements and screens alike, since the signals of both end up in the same step. A
// missing "value" leaves mValue empty.
TutoSignal ReadSignal(const Node& inNode, DeclarativeUI::SShared& ioShared)
{
    TutoSignal signal;
    signal.mDest = ioShared.GetRequiredAttribute("dest", &inNode, nullptr, "set");
    signal.mSlot = ioShared.GetRequiredAttribute("slot", &inNode, nullptr, "set");
    signal.mValue = OptionalExpanded(inNode, "value", ioShared, {});
    return signal;
}

std::string WithLineBreaks(std::string inText)
{
    // Looks for the two typed characters, a backslash and an n. Each replacement shortens the text
    // by one, so at + 1 is the first character behind the new line break.
    for (size_t at = inText.find("\\n"); at != std::string::npos; at = inText.find("\\n", at + 1))
        inText.replace(at, 2, "\n");
    return inText;
}

bool PathExists(const std::string& inPath)
{
    // With the error_code overload a path that can't be queried counts as missing instead of
    // throwing.
    std::error_code error;
    return !inPath.empty() && fs::exists(fs::path(inPath), error);
}

// The root and a relative preset path joined with one separator.
std::string JoinPresetPath(const std::string& inRoot, const std::string& inValue)
{
    // A separator put before the value here would turn a relative path into one that starts at the
    // file system's root.
    if (inRoot.empty())
        return inValue;
    const bool rootEnds = inRoot.back() == '/' || inRoot.back() == '\\';
    const bool valueStarts = !inValue.empty() && (inValue.front() == '/' || inValue.front() == '\\');
    // "presets/" and "/a" would double the separator, so the value loses its own and the result is
    // "presets/a". With a separator on one side only, plain concatenation gives the same.
    if (rootEnds && valueStarts)
        return inRoot + inValue.substr(1);
    if (rootEnds || valueStarts)
        return inRoot + inValue;
    return inRoot + "/" + inValue;
}

// The state of one file's reading.
struct FileReading
{
    TutoData mData;
    std::vector<int32_t> mParams;
    std::string mNewsTutoName;
    bool mHasCategory = false;
    // Set by faults that don't stop the reading; GetTutosAndParams tests it last and then leaves
    // the tutorial out.
    bool mError = false;
};

// Reads one screen; false when it is dropped (unknown condition, missing preset).
bool ReadScreen(const Node& inScreen, FileReading& ioFile, size_t inStepIndex,
                DeclarativeUI::SShared& ioShared, const std::string& inPresetsRoot,
                TutoScreen& outScreen)
{
    const std::string& name = ioFile.mData.mName;
    // ReadRoot has already made room for this index, and the reference stays valid because nothing
    // below resizes mSteps.
    TutoStep& step = ioFile.mData.mSteps[inStepIndex];
    if (const Attribute* cond = Find(inScreen, "cond"))
    {
        const std::string value = ValueOf(cond);
        if (const int32_t* kind = TutorialVocabulary::TutorialConditionKinds.Find(value))
            outScreen.mCondition = static_cast<TutoCondition>(*kind);
        else
        {
            TLOG_AT(kCategory, eLogError,
                    "Tutorials - The specified condition is unknown" << value << " " << name);
            ioFile.mError = true;
            return false;
        }
    }
    // The tutorial's name stands in for a missing title, but only a title that is written out
    // becomes an entry of mTexts, ahead of the body texts.
    outScreen.mTitle = name;
    if (Find(inScreen, "title") != nullptr)
    {
        outScreen.mTitle = OptionalExpanded(inScreen, "title", ioShared, {});
        outScreen.mTexts.push_back({kStyleTitle, outScreen.mTitle});
    }
    if (const Attribute* news = Find(inScreen, "is-news-tuto"))
        if (xml_tools::ParseBool(ValueOf(news), "screen", "is-news-tuto"))
            ioFile.mNewsTutoName = name;
    if (Find(inScreen, "preset") != nullptr)
    {
        const std::string preset = OptionalExpanded(inScreen, "preset", ioShared, {});
        // Only existence is tested, and either place will do. The step keeps the expanded value,
        // not the joined path; ResolvePresetPath turns it into a path.
        if (PathExists(JoinPresetPath(inPresetsRoot, preset)) || PathExists(preset))
            step.mPreset = preset;
        else
        {
            TLOG_AT(kCategory, eLogError,
                    "Tutorials - Preset not found  : " << preset << " " << name);
            ioFile.mError = true;
            return false;
        }
    }
    if (const Attribute* text = Find(inScreen, "text"))
        outScreen.mTexts.push_back({kStyleBody, ValueOf(text)});
    if (const Attribute* components = Find(inScreen, "components"))
        outScreen.mComponents = ValueOf(components);

    for (const Node* child = inScreen.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsElement(child))
            continue;
        const bool body = IsNamed(*child, "body");
        const bool signal = IsNamed(*child, "signal");
        // Hidden children are dropped before their other attributes are read, so a hidden body
        // with an unknown style raises no error. Zones and tooltips are passed over here and have
        // their own loops below.
        if ((!body && !signal) || IntExpression(*child, "hide", ioShared) > 0)
            continue;
        if (signal)
        {
            // Signals belong to the step, not the screen, and follow those that a preceding "set"
            // element put there.
            step.mSignals.push_back(ReadSignal(*child, ioShared));
            continue;
        }
        const std::string style = XMLUtils::GetRequiredAttribute("style", child, nullptr, "body");
        const int32_t styleId = TextStyleFromName(style);
        // An unknown style costs this text and flags the file, but the loop goes on so that later
        // faults are logged in the same run.
        if (styleId < 0)
        {
            TLOG_AT(kCategory, eLogError,
                    "Tutorials - Style doesn't exists  : " << style << " " << name);
            ioFile.mError = true;
            continue;
        }
        if (styleId == kStyleImage)
            outScreen.mTexts.push_back({styleId, ioShared.GetRequiredAttribute("path", child, nullptr, {})});
        else
            outScreen.mTexts.push_back({styleId, ioShared.GetRequiredAttribute("text", child, nullptr, {})});
    }

    for (const Node* zone = inScreen.first_node("zone"); zone != nullptr;
         zone = zone->next_sibling("zone"))
    {
        const Attribute* x = Find(*zone, "x");
        const Attribute* y = Find(*zone, "y");
        const Attribute* w = Find(*zone, "w");
        const Attribute* h = Find(*zone, "h");
        // Tested before "hide", so even a hidden zone needs its whole rectangle. The first
        // incomplete zone ends the loop.
        if (x == nullptr || y == nullptr || w == nullptr || h == nullptr)
        {
            TLOG_AT(kCategory, eLogError,
                    "Tutorials - A zone is missing a mandatory argument for step "
                        << outScreen.mTitle << " " << name);
            ioFile.mError = true;
            break;
        }
        // Any nonzero value hides a zone, a negative one included, whereas a body or signal is
        // hidden by a positive value only.
        if (IntExpression(*zone, "hide", ioShared) != 0)
            continue;
        TutoZone record;
        if (const Attribute* id = Find(*zone, "id"))
            record.mId = ValueOf(id);
        // These are the numbers as written, without zoom; TutoFocusComponent derives mScaledRect
        // from them.
        record.mRect = {LeadingInteger(ValueOf(x)), LeadingInteger(ValueOf(y)),
                        LeadingInteger(ValueOf(w)), LeadingInteger(ValueOf(h))};
        if (const Attribute* parent = Find(*zone, "parent"))
        {
            record.mParent = ValueOf(parent);
            // The offset counts only together with a parent. Unlike LeadingInteger, std::stoi
            // throws on text without a number or beyond the range of int, which rejects the whole
            // file through the catch in GetTutosAndParams.
            if (const Attribute* offset = Find(*zone, "offset-y"))
                record.mOffsetY = std::stoi(ValueOf(offset));
        }
        outScreen.mZones.push_back(std::move(record));
    }

    for (const Node* tip = inScreen.first_node("tooltip"); tip != nullptr;
         tip = tip->next_sibling("tooltip"))
    {
        const Attribute* id = Find(*tip, "id");
        const Attribute* text = Find(*tip, "text");
        if (id == nullptr || text == nullptr)
        {
            TLOG_AT(kCategory, eLogError,
                    "Tutorials - A tooltip is missing a mandatory argument for step "
                        << outScreen.mTitle << " " << name);
            ioFile.mError = true;
            break;
        }
        TutoTooltip record;
        record.mId = ValueOf(id);
        record.mText = WithLineBreaks(ValueOf(text));
        const Attribute* x = Find(*tip, "x");
        const Attribute* y = Find(*tip, "y");
        const Attribute* w = Find(*tip, "w");
        // Several tooltips may share an id; the first one creates the list. The map has its own
        // copy of the key, so moving record away below does no harm.
        std::vector<TutoTooltip>& list = outScreen.mTooltips[record.mId];
        if (x != nullptr && y != nullptr && w != nullptr)
        {
            // The height of 1 only fills the slot: TutoFocusComponent::LayoutTooltips sets the
            // real one from the measured text.
            record.mRect = {LeadingInteger(ValueOf(x)), LeadingInteger(ValueOf(y)),
                            LeadingInteger(ValueOf(w)), 1};
        }
        else
        {
            // A tooltip that lacks x, y or w takes its place and width from its zone, so two of
            // them under one id would coincide. The second flags the file, yet is still appended.
            const bool hasPlaced = std::any_of(list.begin(), list.end(),
                                               [](const TutoTooltip& inTip) { return inTip.mNoCoords; });
            if (hasPlaced)
            {
                TLOG_AT(kCategory, eLogError,
                        "Tutorials - This tooltip already has empty coords "
                            << outScreen.mTitle << " " << name);
                ioFile.mError = true;
            }
            record.mNoCoords = true;
        }
        list.push_back(std::move(record));
    }

    if (outScreen.mCondition != kConditionNext)
    {
        TLOG_AT(kCategory, eLogError,
                "Tutorials - No condition has been specified to go to the next step : "
                    << outScreen.mTitle << " " << name);
        ioFile.mError = true;
    }
    // Also reached with mError set: the screen is stored and the walk goes on to the remaining
    // steps.
    return true;
}

// Walks the children of "rootnode".
void ReadRoot(const Node& inRoot, FileReading& ioFile, DeclarativeUI::SShared& ioShared,
              const std::string& inPresetsRoot)
{
    // Name of the last element that was accepted; skipped and refused ones don't change it. After
    // a "set", every element that isn't skipped is therefore an error until a screen is accepted,
    // a second "set" included.
    std::string previous;
    size_t stepIndex = 0;
    for (const Node* child = inRoot.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsElement(child))
            continue;
        if (IntExpression(*child, "skip", ioShared) > 0)
            continue;
        const std::string name(child->name(), child->name_size());
        if (previous == "set" && name != "screen")
        {
            TLOG_AT(kCategory, eLogError,
                    "Tutorials - The node 'Set' isn't followed by a node 'Screen'" << ioFile.mData.mName);
            ioFile.mError = true;
            continue;
        }
        // Makes the slot before anything writes to it. Only a stored screen advances stepIndex, so
        // set, screen, set, screen fills steps 0 and 1, and the resize at a screen keeps what its
        // "set" wrote.
        ioFile.mData.mSteps.resize(stepIndex + 1);
        if (name == "set")
            ParseTutoSetNode(*child, ioFile.mParams, ioShared, ioFile.mData.mSteps[stepIndex]);
        else if (name == "category")
        {
            ioFile.mData.mCategory = XMLUtils::GetRequiredAttribute("title", child, nullptr, "category");
            ioFile.mHasCategory = true;
        }
        else if (name == "screen")
        {
            TutoScreen screen;
            // A dropped screen leaves stepIndex and previous untouched, so the next screen goes
            // into the same slot.
            if (!ReadScreen(*child, ioFile, stepIndex, ioShared, inPresetsRoot, screen))
                continue;
            ioFile.mData.mSteps[stepIndex].mScreen = std::move(screen);
            ++stepIndex;
        }
        previous = name;
    }
}
} // namespace

std::string ResolvePresetPath(const std::string& inPresetsRoot, const std::string& inValue)
{
    // The joined path is returned untested, so a caller can get one that doesn't exist.
    return PathExists(inValue) ? inValue : JoinPresetPath(inPresetsRoot, inValue);
}

std::string TutorialFolder(const std::string& inResourcesFolder)
{
    // An empty result makes CollectTutoFiles list nothing; without this test the folder would be
    // "/gui_xml/tutorials" at the file system's root.
    if (inResourcesFolder.empty())
        return {};
    const bool ends = inResourcesFolder.back() == '/' || inResourcesFolder.back() == '\\';
    return inResourcesFolder + (ends ? "" : "/") + "gui_xml/tutorials";
}

void CollectTutoFiles(const std::string& inFolder, std::vector<TutoFile>& ioFiles)
{
    std::error_code error;
    if (inFolder.empty() || !fs::is_directory(fs::path(inFolder), error))
        return;
    // Errors are reported through the code, not thrown. A failing step ends the walk, and the
    // files found until then are kept.
    for (fs::recursive_directory_iterator it(fs::path(inFolder), error), end; !error && it != end;
         it.increment(error))
    {
        if (it->is_directory(error))
            continue;
        const std::string path = it->path().string();
        // The length test keeps size() - 4 from wrapping around. The comparison is case-sensitive,
        // so "INTRO.XML" is not taken.
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".xml") != 0)
            continue;
        if (std::any_of(ioFiles.begin(), ioFiles.end(),
                        [&](const TutoFile& inFile) { return inFile.mPath == path; }))
            continue;
        const std::string file = it->path().filename().string();
        // The tutorial's name is the file name without its last four characters: "intro.xml" gives
        // "intro".
        ioFiles.push_back({file.substr(0, file.size() - 4), path});
    }
}

std::vector<TutoFile> SortedTutoFiles(const std::string& inFolder)
{
    std::vector<TutoFile> files;
    CollectTutoFiles(inFolder, files);
    // Directory iteration has no defined order, and the inherited categories depend on the order.
    std::sort(files.begin(), files.end());
    return files;
}

void ParseTutoSetNode(const Node& inSet, std::vector<int32_t>& ioParams,
                      DeclarativeUI::SShared& ioShared, TutoStep& ioStep)
{
    std::vector<std::pair<std::string, int32_t>> named;
    IterateChildNodes(
        &inSet, ioShared, "multiple_params",
        [&](Node& inChild) {
            const DeclarativeUI::ParameterAttribute param =
                DeclarativeUI::GetParameterAttribute(&inChild, "multiple_params", "param", ioShared);
            // Read before the id is tested, so the title is asked for even when the parameter was
            // not resolved and is then left out.
            std::string title = ioShared.GetRequiredAttribute("title", &inChild, nullptr, "title");
            if (param.mId != -1)
                named.emplace_back(std::move(title), param.mId);
        },
        0);
    for (const auto& [title, id] : named)
    {
        // Each resolved parameter is reported, with or without a value. A title such as "Volume"
        // ends at the missing colon and makes no setting.
        ioParams.push_back(id);
        const size_t colon = title.find(':');
        if (colon == std::string::npos)
            continue;
        TutoParamSetting setting;
        setting.mParamId = id;
        // "SetToMapped:0.5" has its colon at index 11 and gives a mapped 0.5; "SetTo:3" gives an
        // unmapped 3. Text after the colon that is no number counts as 0.
        setting.mMapped = title.compare(0, colon, "SetToMapped") == 0 && colon == 11;
        setting.mValue = static_cast<float>(std::strtod(title.c_str() + colon + 1, nullptr));
        ioStep.mParams.push_back(setting);
    }
    for (const Node* signal = inSet.first_node("signal"); signal != nullptr;
         signal = signal->next_sibling("signal"))
        ioStep.mSignals.push_back(ReadSignal(*signal, ioShared));
}

void GetTutosAndParams(const std::vector<TutoFile>& inFiles, TutoReadOutput& ioOutput,
                       DeclarativeUI::SShared& ioShared, const std::string& inPresetsRoot)
{
    TLOG_AT(kCategory, eLogNotice, "Parsing tutorials");
    ioOutput.mHasCategories = false;
    std::string lastCategory;
    for (const TutoFile& file : inFiles)
    {
        FileReading reading;
        reading.mData.mName = file.mName;
        reading.mData.mPath = file.mPath;
        // rapidxml nodes point into the parsed text instead of owning it, so the buffer is
        // declared out here and lives until ReadRoot is done.
        xml_tools::Document document;
        std::string text;
        const Node* root = nullptr;
        try
        {
            if (!xml_tools::LoadXMLFile(file.mPath, document, text))
                continue;
            root = document.first_node(xml_tools::kRootNodeName);
        }
        catch (const std::exception& inError)
        {
            TLOG_AT(kCategory, eLogError,
                    "Tutorials - Error parsing the XML document " << file.mName << "\n" << inError.what());
            continue;
        }
        if (root == nullptr)
            continue;
        // A fault of one file rejects that tutorial only; the others are still read.
        try
        {
            ReadRoot(*root, reading, ioShared, inPresetsRoot);
        }
        catch (const std::exception& inError)
        {
            TLOG_AT(kCategory, eLogError,
                    "Tutorials - Tutorial rejected " << file.mName << ": " << inError.what());
            continue;
        }
        // Merging starts only here, so a file that threw adds nothing. A file flagged by mError
        // loses its tutorial below but still gives its parameters, news name and category.
        ioOutput.mParams.insert(ioOutput.mParams.end(), reading.mParams.begin(), reading.mParams.end());
        if (!reading.mNewsTutoName.empty())
            ioOutput.mNewsTutoName = reading.mNewsTutoName;
        if (reading.mHasCategory)
            ioOutput.mHasCategories = true;
        // With "Mixer" in the first file and no category in the second, both get "Mixer". A first
        // file without one gets "Main Panel", which is then passed on in the same way but doesn't
        // set mHasCategories.
        if (reading.mData.mCategory.empty())
            reading.mData.mCategory = lastCategory.empty() ? "Main Panel" : lastCategory;
        lastCategory = reading.mData.mCategory;
        if (!reading.mError)
            ioOutput.mTutorials.push_back(std::move(reading.mData));
    }
}

const std::vector<std::string>& TextStyleNames()
{
    // Never destroyed: a tutorial view torn down late still finds its style names.
    static const std::vector<std::string>* const sNames = new std::vector<std::string>(
        TutorialVocabulary::kTutorialTextKindNames.begin(),
        TutorialVocabulary::kTutorialTextKindNames.end());
    return *sNames;
}

int32_t TextStyleFromName(std::string_view inName)
{
    const int32_t* style = TutorialVocabulary::kTutorialTextKindByName.Find(inName);
    return style == nullptr ? -1 : *style;
}

const std::string& TextStyleName(int32_t inStyle)
{
    // at() checks the range: the -1 that TextStyleFromName gives for an unknown name turns into a
    // huge index and throws std::out_of_range.
    return TextStyleNames().at(static_cast<size_t>(inStyle));
}
} // namespace Talvesk::JuceTalveskLib::Tutorials
