/*
 * Declares the names that the envelope editor, the mixer, the equaliser and the curve controls
 * share with the code using them, leaving the texts to the matching source file. Elements that use
 * the same word get separate, prefixed constants, so including code should pick the one belonging
 * to its element.
 */
#pragma once
// GUI-description names of the envelope editor and mixer, the reverb screen, the parametric
// equaliser, the modulation curve, the ribbon and the curve editors.
#include <string_view>

namespace Talvesk::EnvelopeMixerVocabulary
{
// EnvelopeEditor
extern const std::string_view kEnvelopeEditorLineColorAttributeName;
// Paired with the finetune constant on the next line; the mixer group has its own pair with equal
// texts.
extern const std::string_view kEnvelopeEditorMousePrecisionAttributeName;
extern const std::string_view kEnvelopeEditorMousePrecisionFinetuneAttributeName;
extern const std::string_view kY5LockedAttributeName;
// EnvelopeMixer
extern const std::string_view kImgPathAttributeName;
extern const std::string_view kEnvelopeMixerMousePrecisionAttributeName;
extern const std::string_view kEnvelopeMixerMousePrecisionFinetuneAttributeName;
extern const std::string_view kComputeCoeffAttributeName;
extern const std::string_view kEnvelopeMixerLineColorAttributeName;
extern const std::string_view kHlLineColorAttributeName;
// The slots come in pairs per segment, one for "hl" and one for "no-hl". They take no argument, so
// the segment and the state are told by which slot is called, not by a value passed.
extern const std::string_view kSegment1HlSlotName;   // ()
extern const std::string_view kSegment2HlSlotName;   // ()
extern const std::string_view kSegment3HlSlotName;   // ()
extern const std::string_view kSegment4HlSlotName;   // ()
extern const std::string_view kSegment1NoHlSlotName; // ()
extern const std::string_view kSegment2NoHlSlotName; // ()
extern const std::string_view kSegment3NoHlSlotName; // ()
extern const std::string_view kSegment4NoHlSlotName; // ()
// ReverbScreen
extern const std::string_view kReverbScreenColorAttributeName;
// ParamEQ
extern const std::string_view kParamEQColorAttributeName;
extern const std::string_view kPointSizeAttributeName;
extern const std::string_view kDBLinesAttributeName;
extern const std::string_view kFreqLinesAttributeName;
extern const std::string_view kDrawGridAttributeName;
// Also declared in EnvelopeEditorVocabulary, as a separate object. Qualify it where both
// namespaces are visible.
extern const std::string_view kDrawGlowAttributeName;
extern const std::string_view kPinImageAttributeName;
extern const std::string_view kInvertedQAttributeName;
// ModulationCurve
extern const std::string_view kModulationCurveLineColorAttributeName;
extern const std::string_view kBackgroundColorAttributeName;
extern const std::string_view kArrowColorAttributeName;
// Ribbon
extern const std::string_view kImageAttributeName;
// BasicCurveEditor
extern const std::string_view kSeqxaxisconstraintAttributeName;
// The first and last constraints are separate names, so either end can be named without the other.
extern const std::string_view kFirstxaxisfixedAttributeName;
extern const std::string_view kLastxaxisfixedAttributeName;
extern const std::string_view kGapSizeAttributeName;
// EnvelopeEditor and EnvelopeMixer
extern const std::string_view kMousePrecisionFinetuneAttributeName;
} // namespace Talvesk::EnvelopeMixerVocabulary
