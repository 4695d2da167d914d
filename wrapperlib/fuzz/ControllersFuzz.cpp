// Reads arbitrary bytes as controller definitions: the input's text up to the first line "----"
// is the main file, up to the second the file it may include ("inc.xml"), the rest the user's
// own file. Whatever the bytes, the load ends with a result or a refusal, never a crash, a hang
// or an unbounded allocation, and a refusal leaves no definitions behind.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "testsupport/fuzz/FuzzScratchFolder.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"

using namespace Talvesk::WrapperLib;

namespace
{
const std::filesystem::path& Folder()
{
    static const Talvesk::Test::FuzzScratchFolder sFolder("kv-controllers-fuzz-");
    return sFolder.path;
}

// Ports are never opened: reading runs off the message thread.
class NoPorts : public IMidiOutputPortFactory
{
public:
    std::unique_ptr<IMidiOutputPort> OpenPortByName(const std::string&) override { return nullptr; }
    std::unique_ptr<IMidiOutputPort> OpenPortByIndex(int32_t) override { return nullptr; }
    std::string GetOpenFailureMessage(const std::string&) override { return {}; }
};

OutputMidiManager& Manager()
{
    static OutputMidiManager* sManager = []
    {
        OutputMidiManager::Options options;
        options.mMakeSharedPortFactory = [](OutputMidiManager::StateListener)
        { return std::make_unique<NoPorts>(); };
        options.mListOutputDevices = [] { return OutputMidiManager::DeviceList{"A", "B"}; };
        options.mUserControllersFile = (Folder() / "user.xml").string();
        return new OutputMidiManager(nullptr, std::move(options));
    }();
    return *sManager;
}

std::string_view Cut(std::string_view& ioRest)
{
    const size_t separator = ioRest.find("\n----\n");
    const std::string_view part = ioRest.substr(0, separator);
    ioRest =
        separator == std::string_view::npos ? std::string_view() : ioRest.substr(separator + 6);
    return part;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    std::string_view rest(reinterpret_cast<const char*>(inData), inSize);
    const std::filesystem::path path = Folder() / "controllers.prefmidi.xml";
    Talvesk::Test::WriteFuzzFile(path, Cut(rest));
    Talvesk::Test::WriteFuzzFile(Folder() / "inc.xml", Cut(rest));
    Talvesk::Test::WriteFuzzFile(Folder() / "user.xml", rest);

    const auto resolve = [](const std::string& inName) -> int32_t {
        return inName == "A" ? 1 : inName == "B" ? 2 : -1;
    };
    OutputMidiManager& manager = Manager();
    try
    {
        manager.LoadMIDIControllersFile(path.string(), resolve);
    }
    catch (const std::exception&)
    {
        if (!manager.GetControllers().empty())
            __builtin_trap();
    }
    try
    {
        OutputMidiManager::ParseControllerNames(path.string(), (inSize & 1) != 0,
                                                (Folder() / "user.xml").string());
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
