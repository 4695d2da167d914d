#pragma once
// The report that the record-level consistency checks fill: message texts grouped by a numeric
// code, in the order they were added.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
class PresetValidationReport
{
public:
    void Add(int32_t inCode, const std::string& inText) { mMessages[inCode].push_back(inText); }
    // The texts under inCode; empty when there are none.
    const std::vector<std::string>& Get(int32_t inCode) const
    {
        static const std::vector<std::string> sNone;
        const auto found = mMessages.find(inCode);
        return found == mMessages.end() ? sNone : found->second;
    }
    const std::map<int32_t, std::vector<std::string>>& GetAll() const { return mMessages; }
    bool IsEmpty() const { return mMessages.empty(); }
    void Clear() { mMessages.clear(); }

private:
    std::map<int32_t, std::vector<std::string>> mMessages;
};
} // namespace Talvesk::JuceTalveskLib
