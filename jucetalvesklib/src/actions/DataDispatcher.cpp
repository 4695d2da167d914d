/*
 * Splits the data or value of one source parameter over target parameters and, when asked, packs
 * the targets back into the source's bytes. Create reads an XML node, settles on block or simple
 * form and hands the source, blocks and checks to the constructor, which binds the parameter ids
 * through the IViewControlled base. From then on UpdateViewFromModel is the entry point: a change
 * of the source runs DispatchBlocks or DispatchSimple, while a change of another id goes to
 * UpdateViewWhenChildrenChange. The block list and the check list are parallel, so entry i of one
 * belongs to entry i of the other.
 */
#include "jucetalvesklib/src/actions/DataDispatcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::IParameterController;

namespace
{
constexpr int32_t kMaxSize = 2147483647;

void LogShortData()
{
    TLOG("parameters", eLogError,
         __FILE__ << ":" << __LINE__ << " " << __func__
                  << " Data Dispatcher : there is more target blocks than available data !");
}

float ParseReal(const std::string& inText)
{
    // Throws std::invalid_argument or std::out_of_range for a text that is not a real.
    return std::stof(inText);
}

// An item count's index of a normalised value, as the controllers compute it.
int32_t ItemIndex(const IParameterController& inController)
{
    return inController.GetCurrentItemIndex();
}
} // namespace

// Appends to both output vectors without clearing them, one entry in each per child, so they stay
// the same length. The order of the children is the order of the fields in the data.
void DataDispatcher::GetDispatchDataBlocks(const Node& inNode, const std::string& inTitle,
                                           DeclarativeUI::SShared& ioShared,
                                           std::vector<DispatchDataBlock>& outBlocks,
                                           std::vector<uint8_t>& outChecks)
{
    const ::Talvesk::ExpressionVariables variables(ioShared.mDoubleConstants);
    IterateChildNodes(
        &inNode, ioShared,
        [&](Node& inChild)
        {
            const std::string name(inChild.name(), inChild.name_size());
            if (name != "data_block")
                THROW_EXCEPTION("[DATA DISPATCHER] Unknown node " << name);
            const int32_t skip =
                XMLUtils::GetIntAttributeWithVariables("skip", &inChild, nullptr, 0, variables, kMaxSize);
            if (skip != 0)
            {
                if (skip < 0)
                    THROW_EXCEPTION("[DATA DISPATCHER] " << inTitle << ": negative skip " << skip);
                // A skipped field has no target but keeps its size, so dispatching still moves
                // past its bytes. The other attributes of such a child are not read, and the 1
                // only keeps the check list in line with the blocks.
                outBlocks.push_back({-1, skip});
                outChecks.push_back(1);
                return;
            }
            const auto target =
                DeclarativeUI::GetParameterAttribute(&inChild, inTitle, "forward_to", ioShared);
            const int32_t size = XMLUtils::GetIntAttributeWithVariables("block_size", &inChild, nullptr,
                                                                        4, variables, kMaxSize);
            // A field of no bytes (or fewer) would never advance through the data.
            if (size <= 0)
                THROW_EXCEPTION("[DATA DISPATCHER] " << inTitle << ": block_size must be above 0, not "
                                                     << size);
            const int32_t check = XMLUtils::GetIntAttributeWithVariables(
                "check_value", &inChild, nullptr, 1, variables, kMaxSize);
            outBlocks.push_back({target.mId, size});
            // Only the low byte is kept, and DispatchBlocks tests just whether it is zero: 256
            // becomes 0 and turns the comparison off, -1 becomes 255 and leaves it on.
            outChecks.push_back(static_cast<uint8_t>(static_cast<uint32_t>(check) % 256u));
        },
        0);
}

// The source is the first id when the attribute yields a list, otherwise the single id.
// if_dest_equals and dest_offset are read in simple form only, because block dispatching does not
// use them.
std::unique_ptr<DataDispatcher> DataDispatcher::Create(const Node& inNode, const std::string& inTitle,
                                                       DeclarativeUI::SShared& ioShared)
{
    const auto parameters = DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    const int32_t source = parameters.mIds.empty() ? parameters.mId : parameters.mIds.front();
    // An element child selects block form. Testing for any first child would not do, since
    // rapidxml may also store text or comments as child nodes.
    const bool blockForm = inNode.first_node() != nullptr &&
                           [&]
                           {
                               for (const Node* child = inNode.first_node(); child != nullptr;
                                    child = child->next_sibling())
                                   if (child->type() == rapidxml::node_element)
                                       return true;
                               return false;
                           }();
    std::vector<DispatchDataBlock> blocks;
    std::vector<uint8_t> checks;
    if (blockForm)
        GetDispatchDataBlocks(inNode, inTitle, ioShared, blocks, checks);
    else
    {
        // Simple form takes its target from the node itself and stores it as the only block, so
        // BoundIds treats both forms alike and DispatchSimple can read the front entry.
        const auto target = DeclarativeUI::GetParameterAttribute(&inNode, inTitle, "forward_to", ioShared);
        blocks.push_back({target.mId, 4});
        checks.push_back(1);
    }
    auto dispatcher = std::make_unique<DataDispatcher>(inTitle, ioShared.mControllerGenerator, source,
                                                       blockForm, std::move(blocks), std::move(checks));
    if (!blockForm)
    {
        // Constants are expanded before the text is parsed. The member's default of -1 stands for
        // no condition, so writing -1 here has the same effect as leaving the attribute out.
        if (const auto* equals = inNode.first_attribute("if_dest_equals"))
            dispatcher->mIfDestEquals = ParseReal(ioShared.ExpandConstants(equals->value()));
        if (const auto* offset = inNode.first_attribute("dest_offset"))
            dispatcher->mDestOffset = ParseReal(ioShared.ExpandConstants(offset->value()));
    }
    if (const auto* build = inNode.first_attribute("build_data_when_children_changed"))
        dispatcher->mBuildWhenChildrenChange = xml_tools::GetBoolAttribute(
            build, "data_dispatcher", ::Talvesk::ExpressionVariables(ioShared.mDoubleConstants));
    return dispatcher;
}

// The source comes first, followed by the targets in block order. Skipped fields are left out
// because -1 is no parameter id, while an id used by two blocks is listed twice.
std::vector<int32_t> DataDispatcher::BoundIds(int32_t inSource,
                                              const std::vector<DispatchDataBlock>& inBlocks)
{
    std::vector<int32_t> ids{inSource};
    for (const DispatchDataBlock& block : inBlocks)
        if (block.mParamId != -1)
            ids.push_back(block.mParamId);
    return ids;
}

DataDispatcher::DataDispatcher(const std::string& inTitle,
                               DeclarativeUI::IParameterControllerGenerator* inGenerator,
                               int32_t inSource, bool inBlockForm,
                               std::vector<DispatchDataBlock> inBlocks, std::vector<uint8_t> inChecks)
    : IViewControlled(inGenerator, BoundIds(inSource, inBlocks), nullptr),
      ISmartComponentListener(inTitle), mSource(inSource), mBlockForm(inBlockForm),
      mBlocks(std::move(inBlocks)), mChecks(std::move(inChecks))
{
    // Makes the check list as long as the block list, so that mChecks[i] is valid for each block.
    // Missing entries become 1, which means compare before writing, and surplus ones are dropped.
    mChecks.resize(mBlocks.size(), 1);
}

void DataDispatcher::UpdateViewFromModel(int32_t inParamId)
{
    if (mBusy)
        return;
    mBusy = true;
    // In simple form a change of the target also arrives here, and UpdateViewWhenChildrenChange
    // returns at once because there is no data block to rebuild.
    if (inParamId != mSource)
        UpdateViewWhenChildrenChange(inParamId);
    else if (mBlockForm)
        DispatchBlocks();
    else
        DispatchSimple();
    mBusy = false;
}

void DataDispatcher::DispatchBlocks()
{
    IParameterController* source = FindParamController(mSource);
    if (source == nullptr)
        return;
    // A copy: the writes below may change the source's block under a borrowed pointer.
    const auto [data, count] = source->GetData();
    // Null data gives an empty vector, so the first block with a size above 0 ends the dispatch
    // through the length check below.
    const std::vector<uint8_t> bytes(data, data == nullptr ? data : data + count);
    size_t offset = 0;
    for (size_t i = 0; i < mBlocks.size(); ++i)
    {
        const DispatchDataBlock& block = mBlocks[i];
        const auto size = static_cast<size_t>(block.mSize);
        // The size is compared first so that the unsigned subtraction cannot wrap. With 10 bytes,
        // a 4-byte field at offset 8 fails because 8 is above 10 - 4 = 6. Blocks handled before
        // that point have already been written to their targets.
        if (size > bytes.size() || offset > bytes.size() - size)
        {
            LogShortData();
            return;
        }
        if (block.mParamId != -1)
        {
            IParameterController* target = FindParamController(block.mParamId);
            if (target == nullptr)
            {
                // Nothing is bound there.
            }
            else if (size == 1)
                SetParamValue(block.mParamId, static_cast<float>(bytes[offset]) / 255.0f, true);
            else if (size == 4)
            {
                float value = 0.0f;
                // Copied rather than read through a float pointer, because the offset need not be
                // aligned for a float. The bytes are taken in the machine's own order.
                std::memcpy(&value, bytes.data() + offset, sizeof(value));
                // Raw bytes may hold anything: a NaN is no value, and a value is normalised.
                if (std::isnan(value))
                    TLOG("parameters", eLogError,
                         "Data Dispatcher " << GetListenerName() << ": NaN for parameter "
                                            << block.mParamId << " dropped");
                else
                {
                    // A stored 1.7 is written as 1. The comparison comes after the clamp, so a
                    // target already at 1 counts as unchanged; a check of 0 writes even then.
                    value = std::clamp(value, 0.0f, 1.0f);
                    const bool same = mChecks[i] != 0 && target->GetNormalizedValue() == value;
                    if (!same)
                        target->SetValueFromGui(value, false);
                }
            }
            else
                target->SetDataFromGui(bytes.data() + offset, static_cast<uint32_t>(size), false);
        }
        // Runs for skipped fields and absent targets too, otherwise the blocks after them would
        // read the wrong bytes.
        offset += size;
    }
}

void DataDispatcher::DispatchSimple()
{
    // Needs at least one block, which Create supplies for simple form.
    const DispatchDataBlock& block = mBlocks.front();
    if (block.mParamId == -1)
        return;
    IParameterController* target = FindParamController(block.mParamId);
    IParameterController* source = FindParamController(mSource);
    if (target == nullptr || source == nullptr)
        return;
    // For a discrete target the condition and the offset work on item indexes. For a continuous
    // one the condition is compared with the normalised value and the offset is not used.
    if (target->IsDiscrete())
    {
        const int32_t current = ItemIndex(*target);
        if (mIfDestEquals != -1.0f && static_cast<float>(current) != mIfDestEquals)
            return;
        const double shifted = static_cast<double>(ItemIndex(*source)) + static_cast<double>(mDestOffset);
        const int32_t items = target->GetItemCount();
        // Written as a negated comparison so that a NaN offset is turned away as well. Converting
        // a NaN or a value beyond int32_t to an integer would be undefined.
        if (!(std::fabs(shifted) < 2147483647.0))
            return;
        // The fraction is dropped toward zero: index 3 with offset -0.5 gives 2.5 and selects item
        // 2, while index 0 with the same offset stays at 0.
        const auto next = static_cast<int32_t>(std::trunc(shifted));
        if (next == current)
            return;
        // An index past the target's items is no value of it.
        if (next < 0 || next >= std::max(items, 1))
        {
            TLOG("gui", eLogError,
                 "Data Dispatcher " << GetListenerName() << ": index " << next
                                    << " outside the items of parameter " << block.mParamId);
            return;
        }
        SetParamDiscreteIndex(block.mParamId, next, false);
        return;
    }
    if (mIfDestEquals != -1.0f && target->GetNormalizedValue() != mIfDestEquals)
        return;
    const float value = source->GetNormalizedValue();
    if (value == target->GetNormalizedValue())
        return;
    SetParamValue(block.mParamId, value, false);
}

// The id is ignored because the whole block is rebuilt whichever target changed. Values are
// gathered into a copy of the source's data, which is written back in a single call at the end.
void DataDispatcher::UpdateViewWhenChildrenChange(int32_t)
{
    if (!mBlockForm || !mBuildWhenChildrenChange)
        return;
    IParameterController* source = FindParamController(mSource);
    if (source == nullptr)
        return;
    const auto [data, count] = source->GetData();
    // Bytes no block covers keep what the source held.
    std::vector<uint8_t> buffer(data, data == nullptr ? data : data + count);
    // Rounds down to whole groups of four bytes, so of 10 bytes only the first 8 can be filled
    // from targets.
    const size_t usable = buffer.size() / 4 * 4;
    size_t position = 0;
    for (const DispatchDataBlock& block : mBlocks)
    {
        const auto size = static_cast<size_t>(block.mSize);
        const size_t start = position * 4;
        // Testing start first keeps the unsigned subtraction from wrapping. Running out of room
        // ends the loop, but the blocks filled so far are still written back.
        if (start > usable || size > usable - start)
        {
            LogShortData();
            break;
        }
        if (block.mParamId != -1)
            if (IParameterController* target = FindParamController(block.mParamId))
            {
                if (size == 4)
                {
                    // The counterpart of the 4-byte case in DispatchBlocks: the target's
                    // normalised value is stored as raw float bytes.
                    const float value = target->GetNormalizedValue();
                    std::memcpy(buffer.data() + start, &value, sizeof(value));
                }
                else
                {
                    const auto [targetData, targetCount] = target->GetData();
                    // Copies no more than the field or the target holds. If the target has fewer
                    // bytes, the rest of the field keeps the source's old content.
                    if (targetData != nullptr)
                        std::memcpy(buffer.data() + start, targetData,
                                    std::min<size_t>(size, targetCount));
                }
            }
        position += size / 4;
    }
    // When reached through UpdateViewFromModel, mBusy is still set here, so a notification caused
    // by this write does not dispatch the data again.
    source->SetDataFromGui(buffer.data(), static_cast<uint32_t>(buffer.size()), false);
}
} // namespace Talvesk::JuceTalveskLib
