#include "constants/TutorialVocabulary.h"

namespace Talvesk::TutorialVocabulary
{
constexpr std::string_view kTitleName = "title";
constexpr std::string_view kHeaderName = "header";
constexpr std::string_view kBodyName = "body";
constexpr std::string_view kHeader2Name = "header2";
constexpr std::string_view kBody2Name = "body2";
constexpr std::string_view kHeader3Name = "header3";
constexpr std::string_view kBody3Name = "body3";
constexpr std::string_view kTipsName = "tips";
constexpr std::string_view kImageName = "image";
constexpr std::string_view kMaintitleName = "maintitle";
constexpr std::string_view kAboveHeaderName = "above-header";

constexpr std::array<std::string_view, 11> kTutorialTextKindNames = {
    kTitleName, kHeaderName, kBodyName,  kHeader2Name,   kBody2Name,       kHeader3Name,
    kBody3Name, kTipsName,   kImageName, kMaintitleName, kAboveHeaderName,
};

namespace
{
constexpr std::array<std::pair<std::string_view, int32_t>, 11> MakeKindPairs()
{
    std::array<std::pair<std::string_view, int32_t>, 11> pairs{};
    for (std::size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = {kTutorialTextKindNames[i], static_cast<int32_t>(i)};
    return pairs;
}
constexpr std::array<std::pair<int32_t, std::string_view>, 11> MakeNumberPairs()
{
    std::array<std::pair<int32_t, std::string_view>, 11> pairs{};
    for (std::size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = {static_cast<int32_t>(i), kTutorialTextKindNames[i]};
    return pairs;
}
constexpr std::array<std::pair<int32_t, int32_t>, 11> MakeIdentityPairs()
{
    std::array<std::pair<int32_t, int32_t>, 11> pairs{};
    for (std::size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = {static_cast<int32_t>(i), static_cast<int32_t>(i)};
    return pairs;
}
} // namespace

constexpr Constants::FixedMap<std::string_view, int32_t, 11> kTutorialTextKindByName{
    MakeKindPairs()};
constexpr Constants::FixedMap<int32_t, std::string_view, 11> kTutorialTextKindNameByNumber{
    MakeNumberPairs()};
constexpr Constants::FixedMap<int32_t, int32_t, 11> kTutorialTextKindItemIds{MakeIdentityPairs()};
constexpr Constants::FixedMap<std::string_view, int32_t, 2> kTutorialSwitchSlotByName{
    {{{kSwitchOnSlotName, 1}, {kSwitchOffSlotName, 2}}}};
constexpr Constants::FixedMap<int32_t, std::string_view, 2> kTutorialSwitchSlotNameByNumber{
    {{{1, kSwitchOnSlotName}, {2, kSwitchOffSlotName}}}};

constexpr Constants::FixedMap<std::string_view, int32_t, 2> TutorialConditionKinds{
    {{{"next", kConditionNext}, {"", kConditionNone}}}};

constexpr std::string_view kTutoLaunchedSignal = "TutoLaunched";
constexpr std::string_view kTutoLaunchedVoidSignal = "TutoLaunchedVoid";
constexpr std::string_view kTutoHelpLaunchedSignal = "TutoHelpLaunched";
constexpr std::string_view kTutoClosedVoidSignal = "TutoClosedVoid";
constexpr std::string_view kLoadTutoHelpSlot = "LoadTutoHelp";
constexpr std::string_view kCloseTutoHelpSlot = "CloseTutoHelp";
constexpr std::string_view kCloseTutoSlot = "CloseTuto";
constexpr std::string_view kPreActionSlotPrefix = "__Internal_PreAction";
constexpr std::string_view kStartTutoOnLaunchKey = "StartTutoOnLaunch";
constexpr std::string_view kStartNewsTutoKey = "StartNewsTuto";
constexpr std::string_view kFocusColorAttribute = "focus-color";
constexpr std::string_view kViewportAttribute = "viewport";
constexpr std::string_view kIsScrollingSignal = "IsScrolling";
constexpr std::string_view kRoutingHelpTutorial = "Routing Help";
constexpr std::array<std::string_view, 3> kRoutingHelpHosts = {"Ableton Live", "Cakewalk",
                                                              "Steinberg Cubase"};
constexpr std::string_view kUnknownHostScreenSet = "Unknown Host";

std::string_view ReduceHostName(std::string_view inHostName)
{
    for (std::string_view known : kRoutingHelpHosts)
        if (inHostName.find(known) != std::string_view::npos)
            return known;
    return inHostName;
}
} // namespace Talvesk::TutorialVocabulary
