#pragma once
// The default-mapping vocabulary of the mapping preferences: default destinations with their
// conditions, envelopes and hardware layouts, and the per-instrument side data (parameter links,
// display names, bipolar parameters). The readers are stateless: they fill records the caller
// owns and throw CException (or the standard conversion errors) on malformed input.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

namespace Talvesk::WrapperLib
{
inline constexpr size_t kMappingInstrumentCount = 105;

struct MappingEnvelopeDef
{
    static constexpr size_t kMaxSteps = 31;

    std::string mMin;
    std::string mMax;
    std::string mEnvYMin;
    std::string mEnvXMid;
    std::string mEnvYMid;
    std::string mEnvYMax;
    std::vector<std::string> mSteps;
};

// Floats of -1 and empty texts mean "not given".
struct MappingCondition
{
    std::string mIf;
    float mValue = -1.f;
    float mGreaterThan = -1.f;
    float mLessThan = -1.f;
    float mDiscreteValue = -1.f;
    float mNotDiscreteValue = -1.f;
    bool mSampleActive = false;
    std::string mParam;
    std::string mDisplayName;
    std::string mAndIf;
    float mAndDiscreteValue = -1.f;
    float mAndNotDiscreteValue = -1.f;
    float mAndValue = -1.f;
    float mAndNotValue = -1.f;
    float mAndGreaterThan = -1.f;
    float mAndLessThan = -1.f;
    std::string mAnd2If;
    float mAnd2Value = -1.f;
    float mAnd2NotValue = -1.f;
    float mAnd2DiscreteValue = -1.f;
    float mAnd2NotDiscreteValue = -1.f;
    std::string mElseParam;
    std::string mElseDisplayName;
    MappingEnvelopeDef mEnvelope;
};

struct MappingLayout
{
    std::string mControllerName;
    std::string mParamName;
};

struct MappingDest
{
    std::string mName;
    std::string mDisplayName;
    std::string mDisplayParamName;
    bool mSelectable = true;
    MappingEnvelopeDef mEnvelope;
    std::vector<MappingCondition> mConditions;
    std::vector<MappingLayout> mLayouts;
};
using MappingDestList = std::vector<MappingDest>;

struct MappingLink
{
    std::string mName;
    std::string mLinkedParam;
    float mLinkedValue = 1.f;
    float mLinkedIfValue = -1.f;
    std::string mLinkedParam2;
    float mLinkedValue2 = 1.f;
    float mLinkedIfValue2 = -1.f;
};

struct MappingDisplayParam
{
    std::string mName;
    std::string mDisplayParamName;
};

struct MappingDisplayName
{
    std::string mParam;
    std::string mDisplayName;
    std::string mCondParam;
    int32_t mCondDiscreteValue = -1;
};

struct DefaultMacro
{
    MappingDestList mDests;
    std::string mName;
    std::string mDisplayParamName;
};
using DefaultMacroList = std::vector<DefaultMacro>;

class ParamMappingInstrumentData;
using InstrumentDataArray = std::array<ParamMappingInstrumentData, kMappingInstrumentCount>;
using DefaultMacroArray = std::array<DefaultMacroList, kMappingInstrumentCount>;

class ParamMappingInstrumentData
{
public:
    using Node = rapidxml::xml_node<char>;

    std::vector<MappingLink> mLinks;
    std::vector<MappingDisplayParam> mDisplayParams;
    std::vector<MappingDisplayName> mDisplayNames;
    std::vector<std::string> mBipolar;

    // Replaces ioDests by the "dest" children of inElement and all four side lists of ioData by
    // its other children; true when at least one destination was read.
    static bool LoadDefaultParams(const Node* inElement, MappingDestList& ioDests,
                                  ParamMappingInstrumentData& ioData);
    static void LoadEnvelopeDef(const Node* inElement, MappingEnvelopeDef& ioEnvelope);
    // inIdx / inIdx2 replace "IDX" / "IDX2" (-1: no replacement); false for an unusable element.
    static bool LoadCondition(const Node* inElement, MappingCondition& ioCondition, int32_t inIdx,
                              int32_t inIdx2);
    // Catalogue identifier named by "name" (short, then full name); 0 (logged) when unknown.
    static uint32_t ResolveInstrumentElement(const Node* inElement);
    static bool LoadInstrumentDefaultParams(const Node* inElement,
                                            std::vector<MappingDestList>& ioPages,
                                            DefaultMacroArray& ioMacros,
                                            InstrumentDataArray& ioData);
    static bool LoadDefaultMacros(const Node* inElement, DefaultMacroArray& ioMacros,
                                  InstrumentDataArray& ioData, uint32_t inInstrumentId);

    // "IDX2" replaced first by inIdx2, then "IDX" by inIdx (-1: that one is left alone).
    static std::string SubstituteIndexes(std::string inText, int32_t inIdx, int32_t inIdx2);
};
} // namespace Talvesk::WrapperLib
