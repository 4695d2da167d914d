/*
 * Builds an effect screen from an XML element by comparing the element's name with a fixed chain
 * of names. For most screens the path is the same: ReadScreenParams binds the "param" entries to
 * the screen's roles, Construct creates the object with them, and Initialised lets it read its own
 * attributes. The delay screens take a division count and the flanger a line thickness between
 * those two steps. The reverb and unison screens have their number of parameters checked before
 * anything is constructed, and a wrong number throws.
 */
#include "orvcommon/src/gui/effects/FXScreenFactory.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "orvcommon/src/gui/effects/BitCrusherScreen.h"
#include "orvcommon/src/gui/effects/CompressorScreen.h"
#include "orvcommon/src/gui/effects/CorvelChorusScreen.h"
#include "orvcommon/src/gui/effects/DelayScreen.h"
#include "orvcommon/src/gui/effects/DriveScreen.h"
#include "orvcommon/src/gui/effects/FlangerScreen.h"
#include "orvcommon/src/gui/effects/MultiBandCompScreen.h"
#include "orvcommon/src/gui/effects/MultiDistScreen.h"
#include "orvcommon/src/gui/effects/PitchShiftDelayScreen.h"
#include "orvcommon/src/gui/effects/ReverbScreen.h"
#include "orvcommon/src/gui/effects/StereoPanScreen.h"
#include "orvcommon/src/gui/effects/UnisonScreen.h"
#include "orvcommon/src/gui/effects/WTFrameVisualizer.h"
#include "orvcommon/src/gui/effects/WaveFolderScreen.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
using Node = rapidxml::xml_node<char>;

// Screen must offer a static Roles() and a constructor taking the name and the role description;
// the order of Roles() fixes the indices the screen later uses to look up its parameters.
template <class Screen>
std::unique_ptr<Screen> Construct(const Node& inNode, const std::string& inName,
                                  UI::SShared& ioShared)
{
    return std::make_unique<Screen>(inName,
                                    ReadScreenParams(inNode, inName, ioShared, Screen::Roles()));
}

// A separate step after construction because InitScreenFromXML is virtual: called from the base
// constructor it would not reach the derived screen's version. The screen is then handed on as its
// base type.
template <class Screen>
std::unique_ptr<UI::SmartComponent> Initialised(std::unique_ptr<Screen> inScreen,
                                                const Node& inNode, UI::SShared& ioShared)
{
    inScreen->InitScreenFromXML(&inNode, ioShared);
    return inScreen;
}

size_t ParamCount(const Node& inNode, const std::string& inName, UI::SShared& ioShared)
{
    const UI::ParametersAttributes params =
        UI::GetParametersAttributes(&inNode, inName, ioShared, "param");
    // A single parameter may arrive in mId with mIds empty, and counts as 1; -1 there means none,
    // so the result is 0. ScreenParamsOf makes the same distinction, and the two must agree for
    // the checks below to match what gets bound.
    return params.mIds.empty() && params.mId != -1 ? 1 : params.mIds.size();
}

// The division count of a synchronised time: its items plus one.
template <class Screen> void TakeDivisions(Screen& ioScreen, bool inOnlyWhenDiscrete)
{
    const auto& slots = ioScreen.GetParamSlots();
    // Slot 3 is the synchronised time. With fewer slots or no controller there, the screen keeps
    // the division count it was constructed with.
    if (slots.size() < 4 || slots[3].mController == nullptr)
        return;
    const UI::IParameterController& sync = *slots[3].mController;
    // The delay screen asks for this test, so a continuous parameter leaves its default of 10
    // divisions; the pitch shift delay takes the item count either way.
    if (inOnlyWhenDiscrete && !sync.IsDiscrete())
        return;
    // A parameter with 12 items gives 13 divisions.
    ioScreen.SetDivisionCount(static_cast<float>(sync.GetItemCount() + 1));
}

std::unique_ptr<UI::SmartComponent> CreateFrameVisualizer(const Node& inNode,
                                                          const std::string& inName,
                                                          UI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(&inNode);
    const int32_t index = XMLUtils::GetRequiredIntAttribute(
        "memory-index", &inNode, style, ioShared.mDoubleConstants, inName, INT_MAX);
    // A missing memory is not an error: the warning is logged and the view is still created, with
    // a null memory pointer.
    MultiSampleMemory* memory = MultiSampleMemory::Find(ioShared, index);
    if (memory == nullptr)
        TLOG("gui", eLogWarning,
             "WTFrameVisualizer " << inName << ": no multi sample memory of index " << index
                                  << ", the view stays empty");
    auto view = std::make_unique<WTFrameVisualizer>(
        inName, ReadScreenParams(inNode, inName, ioShared, WTFrameVisualizer::Roles()), memory,
        MultiSampleMemory::GetListenSlotAttribute(&inNode, ioShared));
    // This view has its own InitFromXML, which also takes the style node, so it does not go
    // through Initialised.
    view->InitFromXML(&inNode, style, ioShared);
    return view;
}
} // namespace

const std::vector<std::string>& FXScreenElementNames()
{
    // Kept by hand beside the chain of comparisons in CreateFXScreen: a new screen needs an entry
    // in both, or it is either listed and not created or created and not listed.
    static const std::vector<std::string> kNames = {
        "multibandcompscreen", "stereopanscreen",   "drivescreen",   "multidistscreen",
        "bitcrusherscreen",    "wavefolderscreen",  "compressorscreen", "delayscreen",
        "pitchshiftdelayscreen", "flangerscreen",   "corvelchorusscreen", "reverbscreen",
        "unison-screen",       "wt-frame-visualizer"};
    return kNames;
}

UI::ParamRoleDescription ReadScreenParams(const Node& inNode, const std::string& inName,
                                          UI::SShared& ioShared,
                                          const std::vector<std::string>& inRoles)
{
    return ScreenParamsOf(UI::GetParametersAttributes(&inNode, inName, ioShared, "param"), ioShared,
                          inRoles);
}

UI::ParamRoleDescription ScreenParamsOf(const UI::ParametersAttributes& inParams,
                                        UI::SShared& ioShared,
                                        const std::vector<std::string>& inRoles)
{
    UI::ParamRoleDescription description;
    description.mRoleNames = inRoles;
    description.mIds = inParams.mIds;
    description.mTitles = inParams.mTitles;
    // Brings the single-parameter form into the list form, so that the code below and the screen
    // deal with mIds alone.
    if (description.mIds.empty() && inParams.mId != -1)
        description.mIds.push_back(inParams.mId);
    // True for an empty title list as well. One non-empty title is enough to keep the whole list
    // as given, empty entries included.
    const bool untitled =
        std::all_of(description.mTitles.begin(), description.mTitles.end(),
                    [](const std::string& inTitle) { return inTitle.empty(); });
    if (untitled)
    {
        // Binds by position: two ids with the roles DelayView, DelayControl, FeedbackView and
        // FeedbackControl get the titles DelayView and DelayControl. The minimum keeps the range
        // inside inRoles when there are more ids than roles.
        description.mTitles.assign(inRoles.begin(),
                                   inRoles.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                         inRoles.size(), description.mIds.size())));
    }
    // A generator found with the element's own parameters wins over the shared one of the build
    // context.
    description.mGenerator =
        inParams.mGenerator != nullptr ? inParams.mGenerator : ioShared.mControllerGenerator;
    return description;
}

std::unique_ptr<UI::SmartComponent> CreateFXScreen(const Node& inNode, const std::string& inName,
                                                   UI::UIBuilder& ioBuilder)
{
    return CreateFXScreen(inNode, inName, ioBuilder.GetShared());
}

std::unique_ptr<UI::SmartComponent> CreateFXScreen(const Node& inNode, const std::string& inName,
                                                   UI::SShared& ioShared)
{
    // Built with the explicit length because rapidxml names need not end in a zero, depending on
    // the parse flags. The comparisons that follow are case-sensitive.
    const std::string element(inNode.name(), inNode.name_size());
    if (element == "multibandcompscreen")
        return MultiBandCompScreen::Create(inNode, inName, ioShared);
    if (element == "stereopanscreen")
        return Initialised(Construct<StereoPanScreen>(inNode, inName, ioShared), inNode, ioShared);
    if (element == "drivescreen")
        return Initialised(Construct<DriveScreen>(inNode, inName, ioShared), inNode, ioShared);
    if (element == "multidistscreen")
        return Initialised(Construct<MultiDistScreen>(inNode, inName, ioShared), inNode, ioShared);
    if (element == "bitcrusherscreen")
        return Initialised(Construct<BitCrusherScreen>(inNode, inName, ioShared), inNode, ioShared);
    if (element == "wavefolderscreen")
        return Initialised(Construct<WaveFolderScreen>(inNode, inName, ioShared), inNode, ioShared);
    if (element == "compressorscreen")
        return Initialised(Construct<CompressorScreen>(inNode, inName, ioShared), inNode, ioShared);
    if (element == "delayscreen")
    {
        // Held in its concrete type until the divisions are set, since Initialised gives back only
        // the base type.
        auto screen = Construct<DelayScreen>(inNode, inName, ioShared);
        TakeDivisions(*screen, true);
        return Initialised(std::move(screen), inNode, ioShared);
    }
    if (element == "pitchshiftdelayscreen")
    {
        auto screen = Construct<PitchShiftDelayScreen>(inNode, inName, ioShared);
        TakeDivisions(*screen, false);
        return Initialised(std::move(screen), inNode, ioShared);
    }
    if (element == "flangerscreen")
    {
        auto screen = Construct<FlangerScreen>(inNode, inName, ioShared);
        // Set before the first rendering, because the thickness goes into the stored wave and the
        // setter does not mark that wave for a rebuild. Without the attribute the screen's own
        // default comes back unchanged.
        screen->SetLineThickness(XMLUtils::GetFloatAttributeWithVariables(
            "line-thickness", &inNode, ioShared.GetStyleNode(&inNode), screen->GetLineThickness(),
            ioShared.mDoubleConstants, std::numeric_limits<float>::max()));
        return Initialised(std::move(screen), inNode, ioShared);
    }
    if (element == "corvelchorusscreen")
        return Initialised(Construct<CorvelChorusScreen>(inNode, inName, ioShared), inNode,
                           ioShared);
    if (element == "reverbscreen")
    {
        // Counts ids and not distinct parameters, so one parameter used for both decay roles is
        // still entered twice to reach four.
        if (ParamCount(inNode, inName, ioShared) != 4)
            THROW_EXCEPTION("[ReverbScreen] reverbscreen should declare 4 parameter (no more no "
                            "less). If there is no decay modulation feedback, the same paramter "
                            "can be used for eDecayView and eDecayCont");
        return Initialised(Construct<ReverbScreen>(inNode, inName, ioShared), inNode, ioShared);
    }
    if (element == "unison-screen")
    {
        if (ParamCount(inNode, inName, ioShared) != 5)
            THROW_EXCEPTION("UnisonScreen now needs 5 params : Voice View, VoicesControl, "
                            "DetuneView,  DetuneControl, BlendView (in this order)");
        // Returned straight from Construct, with no InitScreenFromXML call made here.
        return Construct<UnisonScreen>(inNode, inName, ioShared);
    }
    if (element == "wt-frame-visualizer")
        return CreateFrameVisualizer(inNode, inName, ioShared);
    // Null tells the caller that the name belongs to no screen here; a known element with a wrong
    // description throws instead.
    return nullptr;
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
