/*
 * Holds the texts for the file navigator, the web view, the zoomable viewport and the two level
 * meters, together with the fallback titles and wildcard used by the navigator. Everything is
 * constant data with static lifetime, so nothing has to be set up before use and nothing is
 * released. The header comes first both for its extern declarations, which make the constants
 * visible to the linker, and for the array and string_view includes that the definitions rely on.
 */
#include "constants/FileNavigatorVocabulary.h"

namespace Talvesk::FileNavigatorVocabulary
{
constexpr std::string_view kWildcardAttributeName = "wildcard";
constexpr std::string_view kFileNavigatorTitleAttributeName = "file-navigator-title";
constexpr std::string_view kMultifileNavigatorTitleAttributeName = "multifile-navigator-title";
constexpr std::string_view kFolderNavigatorTitleAttributeName = "folder-navigator-title";
constexpr std::string_view kDefaultPathAttributeName = "default-path";
constexpr std::string_view kSelectorNameAttributeName = "selector-name";
// The three browser slots differ by the words File, MultiFile and Folder, and the three changed
// signals further down use the same words, which pairs each request with its result.
constexpr std::string_view kOpenFileBrowserSlotName = "OpenFileBrowser";
constexpr std::string_view kOpenMultiFileBrowserSlotName = "OpenMultiFileBrowser";
constexpr std::string_view kOpenFolderBrowserSlotName = "OpenFolderBrowser";
constexpr std::string_view kUseDefaultPathSlotName = "UseDefaultPath";
constexpr std::string_view kFileChangedSignalName = "FileChanged";
constexpr std::string_view kMultiFileChangedSignalName = "MultiFileChanged";
constexpr std::string_view kFolderChangedSignalName = "FolderChanged";
// "FileChanged" with "Void" appended: the header gives it no argument, while "FileChanged" carries
// a string. A receiver expecting the path has to use the shorter name.
constexpr std::string_view kFileChangedVoidSignalName = "FileChangedVoid";
// The 6 characters of "newurl" also begin "newurlfinished", so a prefix test would confuse the two
// signals. Both texts are lower case throughout.
constexpr std::string_view kNewurlSignalName = "newurl";
constexpr std::string_view kNewurlfinishedSignalName = "newurlfinished";
// This name and the next use underscores; the other multi-word attributes of the group use
// hyphens, and an exact match keeps the two styles apart.
constexpr std::string_view kAttachedCompAttributeName = "attached_comp";
constexpr std::string_view kControllerCompAttributeName = "controller_comp";
constexpr std::string_view kZoomingAttributeName = "zooming";
constexpr std::string_view kStretchWidthAttributeName = "stretch-width";
constexpr std::string_view kAdaptToChildrenHeightAttributeName = "adapt-to-children-height";
constexpr std::string_view kAdaptToChildrenWidthAttributeName = "adapt-to-children-width";
constexpr std::string_view kMaxHeightAttributeName = "max-height";
constexpr std::string_view kMaxWidthAttributeName = "max-width";
constexpr std::string_view kButtonCombosAttributeName = "button-combos";
constexpr std::string_view kUseKeyboardAttributeName = "use-keyboard";
constexpr std::string_view kShowScrollbarAttributeName = "show-scrollbar";
// This and "horizontal" have no Attribute suffix in their identifiers, unlike the names around
// them. "horizontal" appears again below as an attribute of each meter, under its own constant.
constexpr std::string_view kVerticalName = "vertical";
constexpr std::string_view kHorizontalName = "horizontal";
constexpr std::string_view kScrollXOnDragAttributeName = "scroll-x-on-drag";
constexpr std::string_view kScrollWithoutBarAttributeName = "scroll-without-bar";
constexpr std::string_view kVScrollbarAutohideAttributeName = "v-scrollbar-autohide";
constexpr std::string_view kHScrollbarAutohideAttributeName = "h-scrollbar-autohide";
constexpr std::string_view kScrollbarWidthAttributeName = "scrollbar-width";
// "scrollbar-color" and "scrollbar-bg-color" differ in the middle, so neither is a prefix of the
// other.
constexpr std::string_view kScrollbarColorAttributeName = "scrollbar-color";
constexpr std::string_view kScrollbarBgColorAttributeName = "scrollbar-bg-color";
constexpr std::string_view kDefaultScrollXAttributeName = "default-scroll-x";
constexpr std::string_view kDefaultScrollYAttributeName = "default-scroll-y";
constexpr std::string_view kForceScrollToEndAttributeName = "force-scroll-to-end";
constexpr std::string_view kResizeCompOnlyOnScaleFactorChangedAttributeName =
    "resize-comp-only-on-scale-factor-changed";
constexpr std::string_view kChildDraggedYSlotName = "ChildDraggedY";
constexpr std::string_view kScrollToTopLeftSlotName = "ScrollToTopLeft";
constexpr std::string_view kScrollToBottomRightSlotName = "ScrollToBottomRight";
constexpr std::string_view kScrollToProportionSlotName = "ScrollToProportion";
// The VuMeter and IVuMeter groups share the texts "horizontal", "invert" and "peak-cursor-size".
// Each has prefixed constants for them, so an edit for one meter does not reach the other.
constexpr std::string_view kVuMeterHorizontalAttributeName = "horizontal";
constexpr std::string_view kVuMeterInvertAttributeName = "invert";
constexpr std::string_view kGoBackToZeroAttributeName = "go-back-to-zero";
constexpr std::string_view kTimeToZeroAttributeName = "time-to-zero";
constexpr std::string_view kShowPeakAttributeName = "show-peak";
constexpr std::string_view kVuMeterPeakCursorSizeAttributeName = "peak-cursor-size";
// Close to "show-peak" and to "peak-hold-time" of the other meter; the three are separate names.
constexpr std::string_view kTimeShowPeakAttributeName = "time-show-peak";
constexpr std::string_view kEdgeSizeAttributeName = "edge-size";
constexpr std::string_view kEdgeColorAttributeName = "edge-color";
constexpr std::string_view kUseParamMappingAttributeName = "use-param-mapping";
constexpr std::string_view kFgImageAttributeName = "fg-image";
constexpr std::string_view kImageNbAttributeName = "image-nb";
constexpr std::string_view kPeakImageAttributeName = "peak-image";
constexpr std::string_view kPeakImageOverlapAttributeName = "peak-image-overlap";
constexpr std::string_view kIVuMeterHorizontalAttributeName = "horizontal";
constexpr std::string_view kReleaseTimeAttributeName = "release-time";
constexpr std::string_view kPeakReleaseTimeAttributeName = "peak-release-time";
constexpr std::string_view kPeakHoldTimeAttributeName = "peak-hold-time";
constexpr std::string_view kIVuMeterPeakCursorSizeAttributeName = "peak-cursor-size";
constexpr std::string_view kInfinitePeakAttributeName = "infinite-peak";
constexpr std::string_view kIVuMeterInvertAttributeName = "invert";
constexpr std::string_view kVuMappingAttributeName = "vu-mapping";

// Order matters: "ppm" is position 0 and "param" position 1. Swapping them changes the meaning of
// mapping numbers, and a new mapping belongs at the end, with the array size raised both here and
// in the header, since the size is part of the type.
constexpr std::array<std::string_view, 2> kVuMeterMappingNames{"ppm", "param"};
// The underscores belong to the text, two on each side, and have to be kept when the name is
// written in a description.
constexpr std::string_view kProgramDataMacroName = "__PROGRAM_DATA__";
constexpr std::string_view kDefaultFileNavigatorTitle = "Please select a file to load...";
constexpr std::string_view kDefaultMultiFileNavigatorTitle =
    "Please select one or multiple files to load...";
constexpr std::string_view kDefaultFolderNavigatorTitle = "Please select a folder to load...";
// In the usual wildcard notation a lone "*" matches names of any length, so the default does not
// narrow the choice by extension.
constexpr std::string_view kDefaultWildcardName = "*";
} // namespace Talvesk::FileNavigatorVocabulary
