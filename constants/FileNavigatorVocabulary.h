/*
 * Declares the names used by the file navigator, the web view, the zoomable viewport and the two
 * level meters, plus the defaults the navigator falls back on. Only types and identifiers are
 * visible to includers; the texts are linked in from the matching source file. The array is an
 * exception in one respect: its size is part of its type, so a loop bound can come from it at
 * compile time although its elements cannot.
 */
#pragma once
// GUI-description names of the file navigator, the web view, the zoomable viewport and the
// level meters.
#include <array>
#include <string_view>

namespace Talvesk::FileNavigatorVocabulary
{
// FileNavigator
extern const std::string_view kWildcardAttributeName;
extern const std::string_view kFileNavigatorTitleAttributeName;
extern const std::string_view kMultifileNavigatorTitleAttributeName;
extern const std::string_view kFolderNavigatorTitleAttributeName;
extern const std::string_view kDefaultPathAttributeName;
extern const std::string_view kSelectorNameAttributeName;
// The three open slots take no arguments, so a caller cannot hand over a title, wildcard or path
// in the call; those have names of their own among the attributes above.
extern const std::string_view kOpenFileBrowserSlotName;      // ()
extern const std::string_view kOpenMultiFileBrowserSlotName; // ()
extern const std::string_view kOpenFolderBrowserSlotName;    // ()
// The only slot of this group with an argument, a single int.
extern const std::string_view kUseDefaultPathSlotName;       // (int)
extern const std::string_view kFileChangedSignalName;        // (string)
// Carries one string, the same as the single-file signal, even though its name speaks of several
// files. A receiver has to expect one combined value and not a list of arguments.
extern const std::string_view kMultiFileChangedSignalName;   // (string)
extern const std::string_view kFolderChangedSignalName;      // (string)
extern const std::string_view kFileChangedVoidSignalName;    // ()
// WebBrowser
extern const std::string_view kNewurlSignalName;         // (string)
extern const std::string_view kNewurlfinishedSignalName; // (string)
// ZoomableComponent
extern const std::string_view kAttachedCompAttributeName;
extern const std::string_view kControllerCompAttributeName;
extern const std::string_view kZoomingAttributeName;
extern const std::string_view kStretchWidthAttributeName;
extern const std::string_view kAdaptToChildrenHeightAttributeName;
extern const std::string_view kAdaptToChildrenWidthAttributeName;
extern const std::string_view kMaxHeightAttributeName;
extern const std::string_view kMaxWidthAttributeName;
extern const std::string_view kButtonCombosAttributeName;
extern const std::string_view kUseKeyboardAttributeName;
extern const std::string_view kShowScrollbarAttributeName;
// Plain words without a kind suffix. For the meters use kVuMeterHorizontalAttributeName or
// kIVuMeterHorizontalAttributeName, even though kHorizontalName has the same text.
extern const std::string_view kVerticalName;
extern const std::string_view kHorizontalName;
extern const std::string_view kScrollXOnDragAttributeName;
extern const std::string_view kScrollWithoutBarAttributeName;
extern const std::string_view kVScrollbarAutohideAttributeName;
extern const std::string_view kHScrollbarAutohideAttributeName;
extern const std::string_view kScrollbarWidthAttributeName;
extern const std::string_view kScrollbarColorAttributeName;
extern const std::string_view kScrollbarBgColorAttributeName;
extern const std::string_view kDefaultScrollXAttributeName;
extern const std::string_view kDefaultScrollYAttributeName;
extern const std::string_view kForceScrollToEndAttributeName;
extern const std::string_view kResizeCompOnlyOnScaleFactorChangedAttributeName;
// Takes one int, while kScrollToProportionSlotName takes two doubles; passing pixel-like integers
// to the latter would convert silently in ordinary C++ calls.
extern const std::string_view kChildDraggedYSlotName;       // (int)
extern const std::string_view kScrollToTopLeftSlotName;     // ()
extern const std::string_view kScrollToBottomRightSlotName; // ()
extern const std::string_view kScrollToProportionSlotName;  // (double, double)
// VuMeter
extern const std::string_view kVuMeterHorizontalAttributeName;
extern const std::string_view kVuMeterInvertAttributeName;
extern const std::string_view kGoBackToZeroAttributeName;
extern const std::string_view kTimeToZeroAttributeName;
extern const std::string_view kShowPeakAttributeName;
extern const std::string_view kVuMeterPeakCursorSizeAttributeName;
extern const std::string_view kTimeShowPeakAttributeName;
extern const std::string_view kEdgeSizeAttributeName;
extern const std::string_view kEdgeColorAttributeName;
extern const std::string_view kUseParamMappingAttributeName;
extern const std::string_view kFgImageAttributeName;
extern const std::string_view kImageNbAttributeName;
extern const std::string_view kPeakImageAttributeName;
extern const std::string_view kPeakImageOverlapAttributeName;
// IVuMeter
extern const std::string_view kIVuMeterHorizontalAttributeName;
// This and kPeakReleaseTimeAttributeName are separate attributes, so the level and its peak can be
// given different release times.
extern const std::string_view kReleaseTimeAttributeName;
extern const std::string_view kPeakReleaseTimeAttributeName;
extern const std::string_view kPeakHoldTimeAttributeName;
extern const std::string_view kIVuMeterPeakCursorSizeAttributeName;
extern const std::string_view kInfinitePeakAttributeName;
extern const std::string_view kIVuMeterInvertAttributeName;
extern const std::string_view kVuMappingAttributeName;

// "vu-mapping" values; the position is the mapping number the meter stores.
extern const std::array<std::string_view, 2> kVuMeterMappingNames;
// The description constant naming the common application-data folder, defined before
// "default-path" is read.
extern const std::string_view kProgramDataMacroName;
// Chooser titles used when the title attributes are absent.
extern const std::string_view kDefaultFileNavigatorTitle;
// Each chooser has its own fallback, in the same order as the title attributes: file, multiple
// files, folder. Keeping that pairing matters, since the three constants have the same type and a
// swap still compiles.
extern const std::string_view kDefaultMultiFileNavigatorTitle;
extern const std::string_view kDefaultFolderNavigatorTitle;
// "wildcard" default.
extern const std::string_view kDefaultWildcardName;
} // namespace Talvesk::FileNavigatorVocabulary
