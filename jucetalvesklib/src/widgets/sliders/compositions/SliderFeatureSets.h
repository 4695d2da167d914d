/*
 * Holds the slider combinations as macro lists that other code expands, and declares one tag
 * struct per typed set. A user defines a row macro, passes it as X with a context as C, and
 * undefines it afterwards; the row macro needs a variadic tail because a set has one to four
 * features. The untyped set stands in its own list, so expanding the typed one never yields an
 * empty word. The tags' strings are only declared here and are defined in SliderFactory.cpp from
 * the same list, which keeps declarations and definitions in step.
 */
#pragma once
// The feature sets and the views of the composed sliders, each written once.
//
// KV_SLIDER_TYPED_SETS lists the 45 sets a "type" attribute names, in the order the typed lookup
// tries them; each row is (context, tag, name constant, word, features in base order), the
// context being whatever the caller passes as C (a view, for instance). The word repeats
// the constant only so that the compile-time checks can read it; a test holds the two equal.
// KV_SLIDER_VIEWS lists the views in the order the view lookup tries them. The lookups, the
// instantiations and the checks are all expanded from these two lists, so adding a row adds the
// class everywhere. Feature order is part of a set's definition: never reorder a row.
#include <string>

#include "constants/SliderFeatureSetNames.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithAutoFade.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithAutoFoldFader.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithCustomResetValue.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithDiscretization.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithFader.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithFaderRandom.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithFeedback.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithGhost.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithHideOnDefaultValue.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithHighlightedRegion.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithMagnetism.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithMappedSensitivity.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithModulationDisplay.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithNotifyOnMouseUp.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithParamConstrainer.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithParamSum.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithSecondaryParam.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithSwitch.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithVaryingColor.h"

// clang-format off
#define KV_SLIDER_TYPED_SETS(X, C)                                                                 \
    X(C, Fader, kFaderFeatureSetName, "fader", WithFader)                                          \
    X(C, Double, kDoubleFeatureSetName, "double", WithSecondaryParam)                              \
    X(C, Modulation, kModulationFeatureSetName, "modulation", WithModulationDisplay)               \
    X(C, Feedback, kFeedbackFeatureSetName, "feedback", WithFeedback)                              \
    X(C, FaderFeedback, kFaderfeedbackFeatureSetName, "faderfeedback", WithFeedback, WithFader)    \
    X(C, Ghost, kGhostFeatureSetName, "ghost", WithGhost)                                          \
    X(C, GhostFader, kGhostfaderFeatureSetName, "ghostfader", WithGhost, WithFader,                \
      WithDiscretization)                                                                          \
    X(C, Magnetic, kMagneticFeatureSetName, "magnetic", WithMagnetism)                             \
    X(C, DoubleMagnetic, kDoublemagneticFeatureSetName, "doublemagnetic", WithSecondaryParam,      \
      WithMagnetism)                                                                               \
    X(C, MagneticFader, kMagneticfaderFeatureSetName, "magneticfader", WithMagnetism, WithFader)   \
    X(C, MagneticModulation, kMagneticmodulationFeatureSetName, "magneticmodulation",              \
      WithMagnetism, WithModulationDisplay)                                                        \
    X(C, MagneticModFader, kMagneticmodfaderFeatureSetName, "magneticmodfader", WithMagnetism,     \
      WithModulationDisplay, WithFader)                                                            \
    X(C, HiddenAndVarying, kHiddenandvaryingFeatureSetName, "hiddenandvarying",                    \
      WithHideOnDefaultValue, WithVaryingColor)                                                    \
    X(C, MagneticHiddenAndVarying, kMagnetichiddenandvaryingFeatureSetName,                        \
      "magnetichiddenandvarying", WithMagnetism, WithHideOnDefaultValue, WithVaryingColor)         \
    X(C, MappedSensitivity, kMappedSensitivityFeatureSetName, "mapped_sensitivity",                \
      WithMappedSensitivity)                                                                       \
    X(C, DoubleAndModulation, kDoubleandmodFeatureSetName, "doubleandmod", WithModulationDisplay,  \
      WithSecondaryParam)                                                                          \
    X(C, ModulationFader, kModfaderFeatureSetName, "modfader", WithModulationDisplay, WithFader)   \
    X(C, DoubleModulationFader, kDoublemodfaderFeatureSetName, "doublemodfader",                   \
      WithModulationDisplay, WithFader, WithSecondaryParam)                                        \
    X(C, Constrained, kConstrainedFeatureSetName, "constrained", WithParamConstrainer)             \
    X(C, CustomReset, kCustomresetFeatureSetName, "customreset", WithCustomResetValue)             \
    X(C, CustomResetFader, kCustomresetfaderFeatureSetName, "customresetfader",                    \
      WithCustomResetValue, WithFader)                                                             \
    X(C, Switch, kSwitchFeatureSetName, "switch", WithSwitch)                                      \
    X(C, Discretized, kDiscretizedFeatureSetName, "discretized", WithDiscretization)               \
    X(C, DiscretizedMappedSensitivity, kDiscretizedmappedsensitivityFeatureSetName,                \
      "discretizedmappedsensitivity", WithDiscretization, WithMappedSensitivity)                   \
    X(C, Highlight, kHighlightFeatureSetName, "highlight", WithHighlightedRegion)                  \
    X(C, ModulationHighlight, kModulationhighlightFeatureSetName, "modulationhighlight",           \
      WithModulationDisplay, WithHighlightedRegion)                                                \
    X(C, ModulationHighlightDiscretized, kModulationhighlightdiscretizedFeatureSetName,            \
      "modulationhighlightdiscretized", WithModulationDisplay, WithHighlightedRegion,              \
      WithDiscretization)                                                                          \
    X(C, MagneticModulationHighlightDiscretized,                                                   \
      kMagneticmodulationhighlightdiscretizedFeatureSetName,                                       \
      "magneticmodulationhighlightdiscretized", WithModulationDisplay, WithHighlightedRegion,      \
      WithDiscretization, WithMagnetism)                                                           \
    X(C, MagneticModulationHighlight, kMagneticmodulationhighlightFeatureSetName,                  \
      "magneticmodulationhighlight", WithMagnetism, WithModulationDisplay,                         \
      WithHighlightedRegion)                                                                       \
    X(C, MouseUpNotifier, kMouseupnotifierFeatureSetName, "mouseupnotifier", WithNotifyOnMouseUp)  \
    X(C, MagneticSwitch, kMagneticswitchFeatureSetName, "magneticswitch", WithMagnetism,           \
      WithSwitch)                                                                                  \
    X(C, MagneticFaderSwitch, kMagneticfaderswitchFeatureSetName, "magneticfaderswitch",           \
      WithMagnetism, WithFader, WithSwitch)                                                        \
    X(C, ModulationDiscretized, kModulationdiscretizedFeatureSetName, "modulationdiscretized",     \
      WithModulationDisplay, WithDiscretization)                                                   \
    X(C, MouseDownParam, kMousedownparamFeatureSetName, "mousedownparam", WithMouseDownParam)      \
    X(C, RandomFader, kRandomfaderFeatureSetName, "randomfader", WithFaderRandom)                  \
    X(C, MagneticRandomFader, kMagneticrandomfaderFeatureSetName, "magneticrandomfader",           \
      WithMagnetism, WithFaderRandom)                                                              \
    X(C, RandomFaderAndTooltip, kRadomfaderandtooltipFeatureSetName, "radomfaderandtooltip",       \
      WithFaderRandomAndTooltip)                                                                   \
    X(C, ParameterSum, kParametersumFeatureSetName, "parametersum", WithParamSum)                  \
    X(C, MagneticDiscretized, kMagneticdiscretizedFeatureSetName, "magneticdiscretized",           \
      WithMagnetism, WithDiscretization)                                                           \
    X(C, MagneticFeedback, kMagneticfeedbackFeatureSetName, "magneticfeedback", WithMagnetism,     \
      WithFeedback)                                                                                \
    X(C, MagneticHiddenAndVaryingFeedback, kMagnetichiddenandvaryingfeedbackFeatureSetName,        \
      "magnetichiddenandvaryingfeedback", WithMagnetism, WithHideOnDefaultValue,                   \
      WithVaryingColor, WithFeedback)                                                              \
    X(C, ConstrainedFader, kConstrainedfaderFeatureSetName, "constrainedfader",                    \
      WithParamConstrainer, WithFader)                                                             \
    X(C, MagneticConstrainedFader, kMagneticconstrainedfaderFeatureSetName,                        \
      "magneticconstrainedfader", WithMagnetism, WithParamConstrainer, WithFader)                  \
    X(C, AutoFade, kAutofadeFeatureSetName, "autofade", WithAutoFade)                              \
    X(C, AutoFold, kAutofoldFeatureSetName, "autofold", WithAutoFoldFader)

// The set of an absent, empty or "slider" type: the untyped lookup's only row.
#define KV_SLIDER_UNTYPED_SETS(X, C) X(C, NoFeature, kPlainFeatureSetName, "", WithNoFeature)

// (context, view class, view name), in lookup order.
#define KV_SLIDER_VIEWS(X, C)                                                                      \
    X(C, ISlider, "slider")                                                                        \
    X(C, SoftBar, "softbar")                                                                       \
    X(C, SoftKnob, "softknob")                                                                     \
    X(C, SoftImageKnob, "softimageknob")                                                           \
    X(C, SlidingKnob, "slidingknob")                                                               \
    X(C, ImageSlider, "imageslider")                                                               \
    X(C, TextSlider, "textslider")                                                                 \
    X(C, ImageTextSlider, "imagetextslider")                                                       \
    X(C, CurveSlopeSlider, "curveslopeslider")
// clang-format on

namespace Talvesk::JuceTalveskLib
{
// The tags of the typed sets: empty structs naming a combination; the word is the type that
// selects it. They live apart so that short names such as Switch or Double clash with nothing.
namespace SliderSets
{
using JuceTalveskLib::NoFeature;
// Each row yields a distinct type that serves as the second template argument of SliderComposer,
// next to the features themselves. The row for "fader", for instance, gives struct Fader, used in
// SliderComposer<View, SliderSets::Fader, WithFader>. kTypeName is a plain static member, not an
// inline one, so it needs exactly one definition in a source file; defining it in this header
// would break the link once several files include it. TypeName() hands out a reference to that
// single string, so callers get no copy and must not use it before static initialisation has set
// it up.
#define KV_DECLARE_SLIDER_SET_TAG(inContext, inTag, inConstant, inWord, ...)                       \
    struct inTag                                                                                   \
    {                                                                                              \
        static const std::string kTypeName;                                                        \
        static const std::string& TypeName() { return kTypeName; }                                 \
    };
// The tag column becomes a struct name here, so it must be a valid identifier and unique in this
// namespace: Switch works as a tag where the word "switch" itself, a keyword, could not. A new row
// gets its struct from this line, its string from SliderFactory.cpp and its classes from
// ComposedSliders.h without further edits, but the fixed count in SliderSetChecks.cpp then stops
// the build: 45 typed rows plus the untyped one make 46, and one more row makes 47. That check has
// to be raised together with the list, and a word already in use fails the check for distinct
// words.
KV_SLIDER_TYPED_SETS(KV_DECLARE_SLIDER_SET_TAG, ~)
#undef KV_DECLARE_SLIDER_SET_TAG
} // namespace SliderSets
} // namespace Talvesk::JuceTalveskLib
