/*
 * Reads an instrument's XML description into its parameter table. ReadContent guards the run;
 * ReadDocument takes version, flags, processors, constants, item lists and mapping tables, then
 * ReadParameterSections handles the vst and internal sections. Each section is walked twice:
 * CountParametersAt bounds and counts what blocks, includes and conditions expand to, then
 * ReadAndInsertParamsTags and ReadBlock recurse through it in file order and add the parameters.
 * Both walks share one ParsingContext with its cache of included files, and they must expand the
 * same elements. A SectionScope carries prefixes and groups from a block down to its content.
 */
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"

#include <atomic>
#include <cctype>
#include <limits>
#include <system_error>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/strings/PathToUtf8String.h"
#include "basictools/strings/PathUtils.h"
#include "basictools/timing/CTiming.h"
#include "basictools/xml/xml_tools.h"
#include "wrapperlib/src/LogCategories.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/TalveskProcessor/DescriptionReading.h"
#include "wrapperlib/src/TalveskProcessor/ParametersParsingHelper.h"
#include "wrapperlib/src/TalveskProcessor/ParsingContext.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VST3/HostDetection.h"

namespace Talvesk::WrapperLib
{
using namespace Description;

namespace
{
using LogCategories::kDescriptionCategory;

// The host that runs this process, found once from the executable.
DescriptionHostKind DetectedHostKind()
{
    // A function static: the detection runs on the first call only, and concurrent first calls
    // wait for it.
    static const DescriptionHostKind sKind = []
    {
        const int kind = GetHostType();
        if (kind == kHostKindUnknown)
            return DescriptionHostKind::kUnknown;
        return GetHostName(kind, {}) == "Studio One" ? DescriptionHostKind::kStudioOne
                                                     : DescriptionHostKind::kOther;
    }();
    return sKind;
}
// Atomic, so that SetDescriptionHostKindQuery can swap the query while another thread asks for the
// host kind.
std::atomic<DescriptionHostKindQuery> sHostKindQuery{&DetectedHostKind};

// Controllers that host parameters of these names stand for.
struct MidiControllerParam
{
    const char* mName;
    int32_t mController;
};
// MIDI controller numbers end at 127; 128 and 129 stand for aftertouch and pitch bend, as in the
// VST3 SDK's own numbering.
constexpr MidiControllerParam kMidiControllerParams[] = {
    {"VST3_PitchBend", 129},         {"VST3_AfterTouch", 128},        {"VST3_CtrlSustainOnOff", 64},
    {"VST3_CtrlSustenutoOnOff", 66}, {"VST3_CtrlSoftPedalOnOff", 67}, {"VST3_CtrlExpression", 11},
    {"VST3_CtrlModWheel", 1},        {"VST3_CtrlBreath", 2},          {"VST3_CtrlAllNotesOff", 123},
    {"VST3_CtrlAllSoundsOff", 120},  {"VST3_CtrlOmniModeOff", 124},   {"VST3_CtrlOmniModeOn", 125},
    {"VST3_CtrlPolyModeOnOff", 126}, {"VST3_CtrlPolyModeOn", 127},
};

// Parameters and block instances of a section, bounded as they are summed.
struct Tally
{
    uint64_t mParams = 0;
    uint64_t mVisits = 0;
};

// Throws instead of passing inMax. The order of the tests keeps the subtraction from wrapping:
// inAdded is known to fit before it is taken from inMax. With a maximum of 100 and a total of 60,
// adding 40 passes and adding 41 throws.
void AddBounded(uint64_t& ioTotal, uint64_t inAdded, uint64_t inMax, const char* inWhat,
                const std::filesystem::path& inFile)
{
    if (inAdded > inMax || ioTotal > inMax - inAdded)
        THROW_EXCEPTION("Too many " << inWhat << " in " << PathToUtf8String(inFile) << " (at most "
                                    << inMax << ")");
    ioTotal += inAdded;
}

// Divides the limit rather than multiplying first, so the product cannot overflow before it is
// tested: with a maximum of 100 and 30 each, 100 / 30 = 3, so 3 passes as 90 and 4 throws. The
// test for 0 avoids a division by zero.
uint64_t MultiplyBounded(uint64_t inCount, uint64_t inEach, uint64_t inMax, const char* inWhat,
                         const std::filesystem::path& inFile)
{
    if (inEach != 0 && inCount > inMax / inEach)
        THROW_EXCEPTION("Too many " << inWhat << " in " << PathToUtf8String(inFile) << " (at most "
                                    << inMax << ")");
    return inCount * inEach;
}

// A missing attribute means one instance. 0 is accepted and leaves the block out; a negative count
// throws. Both walks use this function, so they expand a block alike.
int32_t ReadNbBlock(const Node* inBlock, ContentLoader::ParsingContext& ioContext)
{
    const Attribute* nbblock = FindAttribute(inBlock, "nbblock");
    if (nbblock == nullptr)
        return 1;
    const int32_t count =
        TruncateToInt32(ioContext.Evaluate(ValueOf(nbblock)), "Attribute nbblock");
    if (count < 0)
    {
        const Attribute* name = FindAttribute(inBlock, "name");
        THROW_EXCEPTION("Bad nbblock in block " << (name != nullptr ? ValueOf(name) : "") << ": "
                                                << count);
    }
    return count;
}

bool ReadBoolAttribute(const Node* inNode, std::string_view inName, bool inDefault)
{
    const Attribute* attribute = FindAttribute(inNode, inName);
    return attribute != nullptr ? xml_tools::GetBoolAttribute(attribute, NameOf(inNode))
                                : inDefault;
}

// An empty prefix takes no separator: "" and "Osc1" give "Osc1", while "Osc1" and "Env" give
// "Osc1_Env", or "Osc1Env" without the underscore.
std::string JoinPrefix(const std::string& inPrefix, const std::string& inPart, bool inUnderscore)
{
    if (inPrefix.empty())
        return inPart;
    return inPrefix + (inUnderscore ? "_" : "") + inPart;
}
} // namespace

void SetDescriptionHostKindQuery(DescriptionHostKindQuery inQuery)
{
    // Null brings back the built-in detection, so the stored pointer is never null and
    // GetDescriptionHostKind can call it without a test.
    sHostKindQuery.store(inQuery != nullptr ? inQuery : &DetectedHostKind);
}

DescriptionHostKind GetDescriptionHostKind()
{
    return sHostKindQuery.load()();
}

ContentLoader::ContentLoader(uint32_t inInstrumentId, bool inMainLoad,
                             std::vector<std::string> inControllerNames)
    : mInstrumentId(inInstrumentId), mMainLoad(inMainLoad),
      mControllerNames(std::move(inControllerNames))
{
    // The context gets a pointer back to this loader. The table found here is only a first value:
    // ReadDocument sets mParamTable again after ReadContent has called Create.
    mContext = std::make_unique<ParsingContext>(
        InstrumentParamDescArray::Get().Find(inInstrumentId), this);
}

// Defaulted here, where ParsingContext.h is included, because unique_ptr needs the complete type
// to delete the context.
ContentLoader::~ContentLoader() = default;

MappingTools::ValueMapping ContentLoader::CreateValueMapping(const std::string& inName)
{
    return MappingTools::ValueMapping(
        MappingTools::PotardMappingUtils::CreateMappingFromName(inName), 0.f, 1.f);
}

// Called by ReadDocument once item lists and mapping tables are declared and before any parameter
// is read. Does nothing here.
void ContentLoader::OnDeclarationsRead(ParsingContext&) {}

// Called by ReadDocument right after the description's own constants are parsed. It gets the map
// itself, ahead of the lists, tables and parameters. Does nothing here.
void ContentLoader::OnConstantsRead(ExpressionVariableHashMap&) {}

std::unique_ptr<ContentLoader::ParametersParsingHelper>
ContentLoader::CreateParametersParsingHelper(InstrumentParamDesc* inTable, bool inHostVisible,
                                             bool inMidiCcHelpers, bool inAllowAssignableInternal,
                                             bool inMidiAssignableByDefault)
{
    return std::make_unique<ParametersParsingHelper>(inTable, inHostVisible, inMidiCcHelpers,
                                                     inAllowAssignableInternal,
                                                     inMidiAssignableByDefault);
}

// Returns 1 on success and 2 on failure; what ReadDocument throws is logged here and goes no
// further. The argument is not used, the file is the one GetPath names.
int32_t ContentLoader::ReadContent(const std::string&)
{
    const std::string& path = GetPath();
    mContext->mCurrentFilePath = std::filesystem::u8path(path);
    CTiming timing("Read Parameter XML " + GetFileName(path), eLogInfo, "timing");
    // Stands before the path checks, so it also runs when the path is then found empty or
    // relative.
    InstrumentParamDescArray::Get().Create(mInstrumentId);
    if (path.empty())
    {
        TLOG(kDescriptionCategory, eLogNotice, "[XML] File not initialized, unlock and exit.");
        return 2;
    }
    // A relative path would depend on the process's current folder, which the host chooses.
    if (!IsAbsolutePath(path))
    {
        TLOG(kDescriptionCategory, eLogError,
             "[XML] Error on parse file " << path << " : the description path must be absolute");
        return 2;
    }
    TLOG(kDescriptionCategory, eLogNotice, "Parsing processor contents file " << path);
    try
    {
        const int32_t result = ReadDocument();
        // The root belongs to a document that is local to ReadDocument, so the pointer is dropped
        // as soon as that returns, and in both handlers as well.
        mRootNode = nullptr;
        if (result != 1)
            return result;
    }
    catch (const std::exception& inError)
    {
        mRootNode = nullptr;
        TLOG(kDescriptionCategory, eLogError,
             "[XML] Error on parse file " << path << " : " << inError.what());
        // A throw leaves parsed includes in the cache and at least the outermost file on the
        // stack; clearing both lets the next read start afresh.
        mContext->mIncludeCache.clear();
        mContext->mIncludeStack.clear();
        return 2;
    }
    catch (...)
    {
        mRootNode = nullptr;
        TLOG(kDescriptionCategory, eLogError, "[XML] Error on parse file " << path);
        mContext->mIncludeCache.clear();
        mContext->mIncludeStack.clear();
        return 2;
    }
    TLOG(kDescriptionCategory, eLogInfo, "[XML] Check Internal Params Mandatory.");
    // Comes after ReadDocument because the reserved and automatic parameters are added only at its
    // very end.
    if (!CheckTalveskMandatoryParameterDescriptors(*this))
    {
        TLOG(kDescriptionCategory, eLogNotice,
             "[XML] CheckTalveskMandatoryParameterDescriptors failed, exit." << path);
        mContext->mIncludeCache.clear();
        return 2;
    }
    mContext->mIncludeCache.clear();
    return 1;
}

int32_t ContentLoader::ReadDocument()
{
    const std::string& path = GetPath();
    // The node tree lives in these locals: pointers into it, mRootNode among them, are good only
    // until this method returns.
    xml_tools::Document document;
    std::string text;
    Node* root = xml_tools::LoadXMLRootNode(path, document, text);
    if (root == nullptr)
        THROW_EXCEPTION("Node (rootnode) required not defined ");
    mRootNode = root;

    // The description itself is the outermost file of the include stack.
    std::error_code error;
    // The same canonical form LoadIncludedDocument gives for included files. If it cannot be had,
    // the path is used as it stands.
    std::filesystem::path canonical = std::filesystem::canonical(mContext->mCurrentFilePath, error);
    if (error)
        canonical = mContext->mCurrentFilePath;
    mContext->mIncludeStack.assign(1, canonical);

    int major = 0;
    int minor = 0;
    int bugfix = 0;
    xml_tools::GetVersionAttribute(root, major, minor, bugfix);
    // 127 itself is accepted here and in the two tests below, so each number may run from 0 to
    // 127.
    if (major > 127)
        THROW_EXCEPTION("Version major should be inferior to 127");
    if (minor > 127)
        THROW_EXCEPTION("Version minor should be inferior to 127");
    if (bugfix > 127)
        THROW_EXCEPTION("Version bugfix should be inferior to 127");
    // Stored in 8 bits: a negative number would wrap into another version.
    if (major < 0 || minor < 0 || bugfix < 0)
        THROW_EXCEPTION("Version numbers should not be negative");
    InstrumentParamDesc& table =
        InstrumentParamDescArray::Get().GetInstrumentParamDesc(mInstrumentId);
    table.SetVersion(major, minor, bugfix);
    const Attribute* generated = FindAttribute(root, "instrument_version_generated");
    table.SetInstrumentVersionGenerated(generated != nullptr ? ValueOf(generated) : std::string());

    // For these three flags a missing attribute keeps the value the member already has.
    mSolvarraParams = ReadBoolAttribute(root, "solvarra_params", mSolvarraParams);
    mAllowAssignableInternalParam =
        ReadBoolAttribute(root, "allow-assignable-internal-param", mAllowAssignableInternalParam);
    mMidiAssignableByDefault =
        ReadBoolAttribute(root, "midi-assignable-by-default", mMidiAssignableByDefault);

    const Node* firstProcessor = FirstChild(root, "processor");
    const Node* lastProcessor = nullptr;
    for (const Node* p = firstProcessor; p != nullptr; p = NextSibling(p, "processor"))
        lastProcessor = p;
    // True for exactly one processor node: with none the first is null, with several the first and
    // last differ.
    const bool single = firstProcessor != nullptr && firstProcessor == lastProcessor;
    if (mMainLoad)
        for (const Node* p = firstProcessor; p != nullptr; p = NextSibling(p, "processor"))
            ReadProcessorNode(p, single);

    mMainProcessorName.clear();
    if (single)
    {
        // Without the main-load flag nothing required the attribute: no main processor then.
        const Attribute* instance = FindAttribute(firstProcessor, "instance");
        if (instance != nullptr)
            mMainProcessorName = ValueOf(instance);
    }
    else
    {
        // With no processor node, or several, the name comes from the descriptors: the first one
        // marked main wins, and without any the default descriptor stands in.
        const ProcessorDescriptors& processors = *ProcessorDescriptors::GetInstance();
        const ProcessorDescriptor* main = nullptr;
        for (const ProcessorDescriptor& descriptor : processors.GetDescriptors())
            if (descriptor.mMain)
            {
                main = &descriptor;
                break;
            }
        if (main == nullptr)
        {
            TLOG(kDescriptionCategory, eLogError,
                 "ProcessorDescriptors: main processor not found.");
            main = &processors.GetDefaultDescriptor();
        }
        mMainProcessorName = main->mProcessorInstanceName;
    }

    // Constants left from an earlier read are dropped first. Then the order counts: constants,
    // lists and tables have to be in the context before the sections that refer to them are read.
    mContext->mNumericConstants.clear();
    if (!ParseConstants(root, *mContext))
        THROW_EXCEPTION("[Param XML] Couldn't parse constants node.");
    OnConstantsRead(mContext->mNumericConstants);
    // ReadParameterSections dereferences this pointer, so it has to be set before that call.
    mContext->mParamTable = &table;
    DeclareItemLists(root, *mContext, true);
    DeclareMappingTables(root, *mContext);
    OnDeclarationsRead(*mContext);
    ReadParameterSections();
    return 1;
}

void ContentLoader::ReadParameterSections()
{
    const Node* vst = FirstChild(mRootNode, "vst");
    if (vst == nullptr)
        THROW_EXCEPTION("Node (vst) required not defined ");
    if (NextSibling(vst, "vst") != nullptr)
        THROW_EXCEPTION("Only one vst node is allowed");
    // Both sections are checked before either is read, so a file that lacks one adds no parameters
    // from the other.
    const Node* internal = FirstChild(mRootNode, "internal");
    if (internal == nullptr)
        THROW_EXCEPTION("Node (internal) required not defined ");
    if (NextSibling(internal, "internal") != nullptr)
        THROW_EXCEPTION("Only one internal node is allowed");

    InstrumentParamDesc& table = *mContext->mParamTable;
    // One helper serves both sections; its flags are switched further down, before the internal
    // section is read.
    std::unique_ptr<ParametersParsingHelper> helper = CreateParametersParsingHelper(
        &table, true, mMainLoad, mAllowAssignableInternalParam, mMidiAssignableByDefault);
    helper->mDefaultProcessorName = mMainProcessorName;

    // Reset once for the two counts that follow, so the limit on block instances covers both
    // sections together.
    mBlockInstanceVisits = 0;
    const uint64_t hostCount = CountParameters(vst, *helper, *mContext) +
                               (mMainLoad ? kReservedHostParamsWithHelpers : kReservedHostParams);
    const uint64_t internalCount =
        CountParameters(internal, *helper, *mContext) + kReservedInternalParams;
    // The counts are complete before the first parameter is added. That gives the table its room
    // up front, and a small file whose nested blocks multiply into a huge number is refused before
    // any of it is built.
    table.Reserve(hostCount, internalCount);

    // The empty scope stands for the top level: no prefixes and no groups yet.
    ReadAndInsertParamsTags(vst, *mContext, *helper, SectionScope{});

    if (mMainLoad && CLog::Get().IsEnabled("parameters", eLogInfo))
    {
        std::ostringstream listing;
        listing << "VST Parameters:\n";
        const auto& descriptors = table.GetVstParamDescriptors();
        // Only the leading run of automatable parameters is listed, as the loop ends at the first
        // one without the flag. The index printed is the position in the table.
        for (size_t i = 0; i < descriptors.size(); ++i)
        {
            if ((descriptors[i].mHostFlags & kHostAutomatable) == 0)
                break;
            listing << i << ": " << descriptors[i].mName << "\n";
        }
        CLog::Get().WriteLine("parameters", eLogInfo, listing.str());
    }

    for (const MidiControllerParam& entry : kMidiControllerParams)
        table.RegisterMidiControllerParams(entry.mName, entry.mController);

    TLOG(kDescriptionCategory, eLogInfo, "[XML] Init Vst Reserved parameters.");
    InitVstReservedParameters(*helper, mMainLoad);
    TLOG(kDescriptionCategory, eLogInfo, "[XML] Init Vst Reserved parameters done.");

    // From here the helper works for the internal section. The switch must come after
    // InitVstReservedParameters, which still uses it for host parameters, and before the walk,
    // which passes mHostVisible on to ReadParam.
    helper->mAllAutomatableSoFar = true;
    helper->mHostVisible = false;
    ReadAndInsertParamsTags(internal, *mContext, *helper, SectionScope{});
    AddAutomaticInternalParameters(*helper);
}

uint64_t ContentLoader::CountParameters(const Node* inSection, ParametersParsingHelper& ioHelper,
                                        ParsingContext& ioContext)
{
    const uint64_t count = CountParametersAt(inSection, ioHelper, ioContext);
    if (count > kMaxSectionParameters)
        THROW_EXCEPTION("Too many parameters in section "
                        << NameOf(inSection) << " of "
                        << PathToUtf8String(ioContext.mCurrentFilePath) << ": " << count
                        << " (at most " << kMaxSectionParameters << ")");
    return count;
}

// Counts by kind of element rather than in file order. An element that ReadAndInsertParamsTags or
// ReadBlock learns to expand has to be expanded here too, otherwise the limits and the reserved
// room no longer match what is read.
uint64_t ContentLoader::CountParametersAt(const Node* inSection, ParametersParsingHelper& ioHelper,
                                          ParsingContext& ioContext)
{
    DescriptionNestingScope nesting(ioContext);
    const std::filesystem::path& file = ioContext.mCurrentFilePath;
    uint64_t total = 0;
    for (const Node* include = FirstChild(inSection, "xmlfile_parameters"); include != nullptr;
         include = NextSibling(include, "xmlfile_parameters"))
    {
        std::filesystem::path canonical;
        // The file name is resolved against the file that holds the include, so this comes before
        // the scope for the included file is opened.
        const Node* root = LoadIncludedDocument(include, ioContext, canonical);
        IncludedFileScope scope(ioContext, canonical);
        // Needed in this walk: ReadAndInsertParamsTags declares an included file's lists and
        // tables but does not parse its constants.
        ParseConstants(root, ioContext);
        AddBounded(total, CountParametersAt(root, ioHelper, ioContext), kMaxSectionParameters,
                   "parameters", canonical);
    }
    for (const Node* block = FirstChild(inSection, "block"); block != nullptr;
         block = NextSibling(block, "block"))
    {
        const uint64_t instances = static_cast<uint64_t>(ReadNbBlock(block, ioContext));
        const uint64_t visitsBefore = mBlockInstanceVisits;
        // The content is walked once whatever the count is. With nbblock 0 it adds nothing to the
        // sums, yet a mistake inside it still throws.
        const uint64_t inner = CountParametersAt(block, ioHelper, ioContext);
        // The content is read once per instance, nested blocks included.
        const uint64_t innerVisits = mBlockInstanceVisits - visitsBefore;
        // The visits of the content are taken back out and added again multiplied, plus one for
        // the block itself. An outer block of 4 holding an inner block of 3 with 2 params: the
        // inner one gives 3 * (0 + 1) = 3 visits and 6 parameters, the outer one 4 * (3 + 1) = 16
        // visits and 24 parameters.
        mBlockInstanceVisits = visitsBefore;
        // Visits have a limit of their own because nested blocks without a single param take time
        // to read while their parameter count stays 0.
        AddBounded(mBlockInstanceVisits,
                   MultiplyBounded(instances, innerVisits + 1, kMaxBlockInstanceVisits,
                                   "block instances", file),
                   kMaxBlockInstanceVisits, "block instances", file);
        AddBounded(total,
                   MultiplyBounded(instances, inner, kMaxSectionParameters, "parameters", file),
                   kMaxSectionParameters, "parameters", file);
    }
    for (const Node* param = FirstChild(inSection, "param"); param != nullptr;
         param = NextSibling(param, "param"))
        AddBounded(total, 1, kMaxSectionParameters, "parameters", file);
    for (const Node* ifNode = FirstChild(inSection, "if"); ifNode != nullptr;
         ifNode = NextSibling(ifNode, "if"))
        AddBounded(total, CountIfNode(ifNode, ioHelper, ioContext), kMaxSectionParameters,
                   "parameters", file);
    return total;
}

// Strict on purpose of the value: after substitution and evaluation only 0 and 1 are accepted, so
// a count or a mistyped constant throws rather than passing as true.
bool ContentLoader::ReadIfNode(const Node* inIf, ParsingContext& ioContext)
{
    const std::string constant = RequireAttribute(inIf, "constant", "if");
    const int32_t value = TruncateToInt32(ioContext.Evaluate(ioContext.SubstituteText(constant)),
                                          "Attribute constant of <if>");
    if (value != 0 && value != 1)
        THROW_EXCEPTION("<if>: constant must evaluate to 0 or 1.");
    return value == 1;
}

uint64_t ContentLoader::CountIfNode(const Node* inIf, ParametersParsingHelper& ioHelper,
                                    ParsingContext& ioContext)
{
    // A condition that is off counts as 0 and its content is not looked at, just as the reading
    // walk skips it.
    return ReadIfNode(inIf, ioContext) ? CountParametersAt(inIf, ioHelper, ioContext) : 0;
}

// Goes through the children in file order, so parameters reach the helper in the order they are
// written. It calls itself for conditions and includes, and through ReadBlock for blocks; an
// element name it does not know throws.
void ContentLoader::ReadAndInsertParamsTags(const Node* inSection, ParsingContext& ioContext,
                                            ParametersParsingHelper& ioHelper,
                                            const SectionScope& inScope)
{
    DescriptionNestingScope nesting(ioContext);
    TLOG(kDescriptionCategory, eLogInfo,
         "ReadAndInsertParamsTags " << NameOf(inSection)
                                    << ", inBlockNodeName:" << inScope.mNamePrefix);
    for (const Node* child = FirstElement(inSection); child != nullptr; child = NextElement(child))
    {
        const std::string_view name = NameOf(child);
        if (name == "if")
        {
            // The content gets the scope unchanged: a condition adds neither a prefix nor a group.
            if (ReadIfNode(child, ioContext))
                ReadAndInsertParamsTags(child, ioContext, ioHelper, inScope);
        }
        else if (name == "param")
        {
            ParameterDescriptor descriptor = ReadParam(
                child, ioContext, ioHelper.mHostVisible, inScope, ioHelper.mDefaultProcessorName,
                ioHelper.mAllowAssignableInternalParam, ioHelper.mMidiAssignableByDefault);
            if (descriptor.mName == "PluginEnabled")
                TLOG(kDescriptionCategory, eLogWarning,
                     "Deprecated mandatory parameter PluginEnabled found in xml parameters file, "
                     "consider removing it.");
            // Must come before AddParameter, which receives the descriptor by move and may leave
            // it empty.
            ioHelper.OnParameterRead(descriptor, child);
            ioHelper.AddParameter(std::move(descriptor));
        }
        else if (name == "block")
            ReadBlock(child, ioContext, ioHelper, inScope);
        else if (name == "xmlfile_parameters")
        {
            // The children of the included root are read as if they stood in place of this
            // element, with the same scope. The lists and tables of that file are declared first
            // so that its parameters find them.
            std::filesystem::path canonical;
            const Node* root = LoadIncludedDocument(child, ioContext, canonical);
            IncludedFileScope scope(ioContext, canonical);
            DeclareItemLists(root, ioContext, false);
            DeclareMappingTables(root, ioContext);
            ReadAndInsertParamsTags(root, ioContext, ioHelper, inScope);
        }
        else if (name == "constants" || name == "item_list" || name == "mapping-table")
            continue;
        else
            THROW_EXCEPTION("Node not enabled " << name << " under parent " << NameOf(inSection));
    }
}

// Reads the same content once per instance, each time with a new scope built from the outer one.
// Name, display, processor and group are worked out one after another because each has its own
// attributes and fallbacks; the name comes first as the others expand their texts against it.
void ContentLoader::ReadBlock(const Node* inBlock, ParsingContext& ioContext,
                              ParametersParsingHelper& ioHelper, const SectionScope& inScope)
{
    const std::string blockName = RequireAttribute(inBlock, "name");
    const int32_t count = ReadNbBlock(inBlock, ioContext);
    int32_t first = 1;
    // Numbering starts at 1 unless firstblock says otherwise. The range test below adds in 64
    // bits: a firstblock of 2147483647 passes with one instance and is refused with two.
    if (const Attribute* firstBlock = FindAttribute(inBlock, "firstblock"))
        first = TruncateToInt32(ioContext.Evaluate(ValueOf(firstBlock)), "Attribute firstblock");
    // The instance numbers must stay 32-bit integers too.
    if (count > 0 && static_cast<int64_t>(first) + count - 1 > std::numeric_limits<int32_t>::max())
        THROW_EXCEPTION("Bad firstblock in block " << blockName << ": " << first);
    bool underscore = ReadBoolAttribute(inBlock, "underscore", true);
    const Attribute* procName = FindAttribute(inBlock, "block_procname");
    const bool noPrefix = ReadBoolAttribute(inBlock, "block_procname_no_prefix", false);
    const Attribute* displayName = FindAttribute(inBlock, "display_name");
    const Attribute* groupName = FindAttribute(inBlock, "group_name");
    const Attribute* parentGroupName = FindAttribute(inBlock, "parent_group_name");
    // Both lists are indexed by instance further down without a range test, so each needs at least
    // count names; the count is passed along with the request.
    const ParamItemList* nameList = nullptr;
    if (const Attribute* list = FindAttribute(inBlock, "name_list"))
        nameList = GetItemListForBlock(ioContext, ValueOf(list), blockName, count);
    const ParamItemList* displayList = nullptr;
    if (const Attribute* list = FindAttribute(inBlock, "display_name_list"))
        displayList = GetItemListForBlock(ioContext, ValueOf(list), blockName, count);
    // A single unnamed block that only sets a group must not double the separator. Inside "Osc1"
    // its prefix becomes "Osc1_", and a nested block "Env" then gives "Osc1_Env" instead of
    // "Osc1__Env".
    if (blockName.empty() && (groupName != nullptr || parentGroupName != nullptr) && count == 1)
        underscore = false;

    for (int32_t i = 0; i < count; ++i)
    {
        // k counts instances from 1 and picks the attributes, while the suffix follows firstblock.
        // Block "Osc" with nbblock 3 and firstblock 5 gives Osc5, Osc6 and Osc7, and block2_name
        // renames Osc6. A single instance gets no suffix, even with firstblock set.
        const std::string k = std::to_string(i + 1);
        const std::string suffix =
            count == 1 ? std::string() : std::to_string(static_cast<int64_t>(first) + i);
        std::string instance;
        // The instance's own attribute goes before the list, and the list before the numbered
        // block name. Names from the first two are taken as they are, without the suffix.
        if (const Attribute* own = FindAttribute(inBlock, "block" + k + "_name"))
            instance = ValueOf(own);
        else if (nameList != nullptr)
            instance = nameList->mNames[static_cast<size_t>(i)];
        else
            instance = blockName + suffix;

        SectionScope scope;
        // Joined by the outer block's underscore setting; this block's own setting applies to what
        // is nested in it.
        scope.mNamePrefix = JoinPrefix(inScope.mNamePrefix, instance, inScope.mUnderscore);

        std::string display;
        // The prefix used for expansion already contains this instance, so a display text may
        // refer to its own number as well as to that of an outer block.
        if (const Attribute* own = FindAttribute(inBlock, "block" + k + "_displayname"))
            display = ExpandBlockIndex(ViewOf(own), scope.mNamePrefix, 0);
        else if (displayList != nullptr)
            display = displayList->mNames[static_cast<size_t>(i)];
        else if (displayName != nullptr)
        {
            display = ExpandBlockIndex(ViewOf(displayName), scope.mNamePrefix, 0);
            // The suffix follows display_name only when there is a text: "Oscillator " with two
            // instances gives "Oscillator 1" and "Oscillator 2", an empty one stays empty.
            if (!display.empty())
                display += suffix;
        }
        else
            display = instance;

        // An empty display text adds no level: parameters inside show the outer prefix alone.
        // Otherwise the parts are joined by a space, if the outer block uses separators.
        if (display.empty())
            scope.mDisplayPrefix = inScope.mDisplayPrefix;
        else if (inScope.mDisplayPrefix.empty())
            scope.mDisplayPrefix = display;
        else
            scope.mDisplayPrefix =
                inScope.mDisplayPrefix + (inScope.mUnderscore ? " " : "") + display;

        std::string processorPart;
        // The processor name takes the numeric suffix even when the instance itself was renamed by
        // an attribute or a list.
        if (procName != nullptr && procName->value_size() != 0)
            processorPart = ValueOf(procName) + suffix;
        scope.mProcessorNamePrefix =
            JoinPrefix(inScope.mProcessorNamePrefix, processorPart, inScope.mUnderscore);

        const std::string groupLabel = !display.empty() ? display : instance;
        // To be called only where group_name is present, since it reads the attribute.
        const auto expandedGroup = [&]()
        { return ExpandBlockIndex(ViewOf(groupName), scope.mNamePrefix, 0); };
        if (parentGroupName != nullptr)
        {
            scope.mGroup = ValueOf(parentGroupName);
            scope.mSubgroup = groupName != nullptr ? expandedGroup() : groupLabel;
            // An empty parent_group_name folds both levels into one: in the outer group "Osc 1"
            // with the subgroup "Env", the group becomes "Osc 1 Env" and the subgroup is cleared.
            // Without an outer group, "Env" alone is the group.
            if (scope.mGroup.empty())
            {
                scope.mGroup = inScope.mGroup.empty() ? scope.mSubgroup
                                                      : inScope.mGroup + " " + scope.mSubgroup;
                scope.mSubgroup.clear();
            }
        }
        else if (!inScope.mGroup.empty())
        {
            // Inside a group the outer group stays. The first nested block supplies the subgroup,
            // and deeper ones keep it unless they bring a group_name: "Env" in "Osc1" gives Osc1 /
            // Env, and a block inside "Env" remains there.
            scope.mGroup = inScope.mGroup;
            if (groupName != nullptr)
                scope.mSubgroup = expandedGroup();
            else
                scope.mSubgroup = inScope.mSubgroup.empty() ? groupLabel : inScope.mSubgroup;
        }
        else
        {
            scope.mGroup = groupName != nullptr ? expandedGroup() : groupLabel;
            scope.mSubgroup = inScope.mSubgroup;
        }
        scope.mUnderscore = underscore;
        scope.mNoPrefix = noPrefix;
        ReadAndInsertParamsTags(inBlock, ioContext, ioHelper, scope);
    }
}

const ContentLoader::Node* ContentLoader::LoadIncludedDocument(const Node* inElement,
                                                               ParsingContext& ioContext,
                                                               std::filesystem::path& outPath)
{
    std::string fileName = RequireAttribute(inElement, "filename");
    // Included files live beside the including one: the name is joined as text, so an absolute
    // name does not replace the folder.
    fileName = ToNativeSeparators(fileName);
    std::filesystem::path path = ioContext.mCurrentFilePath.parent_path();
    path += "/";
    path += std::filesystem::u8path(fileName);
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        THROW_EXCEPTION("xml file '" << PathToUtf8String(path) << "' not found.");
    // The canonical path is the cache key, so different spellings of one file share an entry.
    std::filesystem::path canonical = std::filesystem::canonical(path, error);
    if (error)
        THROW_EXCEPTION("xml file '" << PathToUtf8String(path) << "' not found.");
    outPath = canonical;
    // Both walks and each block instance come through here, but a file is parsed only once. If
    // loading throws, the new entry stays null and another request would try again.
    std::unique_ptr<XmlDocument>& cached = ioContext.mIncludeCache[canonical];
    if (cached == nullptr)
    {
        std::unique_ptr<XmlDocument> loaded;
        if (!LoadXmlDocument(canonical, loaded))
            THROW_EXCEPTION("Failed to parse xml file '" << PathToUtf8String(canonical) << "'");
        cached = std::move(loaded);
    }
    if (cached->mRoot == nullptr)
        THROW_EXCEPTION("xml file '" << PathToUtf8String(canonical) << "' has no root node.");
    // The cache owns the tree, so the node is valid until ReadContent clears mIncludeCache.
    return cached->mRoot;
}

// Replaces each "IDX_" and the block name after it by that block's number in inContext, plus
// inOffset. "Env IDX_Osc" with the context "Osc3_Env2" becomes "Env 3".
std::string ContentLoader::ExpandBlockIndex(std::string_view inText, std::string_view inContext,
                                            int32_t inOffset)
{
    static constexpr std::string_view kMarker = "IDX_";
    std::string result(inText);
    size_t position = result.find(kMarker);
    while (position != std::string::npos)
    {
        const size_t tokenStart = position + kMarker.size();
        // The block name ends at an underscore, a space, the next marker or the end of the text.
        // "IDX_OscIDX_Env" therefore holds two names and gives "32" with the context above.
        size_t tokenEnd = result.find_first_of("_ ", tokenStart);
        const size_t nextMarker = result.find(kMarker, tokenStart);
        if (nextMarker < tokenEnd)
            tokenEnd = nextMarker;
        if (tokenEnd == std::string::npos)
            tokenEnd = result.size();
        const std::string token = result.substr(tokenStart, tokenEnd - tokenStart);
        if (token.empty())
            THROW_EXCEPTION("Empty block name in '" << inText << "' for parameter " << inContext);
        // Only a match followed by a digit counts: in "OscMix_Osc2" the first "Osc" is passed over
        // and the second gives 2. With several such matches the first one is used.
        size_t found = inContext.find(token);
        while (found != std::string::npos &&
               !(found + token.size() < inContext.size() &&
                 std::isdigit(static_cast<unsigned char>(inContext[found + token.size()]))))
            found = inContext.find(token, found + 1);
        if (found == std::string::npos)
            THROW_EXCEPTION("Couldn't find idx in block " << token << " for parameter "
                                                          << inContext);
        size_t digitsEnd = found + token.size();
        while (digitsEnd < inContext.size() &&
               std::isdigit(static_cast<unsigned char>(inContext[digitsEnd])))
            ++digitsEnd;
        const std::string_view digits =
            inContext.substr(found + token.size(), digitsEnd - found - token.size());
        // Tested after each digit, so the 64-bit value cannot overflow however long the run is:
        // 2147483647 passes, 2147483648 throws. Leading zeros drop out, "Osc03" gives 3.
        int64_t number = 0;
        for (char digit : digits)
        {
            number = number * 10 + (digit - '0');
            if (number > std::numeric_limits<int32_t>::max())
                THROW_EXCEPTION("Bad block index for parameter " << inContext << ": " << digits);
        }
        const std::string replacement = std::to_string(number + inOffset);
        result.replace(position, tokenEnd - position, replacement);
        // The search goes on behind the inserted number, so each round moves forward and the loop
        // ends.
        position = result.find(kMarker, position + replacement.size());
    }
    return result;
}
} // namespace Talvesk::WrapperLib
