#pragma once
// Keeps parameters in step with one source parameter. Block form: the source's data block is
// cut into consecutive fields, each written to its own target (and, on request, rebuilt from
// the targets when one of them changes). Simple form: the source's value is copied to one
// target, optionally only while the target holds a given value, shifted for a discrete target.
// Message thread only; the busy flag keeps the writes it makes from coming back in.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

namespace Talvesk::JuceTalveskLib
{
struct DispatchDataBlock
{
    // -1 for a skipped field.
    int32_t mParamId = -1;
    int32_t mSize = 4;
};

class DataDispatcher : public DeclarativeUI::IViewControlled,
                       public DeclarativeUI::ISmartComponentListener
{
public:
    using Node = rapidxml::xml_node<char>;

    static std::unique_ptr<DataDispatcher> Create(const Node& inNode, const std::string& inTitle,
                                                  DeclarativeUI::SShared& ioShared);
    // The "data_block" children; errors throw CException.
    static void GetDispatchDataBlocks(const Node& inNode, const std::string& inTitle,
                                      DeclarativeUI::SShared& ioShared,
                                      std::vector<DispatchDataBlock>& outBlocks,
                                      std::vector<uint8_t>& outChecks);

    DataDispatcher(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                   int32_t inSource, bool inBlockForm, std::vector<DispatchDataBlock> inBlocks,
                   std::vector<uint8_t> inChecks);

    void UpdateViewFromModel(int32_t inParamId) override;
    void UpdateViewWhenChildrenChange(int32_t inParamId);

    void SetIfDestEquals(float inValue) { mIfDestEquals = inValue; }
    void SetDestOffset(float inValue) { mDestOffset = inValue; }
    void SetBuildWhenChildrenChange(bool inOn) { mBuildWhenChildrenChange = inOn; }

private:
    static std::vector<int32_t> BoundIds(int32_t inSource, const std::vector<DispatchDataBlock>& inBlocks);
    void DispatchBlocks();
    void DispatchSimple();

    int32_t mSource = -1;
    bool mBlockForm = false;
    std::vector<DispatchDataBlock> mBlocks;
    std::vector<uint8_t> mChecks;
    float mIfDestEquals = -1.0f;
    float mDestOffset = 0.0f;
    bool mBuildWhenChildrenChange = false;
    bool mBusy = false;
};
} // namespace Talvesk::JuceTalveskLib
