/*
 * Supplies the one definition of each attribute and slot name used by the envelope editor, the
 * mixer, the equaliser and the curve controls. The include supplies the extern declarations that
 * give these constexpr constants external linkage, and the string literals behind the views last
 * for the whole program, so a copied view stays valid.
 */
#include "constants/EnvelopeMixerVocabulary.h"

namespace Talvesk::EnvelopeMixerVocabulary
{
// The same text as kEnvelopeMixerLineColorAttributeName and
// kModulationCurveLineColorAttributeName. A respelling meant for all three elements has to be made
// three times.
constexpr std::string_view kEnvelopeEditorLineColorAttributeName = "line-color";
constexpr std::string_view kEnvelopeEditorMousePrecisionAttributeName = "mouse-precision";
// The 15 characters of "mouse-precision" plus "-finetune" make 24, so only a whole-string
// comparison separates this name from the one above.
constexpr std::string_view kEnvelopeEditorMousePrecisionFinetuneAttributeName =
    "mouse-precision-finetune";
constexpr std::string_view kY5LockedAttributeName = "y5-locked";
constexpr std::string_view kImgPathAttributeName = "img-path";
constexpr std::string_view kEnvelopeMixerMousePrecisionAttributeName = "mouse-precision";
constexpr std::string_view kEnvelopeMixerMousePrecisionFinetuneAttributeName =
    "mouse-precision-finetune";
constexpr std::string_view kComputeCoeffAttributeName = "compute-coeff";
constexpr std::string_view kEnvelopeMixerLineColorAttributeName = "line-color";
constexpr std::string_view kHlLineColorAttributeName = "hl-line-color";
// These eight slot texts are lower case with hyphens, the style of attributes, and segments count
// from 1 to 4, so an index starting at 0 needs 1 added before a name is built from it.
constexpr std::string_view kSegment1HlSlotName = "segment-1-hl";
constexpr std::string_view kSegment2HlSlotName = "segment-2-hl";
constexpr std::string_view kSegment3HlSlotName = "segment-3-hl";
constexpr std::string_view kSegment4HlSlotName = "segment-4-hl";
constexpr std::string_view kSegment1NoHlSlotName = "segment-1-no-hl";
constexpr std::string_view kSegment2NoHlSlotName = "segment-2-no-hl";
constexpr std::string_view kSegment3NoHlSlotName = "segment-3-no-hl";
constexpr std::string_view kSegment4NoHlSlotName = "segment-4-no-hl";
constexpr std::string_view kReverbScreenColorAttributeName = "color";
constexpr std::string_view kParamEQColorAttributeName = "color";
constexpr std::string_view kPointSizeAttributeName = "point-size";
// The capital B is part of the text; string_view comparison is case-sensitive, so "db-lines" does
// not match.
constexpr std::string_view kDBLinesAttributeName = "dB-lines";
constexpr std::string_view kFreqLinesAttributeName = "freq-lines";
constexpr std::string_view kDrawGridAttributeName = "draw-grid";
constexpr std::string_view kDrawGlowAttributeName = "draw-glow";
constexpr std::string_view kPinImageAttributeName = "pin-image";
constexpr std::string_view kInvertedQAttributeName = "inverted-q";
constexpr std::string_view kModulationCurveLineColorAttributeName = "line-color";
constexpr std::string_view kBackgroundColorAttributeName = "background-color";
constexpr std::string_view kArrowColorAttributeName = "arrow-color";
constexpr std::string_view kImageAttributeName = "image";
// This and the next two texts run their words together without hyphens, unlike "gap-size" in the
// same group.
constexpr std::string_view kSeqxaxisconstraintAttributeName = "seqxaxisconstraint";
constexpr std::string_view kFirstxaxisfixedAttributeName = "firstxaxisfixed";
constexpr std::string_view kLastxaxisfixedAttributeName = "lastxaxisfixed";
constexpr std::string_view kGapSizeAttributeName = "gap-size";
// Third constant with this text, besides the two that carry an element prefix.
constexpr std::string_view kMousePrecisionFinetuneAttributeName = "mouse-precision-finetune";
} // namespace Talvesk::EnvelopeMixerVocabulary
