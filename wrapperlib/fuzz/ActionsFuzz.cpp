// Reads arbitrary bytes as an actions file: constants, then every element through the action
// factories over a controller with parameters of every kind, then a few parameter changes and
// preset events. Whatever the text, each element gives an action or a documented error
// (CException; the registration's std::out_of_range for an unknown parameter), never a crash
// or a hang.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLDocument.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "testsupport/wrapper/FakeActionController.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/CustomablePresetParam.h"
#include "wrapperlib/src/actions/DiscreteParamSwapper.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/ModMatrixManager.h"
#include "wrapperlib/src/actions/ParamInfoModifier.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/ParamReseter.h"
#include "wrapperlib/src/actions/ParamSplitter.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/src/actions/XMLDataLoader.h"

using namespace Talvesk;
using namespace Talvesk::WrapperLib;

namespace
{
using Node = rapidxml::xml_node<char>;

// "F0".."F3" floats, "D0".."D3" discrete (2..5 items), "B0", "B1" data; "I*" are internal.
struct Params
{
    // The parameters live in this fake controller. The factories receive a plain pointer to it, so
    // a Params object has to outlive every action built on it.
    Test::FakeActionController mController;
    std::map<std::string, uint32_t> mNames;

    // Registers two groups of ten parameters, plain names first and then the "I" ones, and records
    // each name with its id so that Resolver and Drive agree with the controller.
    Params()
    {
        // One counter runs through both groups, so the low bits never repeat. The first group
        // takes 0 to 9 (F0 is 0, D0 is 1, F1 is 2, B1 is 9), and IF0 then gets 0x8000000A.
        uint32_t next = 0;
        for (const bool internal : {false, true})
        {
            const std::string prefix = internal ? "I" : "";
            const uint32_t bit = internal ? 0x80000000u : 0;
            for (int i = 0; i < 4; ++i)
            {
                mController.AddFloatParam(bit | next, 0.25f * static_cast<float>(i));
                // The increment sits in the last use of the counter for this parameter. Moving it
                // into the registration above would store an id that belongs to the next
                // parameter.
                mNames[prefix + "F" + std::to_string(i)] = bit | next++;
                // The item texts count up from 1 and their number grows with the index: D0 has "1"
                // and "2", D3 has "1" to "5".
                std::vector<std::string> items;
                for (int k = 0; k < i + 2; ++k)
                    items.push_back(std::to_string(k + 1));
                mController.AddFloatParam(bit | next, 0.f, items);
                mNames[prefix + "D" + std::to_string(i)] = bit | next++;
            }
            for (int i = 0; i < 2; ++i)
            {
                mController.AddDataParam(bit | next, 4u * static_cast<uint64_t>(i + 1));
                mNames[prefix + "B" + std::to_string(i)] = bit | next++;
            }
        }
        mController.GetFakePresetManager().InstallBrowserController();
        // Nothing here reads the call log: keep it from growing with the listener trees.
        mController.SetCallLogLimit(0);
    }

    ParamIdResolver Resolver() const
    {
        // The lambda holds its own copy of the map, so a resolver stays usable wherever it is
        // copied. A name that was not registered gives kUnknownParamId instead of an exception;
        // rejecting it is left to the factory.
        return ParamIdResolver(
            [names = mNames](const std::string& inName)
            {
                const auto it = names.find(inName);
                return it == names.end() ? kUnknownParamId : it->second;
            });
    }
};

// Picks the factory by element name and returns its raw pointer, which the caller must take over.
// A new kind of action is reached by this harness only after it gets a branch here.
IParamListener* CreateAction(Node& inNode, Params& ioParams, JuceTalveskLib::BasicShared& ioShared)
{
    // Built from pointer and length because rapidxml keeps the size of a name separately and does
    // not promise a terminator in every parse mode.
    const std::string name(inNode.name(), inNode.name_size());
    IActionController* controller = &ioParams.mController;
    auto resolver = ioParams.Resolver();
    if (name == "param_info_modifier")
        return ParamInfoModifier::Create(inNode, resolver, controller, &ioShared);
    if (name == "param_reseter")
        return ParamReseter::Create(inNode, name, resolver, controller, &ioShared);
    if (name == "local_preset_reseter")
        return LocalPresetReseter::Create(inNode, name, resolver, controller, &ioShared);
    if (name == "param_reseter_onload")
        return ParamReseterOnLoad::Create(inNode, name, resolver, controller, &ioShared);
    if (name == "param_linked")
        return ParamLinked::Create(inNode, name, resolver, controller, &ioShared);
    if (name == "preset_parameters_lock")
        return PresetParametersLock::Create(inNode, name, resolver, controller, &ioShared);
    if (name == "samplesmanager")
        return SamplesManager::Create(&inNode, resolver, controller, &ioShared, 15);
    if (name == "modmatrixmanager")
        return ModMatrixManager::Create(inNode, resolver, controller, &ioShared);
    if (name == "xml_data_loader")
        return XMLDataLoader::Create(inNode, name, resolver, controller, &ioShared);
    if (name == "discrete_param_swapper")
        return DiscreteParamSwapper::Create(inNode, name, resolver, controller, &ioShared);
    if (name == "poly_limiter")
    {
        // Drive only changes parameters and sends preset events, so Apply is called here, directly
        // after creation, to run that path as well.
        auto* limiter = PolyLimiter::Create(inNode, 0, controller, &ioShared);
        limiter->Apply(1, false);
        return limiter;
    }
    if (name == "engine_cache")
        return EngineCache::Create(inNode, controller, &ioShared);
    if (name == "param_splitter")
        return ParamSplitter::Create(inNode, resolver, controller, &ioShared);
    if (name == "customablepresetparam")
        return CustomablePresetParam::Create(inNode, resolver, controller, &ioShared);
    // An unmatched name leaves by exception, so it never looks like a factory that returned null.
    THROW_EXCEPTION("Unknown action: " << name);
}

// Sends values to every registered parameter, then the preset events. The map is sorted by name,
// so the order is the same on every run: B0, B1, D0 to D3, F0 to F3, then the "I" names.
void Drive(Params& ioParams)
{
    auto& controller = ioParams.mController;
    const float values[] = {0.f, 0.3f, 0.5f, 1.f};
    // The source alternates between 3 and 4 after each float or discrete parameter: D0 is changed
    // from 3, D1 from 4, D2 from 3. Data parameters leave it as it is, because their branch
    // continues before the switch.
    uint32_t source = 3;
    for (const auto& [name, id] : ioParams.mNames)
    {
        // Only the data parameters have a "B" in their name, so this test separates them. A float
        // or discrete parameter added under a name with that letter would be sent bytes.
        if (name.find('B') != std::string::npos)
        {
            // The zero in the middle makes the length matter: code that treated the data as a C
            // string would see three bytes instead of five.
            const uint8_t bytes[5] = {1, 2, 3, 0, 5};
            controller.SetParamValue(source, id, ParamValue::FromData(bytes, sizeof(bytes)));
            continue;
        }
        for (const float value : values)
            controller.SetParamValue(source, id, ParamValue(value));
        source = source == 3 ? 4 : 3;
    }
    for (const int32_t event : {0, 1, 2})
        controller.GetFakePresetManager().SendEvent(event);
}
} // namespace

// Builds everything afresh for each input, so no parameter value or action carries over from one
// run to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    std::unique_ptr<XMLDocument> document;
    try
    {
        // The length is passed explicitly, so zero bytes inside the input reach the parser instead
        // of ending the text.
        document =
            ParseXMLString(std::string(reinterpret_cast<const char*>(inData), inSize), false);
    }
    catch (const CException&)
    {
        // Text that is not valid XML is an expected outcome; there is nothing to build from it.
        return 0;
    }
    Node* root = document->GetRootElement();
    if (root == nullptr)
        return 0;
    // The order of these three declarations matters. Locals are destroyed in reverse, so the
    // actions go first, while the shared data and the controller they were given still exist, even
    // when an exception leaves the function.
    Params params;
    JuceTalveskLib::BasicShared shared;
    std::vector<std::unique_ptr<IParamListener>> actions;
    try
    {
        // Set before the constants and the elements are read, so both see the version from the
        // file. Text without a leading number becomes 0 through atoi.
        if (const auto* version = root->first_attribute("syntax_version"))
            shared.SetSyntaxVersion(std::atoi(version->value()));
        ActionFileParsingHelper::ParseActionConstants(root, shared, "/nonexistent-actions-folder");
        JuceTalveskLib::IterateChildNodes(
            root, shared,
            [&](Node& inChild)
            {
                // These two elements have no factory and would end in the "Unknown action"
                // exception, so they are passed over first.
                const std::string name(inChild.name(), inChild.name_size());
                if (name == "constants" || name == "xmlfile_actions")
                    return;
                // The try is inside the callback so that a refused element costs only itself: with
                // a bad first element and a good second one, the second is still built.
                // std::out_of_range needs its own handler because it derives from
                // std::logic_error, not std::runtime_error.
                try
                {
                    // A factory may return null without throwing; such a result is not stored.
                    if (IParamListener* action = CreateAction(inChild, params, shared))
                        actions.emplace_back(action);
                }
                catch (const CException&)
                {
                }
                catch (const std::out_of_range&)
                {
                }
                catch (const std::runtime_error&)
                {
                }
            },
            JuceTalveskLib::kActionFileIterateFlags);
        // Runs once all elements have been read, with the accepted actions still alive. An
        // exception from the constants skips it.
        Drive(params);
    }
    catch (const CException&)
    {
    }
    // Placed after the try so that it also runs when the constants or Drive threw. The actions end
    // here, before the objects they point to.
    actions.clear();
    return 0;
}
