#pragma once
// Parameter descriptors of the stand-alone model that the UI builder uses when no plug-in
// controller stands behind the editor. Nothing adds entries to the map, so every identifier is
// answered by one default descriptor, which updates never change. Message thread only.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "basictools/math/mapping/ValueMapping.h"
#include "basictools/singleton/CSingleton.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"

namespace Talvesk::JuceTalveskLib
{
struct BasicParamDescriptor
{
    bool mHasData = false;
    int32_t mInt0 = 0;
    int32_t mInt1 = -1;
    std::string mName;
    std::string mSecondName;
    bool mIsDiscrete = false;
    bool mFlag = true;
    float mNormalizedValue = 0.5f;
    float mValue = 0.5f;
    std::string mUnit;
    std::vector<std::string> mList0;
    std::vector<std::string> mValueNames;
    MappingTools::ValueMapping mMapping;
    std::array<int32_t, 4> mSettings{0, 1, -1, 0};
    std::string mText = "Hello world !";
    std::set<DeclarativeUI::IParameterObserver*> mListeners;
    std::vector<uint8_t> mData;
    uint32_t mDataSize = 0;
    int32_t mInt2 = -1;

    // Replaces the data block: copies inSize bytes (zeros without inData); 0 frees it.
    void SetData(const void* inData, uint32_t inSize);
    // 0 without value names, else int(count x mValue) clamped to 0 .. count - 1.
    int32_t GetStepIndex() const;
    // The value name of the step (or else the observer's text) with " " and the unit when
    // there is one; empty when neither exists.
    std::string GetValueText(DeclarativeUI::IParameterObserver* inObserver,
                             int32_t inParamId) const;
};

class BasicParametersDescriptors : public CSingleton<BasicParametersDescriptors>
{
public:
    BasicParametersDescriptors() = default;

    // The descriptor of inParamId, or the default descriptor.
    const BasicParamDescriptor& GetDescriptor(uint32_t inParamId) const;
    bool Contains(uint32_t inParamId) const { return mDescriptors.count(inParamId) != 0; }
    const std::map<uint32_t, BasicParamDescriptor>& GetDescriptors() const { return mDescriptors; }
    const std::string& GetEmptyString() const { return mEmptyString; }

    // Updates of an identifier the map does not hold change nothing.
    void SetValue(uint32_t inParamId, float inValue, bool inNotify);
    void SetData(uint32_t inParamId, const void* inData, uint32_t inSize, bool inNotify);
    void AddListener(uint32_t inParamId, DeclarativeUI::IParameterObserver* inListener);
    void RemoveListener(uint32_t inParamId, DeclarativeUI::IParameterObserver* inListener);

private:
    void Notify(uint32_t inParamId, const BasicParamDescriptor& inDescriptor) const;

    std::map<uint32_t, BasicParamDescriptor> mDescriptors;
    std::string mEmptyString;
    BasicParamDescriptor mDefault;
};
} // namespace Talvesk::JuceTalveskLib
