/*
 * Ties the browser's current path and displayed name to two optional data parameters. When a role
 * is bound, its setter only writes the parameter, and the view follows once UpdateViewFromModel is
 * called with that id. An unbound role has id -1 and goes straight to the base browser.
 */
#include "jucetalvesklib/src/widgets/files/MiniFileBrowserControlled.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "constants/ShapeScreenWidgetNames.h"
#include "jucetalvesklib/src/widgets/ParamDataText.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kControlledSource = "jucetalvesklib/src/widgets/MiniFileBrowser";

std::vector<std::string> ControlledRoleNames()
{
    return {ShapeScreenWidgetNames::kMiniFileBrowserParamNames.begin(),
            ShapeScreenWidgetNames::kMiniFileBrowserParamNames.end()};
}
} // namespace

MiniFileBrowserControlled::MiniFileBrowserControlled(const std::string& inName, std::vector<Entry> inEntries,
                                                     std::vector<std::string> inExtensions,
                                                     DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                                     const std::vector<int32_t>& inIds,
                                                     const std::vector<std::string>& inTitles)
    : MiniFileBrowser(inName, std::move(inEntries), std::move(inExtensions)),
      IViewControlledWithParamList(inGenerator, this, 2, ControlledRoleNames(), inIds, inTitles)
{
    // Runs in the body because mIds is a member of the second base, which must be built first. An
    // unbound role passes. The path is checked before the name, so its message wins when both are
    // wrong.
    const auto check = [this](size_t inRole, const char* inMessage)
    {
        const int32_t id = mIds.at(inRole);
        if (id == -1)
            return;
        const DeclarativeUI::IParameterController* controller = FindParamController(id);
        if (controller == nullptr || !controller->HoldsData())
            throw CException(inMessage, kControlledSource, __LINE__);
    };
    check(kFilePath, "MiniFileBrowser : file path param must be a data.");
    check(kFileName, "MiniFileBrowser : file name param must be a data.");
}

MiniFileBrowserControlled::~MiniFileBrowserControlled() = default;

std::string MiniFileBrowserControlled::TextOf(int32_t inParamId) const
{
    return ParamDataText(FindParamController(inParamId));
}

void MiniFileBrowserControlled::SetCurrentFile(const std::string& inPath)
{
    const int32_t id = GetFilePathParamId();
    if (id == -1)
    {
        SelectFile(inPath);
        return;
    }
    // The change comes back through UpdateViewFromModel, which selects the file.
    SetParamText(id, inPath, true);
}

void MiniFileBrowserControlled::SetDisplayedName(const std::string& inText)
{
    const int32_t id = GetFileNameParamId();
    if (id == -1)
    {
        MiniFileBrowser::SetDisplayedName(inText);
        return;
    }
    SetParamText(id, inText, true);
}

void MiniFileBrowserControlled::UpdateViewFromModel(int32_t inParamId)
{
    // An unbound role also holds -1, so without this exit an update for -1 would match the path
    // role and select the text of no parameter.
    if (inParamId == -1)
        return;
    // Both branches avoid this class's own setters: those would write the parameter again while
    // its change is being handled. The explicit base call on the name branch bypasses the
    // override.
    if (inParamId == GetFilePathParamId())
        SelectFile(TextOf(inParamId));
    else if (inParamId == GetFileNameParamId())
        MiniFileBrowser::SetDisplayedName(TextOf(inParamId));
}
} // namespace Talvesk::JuceTalveskLib
