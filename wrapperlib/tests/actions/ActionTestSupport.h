#pragma once
// Small helpers of the action tests: a parsed XML element, a name table resolver, and the
// (id, value, change source) of the writes read back from the controller's log.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLDocument.h"
#include "testsupport/wrapper/FakeActionController.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"

namespace Talvesk::Test
{
// Owns the text of one action element; Root() is its first element.
class ActionXml
{
public:
    explicit ActionXml(const std::string& inText) : mDocument(ParseXMLString(inText, false)) {}
    rapidxml::xml_node<char>& Root() const { return *mDocument->GetRootElement(); }

private:
    std::unique_ptr<XMLDocument> mDocument;
};

// inCall must throw a CException whose text contains inText.
template <typename Call> void ExpectError(Call&& inCall, const std::string& inText)
{
    try
    {
        inCall();
        ADD_FAILURE() << "no error, expected: " << inText;
    }
    catch (const CException& inError)
    {
        EXPECT_NE(std::string(inError.what()).find(inText), std::string::npos) << inError.what();
    }
}

inline WrapperLib::ParamIdResolver MapResolver(std::map<std::string, uint32_t> inNames)
{
    return WrapperLib::ParamIdResolver(
        [names = std::move(inNames)](const std::string& inName)
        {
            const auto it = names.find(inName);
            return it == names.end() ? WrapperLib::kUnknownParamId : it->second;
        });
}

struct Write
{
    uint32_t mId;
    float mValue;
    uint32_t mSource;
    bool operator==(const Write& inOther) const
    {
        return mId == inOther.mId && std::abs(mValue - inOther.mValue) < 1e-5f &&
               mSource == inOther.mSource;
    }
};

inline std::ostream& operator<<(std::ostream& ioStream, const Write& inWrite)
{
    return ioStream << "{" << inWrite.mId << ", " << inWrite.mValue << ", " << inWrite.mSource
                    << "}";
}

// Float writes (SetParamValue and SetParamValueFromAnyThread) in call order.
inline std::vector<Write> FloatWrites(const FakeParamManager& inParams)
{
    std::vector<Write> writes;
    for (const auto& call : inParams.GetCalls())
        if ((call.mOperation == "SetParamValue" ||
             call.mOperation == "SetParamValueFromAnyThread") &&
            call.mValue.IsFloat())
            writes.push_back({call.mParamId, call.mValue.GetFloat(), call.mOrigin});
    return writes;
}

// Gesture calls as "Begin <id>" / "End <id>".
inline std::vector<std::string> Gestures(const FakeParamManager& inParams)
{
    std::vector<std::string> gestures;
    for (const auto& call : inParams.GetCalls())
        if (call.mOperation == "BeginEdit" || call.mOperation == "EndEdit")
            gestures.push_back((call.mOperation == "BeginEdit" ? "Begin " : "End ") +
                               std::to_string(call.mParamId) + "/" + std::to_string(call.mOrigin));
    return gestures;
}
} // namespace Talvesk::Test
