#include "wrapperlib/src/VST3/ParamForcer.h"

#include <charconv>
#include <locale>
#include <memory>
#include <sstream>
#include <string>

#include "basictools/exception/CException.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/VST3/ParamForcerGroup.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/IActionController.h"

namespace Talvesk::WrapperLib
{
namespace
{
// The C library's reading of a number prefix ("abc" gives 0, "0.5xyz" gives 0.5), without the
// process locale's decimal separator.
double ReadLeadingDouble(const std::string& inText)
{
    const char* begin = inText.data();
    const char* end = begin + inText.size();
    while (begin != end && (*begin == ' ' || (*begin >= '\t' && *begin <= '\r')))
        ++begin;
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    return result.ec == std::errc() ? value : 0.0;
}

std::string FloatText(float inValue)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << inValue;
    return stream.str();
}
} // namespace

ParamForcer* ParamForcer::Create(const rapidxml::xml_node<char>& inNode, ParamIdResolver inResolver,
                                 IActionController* inController,
                                 JuceTalveskLib::BasicShared* inShared)
{
    std::vector<uint32_t> ids = ReadParamGroup(inNode, inResolver, inShared);
    const auto raw = ActionReading::FindRaw(&inNode, "val");
    if (!raw)
        THROW_EXCEPTION("ParamForcer: you must specify a val ");
    const float value = static_cast<float>(ReadLeadingDouble(*raw));
    // Written so that NaN fails the first test.
    if (!(value >= 0.f) || value > 1.f)
        THROW_EXCEPTION("ParamForcer: val attribute's value must be 0 <= x <= 1, but is "
                        << FloatText(value));
    return new ParamForcer(value, std::move(ids), inController);
}

ParamForcer::ParamForcer(float inValue, std::vector<uint32_t> inParamIds,
                         IActionController* inController)
    : mValue(inValue), mParamIds(std::move(inParamIds)), mController(inController)
{
    if (!mController)
        return;
    // A registration that throws destroys the object, and with it the registrations made.
    for (const uint32_t id : mParamIds)
        mController->GetParamManager().RegisterController(id, *this);
    mChangeSource = mController->TakeChangeSource();
}

void ParamForcer::ParamChangedNotification(uint32_t inParamId, const ParamValue& /*inValue*/,
                                           uint32_t inChangeSource)
{
    if (inChangeSource == mChangeSource || !mController)
        return;
    // Even a change to the forced value itself is answered: the write is what marks it ours.
    mController->GetParamManager().SetParamValue(mChangeSource, inParamId, ParamValue(mValue));
}

bool ParamForcer::ApplyForcedValues()
{
    if (!mController)
        return false;
    bool changed = false;
    IParamManager& params = mController->GetParamManager();
    for (const uint32_t id : mParamIds)
        if (params.GetParamFloatValue(id) != mValue)
            changed = params.SetParamValue(mChangeSource, id, ParamValue(mValue)) || changed;
    return changed;
}
} // namespace Talvesk::WrapperLib
