#include "wrapperlib/src/Params/VstParam.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <system_error>

#include <utf8cpp/utf8.h>

#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Steinberg::Vst::TChar;

// UTF-16 form of a UTF-8 text, invalid bytes replaced, cut to inMaxLength code units.
std::u16string ToUtf16(const std::string& inText, size_t inMaxLength)
{
    // Names and units are nearly always plain ASCII, where each byte is its own code unit; an
    // instance converts thousands of them at start-up.
    if (std::all_of(inText.begin(), inText.end(),
                    [](char inByte) { return static_cast<unsigned char>(inByte) < 0x80; }))
        return std::u16string(inText.begin(),
                              inText.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min(inText.size(), inMaxLength)));
    std::string valid;
    utf8::replace_invalid(inText.begin(), inText.end(), std::back_inserter(valid));
    std::u16string wide;
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(wide));
    if (wide.size() > inMaxLength)
        wide.resize(inMaxLength);
    return wide;
}

// Copies into a String128 (or a title) and terminates it.
void CopyToTChars(const std::u16string& inText, TChar* outText, size_t inCapacity)
{
    const size_t count = std::min(inText.size(), inCapacity - 1);
    for (size_t i = 0; i < count; ++i)
        outText[i] = static_cast<TChar>(inText[i]);
    outText[count] = 0;
}

bool IsAscii(char inByte)
{
    return static_cast<unsigned char>(inByte) < 0x80;
}

// The same as CopyToTChars(ToUtf16(...)), without the temporary for plain ASCII: an instance
// builds thousands of parameters at start-up. Gives the number of code units written.
size_t CopyUtf8ToTChars(const std::string& inText, size_t inMaxLength, TChar* outText,
                        size_t inCapacity)
{
    const size_t count = std::min({inText.size(), inMaxLength, inCapacity - 1});
    // Copied while checked; any byte past ASCII, even past the cut, hands the text over to the
    // converter, which rewrites what was copied.
    size_t copied = 0;
    while (copied < count && IsAscii(inText[copied]))
    {
        outText[copied] = static_cast<TChar>(inText[copied]);
        ++copied;
    }
    if (copied == count &&
        std::all_of(inText.begin() + static_cast<std::ptrdiff_t>(count), inText.end(), IsAscii))
    {
        outText[count] = 0;
        return count;
    }
    const std::u16string wide = ToUtf16(inText, inMaxLength);
    CopyToTChars(wide, outText, inCapacity);
    return std::min(wide.size(), inCapacity - 1);
}

const char* SkipBlanks(const char* inBegin, const char* inEnd)
{
    while (inBegin != inEnd && (*inBegin == ' ' || *inBegin == '\t' || *inBegin == '\n' ||
                                *inBegin == '\r' || *inBegin == '\f' || *inBegin == '\v'))
        ++inBegin;
    return inBegin;
}

// A number at the start of the text, after blanks, as the C scanners read it in the C locale:
// whatever follows it is ignored.
template <typename Number> bool ScanLeadingNumber(const std::string& inText, Number& outNumber)
{
    const char* begin = SkipBlanks(inText.data(), inText.data() + inText.size());
    const char* end = inText.data() + inText.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, outNumber);
    return result.ec == std::errc() && result.ptr != begin;
}

double Clamp01(double inValue)
{
    return std::clamp(inValue, 0.0, 1.0);
}

// Bit for bit: a default is kept exactly as given, -0 and NaN included.
bool SameBits(double inA, double inB)
{
    return std::bit_cast<uint64_t>(inA) == std::bit_cast<uint64_t>(inB);
}
} // namespace

// glibc serves blocks below 1024 bytes from exact-size lists and larger ones by a sorted search
// several times slower; an instance allocates thousands of these.
static_assert(sizeof(VstParam) + sizeof(size_t) < 1024, "a host parameter outgrew the quick lists");
// An instance builds thousands of these in one block: its size is most of the block's room.
static_assert(sizeof(VstParam) <= 80, "a host parameter grew");

VstParam::VstParam(uint32_t inId, bool inDiscrete, const std::string& inName,
                   const std::string& inUnit, float inDefault, uint32_t inHostFlags,
                   const std::vector<std::string>& inItemNames, Steinberg::Vst::UnitID inUnitId,
                   const MappingTools::ValueMapping& inMapping, ParameterNotifier& inNotifier)
    : BaseParameter(inId, inName, inDiscrete, inItemNames, inUnit, inDefault, inNotifier)
{
    // No descriptor to read them from: the flags and default are kept with the texts.
    HostTexts& texts = Texts();
    texts.mOwnMapping = std::make_unique<const MappingTools::ValueMapping>(inMapping);
    texts.mHasFlags = true;
    texts.mFlags = HostInfoFlags(inHostFlags, inDiscrete, inItemNames.size());
    texts.mHasDefault = true;
    texts.mDefault = FillHostInfo(inDefault, inUnitId);
}

VstParam::VstParam(uint32_t inId, const ParameterDescriptor& inDescriptor, float inDefault,
                   Steinberg::Vst::UnitID inUnitId, ParameterNotifier& inNotifier)
    : VstParam(inId, inDescriptor, inDefault)
{
    SetUnitId(inUnitId);
    KeepNotifier(inNotifier);
}

VstParam::VstParam(uint32_t inId, const ParameterDescriptor& inDescriptor, float inDefault)
    : BaseParameter(inId, inDescriptor, inDefault, inDescriptor.mIsDiscrete)
{
    // What FillHostInfo stores, written out here: a block builds thousands in a row, and the
    // value is still the float 0 a new parameter holds.
    const double defaultValue =
        std::isnan(inDefault) ? 0.0 : Clamp01(static_cast<double>(inDefault));
    mValueNormalized = defaultValue;
    const auto stored = static_cast<float>(defaultValue);
    mValue.SetFloat(stored);
    mSharedFloat.mValue.store(stored, std::memory_order_relaxed);
    // Nearly always the descriptor's own default, which then clamps the same; any other is kept
    // apart.
    const ParamValue& given = inDescriptor.mDefaultValue;
    if (given.IsFloat() &&
        std::bit_cast<uint32_t>(given.GetFloat()) == std::bit_cast<uint32_t>(inDefault))
        return;
    KeepDefaultApart(defaultValue);
}

void VstParam::KeepDefaultApart(double inDefault)
{
    if (!SameBits(inDefault, DescriptorDefault()))
    {
        HostTexts& texts = Texts();
        texts.mHasDefault = true;
        texts.mDefault = inDefault;
    }
}

VstParam::HostTexts::HostTexts(const HostTexts& inOther)
    : mShortTitle(inOther.mShortTitle), mHasUnits(inOther.mHasUnits), mUnits(inOther.mUnits),
      mOwnMapping(inOther.mOwnMapping
                      ? std::make_unique<const MappingTools::ValueMapping>(*inOther.mOwnMapping)
                      : nullptr),
      mHasDefault(inOther.mHasDefault), mDefault(inOther.mDefault), mHasFlags(inOther.mHasFlags),
      mFlags(inOther.mFlags), mUnitId(inOther.mUnitId)
{
}

std::unique_ptr<BaseParameter::Extension> VstParam::HostTexts::Clone() const
{
    return std::make_unique<HostTexts>(*this);
}

VstParam::HostTexts& VstParam::Texts()
{
    if (HostTexts* texts = Host())
        return *texts;
    auto texts = std::make_unique<HostTexts>();
    HostTexts& result = *texts;
    SetExtension(std::move(texts));
    return result;
}

void VstParam::KeepUnitElsewhere(Steinberg::Vst::UnitID inUnitId)
{
    Texts().mUnitId = inUnitId;
    mDerivedSmall = kUnitElsewhere;
}

void VstParam::SetHostDefault(double inNormalized)
{
    // Kept apart, exactly as given, only when the descriptor's default is not the same.
    if (SameBits(inNormalized, DescriptorDefault()))
    {
        if (HostTexts* texts = Host())
            texts->mHasDefault = false;
        return;
    }
    HostTexts& texts = Texts();
    texts.mHasDefault = true;
    texts.mDefault = inNormalized;
}

double VstParam::HostDefault() const
{
    const HostTexts* texts = Host();
    return texts && texts->mHasDefault ? texts->mDefault : DescriptorDefault();
}

int32_t VstParam::GetHostFlags() const
{
    const HostTexts* texts = Host();
    return texts && texts->mHasFlags ? texts->mFlags : DescriptorHostFlags();
}

int32_t VstParam::DescriptorHostFlags() const
{
    const ParameterDescriptor* descriptor = GetDescriptor();
    return descriptor ? HostInfoFlags(descriptor->mHostFlags, mIsDiscrete, GetItemCount()) : 0;
}

double VstParam::DescriptorDefault() const
{
    const ParameterDescriptor* descriptor = GetDescriptor();
    if (!descriptor || !descriptor->mDefaultValue.IsFloat())
        return 0.0;
    const float value = descriptor->mDefaultValue.GetFloat();
    return std::isnan(value) ? 0.0 : Clamp01(static_cast<double>(value));
}

const MappingTools::ValueMapping& VstParam::GetMapping() const
{
    const HostTexts* texts = Host();
    return texts && texts->mOwnMapping ? *texts->mOwnMapping : GetDescriptor()->mMapping;
}

double VstParam::FillHostInfo(float inDefault, Steinberg::Vst::UnitID inUnitId)
{
    // A host reads the default as a normalised value: never outside 0..1.
    const double defaultValue =
        std::isnan(inDefault) ? 0.0 : Clamp01(static_cast<double>(inDefault));
    SetUnitId(inUnitId);
    // The clamped default, stored without a change notification: nothing can depend on a
    // parameter still being built.
    mValueNormalized = defaultValue;
    mValue.SetFloat(static_cast<float>(mValueNormalized));
    mSharedFloat.mValue.store(mValue.GetFloat(), std::memory_order_relaxed);
    return defaultValue;
}

VstParam::VstParam(const VstParam& inOther)
    : BaseParameter(inOther), FObject(inOther), mSharedFloat(inOther.mSharedFloat), mValueNormalized(inOther.mValueNormalized)
{
}

void VstParam::ReferTo(const ParameterDescriptor& inDescriptor)
{
    // The host's flags and default stay those it was built with, whatever the new descriptor
    // gives.
    const int32_t flags = GetHostFlags();
    const double defaultValue = HostDefault();
    BaseParameter::ReferTo(inDescriptor);
    if (HostTexts* texts = Host())
        texts->mOwnMapping.reset();
    if (flags != GetHostFlags())
    {
        HostTexts& texts = Texts();
        texts.mHasFlags = true;
        texts.mFlags = flags;
    }
    if (!SameBits(defaultValue, HostDefault()))
    {
        HostTexts& texts = Texts();
        texts.mHasDefault = true;
        texts.mDefault = defaultValue;
    }
}

int32_t VstParam::GetStepCount() const
{
    const size_t count = GetItemCount();
    return count == 0 ? 0 : static_cast<int32_t>(count - 1);
}

void VstParam::GetInfo(Steinberg::Vst::ParameterInfo& outInfo) const
{
    outInfo = {};
    outInfo.id = GetId();
    const size_t titleLength =
        CopyUtf8ToTChars(GetName(), kMaxTitleLength, outInfo.title, std::size(outInfo.title));
    const HostTexts* texts = Host();
    if (texts && !texts->mShortTitle.empty())
        CopyToTChars(texts->mShortTitle, outInfo.shortTitle, std::size(outInfo.shortTitle));
    else if (const ParameterDescriptor* descriptor = GetDescriptor();
             descriptor && !HasOwnName() && !descriptor->mShortDisplayName.empty())
        CopyUtf8ToTChars(descriptor->mShortDisplayName, kMaxTitleLength, outInfo.shortTitle,
                         std::size(outInfo.shortTitle));
    else
        std::memcpy(outInfo.shortTitle, outInfo.title, (titleLength + 1) * sizeof(TChar));
    if (texts && texts->mHasUnits)
        CopyToTChars(texts->mUnits, outInfo.units, std::size(outInfo.units));
    else
        CopyUtf8ToTChars(HostUnitText(GetUnit()), kMaxTitleLength, outInfo.units,
                         std::size(outInfo.units));
    outInfo.stepCount = GetStepCount();
    outInfo.defaultNormalizedValue = HostDefault();
    outInfo.unitId = GetUnitId();
    outInfo.flags = GetHostFlags();
}

Steinberg::Vst::ParameterInfo VstParam::GetInfo() const
{
    Steinberg::Vst::ParameterInfo info;
    GetInfo(info);
    return info;
}

void VstParam::SetHostUnits(const Steinberg::Vst::String128 inUnits)
{
    HostTexts& texts = Texts();
    texts.mHasUnits = true;
    texts.mUnits.clear();
    for (size_t i = 0; i < 127 && inUnits[i] != 0; ++i)
        texts.mUnits.push_back(static_cast<char16_t>(inUnits[i]));
}

std::string VstParam::HostTextToUtf8(const Steinberg::Vst::TChar* inText)
{
    std::u16string wide;
    for (const TChar* p = inText; *p != 0; ++p)
        wide.push_back(static_cast<char16_t>(*p));
    std::string text;
    try
    {
        utf8::utf16to8(wide.begin(), wide.end(), std::back_inserter(text));
    }
    catch (const utf8::exception&)
    {
        // A lone surrogate: nothing that could match an item or a number.
        text.clear();
    }
    return text;
}

std::string VstParam::HostUnitText(const std::string& inUnit)
{
    // Units that switch between seconds and milliseconds show their first unit.
    if (inUnit.rfind("s-ms", 0) == 0)
        return "s";
    if (inUnit.rfind("ms-s", 0) == 0)
        return "ms";
    return inUnit;
}

bool VstParam::setNormalized(Steinberg::Vst::ParamValue inValue)
{
    if (std::isnan(inValue))
        return false;
    const double value = Clamp01(inValue);
    if (value == mValueNormalized)
        return false;
    mValueNormalized = value;
    changed();
    return true;
}

Steinberg::Vst::ParamValue VstParam::toPlain(Steinberg::Vst::ParamValue inNormalized) const
{
    if (mIsDiscrete)
        return static_cast<double>(DiscreteIndex(static_cast<float>(inNormalized), GetItemCount()));
    return static_cast<double>(GetMapping().ToValue(static_cast<float>(inNormalized)));
}

Steinberg::Vst::ParamValue VstParam::toNormalized(Steinberg::Vst::ParamValue inPlain) const
{
    if (!mIsDiscrete)
        return static_cast<double>(GetMapping().ToNormalized(static_cast<float>(inPlain)));
    const int32_t steps = GetStepCount();
    if (steps <= 0 || std::isnan(inPlain))
        return 0.0;
    // Clamped before the conversion to an index; past the last step reads as the last step.
    const double index = std::trunc(std::clamp(inPlain, 0.0, static_cast<double>(steps)));
    return Clamp01(index / static_cast<double>(steps));
}

void VstParam::toString(Steinberg::Vst::ParamValue inNormalized,
                        Steinberg::Vst::String128 outText) const
{
    if (outText == nullptr)
        return;
    constexpr size_t kCapacity = 128;
    std::fill(outText, outText + kCapacity, TChar(0));
    const double plain = toPlain(inNormalized);
    if (mIsDiscrete)
    {
        const std::vector<std::string>& items = GetItemNames();
        if (items.empty())
            return;
        const size_t index = static_cast<size_t>(plain);
        CopyToTChars(ToUtf16(items[std::min(index, items.size() - 1)], kCapacity - 1), outText,
                     kCapacity);
        return;
    }
    const double magnitude = std::fabs(plain);
    const int decimals = magnitude >= 100.0 ? 0 : magnitude >= 10.0 ? 1 : magnitude >= 1.0 ? 2 : 3;
    char buffer[kCapacity];
    const auto result =
        std::to_chars(buffer, buffer + kCapacity - 1, plain, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return;
    for (const char* p = buffer; p != result.ptr; ++p)
        outText[p - buffer] = static_cast<TChar>(*p);
}

bool VstParam::fromString(const Steinberg::Vst::TChar* inText,
                          Steinberg::Vst::ParamValue& outNormalized) const
{
    if (inText == nullptr)
        return false;
    const std::string text = HostTextToUtf8(inText);
    if (!mIsDiscrete)
    {
        double number = 0.0;
        if (!ScanLeadingNumber(text, number))
            return false;
        outNormalized = toNormalized(number);
        return true;
    }
    if (text.empty())
        return false;
    const int32_t steps = GetStepCount();
    const std::vector<std::string>& items = GetItemNames();
    for (int32_t i = 0; i <= steps && static_cast<size_t>(i) < items.size(); ++i)
    {
        if (items[static_cast<size_t>(i)] == text)
        {
            outNormalized = toNormalized(i);
            return true;
        }
    }
    int64_t index = 0;
    const std::string limited = text.substr(0, kMaxTitleLength);
    if (!ScanLeadingNumber(limited, index) || index < 0 || index > steps)
        return false;
    outNormalized = toNormalized(static_cast<double>(index));
    return true;
}

void VstParam::SetName(const std::string& inName)
{
    const std::string name = inName.empty() ? std::string("Undefined") : inName;
    BaseParameter::SetName(name);
    // The new name is the host's title and short title alike.
    if (HostTexts* texts = Host())
        texts->mShortTitle.clear();
}

void VstParam::SetShortTitle(const std::string& inShortTitle)
{
    if (inShortTitle.empty())
        return;
    Texts().mShortTitle = ToUtf16(inShortTitle, kMaxTitleLength);
}

int32_t VstParam::HostInfoFlags(uint32_t inHostFlags, bool inDiscrete, size_t inItemCount)
{
    using Steinberg::Vst::ParameterInfo;
    int32_t flags = static_cast<int32_t>(inHostFlags);
    if ((flags & ParameterInfo::kIsProgramChange) != 0 || (inDiscrete && inItemCount >= 2))
        flags |= ParameterInfo::kIsList;
    return flags;
}

void VstParam::ApplyValue(const ParamValue& inValue, uint32_t inChangeSource)
{
    const float value = inValue.GetFloat();
    mSharedFloat.mValue.store(inValue.IsFloat() ? value : 0.0f, std::memory_order_relaxed);
    if (inChangeSource > ChangeSource::kSilent)
        setNormalized(static_cast<double>(value));
    else
        // Saved states and prepared values are stored without telling the SDK's dependents; out
        // of range or NaN values must still never reach the host.
        mValueNormalized =
            std::isnan(value) ? Clamp01(HostDefault()) : Clamp01(static_cast<double>(value));
    // What the edit path reports to the host.
    SetNormalizedValue(static_cast<float>(mValueNormalized));
}
} // namespace Talvesk::WrapperLib
