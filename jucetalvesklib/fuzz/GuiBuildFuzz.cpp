// Reads arbitrary bytes as a root GUI description and runs a whole build pass over it, with an
// included file and a template file beside it. Whatever the text, the build answers true or
// false with an error text: no crash, no hang, and a failed pass leaves no template behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/Defaults/BasicMidiAssignmentManager.h"

using namespace Talvesk;
using namespace Talvesk::JuceTalveskLib;

namespace
{
class FuzzBuilder : public DeclarativeUI::UIBuilder
{
public:
    using UIBuilder::UIBuilder;
    DeclarativeUI::IParameterController* CreateController(int32_t, DeclarativeUI::SmartComponent*,
                                                          DeclarativeUI::IViewControlled*) override
    {
        return nullptr;
    }
    void RebindController(DeclarativeUI::IParameterController*, int32_t) override {}
};

void WriteFile(const std::filesystem::path& inPath, const std::string& inText)
{
    std::ofstream out(inPath, std::ios::binary | std::ios::trunc);
    out << inText;
}

// The resources folder of the process, with the files the descriptions may include; removed
// when the process ends.
struct ResourcesFolder
{
    ResourcesFolder()
        : mPath(std::filesystem::temp_directory_path() /
                ("kv-gui-build-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(mPath / "gui_xml");
        WriteFile(mPath / "gui_xml/templates.xml",
                  R"(<rootnode syntax_version="2"><constants><double name="TW" value="12"/>)"
                  R"(</constants><templates><template id="cell"><attribute name="n" )"
                  R"(type="string"/><smartcomponent title="cell ${n}" x="0" y="0" w="TW" )"
                  R"(h="TW"/></template></templates></rootnode>)");
        WriteFile(mPath / "gui_xml/panel.xml",
                  R"(<rootnode syntax_version="2"><templates><template id="own">)"
                  R"(<smartcomponent title="own" x="0" y="0" w="5" h="5"/></template>)"
                  R"(</templates><components><template:own/></components></rootnode>)");
        Resources::GetInstance()->SetResourcesFolder(mPath.string());
    }
    ~ResourcesFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    std::filesystem::path mPath;
};

const std::filesystem::path& Folder()
{
    static const ResourcesFolder sFolder;
    return sFolder.mPath;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const std::filesystem::path path = Folder() / "gui.xml";
    WriteFile(path, std::string(reinterpret_cast<const char*>(inData), inSize));
    BasicMidiAssignmentManager midi;
    DeclarativeUI::SmartComponent root("Root");
    root.setBounds(0, 0, 400, 300);
    {
        FuzzBuilder builder(nullptr, midi, &root, 0);
        const bool built = builder.BuildUI(path.string(), "", "", false, nullptr);
        if (!built && builder.GetLastError().empty())
            std::abort();
        if (builder.GetShared().mTemplates.Size() != 0)
            std::abort();
    }
    root.ClearChildren();
    return 0;
}
