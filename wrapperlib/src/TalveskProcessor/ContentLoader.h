#pragma once
// Reader of the instrument description: the XML file that names the processor libraries and
// declares every parameter before any engine exists. It fills the instrument's parameter table
// and the process-wide processor descriptors, once per file and process (MultiThreadLoader).
//
// The read has two passes over the parameter sections: a counting pass that sizes the table
// once (the table keeps references into its lists, so they must never grow past the reserve)
// and the reading pass. Blocks multiply their content, so both passes bound the totals before
// anything is reserved, and every nesting (blocks, ifs, includes) is bounded too: the input is a
// file a user can edit.
//
// The virtual operations after Load (the read) let a derived loader extend the read.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/math/mapping/ValueMapping.h"
#include "basictools/modules/MultiThreadLoader.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Talvesk::WrapperLib
{
class InstrumentParamDesc;
class ParamItemList;

// What the description reader needs to know of the host: Studio One keeps its other flags on a
// non-automatable parameter. By default the host is detected from the running executable
// (kUnknown reads like any other host); tests and the controller may install their own query,
// null restoring the default.
enum class DescriptionHostKind
{
    kUnknown,
    kStudioOne,
    kOther,
};
using DescriptionHostKindQuery = DescriptionHostKind (*)();
void SetDescriptionHostKindQuery(DescriptionHostKindQuery inQuery);
DescriptionHostKind GetDescriptionHostKind();

class ContentLoader : public MultiThreadLoader
{
public:
    using Node = rapidxml::xml_node<char>;
    using Attribute = rapidxml::xml_attribute<char>;
    class ParsingContext;
    class ParametersParsingHelper;

    // The seven mapping attributes of an element (null when absent).
    struct MappingAttributes
    {
        std::string mElementName;
        const Attribute* mMapping = nullptr;
        const Attribute* mMin = nullptr;
        const Attribute* mMax = nullptr;
        const Attribute* mPrecision = nullptr;
        const Attribute* mPrecisionFinetune = nullptr;
        const Attribute* mFlipped = nullptr;
        const Attribute* mTable = nullptr;
    };

    // The prefixes and groups that a section hands to its content.
    struct SectionScope
    {
        std::string mNamePrefix;
        std::string mDisplayPrefix;
        std::string mProcessorNamePrefix;
        bool mUnderscore = true;
        bool mNoPrefix = false;
        std::string mGroup;
        std::string mSubgroup;
    };

    // Bounds of the read. Local identifiers must stay below the slot stride of global ones.
    static constexpr uint64_t kMaxSectionParameters = 100000;
    static constexpr uint64_t kMaxBlockInstanceVisits = 1000000;
    static constexpr uint64_t kMaxSteppedItems = 100000;
    static constexpr uint64_t kMaxItemsPerRead = 4000000;
    static constexpr int kMaxNestingDepth = 64;

    // Reserved room of the table, in addition to the document's parameters.
    static constexpr uint64_t kReservedHostParams = 94;
    static constexpr uint64_t kReservedHostParamsWithHelpers = 2174;
    static constexpr uint64_t kReservedInternalParams = 63;

    ContentLoader(uint32_t inInstrumentId, bool inMainLoad,
                  std::vector<std::string> inControllerNames);
    ~ContentLoader() override;

    // 1 on success, 2 on failure (the failure is logged). The path is GetPath() (set by
    // LoadOnce); it must be absolute.
    int32_t ReadContent(const std::string& inArgument);

    // Curve names of the mappings; a derived loader may add its own.
    virtual MappingTools::ValueMapping CreateValueMapping(const std::string& inName);
    virtual void OnDeclarationsRead(ParsingContext& ioContext);
    virtual void OnConstantsRead(ExpressionVariableHashMap& ioConstants);
    virtual std::unique_ptr<ParametersParsingHelper>
    CreateParametersParsingHelper(InstrumentParamDesc* inTable, bool inHostVisible,
                                  bool inMidiCcHelpers, bool inAllowAssignableInternal,
                                  bool inMidiAssignableByDefault);

    // Sections and blocks.
    void ReadParameterSections();
    void ReadAndInsertParamsTags(const Node* inSection, ParsingContext& ioContext,
                                 ParametersParsingHelper& ioHelper, const SectionScope& inScope);
    uint64_t CountParameters(const Node* inSection, ParametersParsingHelper& ioHelper,
                             ParsingContext& ioContext);
    // The if rule: true when the content is to be read.
    static bool ReadIfNode(const Node* inIf, ParsingContext& ioContext);
    uint64_t CountIfNode(const Node* inIf, ParametersParsingHelper& ioHelper,
                         ParsingContext& ioContext);
    static const Node* LoadIncludedDocument(const Node* inElement, ParsingContext& ioContext,
                                            std::filesystem::path& outPath);
    static std::string ExpandBlockIndex(std::string_view inText, std::string_view inContext,
                                        int32_t inOffset);

    // Constants and declarations.
    static bool ParseConstants(const Node* inNode, ParsingContext& ioContext);
    void ReadProcessorNode(const Node* inProcessor, bool inSingle);
    static void DeclareItemLists(const Node* inNode, ParsingContext& ioContext, bool inEmptyFirst);
    static void DeclareMappingTables(const Node* inNode, ParsingContext& ioContext);

    // Parameter elements.
    static ParameterDescriptor ReadParam(const Node* inParam, ParsingContext& ioContext,
                                         bool inHostVisible, const SectionScope& inScope,
                                         const std::string& inDefaultProcessor,
                                         bool inAllowAssignableInternal,
                                         bool inMidiAssignableByDefault);

    // Value mappings (also used by the parameter-info modifier actions).
    static void ReadValueMappings(const Node* inParam, const MappingAttributes& inAttributes,
                                  ParameterDescriptor& ioDescriptor, ParsingContext& ioContext);
    static std::optional<MappingTools::ValueMapping>
    ReadMappingAttributes(const Node* inElement, const std::string& inParamName,
                          ParsingContext& ioContext);
    static std::optional<MappingTools::ValueMapping>
    BuildValueMapping(const MappingAttributes& inAttributes, const std::string& inParamName,
                      ParsingContext& ioContext);

    // Item lists.
    static void ReadItemList(const Node* inParam, ParsingContext& ioContext,
                             ParameterDescriptor& ioDescriptor);
    static ParamItemList* ReadUnversionnedItemList(const Node* inNode, ParsingContext& ioContext,
                                                   const std::string& inName,
                                                   bool inValuesRequired);
    static void ReadVersionnedItemList(ParsingContext& ioContext, ParameterDescriptor& ioDescriptor,
                                       const Node* inItemList);
    static void AppendItemList(ParamItemList& ioTarget, const ParamItemList& inSource);
    static ParamItemList* GetItemListForBlock(ParsingContext& ioContext,
                                              const std::string& inListName,
                                              const std::string& inBlockName, int32_t inNbBlock);
    // The stepped series of inElement, appended to ioTarget or (without one) generated and
    // cached; ioValueCounter gives and receives the next processor value.
    static ParamItemList* GetPrecomputedFromToList(ParamItemList* ioTarget, const Node* inElement,
                                                   const std::string& inName,
                                                   ParsingContext& ioContext,
                                                   int32_t& ioValueCounter);

    // Reserved, automatic and mandatory parameters.
    bool InitVstReservedParameters(ParametersParsingHelper& ioHelper, bool inMainLoad);
    ParameterDescriptor& MakeProgramChangeParameter(ParameterDescriptor& ioDescriptor,
                                                    ParametersParsingHelper& ioHelper,
                                                    int32_t inChannel);
    bool AddAutomaticInternalParameters(ParametersParsingHelper& ioHelper);

    uint32_t GetInstrumentId() const { return mInstrumentId; }
    bool IsMainLoad() const { return mMainLoad; }
    const std::string& GetMainProcessorName() const { return mMainProcessorName; }
    ParsingContext& GetParsingContext() { return *mContext; }

protected:
    int32_t Load(const std::string& inArgument) final { return ReadContent(inArgument); }

private:
    int32_t ReadDocument();
    void ReadBlock(const Node* inBlock, ParsingContext& ioContext,
                   ParametersParsingHelper& ioHelper, const SectionScope& inScope);
    uint64_t CountParametersAt(const Node* inSection, ParametersParsingHelper& ioHelper,
                               ParsingContext& ioContext);

    uint32_t mInstrumentId;
    bool mMainLoad;
    std::vector<std::string> mControllerNames;
    std::unique_ptr<ParsingContext> mContext;
    const Node* mRootNode = nullptr;
    std::string mMainProcessorName;
    bool mSolvarraParams = true;
    bool mAllowAssignableInternalParam = false;
    bool mMidiAssignableByDefault = true;
    // Block instances the counting pass has met; the reading pass visits no more.
    uint64_t mBlockInstanceVisits = 0;

    friend bool CheckTalveskMandatoryParameterDescriptors(const ContentLoader& inLoader);
};

// After the read: the fixed parameters that other parts rely on are present and consistent.
// False (logged) when not.
bool CheckTalveskMandatoryParameterDescriptors(const ContentLoader& inLoader);
} // namespace Talvesk::WrapperLib
