/*
 * Declares the names through which animation actions are configured and connected: attributes
 * first in each group, then signals and slots with their arguments noted behind them. All groups
 * share one flat namespace, so where several components have a like-named property the identifier
 * carries the component, as with the four TimeMs constants. The declarations hold no value, so
 * including this header adds no data and no start-up work, and a constant that is used needs
 * exactly one definition with external linkage.
 */
#pragma once
// GUI-description names of the animation actions: component animators, animated layout,
// animation, function generator and knob mover.
#include <string_view>

namespace Talvesk::AnimationVocabulary
{
// ComponentAnimator
extern const std::string_view kComponentAnimatorTimeMsAttributeName;
extern const std::string_view kComponentAnimatorNbStepAttributeName;
extern const std::string_view kComponentAnimatorInitialPosXAttributeName;
extern const std::string_view kComponentAnimatorFinalPosXAttributeName;
extern const std::string_view kComponentAnimatorInitialPosYAttributeName;
extern const std::string_view kComponentAnimatorFinalPosYAttributeName;
extern const std::string_view kComponentAnimatorAnimateSlotName; // ()
// MultipleStepComponentAnimator
extern const std::string_view kIsOneWayAttributeName;
// Separate from kComponentAnimatorTimeMsAttributeName, kAnimationTimeMsAttributeName and
// kKnobMoverTimeMsAttributeName. Mixing them up still compiles, since they all have the same type,
// so check the prefix against the component.
extern const std::string_view kMultipleStepComponentAnimatorTimeMsAttributeName;
extern const std::string_view kMultipleStepComponentAnimatorEasingAttributeName;
extern const std::string_view kNoStartAttributeName;
extern const std::string_view kMultipleStepComponentAnimatorInitialPosXAttributeName;
extern const std::string_view kMultipleStepComponentAnimatorFinalPosXAttributeName;
extern const std::string_view kMultipleStepComponentAnimatorInitialPosYAttributeName;
extern const std::string_view kMultipleStepComponentAnimatorFinalPosYAttributeName;
// Only this group has names for a start and end size; ComponentAnimator above has start and end
// positions alone.
extern const std::string_view kInitialWidthAttributeName;
extern const std::string_view kFinalWidthAttributeName;
extern const std::string_view kInitialHeightAttributeName;
extern const std::string_view kFinalHeightAttributeName;
extern const std::string_view kToFrontAttributeName;
extern const std::string_view kMultipleStepComponentAnimatorDrawAsImageAttributeName;
extern const std::string_view kInitStepAttributeName;
extern const std::string_view kMscompanimIsrunningSignalName;                // (int)
extern const std::string_view kMscompanimEndedSignalName;                    // ()
extern const std::string_view kMscompanimDirectionSignalName;                // (int)
// Takes an int, whereas kAnimateVoidSlotName below and ComponentAnimator's animate slot take
// nothing. Choose by the arguments at hand: the is-running and direction signals above carry an
// int, the ended signal carries none.
extern const std::string_view kMultipleStepComponentAnimatorAnimateSlotName; // (int)
extern const std::string_view kAnimateVoidSlotName;                          // ()
extern const std::string_view kInteruptVoidSlotName;                         // ()
// Animation
extern const std::string_view kAnimationComponentAttributeName;
extern const std::string_view kAnimationTypeAttributeName;
// This name and the three after it have no Attribute, Slot or Signal in their identifiers, unlike
// the rest of the header.
extern const std::string_view kShowName;
extern const std::string_view kHideName;
extern const std::string_view kOnName;
extern const std::string_view kOffName;
extern const std::string_view kAnimationTimeMsAttributeName;
extern const std::string_view kAnimationNbStepAttributeName;
extern const std::string_view kImgPathAttributeName;
extern const std::string_view kImgExtAttributeName;
extern const std::string_view kAnimationReverseAttributeName;
extern const std::string_view kResetStepAtEndAttributeName;
extern const std::string_view kAlphaFadingAttributeName;
extern const std::string_view kPreloadImagesAttributeName;
extern const std::string_view kAnimationDrawAsImageAttributeName;
extern const std::string_view kAlphaBeginAttributeName;
extern const std::string_view kAlphaEndAttributeName;
extern const std::string_view kAnimationEasingAttributeName;
extern const std::string_view kTrigOnSignalAttributeName;
extern const std::string_view kTrigEvenOnFirstTimeAttributeName;
// A plain identifier without a component prefix. If another group declared the same one again, it
// would compile without a warning and both would share a single text, so give a second component's
// version a prefix.
extern const std::string_view kLoopAttributeName;
extern const std::string_view kRealTimeAttributeName;
extern const std::string_view kAnimationStartedSignalName;           // ()
// The doubled word is the component prefix followed by the signal's own name; KnobMover's
// counterpart is kKnobMoverAnimationEndedSignalName.
extern const std::string_view kAnimationAnimationEndedSignalName;    // ()
extern const std::string_view kAnimationAnimationLastStepSignalName; // ()
extern const std::string_view kTrigAnimationSlotName;                // ()
extern const std::string_view kSetImgPathSlotName;                   // (string)
extern const std::string_view kCancelAnimationSlotName;              // ()
extern const std::string_view kResetAnimationCancelledSlotName;      // ()
extern const std::string_view kSetRelativeSpeedSlotName;             // (double)
// The reversed and enabled slots take an int, not a bool, while the relative speed above takes a
// double.
extern const std::string_view kSetReversedSlotName;                  // (int)
extern const std::string_view kSetEnabledSlotName;                   // (int)
// FunctionGenerator
extern const std::string_view kFunctionTypeAttributeName;
extern const std::string_view kFunctionTimeAttributeName;
extern const std::string_view kIncrementTimeAttributeName;
// Prefixed because Animation has a reverse attribute too, kAnimationReverseAttributeName.
extern const std::string_view kFunctionGeneratorReverseAttributeName;
extern const std::string_view kMaxTimeAttributeName;
extern const std::string_view kMinValAttributeName;
extern const std::string_view kMaxValAttributeName;
// KnobMover
extern const std::string_view kKnobMoverComponentAttributeName;
extern const std::string_view kKnobMoverTypeAttributeName;
extern const std::string_view kKnobMoverTimeMsAttributeName;
extern const std::string_view kKnobMoverNbStepAttributeName;
// KnobMover has its own start and stop slots; Animation's are kTrigAnimationSlotName and
// kCancelAnimationSlotName.
extern const std::string_view kStartAnimationSlotName;               // ()
extern const std::string_view kStopAnimationSlotName;                // ()
extern const std::string_view kKnobMoverAnimationEndedSignalName;    // ()
extern const std::string_view kKnobMoverAnimationLastStepSignalName; // ()
} // namespace Talvesk::AnimationVocabulary
