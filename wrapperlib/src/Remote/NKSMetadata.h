#pragma once
// The parameter description an NKS-aware host asks for: how each parameter is shown (type,
// style, value names) and how parameters are paged (performance page, groups of sections).
// Checked against the rules the hosts expect, then encoded as MessagePack.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace nks::metadata::v1
{
struct ParameterAttributes
{
    // 0 to 4; 3 and 4 are the discrete types, 2 the toggle type.
    uint8_t type = 0;
    // 0 to 7.
    uint8_t style = 0;
    uint32_t value_count = 0;
    std::vector<std::string> display_values;
};

// Keyed by the host's parameter id. Checks and encoding take the entries in ascending id
// order, whatever the order of insertion.
class parameter_descriptive_info : public std::unordered_map<uint32_t, ParameterAttributes>
{
public:
    using Attributes = ParameterAttributes;
    using std::unordered_map<uint32_t, ParameterAttributes>::unordered_map;
};

// No valid id.
inline constexpr uint32_t kInvalidParameterId = 0xFFFFFFFF;

struct NavigationParameter
{
    uint32_t id = kInvalidParameterId;
    std::string name;
};

struct NavigationSection
{
    std::string name;
    std::vector<NavigationParameter> parameters;
};

struct NavigationGroup
{
    std::string name;
    std::vector<NavigationSection> sections;
};

struct ParameterNavigation
{
    std::vector<NavigationSection> performance_mode;
    std::vector<NavigationGroup> groups;
};

struct Metadata
{
    ::nks::metadata::v1::parameter_descriptive_info parameter_descriptive_info;
    ParameterNavigation parameter_navigation;
};

struct Result
{
    int32_t code = 0;
    std::string message;
};

// The first failing rule's result, or success.
Result ValidateDescriptiveInfo(const parameter_descriptive_info& inInfo);
Result ValidateNavigation(const ParameterNavigation& inNavigation);

// Validates, then encodes. outBytes is only written on success; an encoding error is code 8.
Result WriteMetadata(const Metadata& inMetadata, std::vector<uint8_t>& outBytes);
} // namespace nks::metadata::v1
