/*
 * Turns an actions XML document, with the documents it includes, into listener objects held by one
 * slot. ReadActionsFile picks the path and ReadActionsFileAt runs a Reader on it: ReadMain builds
 * everything aside, then Commit hands it over. An exception during ReadMain skips Commit, and the
 * staged objects are destroyed with the Reader. One context with the constants, syntax version and
 * name resolver serves all nested documents, so it is filled before the first is parsed. Poly
 * limiters take a path of their own, because a file may give one to another slot.
 */
#include "wrapperlib/src/VST3/ActionsFile.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/strings/PathToUtf8String.h"
#include "basictools/xml/ReadFile.h"
#include "basictools/xml/XMLDocument.h"
#include "constants/ParameterActionKeys.h"
#include "constants/PresetParamKeys.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "wrapperlib/src/VST3/ParamForcer.h"
#include "wrapperlib/src/VST3/ProxyParameter.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/CustomablePresetParam.h"
#include "wrapperlib/src/actions/DiscreteParamSwapper.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/IActionController.h"
#include "wrapperlib/src/actions/ModMatrixManager.h"
#include "wrapperlib/src/actions/ParamInfoModifier.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/ParamReseter.h"
#include "wrapperlib/src/actions/ParamSplitter.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/src/actions/XMLDataLoader.h"

namespace Talvesk::WrapperLib
{
// These are defaulted here and not in the header, where the action classes are only declared:
// destroying a unique_ptr needs the complete type.
SlotActions::SlotActions() = default;
SlotActions::~SlotActions() = default;
SlotActions::SlotActions(SlotActions&&) noexcept = default;
SlotActions& SlotActions::operator=(SlotActions&&) noexcept = default;

// The poly limiter and the engine cache survive this call. A limiter already in the slot therefore
// still wins over one in the next file, and the cache stays until a later file brings its own.
void SlotActions::ClearForReload()
{
    mActions.clear();
    mPresetLocks.clear();
    mLinkedParams.clear();
    mSamplesManager.reset();
}

// Looks at the limiter and the cache too, so a slot may be non-empty straight after
// ClearForReload.
bool SlotActions::IsEmpty() const
{
    return mActions.empty() && mPresetLocks.empty() && mLinkedParams.empty() && !mSamplesManager &&
           !mPolyLimiter && !mEngineCache;
}

ParamIdResolver IActionsFileHost::GetNameResolver(uint32_t inSlot)
{
    return ParamIdResolver::ForSlot(GetActionController(), inSlot);
}

IParamListener* IActionsFileHost::CreateCustomAction(uint32_t /*inSlot*/,
                                                     const rapidxml::xml_node<char>& /*inNode*/,
                                                     ActionsBuildContext& /*ioContext*/)
{
    return nullptr;
}

void IActionsFileHost::ConnectSamplesManager(uint32_t /*inSlot*/, SamplesManager& /*ioManager*/) {}

namespace
{
namespace fs = std::filesystem;
using Node = rapidxml::xml_node<char>;

// Makes "sub\a.xml" into "sub/a.xml"; outside Windows a backslash is an ordinary character of a
// file name, not a separator.
std::string Forward(std::string inPath)
{
    std::replace(inPath.begin(), inPath.end(), '\\', '/');
    return inPath;
}

// Gives one file one key however its path is spelled, so that "x/../a.xml" and "a.xml" compare
// equal in the include check. If the file system cannot resolve the path, dots are removed by text
// alone and links stay unresolved.
fs::path IncludeKey(const fs::path& inPath)
{
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(inPath, error);
    return error ? inPath.lexically_normal() : canonical;
}

// One read: the actions built so far, kept aside until the whole file has been read.
class Reader
{
public:
    Reader(IActionsFileHost& ioHost, uint32_t inSlot) : mHost(ioHost), mSlot(inSlot) {}

    void ReadMain(const std::string& inPath)
    {
        // The context must be complete before ReadDocument, because actions receive the resolver
        // and the context as they are created.
        mContext.mSlot = mSlot;
        mContext.mResourcesFolder = mHost.GetResourcesFolder();
        mContext.mResolver = mHost.GetNameResolver(mSlot);
        // Every include, at any depth, and every constants file resolves against this folder.
        mTopFolder = fs::path(Forward(inPath)).parent_path();
        ReadDocument(inPath, true);
    }

    // Moves what was read into the slots; nothing is kept when the read failed before.
    void Commit(SlotActions& ioSlot)
    {
        auto append = [](auto& ioTo, auto& ioFrom)
        {
            // Moving leaves null pointers behind, hence the clear. Items go after those the slot
            // already holds, so reading a second file into a slot adds to its lists.
            for (auto& item : ioFrom)
                ioTo.push_back(std::move(item));
            ioFrom.clear();
        };
        append(ioSlot.mActions, mStaged.mActions);
        append(ioSlot.mPresetLocks, mStaged.mPresetLocks);
        append(ioSlot.mLinkedParams, mStaged.mLinkedParams);
        // Remembered now because the staged pointer is null once it has been moved, and the host
        // is told only at the end.
        const bool newSamplesManager = mStaged.mSamplesManager != nullptr;
        if (newSamplesManager)
            ioSlot.mSamplesManager = std::move(mStaged.mSamplesManager);
        if (mStaged.mEngineCache)
            ioSlot.mEngineCache = std::move(mStaged.mEngineCache);
        // The limiter's slot may differ from the one being read, so its record is asked of the
        // host. The test for an existing limiter is made again here, so a limiter in place is not
        // overwritten.
        for (auto& [slot, limiter] : mLimiters)
        {
            SlotActions* target = slot == mSlot ? &ioSlot : mHost.GetSlotActions(slot);
            if (target && !target->mPolyLimiter)
                target->mPolyLimiter = std::move(limiter);
        }
        mLimiters.clear();
        // Comes last, when the slot owns the manager and the rest of the read is in place.
        if (newSamplesManager)
            mHost.ConnectSamplesManager(mSlot, *ioSlot.mSamplesManager);
    }

private:
    void ReadDocument(const std::string& inPath, bool inMain)
    {
        const std::string path = Forward(inPath);
        const fs::path key = IncludeKey(fs::path(path));
        // The stack holds just the documents still open. A chain main, a, b, a is refused, while
        // main may include a twice in a row and then gets its actions twice.
        if (std::find(mIncludeStack.begin(), mIncludeStack.end(), key) != mIncludeStack.end())
            THROW_EXCEPTION("Actions file includes itself: " << path);
        std::string text = ReadFileToString(path);
        if (text.empty())
            THROW_EXCEPTION("Failed to read actions file " << path);
        XMLDocument document(std::move(text), false, path);
        const Node* root = nullptr;
        // Takes the first top-level element named "rootnode"; declarations, comments and other
        // elements before it are passed over.
        for (const Node* node = document.first_node(); node != nullptr; node = node->next_sibling())
            if (node->type() == rapidxml::node_element &&
                std::string_view(node->name(), node->name_size()) == "rootnode")
            {
                root = node;
                break;
            }
        if (root == nullptr)
            THROW_EXCEPTION(path << ": Node (rootnode) required not defined ");
        // The syntax version of the main file governs its includes as well; the attribute is not
        // read from an included root. The limit 2147483647 is the largest int32_t, so the cast
        // cannot turn negative. It is set before any action asks IsNewerSyntax.
        if (inMain)
            mContext.SetSyntaxVersion(static_cast<int32_t>(ActionReading::OptionalUnsigned(
                root, "syntax_version", &mContext, 1, 2147483647u)));
        // Constants are read before the actions of the same document, wherever they stand among
        // its elements; CreateAction then skips the "constants" element.
        ActionFileParsingHelper::ParseActionConstants(root, mContext, mTopFolder);
        // Pushed before the actions are parsed, since that is where nested includes are met. A
        // throw leaves the entry on the stack, which does no harm because the whole Reader is then
        // given up.
        mIncludeStack.push_back(key);
        ParseActionNodes(*root, path);
        mIncludeStack.pop_back();
    }

    void ParseActionNodes(const Node& inRoot, const std::string& inDocumentPath)
    {
        JuceTalveskLib::IterateChildNodes(
            &inRoot, mContext, [&](Node& inElement) { CreateAction(inElement, inDocumentPath); },
            JuceTalveskLib::kActionFileIterateFlags);
    }

    // Takes ownership of the raw pointer; a null result adds nothing to the list.
    template <typename Action> void Keep(Action* inAction)
    {
        if (inAction)
            mStaged.mActions.emplace_back(inAction);
    }

    // Picks the factory by element name, and an exception from any of them ends the whole read.
    // Built-in names are matched first, so the host is asked only about names not listed here and
    // cannot take over a built-in one. A new kind has to be placed before that last step.
    void CreateAction(Node& inElement, const std::string& inDocumentPath)
    {
        const std::string name(inElement.name(), inElement.name_size());
        IActionController* controller = &mHost.GetActionController();
        const ParamIdResolver& resolver = mContext.mResolver;
        ActionsBuildContext* context = &mContext;
        if (name == "constants")
            return;
        if (name == ParameterActionKeys::kParamInfoModifierAction)
            return Keep(ParamInfoModifier::Create(inElement, resolver, controller, context));
        if (name == ParameterActionKeys::kParamReseterAction)
            return Keep(ParamReseter::Create(inElement, name, resolver, controller, context));
        if (name == "local_preset_reseter")
            return Keep(
                LocalPresetReseter::Create(inElement, name, resolver, controller, context, mSlot));
        if (name == ParameterActionKeys::kParamLinkedAction)
        {
            if (ParamLinked* linked =
                    ParamLinked::Create(inElement, name, resolver, controller, context))
                mStaged.mLinkedParams.emplace_back(linked);
            return;
        }
        if (name == ParameterActionKeys::kPresetParametersLockAction)
        {
            mStaged.mPresetLocks.emplace_back(
                PresetParametersLock::Create(inElement, name, resolver, controller, context));
            return;
        }
        if (name == ParameterActionKeys::kSamplesManagerAction)
        {
            // Create runs before reset destroys an earlier staged manager, so with two such
            // elements in one read both exist for a moment and the later one stays.
            mStaged.mSamplesManager.reset(SamplesManager::Create(
                &inElement, resolver, controller, context, mHost.GetSlotInstrumentId(mSlot)));
            return;
        }
        if (name == "modmatrixmanager")
            return Keep(ModMatrixManager::Create(inElement, resolver, controller, context));
        if (name == ParameterActionKeys::kXmlDataLoaderAction)
            return Keep(XMLDataLoader::Create(inElement, name, resolver, controller, context));
        if (name == "param_forcer")
            return Keep(ParamForcer::Create(inElement, resolver, controller, context));
        if (name == "proxy_param")
            return Keep(ProxyParam::Create(inElement, resolver, controller, context));
        if (name == "discrete_param_swapper")
            return Keep(
                DiscreteParamSwapper::Create(inElement, name, resolver, controller, context));
        if (name == "poly_limiter")
            return KeepLimiter(PolyLimiter::Create(inElement, mSlot, controller, context));
        if (name == "engine_cache")
        {
            mStaged.mEngineCache.reset(EngineCache::Create(inElement, controller, context));
            return;
        }
        if (name == "param_splitter")
            return Keep(ParamSplitter::Create(inElement, resolver, controller, context));
        if (name == PresetParamKeys::kCustomablePresetParamAction)
            return Keep(CustomablePresetParam::Create(inElement, resolver, controller, context));
        if (name == ParameterActionKeys::kParamReseterOnLoadAction)
            return Keep(ParamReseterOnLoad::Create(inElement, name, resolver, controller, context));
        // The included document is read on the spot, so order is kept: elements A, an include
        // holding B and C, then D end up in mActions as A, B, C, D.
        if (name == "xmlfile_actions")
            return Include(inElement, inDocumentPath);
        IParamListener* custom = mHost.CreateCustomAction(mSlot, inElement, mContext);
        if (custom == nullptr)
            THROW_EXCEPTION("Unknown action: " << name);
        mStaged.mActions.emplace_back(custom);
    }

    void KeepLimiter(PolyLimiter* inLimiter)
    {
        // Owned from the start, so the early returns below destroy a limiter that is not wanted.
        std::unique_ptr<PolyLimiter> limiter(inLimiter);
        if (!limiter)
            return;
        const uint32_t slot = limiter->GetSlot();
        const SlotActions* target = mHost.GetSlotActions(slot);
        // The first limiter a slot gets is kept.
        if (target == nullptr)
        {
            TLOG("description", eLogError, "poly_limiter names slot " << slot << ", ignored");
            return;
        }
        // Two places must be checked: the slot's limiter from an earlier read, and those staged in
        // this read, which the slot does not show yet. If no slot has one and the file names slots
        // 1, 1 and 2, the first and the third are kept.
        if (target->mPolyLimiter || mLimiters.count(slot) != 0)
        {
            TLOG("description", eLogInfo,
                 "poly_limiter for slot " << slot << " ignored: the slot has one already");
            return;
        }
        mLimiters.emplace(slot, std::move(limiter));
    }

    void Include(const Node& inElement, const std::string& inDocumentPath)
    {
        const std::string fileName =
            ActionReading::RequiredText(&inElement, "filename", &mContext, inDocumentPath);
        // The base is the main file's folder, also for nested includes: with the main file in
        // "res", an include of "b.xml" inside "res/sub/a.xml" means "res/b.xml". An absolute file
        // name replaces the base altogether.
        const fs::path included = mTopFolder / Forward(fileName);
        std::error_code error;
        // A folder, or a path whose check fails, is skipped like a missing file. A file that is
        // there but empty or malformed is not skipped: ReadDocument throws and the whole read
        // fails.
        if (!fs::is_regular_file(included, error))
        {
            TLOG("description", eLogError,
                 "[XML] Could not get file: " << PathToUtf8String(included));
            return;
        }
        ReadDocument(PathToUtf8String(included), false);
    }

    IActionsFileHost& mHost;
    uint32_t mSlot;
    ActionsBuildContext mContext;
    // Holds all staged kinds except the limiters, which wait in mLimiters under the slot they
    // name.
    SlotActions mStaged;
    std::map<uint32_t, std::unique_ptr<PolyLimiter>> mLimiters;
    // Keys of the documents being read now, the main file first.
    std::vector<fs::path> mIncludeStack;
    fs::path mTopFolder;
};
} // namespace

namespace ActionsFile
{
void ReadActionsFile(IActionsFileHost& ioHost, uint32_t inSlot, const std::string& inInstrumentName)
{
    SlotActions* slot = ioHost.GetSlotActions(inSlot);
    if (slot == nullptr)
        THROW_EXCEPTION("No actions record for slot " << inSlot);
    std::string path;
    if (inSlot == 0)
        path = ioHost.GetMainActionsFilePath();
    else
    {
        // Clearing comes before the lookup, so the old instrument's actions go even when the new
        // one has no file or its file fails to read. Slot 0 is not cleared.
        slot->ClearForReload();
        path = ioHost.FindResourceFile(inInstrumentName + "_actions.xml");
    }
    ReadActionsFileAt(ioHost, inSlot, path);
}

void ReadActionsFileAt(IActionsFileHost& ioHost, uint32_t inSlot, const std::string& inPath)
{
    // Tested before the slot is looked up: with an empty path even an unknown slot returns quietly
    // instead of throwing.
    if (inPath.empty())
        return;
    SlotActions* slot = ioHost.GetSlotActions(inSlot);
    if (slot == nullptr)
        THROW_EXCEPTION("No actions record for slot " << inSlot);
    std::error_code error;
    if (!fs::exists(fs::path(Forward(inPath)), error))
    {
        // As when no file was found: the slot runs without actions.
        TLOG("description", eLogWarning,
             "Actions file " << Forward(inPath) << " not found: no actions for slot " << inSlot);
        return;
    }
    try
    {
        // The Reader lives inside the try block, so after a failure its staged actions are already
        // destroyed when the handlers log. Both handlers rethrow, and the caller has to deal with
        // the exception.
        Reader reader(ioHost, inSlot);
        reader.ReadMain(inPath);
        reader.Commit(*slot);
    }
    catch (const std::exception& e)
    {
        TLOG("description", eLogError,
             "Actions file " << Forward(inPath) << " not read: " << e.what());
        throw;
    }
    catch (...)
    {
        TLOG("description", eLogError, "Actions file " << Forward(inPath) << " not read");
        throw;
    }
}

bool ApplyParamForcers(SlotActions& ioSlot)
{
    bool changed = false;
    // The call stands left of the "or" on purpose: with changed first, the forcers after the first
    // one that changed a value would not be run. Other kinds of action fail the cast and are
    // passed over.
    for (const auto& action : ioSlot.mActions)
        if (auto* forcer = dynamic_cast<ParamForcer*>(action.get()))
            changed = forcer->ApplyForcedValues() || changed;
    return changed;
}
} // namespace ActionsFile
} // namespace Talvesk::WrapperLib
