#pragma once
// The parameter attributes of a widget element: its single parameter ("param"), a numbered
// series ("multi-param" with "param-idx-min" and "param-idx-max"), a list of "multiple_params"
// children (grouped by "params", partly from the predefined style) and its parameter tooltip
// settings. The widget factory reads them into one record before it constructs the widget and
// then applies the record to the widget's binding. Every error is a CException.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <rapidxml/rapidxml.hpp>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class IParameterControllerGenerator;
class IViewControlled;
class SShared;

struct ParametersAttributes
{
    using Node = rapidxml::xml_node<char>;

    // Where ReadMultipleParams put an entry: mReplaced when its title was there already, at
    // mIndex.
    struct ReadResult
    {
        int32_t mIndex = -1;
        bool mReplaced = false;
    };

    ParametersAttributes() = default;
    ParametersAttributes(ParametersAttributes&&) noexcept = default;
    ParametersAttributes& operator=(ParametersAttributes&&) noexcept = default;
    ParametersAttributes(const ParametersAttributes&) = delete;
    ParametersAttributes& operator=(const ParametersAttributes&) = delete;

    // The walk over the "multiple_params" and "params" children: the style's first, then the
    // node's own. A title given twice in the node itself is refused; the node may replace a
    // title of its style.
    static void CollectMultipleParams(const Node* inNode, const std::string& inComponent,
                                      SShared& ioShared, std::vector<int32_t>& ioIds,
                                      std::vector<std::string>& ioTitles);
    // One "multiple_params" element. Titled entries must all come before untitled ones.
    static ReadResult ReadMultipleParams(const Node* inElement, const std::string& inComponent,
                                         SShared& ioShared, std::vector<int32_t>& ioIds,
                                         std::vector<std::string>& ioTitles);

    std::string mName;
    int32_t mId = -1;
    bool mInternal = false;
    std::vector<int32_t> mIds;
    std::vector<std::string> mTitles;
    bool mParamTooltip = true;
    // 2: not given; else 0 or 1.
    int32_t mTooltipPopup = 2;
    bool mTooltipDescription = true;
    IParameterControllerGenerator* mGenerator = nullptr;
};

// One parameter read from one attribute.
struct ParameterAttribute
{
    std::string mName;
    int32_t mId = -1;
    bool mInternal = false;
};

// The build context's resolver first; an unknown name throws "Param id not found <name>" in
// strict mode, else it is read as a decimal number (-1 when it does not begin with one).
int32_t ResolveParamId(const std::string& inComponent, const SShared& inShared,
                       const std::string& inName, bool inInternal);
ParameterAttribute GetParameterAttribute(const rapidxml::xml_node<char>* inNode,
                                         const std::string& inComponent,
                                         std::string_view inAttribute, const SShared& inShared);
// Every widget factory passes "param" as inAttribute.
ParametersAttributes GetParametersAttributes(const rapidxml::xml_node<char>* inNode,
                                             const std::string& inComponent, SShared& ioShared,
                                             std::string_view inAttribute);
// Applies the id list (when inRebind and it is not empty), "macro-param-id",
// "param-tooltip-name" and "param-tooltip-color" to a widget's binding.
void InitViewControlledAttributes(const rapidxml::xml_node<char>* inNode, SShared& ioShared,
                                  const ParametersAttributes& inRecord, IViewControlled& ioBinding,
                                  bool inRebind);
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
