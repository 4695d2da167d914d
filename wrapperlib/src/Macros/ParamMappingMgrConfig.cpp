// The mapping preferences reader: "mapping.pref.xml" of the resources folder (and, for the
// multi-part host product, one per catalogue instrument) into the family definitions and the
// per-instrument default macros. Counts read from the file are bounded so that a typo cannot
// make initialisation spin or exhaust memory.
#include <set>
#include <stdexcept>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/xml/xml_tools.h"
#include "wrapperlib/src/Macros/MappingNumberText.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Node = rapidxml::xml_node<char>;

constexpr uint64_t kMaxBlockRepetitions = 256;
constexpr uint64_t kMaxSlotPages = 16;

bool IsHostProduct(uint32_t inInstrumentId)
{
    return inInstrumentId == 1 || inInstrumentId == 50 || inInstrumentId == 60;
}

// Never opens the file for reading: a FIFO in its place must not block the caller.
bool CanOpen(const std::string& inPath)
{
    return Platform::IsReadableRegularFile(inPath);
}

std::string ComposeName(const std::string& inInherited, const std::string& inOwn)
{
    if (inInherited.empty())
        return inOwn;
    return inOwn.empty() ? inInherited : inInherited + "_" + inOwn;
}

std::string Required(const Node* inNode, const char* inName)
{
    return xml_tools::GetRequiredAttribute(inNode, inName);
}

// Whether the instrument declares any mapping parameter (then the mapping file is required).
bool DeclaresMappingParams(uint32_t inInstrumentId)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(inInstrumentId);
    if (table == nullptr)
        return false;
    for (const auto& [id, descriptor] : table->GetMappableParams())
        if ((descriptor->mMappingFlags & kMappingIsMappingParam) != 0)
            return true;
    return false;
}
} // namespace

bool ParamMappingMgr::LoadConfig()
{
    const std::string path = mResourcesFolder + "/mapping.pref.xml";
    if (!CanOpen(path))
    {
        if (DeclaresMappingParams(mInstrumentId))
        {
            PARAMS_LOG_AT("parameters", eLogError,
                          "Missing mapping preferences file " << path
                                                              << " for an instrument with mapping "
                                                                 "parameters");
            return false;
        }
        PARAMS_LOG_AT("parameters", eLogInfo, " No param mapping file : " << path);
        return true;
    }
    try
    {
        if (IsHostProduct(mInstrumentId))
            for (uint32_t i = 0; i < kMappingInstrumentCount; ++i)
            {
                const std::string instrumentPath =
                    mResourcesFolder + "/" + GetInstrumentFullName(static_cast<int32_t>(i), true) +
                    "/resources/mapping.pref.xml";
                if (!CanOpen(instrumentPath))
                    continue;
                xml_tools::Document document;
                std::string text;
                const Node* root = xml_tools::LoadXMLRootNode(instrumentPath, document, text);
                if (root == nullptr)
                    THROW_EXCEPTION("Error on opening mapping XML file : " << instrumentPath);
                ParamMappingInstrumentData::LoadDefaultMacros(
                    root->first_node("defaultmappingmacro"), *mDefaultMacros, *mInstrumentData, i);
            }
        xml_tools::Document document;
        std::string text;
        const Node* root = xml_tools::LoadXMLRootNode(path, document, text);
        if (root == nullptr)
            THROW_EXCEPTION("Error on opening mapping XML file : " << path);
        if (!LoadMappedParams(root, "", 0))
            THROW_EXCEPTION("Load mapped parameter failed on file : " << path);
        if (!IsHostProduct(mInstrumentId))
        {
            const size_t macros = mStagingSlotMappings[0].mMacroIds.size();
            for (size_t n = 1; n <= macros; ++n)
            {
                MappingFamilyDefinition family;
                family.mName = "Macro" + std::to_string(n) + "_Mapped";
                family.mType = kMappingTypeDest;
                family.mPages.resize(1);
                family.mDefaultMapping = false;
                family.mIndex = static_cast<int32_t>(n - 1);
                family.mTargetSlot = kTargetSlotAny;
                mFamilyDefinitions.push_back(std::move(family));
            }
        }
        std::set<std::string> layoutNames;
        const auto collect = [&](const MappingDestList& inDests)
        {
            for (const MappingDest& dest : inDests)
                for (const MappingLayout& layout : dest.mLayouts)
                    layoutNames.insert(layout.mControllerName);
        };
        for (const MappingFamilyDefinition& family : mFamilyDefinitions)
            for (const MappingDestList& page : family.mPages)
                collect(page);
        for (const DefaultMacroList& macros : *mDefaultMacros)
            for (const DefaultMacro& macro : macros)
                collect(macro.mDests);
        for (const std::string& name : layoutNames)
            if (std::find(mControllerNames.begin(), mControllerNames.end(), name) ==
                mControllerNames.end())
                throw std::runtime_error("Midi Controller name " + name +
                                         " used in mapping.pref.xml not existing in "
                                         "controllers.pref.xml");
        return true;
    }
    catch (const std::exception& e)
    {
        PARAMS_LOG_AT("parameters", eLogError,
                      "[XML] Error on parse mapping file " << path << " : " << e.what());
        return false;
    }
    catch (...)
    {
        PARAMS_LOG_AT("parameters", eLogError, "[XML] Error on parse mapping file " << path);
        return false;
    }
}

bool ParamMappingMgr::LoadMappedParams(const Node* inElement, const std::string& inName,
                                       int32_t inBlockIndex)
{
    for (const Node* child = inElement->first_node(); child; child = child->next_sibling())
    {
        const std::string name = ComposeName(inName, Required(child, "name"));
        const std::string_view kind(child->name(), child->name_size());
        if (kind == "block")
        {
            const uint64_t count = MappingNumberText::ParseUnsigned(Required(child, "nbblock"));
            if (count > kMaxBlockRepetitions)
                THROW_EXCEPTION("[XML] Mapping : block " << name << " repeated " << count
                                                         << " times, more than the limit of "
                                                         << kMaxBlockRepetitions);
            for (uint64_t i = 0; i < count; ++i)
            {
                const std::string inherited = count >= 2 ? name + std::to_string(i + 1) : name;
                if (!LoadMappedParams(child, inherited, static_cast<int32_t>(i)))
                    return false;
            }
        }
        else if (kind == "param")
        {
            const Node* instrument = child->first_node("instrument");
            const Node* slot = child->first_node("slot");
            const Node* dest = child->first_node("dest");
            if ((instrument != nullptr) + (slot != nullptr) + (dest != nullptr) != 1)
            {
                PARAMS_LOG_AT("parameters", eLogError,
                              "mapping file: 'param' node must have either 'instrument' or 'slot' "
                              "or 'default_param_name' as children");
                return false;
            }
            MappingFamilyDefinition family;
            family.mName = name;
            if (const auto* attribute = child->first_attribute("default_mapping"))
                family.mDefaultMapping = xml_tools::GetBoolAttribute(attribute, "param");
            const std::string destSlot = Required(child, "dest_slot");
            const int32_t targetSlot = destSlot == "current" ? kTargetSlotCurrent
                                       : destSlot == "any"   ? kTargetSlotAny
                                                           : MappingNumberText::ParseInt(destSlot);
            for (int s = 0; s < 3; ++s)
                if (const auto* prefix =
                        child->first_attribute(("prefix_slot" + std::to_string(s)).c_str()))
                    family.mSlotPrefixes[static_cast<size_t>(s)].assign(prefix->value(),
                                                                        prefix->value_size());
            bool ok = true;
            if (instrument != nullptr)
            {
                family.mType = kMappingTypeInstrument;
                family.mIndex = -1;
                family.mTargetSlot = targetSlot;
                MappingFamilyDefinition& stored =
                    mFamilyDefinitions.emplace_back(std::move(family));
                ok = ParamMappingInstrumentData::LoadInstrumentDefaultParams(
                    child, stored.mPages, *mDefaultMacros, *mInstrumentData);
            }
            else if (slot != nullptr)
            {
                family.mType = kMappingTypeSlot;
                family.mIndex = -1;
                family.mTargetSlot = targetSlot;
                MappingFamilyDefinition& stored =
                    mFamilyDefinitions.emplace_back(std::move(family));
                ok = LoadSlotFamily(child, stored);
            }
            else
            {
                family.mType = kMappingTypeDest;
                family.mIndex = inBlockIndex;
                family.mTargetSlot = kTargetSlotCurrent;
                family.mPages.resize(1);
                MappingFamilyDefinition& stored =
                    mFamilyDefinitions.emplace_back(std::move(family));
                ok = ParamMappingInstrumentData::LoadDefaultParams(child, stored.mPages[0],
                                                                   (*mInstrumentData)[0]);
            }
            if (!ok)
                return false;
        }
        else if (kind == "defaultmappingmacro")
        {
            if (!ParamMappingInstrumentData::LoadDefaultMacros(child, *mDefaultMacros,
                                                               *mInstrumentData, mInstrumentId))
                return false;
        }
    }
    return true;
}

bool ParamMappingMgr::LoadSlotFamily(const Node* inParam, MappingFamilyDefinition& ioFamily)
{
    uint64_t highest = 0;
    bool any = false;
    for (const Node* slot = inParam->first_node("slot"); slot; slot = slot->next_sibling("slot"))
    {
        const uint64_t id = MappingNumberText::ParseUnsigned(Required(slot, "id"));
        if (id >= kMaxSlotPages)
            THROW_EXCEPTION("[XML] Mapping : slot id " << id << " of " << ioFamily.mName
                                                       << " is not below the limit of "
                                                       << kMaxSlotPages);
        highest = std::max(highest, id);
        any = true;
    }
    if (any)
        ioFamily.mPages.resize(highest + 1);
    for (const Node* slot = inParam->first_node("slot"); slot; slot = slot->next_sibling("slot"))
    {
        const uint64_t id = MappingNumberText::ParseUnsigned(Required(slot, "id"));
        if (!ParamMappingInstrumentData::LoadDefaultParams(slot, ioFamily.mPages[id],
                                                           (*mInstrumentData)[0]))
            return false;
    }
    return true;
}
} // namespace Talvesk::WrapperLib
