#pragma once
// The mini file browser bound to up to two data parameters, the current file's path and the
// displayed name, so that the selection is saved with the preset. A path that comes back from
// a preset is selected and shown, but it is a save or delete target only inside the declared
// folders (the browser's own rule for every outside path).
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/widgets/files/MiniFileBrowser.h"

namespace Talvesk::JuceTalveskLib
{
class MiniFileBrowserControlled : public MiniFileBrowser, public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr size_t kFilePath = 0;
    static constexpr size_t kFileName = 1;

    // inIds and inTitles as the parameter attributes give them; the titles name the roles
    // "file-path" and "file-name". Throws CException for another title and for a bound
    // parameter that holds no data.
    MiniFileBrowserControlled(const std::string& inName, std::vector<Entry> inEntries,
                              std::vector<std::string> inExtensions,
                              DeclarativeUI::IParameterControllerGenerator* inGenerator,
                              const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles);
    ~MiniFileBrowserControlled() override;

    void SetCurrentFile(const std::string& inPath) override;
    void SetDisplayedName(const std::string& inText) override;
    void UpdateViewFromModel(int32_t inParamId) override;

    int32_t GetFilePathParamId() const { return mIds.at(kFilePath); }
    int32_t GetFileNameParamId() const { return mIds.at(kFileName); }

private:
    // The parameter's text: its bytes up to the first zero (the block is padded with zeros).
    std::string TextOf(int32_t inParamId) const;
};
} // namespace Talvesk::JuceTalveskLib
