// Reads arbitrary bytes as an instrument description that may include one other file: the
// input's text before the first line "----" is the description, the rest is "inc.xml" beside
// it. Whatever the bytes, the read ends with a result (1 or 2), never a crash, a hang or an
// unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "testsupport/fuzz/FuzzScratchFolder.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"

using namespace Talvesk::WrapperLib;

namespace
{
// Reads the same path every run: LoadOnce would read it only once per process.
class FuzzLoader : public ContentLoader
{
public:
    using ContentLoader::ContentLoader;
    void SetDescriptionPath(const std::string& inPath) { mPath = inPath; }
};

const std::filesystem::path& Folder()
{
    static const Talvesk::Test::FuzzScratchFolder sFolder("kv-description-fuzz-");
    return sFolder.path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const std::string_view input(reinterpret_cast<const char*>(inData), inSize);
    const size_t separator = input.find("\n----\n");
    const std::string_view description = input.substr(0, separator);
    const std::string_view included =
        separator == std::string_view::npos ? std::string_view() : input.substr(separator + 6);
    const std::filesystem::path path = Folder() / "description.xml";
    Talvesk::Test::WriteFuzzFile(path, description);
    Talvesk::Test::WriteFuzzFile(Folder() / "inc.xml", included);

    ProcessorDescriptors::Kill();
    InstrumentParamDescArray::Kill();
    FuzzLoader loader(68, (inSize & 1) != 0, {"Controller"});
    loader.SetDescriptionPath(path.string());
    const int32_t result = loader.ReadContent("fuzz");
    if (result != 1 && result != 2)
        __builtin_trap();
    return 0;
}
